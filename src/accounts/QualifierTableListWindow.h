// The qualifier-table list: a modal pick list of the entity's account-qualifier tables, one row
// a table (its name, its qualifiers joined with ";", the entity), from which the user picks the
// table that becomes the account qualifier, or opens the table editor. It reads the qualifier-
// table file and never writes it. Column widths and sorts are kept in HVWIN.INI.
//
// Life: loaded by SelectQualifierTable (the load reads the file) --Show modal--> shown --OK on a
// table with qualifiers (Tag "1") / Cancel (Tag "True")--> hidden --the driver reads the selected
// row and unloads--> gone. The editor may run any number of times in between; each time the
// list is read again. The close box unloads at once (nothing picked).
#pragma once

#include <string>
#include <vector>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class QualifierTableListWindow : public kv::Form {
 public:
  QualifierTableListWindow();

  enum Column { NameCol, QualifierCol, EntityCol, ColumnCount };
  enum Button { OkButton = 1, CancelButton, HelpButton, MenuButton, EditButton };

  kv::FlexGrid flexTableList{*this, "flexTableList"};
  kv::FlexGrid grdQualHidden{*this, "grdQualHidden"};
  kv::ControlArray<kv::CommandButton> cmdListBox{*this, "cmdListBox"};

  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuSortCol{*this, "mnuSortCol"};
  kv::Menu mnuHide{*this, "mnuHide", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuHideCol{*this, "mnuHideCol"};
  kv::Menu mnuHideLine{*this, "mnuHideLine"};    // placed after the column items
  kv::Menu mnuHideReset{*this, "mnuHideReset"};  // placed after the column items
  kv::Menu mnuPrintList{*this, "mnuPrintList", -1, &mnuPopup};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen", -1, &mnuPopup};

  // The expression of the table in a list row: its non-empty qualifiers joined with ";".
  std::string TableExpressionOfRow(int row);

  void LoadQualifierTables();
  // The first table row whose name equals the name without regard to case; 0 when none.
  int FindQualifierTableRow(const std::string& name);
  void SortQualTableList();
  void SetQualTableSortColumn(int column);
  void HideColumn(int column);
  void ResetQualTableColumnWidths();
  void UpdateQualTableHideChecks();
  void EditEmptyQualTablePrompt();
  void CancelQualTableList();
  void EditQualifierTables();
  void ShowQualTableListMenu();
  void PrintQualTableList();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void SetQualTableListHeaders();
  void buttonClicked(int index);
  void buttonKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void listKeyDown(int& keyCode, int shift);
  void listKeyUp(int& keyCode, int shift);
  void showHelp();
  std::string path_, baseName_;
  std::string section_;
  bool sortPending_ = false;
  // True once the load ran every step: a load ended by Abort has not read the settings the
  // unload would write, and leaves them as stored.
  bool loadCompleted_ = false;
  // The tables' expressions; a list row's RowData is its index here, kept through sorts.
  std::vector<std::string> expressions_;
};
