// The qualifier-table editor: every account-qualifier table of the entity, to create, copy,
// rename and delete, with the qualifiers of the shown table to add, change, remove, move, sort,
// find and replace, and the whole set saved to the qualifier-table file.
//
// Map: the table list (grdTables, row i = table i) and the qualifier grid (grdQualifiers, column
// i = table i, row 0 its name, rows 1 on its qualifier cells) always hold the same tables in the
// same order; only the current table's column is shown (every column in the show-all view). The
// table commands live in QualifierTableEditorWindow.cpp, the qualifier commands in
// QualifierGridCommands.cpp.
//
// Life: loaded when shown (the load reads the file) --commands change the grids and set the
// changed flag (Save enabled)--> Save writes the file and clears the flag (the window stays)
// --Close / Escape / close box: "Save changes?" while changed--> unloaded. A save that fails
// keeps the flag, Save and the window; a file that could not be read is never overwritten; a save
// that another program's change refuses shows the file's tables and keeps the window.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "accounts/QualifierTableFile.h"
#include "platform/grids/FlexGrid.h"

class QualifierTableEditorWindow : public kv::Form {
 public:
  QualifierTableEditorWindow();

  enum Button {
    NewButton, DeleteButton, RenameButton, CopyButton, ImportButton, AddButton, RemoveButton, MoveUpButton,
    MoveDownButton, SortButton, ReplaceButton, PrintButton, SaveButton, CloseButton, HelpButton, FindButton,
    EditButton, ButtonCount
  };

  kv::Label lblTables{*this, "lblEditQualTable", 0};
  kv::Label lblQualifiers{*this, "lblEditQualTable", 1};
  kv::FlexGrid grdTables{*this, "grdTables"};
  kv::FlexGrid grdQualifiers{*this, "grdQualifiers"};
  kv::FlexGrid grdQualHidden{*this, "grdQualHidden"};
  kv::ListBox lstQualhidden{*this, "lstQualhidden"};
  kv::Frame fraEditQualTable{*this, "fraEditQualTable"};
  kv::ControlArray<kv::CommandButton> cmdEditQualTable{*this, "cmdEditQualTable"};

