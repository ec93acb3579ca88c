// The payee pick list (frmPayList): a sortable four-column list of payees (name, number, type,
// set number) in which the user picks one, asks for a set-number range or for a refreshed list.
// Its pop-up menu finds, sorts, hides columns, shows only payees, payors or both, and prints.
// It never touches the payee tables: ShowPayeeList (PayeeLookup) fills it and reads its answer.
// Column widths and sorts are kept in HVWIN.INI, section "Select Payee/Payor".
//
// Life: loaded and filled by ShowPayeeList --Show modal--> shown --OK, Cancel, Use Set # or
// Refresh--> hidden, the answer in the Tag of cmdListBox(1) ("1", "True", "-1", "-3")
// --ShowPayeeList unloads it (the unload saves the settings)--> gone. The close box unloads it
// at once: no answer. A sort restored from the settings waits for the first activation, after
// the rows are filled and the current payee marked.
#pragma once

#include <string>

#include "dialogs/ListGridCommands.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class PayeeListDialog : public kv::Form {
 public:
  PayeeListDialog();

  enum Column { NameCol, NumberCol, TypeCol, SetCol, ColumnCount };
  enum Button { OkButton = 1, CancelButton, HelpButton, MenuButton, UseSetButton };

  // Row 0 the headings; columns 0 name, 1 number, 2 type word, 3 set number.
  kv::FlexGrid flexPayList{*this, "flexPayList"};
  // 1 OK (its Tag holds the answer), 2 Cancel, 3 Help, 4 Menu, 5 Use Set #.
  kv::ControlArray<kv::CommandButton> cmdListBox{*this, "cmdListBox"};

  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuFind{*this, "mnuFind", -1, &mnuPopup};
  kv::Menu mnuFindNext{*this, "mnuFindNext", -1, &mnuPopup};
  kv::Menu mnuRefresh{*this, "mnuRefresh", -1, &mnuPopup};
  kv::Menu mnuLine1{*this, "mnuLine1", -1, &mnuPopup};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuSortCol{*this, "mnuSortCol"};
  kv::Menu mnuHide{*this, "mnuHide", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuHideCol{*this, "mnuHideCol"};
  kv::Menu mnuHideLine{*this, "mnuHideLine"};    // placed after the array
  kv::Menu mnuHideReset{*this, "mnuHideReset"};  // placed after the array
  kv::Menu mnuShowOnly{*this, "mnuShowOnly", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuShowOnlyType{*this, "mnuShowOnlyType"};
  kv::Menu mnuShowLine{*this, "mnuShowLine"};          // placed after the array
  kv::Menu mnuShowAllTypes{*this, "mnuShowAllTypes"};  // placed after the array
  kv::Menu mnuLine2{*this, "mnuLine2", -1, &mnuPopup};
  kv::Menu mnuPrintList{*this, "mnuPrintList", -1, &mnuPopup};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen", -1, &mnuPopup};
  kv::Menu mnuLine3{*this, "mnuLine3", -1, &mnuPopup};
  kv::Menu mnuUseSet{*this, "mnuUseSet", -1, &mnuPopup};

  // The answer the window hid with ("1", "True", "-1", "-3"), or "" after the close box.
  std::string Answer() const { return cmdListBox(OkButton).Tag(); }

  // The commands of the buttons, the pop-up menu and the keys.
  void AcceptPayList();         // "1"
  void CancelPayList();         // "True"
  void UseSetNumberFromList();  // "-1"
  void RefreshFromList();       // "-3"
  // Sorts the column ascending, or descending when it is sorted ascending already (numeric
  // orders for the number columns); every other column unsorted.
  void SetPayListSortColumn(int column);
  // Sorts the rows by the columns' sort settings, keeping the selected payee selected.
  void ApplyPayListSort();
  // Hides a column wider than 100 twips; gives a narrower one its default width back.
  void HidePayListColumn(int column);
  void ResetPayListColumnWidths();
  // A column's width before the user's: the design's, and for Type no less than its longest word.
  int DefaultColumnWidth(int column) const;
  // 1 payees, 2 payors, 3 payee/payors (each with type 3): the other rows hidden.
  void ShowOnlyType(int type);
  void ShowAllTypes();
  void FindInPayList(bool again);
  void PrintPayList();
  void ShowPayListMenu();
  void UpdatePayListMenuChecks();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void hideWith(const std::string& answer);
  void buttonClicked(int index);
  void buttonKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void listKeyDown(int& keyCode, int shift);
  void listKeyUp(int& keyCode, int shift);
  void listDblClick();
  void listMouseDown(int button);
  void showHelp();
  void SetUpPayListGrid();
  bool sortPending_ = false;
  // True once the load ran every step: a load ended by Abort has not read the settings the
  // unload would write, and leaves them as stored.
  bool loadCompleted_ = false;
  ListGridCommands::ListFind find_;
};
