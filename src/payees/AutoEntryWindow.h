// The automatic-entry window (frmAutoEntry3, "Automatic Entries"): one payee's automatic-entry
// lines in a 100-row grid, edited through two combo boxes that float over the account and action
// cells of the edited row, with the commands that lead to the neighbouring payee windows. The
// lines themselves live in AutoEntryEditor, which fills this window and reads its answer.
//
// Life: loaded on first use (grid set up, position and column widths restored, rights applied)
// --filled by AutoEntryEditor, Show modal--> shown (activation: answer "0") --OK (the lines
// pass), a command with its code, Cancel or Copy to--> hidden, the answer in the Tag of
// cmdAutoEntry(1) --read by the caller, which may fill and show it again--> ... The close box
// and payee maintenance unload it (position and widths saved); the next use loads it again.
//
// Window state: modified (any edit since the last OK, No, Cancel, Copy to or reopen), reopen
// (the next activation clears modified), change allowed (right 223), the edited row over which
// the combos stand, and the function key remembered in the window's Tag ("F1", "F3", "F4").
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"

class AutoEntryWindow : public kv::Form {
 public:
  static constexpr const char* kCaption = "Automatic Entries";
  static constexpr int kRows = 100;
  // Grid columns.
  static constexpr int ColAccount = 1, ColAction = 2, ColSign = 3, ColAmount = 4;

  AutoEntryWindow();

  // 0, 2: captions (payee kind; For or From); 1, 3: the payee's name and For text with number.
  kv::ControlArray<kv::Label> lblAutoEntry{*this, "lblAutoEntry"};
  kv::SpreadGrid grdAutoEntry{*this, "grdAutoEntry"};
  kv::ComboBox cboAccount{*this, "cboAccount"};
  kv::ComboBox cboAction{*this, "cboAction"};
  kv::Frame fraCmd{*this, "fraCmd"};
  // 1 List (its Tag holds the answer), 2 Prev, 3 Periodic Transactions, 4 Copy to, 5 Null,
  // 6 Next, 7 Change Name, 8 OK, 9 Cancel, 10 Help, 11 Print, 12 Address Info, 13 Insert.
  kv::ControlArray<kv::CommandButton> cmdAutoEntry{*this, "cmdAutoEntry"};
  kv::Menu mnuPopUp{*this, "mnuPopUp"};
  kv::Menu mnuInsertRow{*this, "mnuInsertRow", -1, &mnuPopUp};
  kv::Menu mnuDeleteRow{*this, "mnuDeleteRow", -1, &mnuPopUp};

  // ---- the window (command handling, OK step, save question, rights, keys) ----
  void AcceptAutoEntries();
  bool AskSaveChanges();
  void CancelAutoEntries();
  void ApplyAutoEntryPermissions();
  void cmdAutoEntry_Click(int index);
  bool modified() const { return modified_; }
  void setModified(bool on) { modified_ = on; }
  bool changeAllowed() const { return changeAllowed_; }
  // The answer as the caller reads it.
  std::int16_t result() const;

  // ---- the grid and its combos ----
  void ActivateEntryRow(std::int32_t row);
  void DeactivateEntryRow(std::int32_t row);
  void PlaceAccountCombo(std::int32_t row);
  void PlaceActionCombo(std::int32_t row);
  void FocusAccountCombo();
  void FocusActionCombo();
  void SetEntryCellBold(int col, std::int32_t row, bool bold);
  void InsertEntryRow();
  void DeleteEntryRow();
  void ListForActiveColumn();
  // The row the combos stand over (0 none) and the rows the grid shows below its headings.
  std::int32_t editedRow() const { return editedRow_; }
  int visibleRows() const { return rowCount_ - 1; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyUp(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void setUpGrid();
  void saveColumnWidths();
  void moveActiveCell(int col, std::int32_t row);
  void buttonKeyPress(int& keyAscii);
  void gridGotFocus();
  void gridLeaveCell(int col, int row, int newCol, int newRow);
  void gridKeyDown(int& keyCode, int shift);
  void gridMouseMove(float x, float y);
  void gridColWidthChange(int col);
  void accountKeyDown(int& keyCode, int shift);
  void actionKeyDown(int& keyCode, int shift);
  // The Up and Down keys of either combo: to the row above or below, or to Help / List.
  void comboRowStep(int col, int step);
  void accountLostFocus();
  void actionLostFocus();
  // Before a key runs OK, Prev or Next, and before the close box closes the window: what is being
  // typed is taken as a click on a button takes it (a cell's editor hands its text to the grid, a
  // box's text is read as leaving it). False when the cell refused its text: what was to run
  // does not, as a click on the button does not.
  bool takeOpenEdits();
  // The box over the row's cell with the cell's text.
  void placeCombo(kv::ComboBox& combo, int col, std::int32_t row, std::string& saved);
  // The box moved over the row's cell, its text kept; closed while the row is out of view.
  void standOverRow(kv::ComboBox& combo, int col, std::int32_t row);
  void standOverEditedRow();
  // Whether the row's cell of the column lies whole within the rows the grid shows; x and top:
  // the cell's left inside the grid and its top in the window (twips).
  bool rowOnView(std::int32_t row, int col, int& x, int& top) const;
  void unboldButtons(int except);
  // While the action combo has the focus, Tab and Shift+Tab reach its keys as Enter and Left.
  void hookTab(bool on);
  void enterMovesOn(bool on);

  bool modified_ = false, reopen_ = true, changeAllowed_ = true;
  bool listOpen_ = false, accountLeaving_ = false;
  std::int32_t editedRow_ = 0;
  int rowHeight_ = 285, rowCount_ = 12;
  double amountWidth_ = 22.5;
  int focusCol_ = 0, focusRow_ = 0;
  std::string savedAccount_, savedAction_;
};

// The one window of the run (loaded or not); AutoEntryEditor fills and shows it.
AutoEntryWindow& TheAutoEntryWindow();
bool AutoEntryWindowExists();
void DestroyAutoEntryWindow();