  kv::Menu mnuQualifiers{*this, "mnuQualifiers"};
  kv::Menu mnuAdd{*this, "mnuAdd", -1, &mnuQualifiers};
  kv::Menu mnuRemove{*this, "mnuRemove", -1, &mnuQualifiers};
  kv::Menu mnuEdit{*this, "mnuEdit", -1, &mnuQualifiers};
  kv::Menu mnuQLine1{*this, "mnuQLine1", -1, &mnuQualifiers};
  kv::Menu mnuMoveUp{*this, "mnuMoveUp", -1, &mnuQualifiers};
  kv::Menu mnuMoveDown{*this, "mnuMoveDown", -1, &mnuQualifiers};
  kv::Menu mnuQLine2{*this, "mnuQLine2", -1, &mnuQualifiers};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuQualifiers};
  kv::Menu mnuFind{*this, "mnuFind", -1, &mnuQualifiers};
  kv::Menu mnuFindNext{*this, "mnuFindNext", -1, &mnuQualifiers};
  kv::Menu mnuReplace{*this, "mnuReplace", -1, &mnuQualifiers};
  kv::Menu mnuQLine3{*this, "mnuQLine3", -1, &mnuQualifiers};
  kv::Menu mnuPrintQualifiersCurrent2{*this, "mnuPrintQualifiersCurrent2", -1, &mnuQualifiers};
  kv::Menu mnuPrintQualifiersAll2{*this, "mnuPrintQualifiersAll2", -1, &mnuQualifiers};
  kv::Menu mnuQLine4{*this, "mnuQLine4", -1, &mnuQualifiers};
  kv::Menu mnuViewFile{*this, "mnuViewFile", -1, &mnuQualifiers};
  kv::Menu mnuTables{*this, "mnuTables"};
  kv::Menu mnuNew{*this, "mnuNew", -1, &mnuTables};
  kv::Menu mnuDelete{*this, "mnuDelete", -1, &mnuTables};
  kv::Menu mnuTLine1{*this, "mnuTLine1", -1, &mnuTables};
  kv::Menu mnuRename{*this, "mnuRename", -1, &mnuTables};
  kv::Menu mnuCopy{*this, "mnuCopy", -1, &mnuTables};
  kv::Menu mnuImport{*this, "mnuImport", -1, &mnuTables};
  kv::Menu mnuTLine2{*this, "mnuTLine2", -1, &mnuTables};
  kv::Menu mnuPrintTable2{*this, "mnuPrintTable2", -1, &mnuTables};
  kv::Menu mnuPrint{*this, "mnuPrint"};
  kv::Menu mnuPrintTable{*this, "mnuPrintTable", -1, &mnuPrint};
  kv::Menu mnuPrintQualifiersCurrent{*this, "mnuPrintQualifiersCurrent", -1, &mnuPrint};
  kv::Menu mnuPrintQualifiersAll{*this, "mnuPrintQualifiersAll", -1, &mnuPrint};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen", -1, &mnuPrint};

  // ---- the tables (QualifierTableEditorWindow.cpp) ----
  void LoadQualifierTableFile();
  // Writes the tables. When another program has saved the file since the window read it, only the
  // tables created, changed, renamed or deleted here go into the file as it now is (the others
  // stay as the file holds them), and the window shows the file's tables then. A table changed
  // here that the file no longer holds as read, a name the other program gave too, or another
  // program's save still under way once the short lock wait has passed, refuses the save: "The
  // change was not saved.", and the window shows the file's tables. A file gone since the window
  // read it (deleted by hand) gets only the tables created or changed here. False unless written.
  bool SaveQualifierTableFile();
  void RefreshQualifierExpression();
  void ShowQualifierTable(int table);
  void NewQualifierTable();
  void CopyQualifierTable();
  void DeleteQualifierTable();
  void RenameQualifierTable();
  // Asks for a table name; "" when none (cancelled, empty, or a name in use: "Duplicate table name:").
  std::string PromptTableName(const std::string& prompt, const std::string& title, const std::string& name,
                              int helpContext);
  bool TableNameExists(const std::string& name);
  int FindTableIndex(const std::string& name);
  int AddQualifierTable(const std::string& name);
  void UpdateTableCommands();
  void UpdatePrintCommands();
  void SetTablesChanged(bool changed);
  bool TablesChanged() const { return changed_; }
  // False when the window stays open (Cancel, or Yes and a save that failed).
  bool CloseQualifierEditor();
  void ShowPrintMenu();
  void PrintTableList();
  void PrintCurrentTable();
  void PrintAllTables();
  int CurrentTable() const;

  // ---- the qualifiers of the shown table (QualifierGridCommands.cpp) ----
  void AddQualifierToTable();
  void InsertQualifier(const std::string& text);
  void RemoveQualifier();
  void EditQualifierCell();
  void MoveQualifierUp();
  void MoveQualifierDown();
  void SortQualifiers();
  void PasteQualifier();
  void ToggleShowAll();
  // mode 1 Find, 2 Replace, 3 Find Next.
  void FindInQualifiers(int mode, const std::string& title);
  int QualifierCount(int column);
  bool QualifierExists(const std::string& text, int column);
  std::string TableQualifierExpression(int column);
  void UpdateQualifierCommands();

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void runCommand(int index);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyPress(int& keyAscii);
  void wireTableList();
  void wireQualifierGrid();
  void tableEditKey(int& keyCode, int shift);
  void qualifierEditKey(int& keyCode, int shift);
  // A text refused with a word keeps its editor: the cell's edit opens again with the text typed,
  // to be mended or left by Escape; not while the window is closing.
  void keepEditing(kv::FlexGrid& grid, int row, int col, const std::string& typed);
  void markCurrentCell(int oldRow, int oldCol);
  void setCommand(int button, kv::Menu* item, bool enabled);
  // False, after saying so under the heading, when tables of that many fields would pass what
  // the file may hold and be read again.
  bool tablesFit(int tables, int fields, const char* heading);
  void fitColumns();
  // After a read of the file: the table named current (else the first) shown, the commands set,
  // nothing changed.
  void showTablesRead(const std::string& current);
  std::string path_, entityName_;
  QualifierTableFile::Rows asRead_;  // the tables as the window last read or wrote the file
  std::vector<int> origins_;         // per table of the grids, its place in asRead_ (-1: made here)
  std::string baseCaption_;
  bool changed_ = false;
  bool readFailed_ = false;   // the file could not be read: Save must not overwrite it
  bool showAll_ = false;
  bool closing_ = false;      // closing ends the edits: a refused text leaves its editor closed
  std::string renameFrom_;    // the name when an in-place rename began
  std::string editFrom_;      // the qualifier when an in-place change began
  int markedRow_ = -1, markedCol_ = -1;  // the cell shown in the selection colours
  // Find settings, kept between Find, Find Next and Replace.
  std::string findText_, replaceText_;
  std::vector<std::string> findHistory_ = std::vector<std::string>(10), replaceHistory_ = std::vector<std::string>(10);
  bool wholeWord_ = false, matchCase_ = false;
  long findFirstCol_ = 0, findLastCol_ = 0, foundCol_ = 0, findFirstRow_ = 0, findLastRow_ = 0, foundRow_ = 0;
};
