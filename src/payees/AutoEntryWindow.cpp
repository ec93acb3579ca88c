/*
 * Edits one payee's automatic-entry lines in a four-column grid and closes with a command code
 * that result() reads from the Tag of button 1. The code is "0" for Cancel, "4" for Copy to, and
 * otherwise the index of the command that accepted the lines. Two hidden-until-placed combo boxes
 * stand over the edited row, one for the account and one for the action. Text typed into a box is
 * resolved into the line through the AutoEntryEditor calls only when the box loses the focus with
 * text different from what it showed (savedAccount_, savedAction_). Form_Load builds the grid and
 * applies the user's rights. Form_Activate resets the result. The flags modified_, reopen_,
 * listOpen_ and editedRow_ tie together the close prompts, the drop-down lists and which row
 * carries the boxes and the sign list.
 */
#include "payees/AutoEntryWindow.h"

#include <cmath>
#include <memory>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "controls/PlainNumberCopy.h"
#include "controls/SpreadGridOps.h"
#include "desktop/ComboBoxes.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "accounts/AccountLookup.h"
#include "ledger/records/AccountRecords.h"
#include "payees/AutoEntryEditor.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace key = kv::key;
namespace ed = AutoEntryEditor;

namespace {

// Holds at most one window. TheAutoEntryWindow builds it on first use, and DestroyAutoEntryWindow
// drops it so that the next use builds a new one.
std::unique_ptr<AutoEntryWindow>& autoEntryInstance() {
  static std::unique_ptr<AutoEntryWindow> w;
  return w;
}

// Where a button goes in fraCmd. The fields list top before left, but the constructor passes them
// to Move as left, top, width, height.
struct EntryButtonPlace {
  int index;
  const char* caption;
  const char* tip;
  int top, left, width, height;
};
// Two rows of buttons, at tops 0 and 420. Each index is also the command code that
// cmdAutoEntry_Click dispatches on, and for 2, 3, 6, 7, 8 and 12 it is the code result() reports.
constexpr EntryButtonPlace kEntryButtons[] = {
    {1, "&List...", "Display Selections for Active Field", 0, 0, 1095, 375},
    {13, "In&sert", "Insert Row Above Current Row", 0, 1200, 1095, 375},
    {2, "&Prev", "Display Previous Payee/Payor (Page Up)", 0, 2400, 1095, 375},
    {3, "Periodic &Transactions...", "Create or Edit Periodic Transactions", 0, 3600, 2415, 375},
    {12, "Address &Info...", "Enter or Edit Address Information", 0, 6120, 1680, 375},
    {11, "P&rint", "Print this Window", 0, 7920, 972, 372},
    {4, "Cop&y to...", "Copy Current Settings to New or Existing Payee/Payor", 420, 0, 1095, 375},
    {5, "N&ull", "Clear All Entries", 420, 1200, 1095, 375},
    {6, "&Next", "Display Next Payee/Payor (Page Down)", 420, 2400, 1095, 375},
    {7, "&Change Name...", "Change or Delete Payee/Payor", 420, 3600, 1815, 375},
    {8, "O&K ", "", 420, 5520, 1095, 375},
    {9, "Cancel", "", 420, 6720, 1095, 375},
    {10, "&Help", "", 420, 7920, 972, 372},
};

// Load widths for columns 0 to 4. Column 0 always keeps its width, while setUpGrid replaces
// columns 1 to 4 by a stored width greater than 0.
constexpr double kLoadWidths[] = {2.97, 27.1, 15.3, 6.3, 22.5};

// The number at the start of a text (leading blanks skipped), 0 when there is none.
double leadingNumber(const std::string& text) { return kv::Val(kv::LTrim(text)); }

}  // namespace

AutoEntryWindow& TheAutoEntryWindow() {
  auto& w = autoEntryInstance();
  if (!w) w = std::make_unique<AutoEntryWindow>();
  return *w;
}
bool AutoEntryWindowExists() { return autoEntryInstance() != nullptr; }
void DestroyAutoEntryWindow() { autoEntryInstance().reset(); }

// Four labels form two caption/value pairs. Even indices are right-aligned captions at left 120
// and width 1200; odd ones are values at left 1380 and width 7800. Indices 0 and 1 sit at top 120
// and 2 and 3 at top 400, so label 3 goes to (1380, 400). The combos start hidden and get their
// place from placeCombo.
AutoEntryWindow::AutoEntryWindow() : kv::Form("frmAutoEntry3") {
  Caption = kCaption;
  Width = 9405;
  Height = 6600;
  MinButton = false;
  ShowInTaskbar = false;
  for (int i = 0; i < 4; ++i) {
    auto& l = lblAutoEntry.add(i);
    const bool caption = i % 2 == 0;
    l.Move(caption ? 120 : 1380, i < 2 ? 120 : 400, caption ? 1200 : 7800, 255);
    if (caption) l.Alignment = kv::align::Right;
  }
  grdAutoEntry.Move(120, 720, 9030, 4380);
  cboAccount.Move(0, 0, 2800, 285);
  cboAccount.Visible = false;
  cboAction.Move(0, 0, 1600, 285);
  cboAction.Visible = false;
  fraCmd.BorderStyle = 0;
  fraCmd.Move(120, 5220, 8900, 840);
  for (const auto& b : kEntryButtons) {
    auto& button = cmdAutoEntry.add(b.index);
    button.Caption = b.caption;
    button.ToolTipText = b.tip;
    button.Container = &fraCmd;
    button.Move(b.left, b.top, b.width, b.height);
  }
  // OK starts as the default button; enterMovesOn takes that away while the grid or a box has the
  // focus.
  cmdAutoEntry(8).Default = true;
  cmdAutoEntry(9).DiscardsEdits = true;
  mnuPopUp.Caption = "PopUp";
  mnuPopUp.Visible = false;
  mnuInsertRow.Caption = "&Insert Row";
  mnuDeleteRow.Caption = "&Delete Row";

  // Every button reports its own index to cmdAutoEntry_Click. Moving the mouse over one bolds it
  // and unbolds the others, though a focused button keeps its bold.
  cmdAutoEntry.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdAutoEntry_Click(i); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.KeyDown = [this](int& k, int s) { Form_KeyDown(k, s); };
    b.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };
    b.KeyPress = [this](int& k) { buttonKeyPress(k); };
    b.MouseMove = [this, &b, i](int, int, float, float) {
      FocusStyle::ButtonBoldOn(b);
      unboldButtons(i);
    };
  });
  // The menu's Insert goes through command 13, so InsertEntryRow's checks apply to it exactly as
  // to the button.
  mnuInsertRow.Click = [this] { cmdAutoEntry_Click(13); };
  mnuDeleteRow.Click = [this] { DeleteEntryRow(); };

  grdAutoEntry.GotFocus = [this] {
    enterMovesOn(true);
    gridGotFocus();
  };
  grdAutoEntry.LostFocus = [this] { enterMovesOn(false); };
  // Any edit in the grid marks the lines as changed, which AskSaveChanges asks about on closing.
  grdAutoEntry.Change = [this](int, int) { modified_ = true; };
  SpreadGridOps::TellRefusedNumbers(grdAutoEntry);
  grdAutoEntry.LeaveCell = [this](int c, int r, int nc, int nr, bool&) { gridLeaveCell(c, r, nc, nr); };
  // Only a move to a real, different row re-activates, and never the row that already carries the
  // boxes.
  grdAutoEntry.LeaveRow = [this](int row, int newRow, bool&) {
    if (newRow > 0 && newRow != row && editedRow_ != newRow) ActivateEntryRow(newRow);
  };
  // The boxes follow their row, keeping what is typed into them, or close while it is out of view.
  grdAutoEntry.TopLeftChange = [this](int, int, int, int) { standOverEditedRow(); };
  grdAutoEntry.ColWidthChange = [this](int c, int) { gridColWidthChange(c); };
  // The grid is never stopped from advancing past its last cell.
  grdAutoEntry.Advance = [](bool, bool& cancel) { cancel = false; };
  grdAutoEntry.KeyDown = [this](int& k, int s) { gridKeyDown(k, s); };
  grdAutoEntry.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };
  grdAutoEntry.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuPopUp, 2);
  };
  grdAutoEntry.MouseMove = [this](int, int, float x, float y) { gridMouseMove(x, y); };

  // Selects the whole text, so typing replaces it. The saved text is what accountLostFocus
  // compares with to tell whether the user changed the account.
  cboAccount.GotFocus = [this] {
    enterMovesOn(true);
    SpreadGridOps::FitComboWidthToText(cboAccount);
    cboAccount.SelStart(0);
    cboAccount.SelLength(static_cast<int>(cboAccount.Text().size()));
    savedAccount_ = cboAccount.Text();
  };
  cboAccount.Change = [this] { modified_ = true; };
  // Clearing the form's Tag drops an F-key pressed earlier, so its key-up does nothing. At 255
  // characters any key but Backspace is refused with a beep, unless a selection of 255 or more is
  // being replaced.
  cboAccount.KeyPress = [this](int& k) {
    k = NameCase::UpperKeyUnlessKeepCase(k);
    Tag = "";
    if (k != key::Back && cboAccount.Text().size() >= 255 && cboAccount.SelLength() < 255) {
      kv::backend().Beep();
      k = 0;
    }
  };
  // listOpen_ tells the focus and key handlers that a pick is under way, so leaving the box does
  // not resolve its text meanwhile. A position above 0 means an account was picked.
  cboAccount.DropDown = [this] {
    listOpen_ = true;
    std::int32_t position = 0;
    ed::PickLineAccount(position);
    if (position > 0) modified_ = true;
    listOpen_ = false;
  };
  cboAccount.LostFocus = [this] { accountLostFocus(); };
  cboAccount.KeyDown = [this](int& k, int s) { accountKeyDown(k, s); };
  cboAccount.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };

  // Besides selecting the text, the action box hooks Tab so that Tab moves through the grid;
  // actionLostFocus unhooks it.
  cboAction.GotFocus = [this] {
    enterMovesOn(true);
    hookTab(true);
    cboAction.SelStart(0);
    cboAction.SelLength(static_cast<int>(cboAction.Text().size()));
    savedAction_ = cboAction.Text();
  };
  cboAction.Change = [this] { modified_ = true; };
  // Escape and Return end an open list. Otherwise a fourth character is refused while the text has
  // 3 or more and not all of it is selected. For example, with "123" fully selected a typed digit
  // replaces it.
  cboAction.KeyPress = [this](int& k) {
    Tag = "";
    if (k == key::Back) return;
    if (k == key::Escape || k == key::Return) {
      listOpen_ = false;
      return;
    }
    if (cboAction.Text().size() >= 3 && cboAction.SelLength() < static_cast<int>(cboAction.Text().size())) {
      kv::backend().Beep();
      k = 0;
    }
  };
  // The pick is done by PickLineAction, so the box's own drop-down is closed afterwards.
  cboAction.DropDown = [this] {
    listOpen_ = true;
    std::int16_t changed = 0;
    ed::PickLineAction(changed);
    if (changed != 0) modified_ = true;
    cboAction.CloseDropDown();
    listOpen_ = false;
  };
  cboAction.LostFocus = [this] { actionLostFocus(); };
  cboAction.KeyDown = [this](int& k, int s) { actionKeyDown(k, s); };
  cboAction.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };
}

// The Tag of button 1 holds the code as text. For example, "4" reads as 4; a Tag that does not
// start with a number reads as 0.
std::int16_t AutoEntryWindow::result() const {
  return static_cast<std::int16_t>(std::lround(kv::Val(cmdAutoEntry(1).Tag())));
}

// ---- load, activation, closing ----

void AutoEntryWindow::Form_Load() {
  // The result is set to "0" first, so a close without a command reads as Cancel. reopen_ makes
  // the first Form_Activate clear modified_. Rights are applied last because they shade and lock
  // the grid that setUpGrid builds, and amountWidth_ is the width gridColWidthChange compares
  // with.
  grdAutoEntry.MaxRows = kRows;
  grdAutoEntry.MaxCols = 4;
  WindowPlacement::RestoreFormPosition(kCaption, *this);
  cmdAutoEntry(1).Tag = "0";
  modified_ = false;
  reopen_ = true;
  setUpGrid();
  ActivateEntryRow(1);
  amountWidth_ = grdAutoEntry.ColWidth(ColAmount);
  ApplyAutoEntryPermissions();
}

// Column and row -1 address every cell, so each cell starts as a plain edit cell of up to 255
// characters. Redrawing is off while the grid is built.
void AutoEntryWindow::setUpGrid() {
  kv::SpreadGrid& g = grdAutoEntry;
  g.ReDraw = false;
  g.Col = -1;
  g.Row = -1;
  g.CellType = kv::spread::TypeEdit;
  g.TypeMaxEditLen = 255;
  // Rows are as high as the account box less 24, but at least 200: a box 285 high gives rows of
  // 261.
  rowHeight_ = std::max(cboAccount.Height() - 24, 200);
  for (int r = 0; r <= kRows; ++r) g.RowHeight(r) = rowHeight_;
  g.SetText(ColAccount, 0, "Account");
  g.SetText(ColAction, 0, "Action");
  g.SetText(ColSign, 0, ed::DebitLabel() + "/" + ed::CreditLabel());
  g.SetText(ColAmount, 0, "Amount/Memo");
  for (int c = 0; c <= 4; ++c) {
    g.ColWidth(c) = kLoadWidths[c];
    if (c == 0) continue;
    // A stored width is rounded to a whole number, so "27.4" gives 27. An absent or unreadable
    // value gives 0 and keeps the load width.
    const double stored =
        std::nearbyint(leadingNumber(ProgramSettings::GetHVWinIni(kCaption, "ColWidth" + std::to_string(c))));
    if (stored > 0) g.ColWidth(c) = stored;
  }
  // An account or an action is typed into its box, which resolves it into the line; the grid's own
  // editor would change only the text shown (a box is closed while its row is out of view).
  for (int c : {ColAccount, ColAction}) {
    g.Col = c;
    g.Row = -1;
    g.Lock = true;
  }
  // Enter in a cell moves to the next one instead of staying, which enterMovesOn relies on to keep
  // Enter from pressing OK.
  g.EditEnterAction = kv::spread::EnterNext;
  g.ReDraw = true;
}

// Each showing starts with Cancel as the result. modified_ is cleared only on the first activation
// after a load or a Hide that set reopen_, so switching back to the window from another keeps the
// unsaved state. The boxes are then put back over the active row.
void AutoEntryWindow::Form_Activate() {
  cmdAutoEntry(1).Tag = "0";
  if (reopen_) {
    modified_ = false;
    reopen_ = false;
  }
  ActivateEntryRow(grdAutoEntry.ActiveRow());
}

void AutoEntryWindow::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // The close box takes a name typed into a box as Cancel's click does.
  if (UnloadMode == kv::unloadmode::FormControlMenu && !takeOpenEdits()) {
    Cancel = 1;
    return;
  }
  // Yes in AskSaveChanges also refuses the unload. AcceptAutoEntries hides the window when the
  // lines are stored, so the window stays loaded but hidden.
  if (!AskSaveChanges()) Cancel = 1;
}

// The position, the widths of columns 1 to 4 (read back by setUpGrid) and the Tab hook are all put
// away when the window is unloaded.
void AutoEntryWindow::Form_Unload(int&) {
  WindowPlacement::SaveFormPosition(kCaption, *this);
  saveColumnWidths();
  hookTab(false);
}

void AutoEntryWindow::saveColumnWidths() {
  kv::ProfileKeys keys;
  for (int c = 1; c <= 4; ++c) keys.emplace_back("ColWidth" + std::to_string(c), kv::StrForm(grdAutoEntry.ColWidth(c)));
  ProgramSettings::WriteHVWinIniKeys(kCaption, keys);
}

// Nothing is laid out while the window is minimized (state 1). With the grid at top 720 and the
// frame 840 high, the window is at least 720 + 855 + 498 + 840 + 120 = 3033 high. Unless it is
// maximized (state 2), it is at least as wide as the frame plus 255.
void AutoEntryWindow::Form_Resize() {
  if (WindowState() == 1) return;
  const int minHeight = grdAutoEntry.Top() + 855 + 498 + fraCmd.Height() + 120;
  if (Height() < minHeight) Height = minHeight;
  if (WindowState() != 2 && Width() < fraCmd.Width() + 255) Width = fraCmd.Width() + 255;
  for (int i : {1, 3}) lblAutoEntry(i).Width = std::max(ScaleWidth() - lblAutoEntry(i).Left() - 120, 0);
  grdAutoEntry.Width = std::max(Width() - grdAutoEntry.Left() - 255, 600);
  fraCmd.Top = ScaleHeight() - fraCmd.Height();
  // The grid shows its heading and n - 1 data rows whole, n being one less than the rows that fit
  // above the buttons, counted at the height they are drawn with: counted at the 285 twips of the
  // design, rows drawn lower would leave a band of empty rows. The grid is as high as its rows with
  // its border.
  constexpr int kGridBorderTwips = 2 * kv::TwipsPerPixel;
  const int heading = grdAutoEntry.RowHeightToTwips(0), row = std::max(grdAutoEntry.RowHeightToTwips(1), 1);
  const int room = fraCmd.Top() - grdAutoEntry.Top() - 120 - kGridBorderTwips;
  // For example, with room 4350, heading 300 and rows 261: fitting is 1 + 4050 / 261 = 16,
  // rowCount_ is 15, and the grid is 300 + 14 × 261 = 3954 high plus its border. rowCount_ never
  // goes below 2.
  const int fitting = 1 + std::max(room - heading, 0) / row;
  rowCount_ = std::max(fitting - 1, 2);
  grdAutoEntry.Height = heading + (rowCount_ - 1) * row + kGridBorderTwips;
  standOverEditedRow();
}

// ---- commands ----

void AutoEntryWindow::cmdAutoEntry_Click(int index) {
  switch (index) {
    case 1: ListForActiveColumn(); break;
    // Copy to hides the window without storing. The caller reads code 4 and carries the working
    // lines to the target. modified_ is cleared so that the hidden window asks nothing, and
    // reopen_ makes the next showing start clean.
    case 4:
      cmdAutoEntry(1).Tag = "4";
      FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(8));
      Hide();
      modified_ = false;
      reopen_ = true;
      break;
    // Null empties the working lines from the first one on.
    case 5:
      ed::ClearAutoEntryLines(0);
      FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(8));
      break;
    case 9: CancelAutoEntries(); break;
    case 10:
      HelpPages::ShowHelpForForm(*this);
      FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(8));
      break;
    case 11:
      FocusStyle::PrintActiveForm(*this);
      FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(8));
      break;
    case 13: InsertEntryRow(); break;
    // AcceptAutoEntries writes "8" when it stores, and the Tag then takes the command's own index.
    // result() thus tells whether Prev, Periodic Transactions, Next, Change Name, OK or Address
    // Info closed the window.
    case 2: case 3: case 6: case 7: case 8: case 12:
      AcceptAutoEntries();
      cmdAutoEntry(1).Tag = std::to_string(index);
      break;
    default: break;
  }
}

// Accepts the lines: stores them and hides with result 8. A read-only user's lines are passed back
// unchecked and unstored.
void AutoEntryWindow::AcceptAutoEntries() {
  // Lines the user may not change go back as they came: nothing to check, nothing to turn back.
  if (!changeAllowed_) {
    cmdAutoEntry(1).Tag = "8";
    Hide();
    modified_ = false;
    return;
  }
  bool noted = false;
  // Every row whose action code, of either sign, is 16 and whose amount is above 0 is flagged, and
  // the focus lands on the last one. A text that is not a number counts by its leading number, so
  // "12x" counts as 12; 0 and negative amounts pass. Grid rows start at 1, the lines at 0.
  for (int row = 1; row <= kRows; ++row) {
    const std::string text = kv::RTrim(grdAutoEntry.GetText(ColAmount, row));
    if (text.empty() || std::abs(ed::LineActionCode(row - 1)) != 16) continue;
    const std::optional<double> n = grdAutoEntry.GetNumber(ColAmount, row);
    if (n.value_or(leadingNumber(text)) > 0) {
      SpreadGridOps::GridSetFocusCell(grdAutoEntry, ColAmount, row);
      noted = true;
    }
  }
  // The lines are stored only when no row was flagged. A failed store leaves the window open with
  // nothing said here.
  if (!noted && ed::StoreAutoEntryLines()) {
    cmdAutoEntry(1).Tag = "8";
    Hide();
    modified_ = false;
    return;
  }
  if (noted)
    MessageBoxes::AlertInfo("Amount is not allowed for the Action Enter Amount.\r\n\r\n"
                            "Either remove amount or use the Action Constant Amount.");
}

// True when the window may close. Yes returns false because AcceptAutoEntries has already hidden
// the window, or kept it open on a flagged amount or a failed store. No drops the edits, and
// Cancel keeps the window open.
bool AutoEntryWindow::AskSaveChanges() {
  // Lines the user may not change have nothing to save, however the combos moved over them.
  if (!modified_ || !changeAllowed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel + kv::mb::Question, Edition::ProductName)) {
    case kv::mb::Yes: AcceptAutoEntries(); return false;
    case kv::mb::No: modified_ = false; return true;
    default: return false;
  }
}

// Closes with code 0 once the user allows it. The lines that were shown are not stored, and
// reopen_ makes the next showing start clean.
void AutoEntryWindow::CancelAutoEntries() {
  if (!AskSaveChanges()) return;
  cmdAutoEntry(1).Tag = "0";
  Hide();
  reopen_ = true;
  modified_ = false;
}

// The view rights 221, 222 and 228 disable buttons 7, 3 and 12. Without change right 223, OK, Copy
// to, Insert, List and Null are disabled, and the grid and both boxes are locked. Prev, Next and
// the other commands stay available.
void AutoEntryWindow::ApplyAutoEntryPermissions() {
  using UserProfiles::PermissionDenied;
  const auto view = UserProfiles::CurrentUserViewCol();
  if (PermissionDenied(view, 221)) cmdAutoEntry(7).Enabled = false;
  if (PermissionDenied(view, 222)) cmdAutoEntry(3).Enabled = false;
  if (PermissionDenied(view, 228)) cmdAutoEntry(12).Enabled = false;
  changeAllowed_ = !PermissionDenied(UserProfiles::CurrentUserChangeCol(), 223);
  if (changeAllowed_) return;
  for (int i : {8, 4, 13, 1, 5}) cmdAutoEntry(i).Enabled = false;
  SpreadGridOps::GridShadeAll(grdAutoEntry);
  SpreadGridOps::GridLockAll(grdAutoEntry);
  cboAccount.Enabled = false;
  cboAction.Enabled = false;
}

// ---- window keys ----

void AutoEntryWindow::Form_KeyDown(int& KeyCode, int Shift) {
  const bool alt = (Shift & kv::shiftmask::Alt) != 0, ctrl = (Shift & kv::shiftmask::Ctrl) != 0;
  const int row = grdAutoEntry.ActiveRow(), col = grdAutoEntry.ActiveCol();
  if (KeyCode == key::Escape) {
    CancelAutoEntries();
  } else if ((KeyCode == key::F1 || KeyCode == key::F3 || KeyCode == key::F4) && Shift == 0) {
    Tag = KeyCode == key::F1 ? "F1" : KeyCode == key::F3 ? "F3" : "F4";
  } else if (KeyCode == key::PageUp && Shift == 0) {
    if (takeOpenEdits()) cmdAutoEntry_Click(2);
  } else if (KeyCode == key::PageDown && Shift == 0) {
    if (takeOpenEdits()) cmdAutoEntry_Click(6);
  } else if (alt && (KeyCode == 'A' || KeyCode == 'O' || KeyCode == 'D' || KeyCode == 'M')) {
    // The keys that move to another cell first put an amount being typed into its own cell; one
    // refused stays there.
    if (CommitEdits()) moveActiveCell(KeyCode == 'A' ? 1 : KeyCode == 'O' ? 2 : KeyCode == 'D' ? 3 : 4, row);
  } else if (alt && KeyCode >= '0' && KeyCode <= '9') {
    if (CommitEdits()) moveActiveCell(col, KeyCode == '0' ? 10 : KeyCode - '0');
  } else if (ctrl && KeyCode == key::Home) {
    if (CommitEdits()) moveActiveCell(1, 1);
  } else if (ctrl && KeyCode == key::End) {
    if (CommitEdits()) moveActiveCell(4, std::max(grdAutoEntry.DataRowCnt(), 1));
  } else {
    return;
  }
  // Taken: an access key done here is not told as one no control has.
  KeyCode = 0;
}

// Acts only on a key noted by Form_KeyDown that no key typed into a box has cleared since. F4 is
// noted but starts nothing here, and F3 takes pending edits before accepting.
void AutoEntryWindow::Form_KeyUp(int& KeyCode, int Shift) {
  if (Tag().empty() || Shift != 0) return;
  if (KeyCode == key::F1) {
    HelpPages::ShowHelpForForm(*this);
  } else if (KeyCode == key::F3) {
    if (takeOpenEdits()) AcceptAutoEntries();
  }
}

// Index 0 matches no button, so each button without the focus loses its bold.
void AutoEntryWindow::Form_MouseMove(int, int, float, float) { unboldButtons(0); }

void AutoEntryWindow::unboldButtons(int except) {
  cmdAutoEntry.forEach([except](kv::CommandButton& b, int i) {
    if (i != except && !b.HasFocus()) b.FontBold = false;
  });
}

// Makes the access letters work while a button has the focus. The typed letter is compared,
// upper-cased, with the access letter of each visible button, so 'y' runs Cop&y to. The first
// match takes the key, and a disabled button swallows it without running.
void AutoEntryWindow::buttonKeyPress(int& keyAscii) {
  const std::int32_t letter = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int i = 1; i <= 13; ++i) {
    kv::CommandButton& b = cmdAutoEntry(i);
    if (!b.Visible() || TextEdits::GetAcceleratorKey(b.Caption(), true) != letter) continue;
    keyAscii = 0;
    if (b.Enabled()) {
      b.SetFocus();
      cmdAutoEntry_Click(i);
    }
    return;
  }
}

// The grid cell is focused first, then the row is activated so the boxes stand over it. Only then
// can a box that is now shown take the focus.
void AutoEntryWindow::moveActiveCell(int col, std::int32_t row) {
  SpreadGridOps::GridSetFocusCell(grdAutoEntry, col, row);
  ActivateEntryRow(row);
  if (col == ColAccount) FocusAccountCombo();
  else if (col == ColAction) FocusActionCombo();
}

// ---- the edited row and the combos ----

void AutoEntryWindow::ActivateEntryRow(std::int32_t row) {
  if (editedRow_ > 0) DeactivateEntryRow(editedRow_);
  editedRow_ = row;
  if (grdAutoEntry.DataRowCnt() == 0 || row < 1) return;
  kv::SpreadGrid& g = grdAutoEntry;
  g.ReDraw = false;
  // The grid shows the row its boxes come to: a move by the window's keys (Up and Down in a box,
  // Alt+1 ... Alt+0, Ctrl+End) scrolls as little as the row needs.
  const int top = g.TopRow(), shown = std::max(visibleRows(), 1);
  // Scrolls as little as needed. For example, with top row 5, 10 rows shown and row 17 wanted, the
  // top becomes 8 and row 17 is the last one shown.
  if (row < top) g.TopRow = row;
  else if (row > top + shown - 1) g.TopRow = row - shown + 1;
  PlaceAccountCombo(row);
  PlaceActionCombo(row);
  // Only a user who may change the lines (OK enabled) gets the sign cell as a fixed list of the
  // debit label, the credit label and Memo.
  if (cmdAutoEntry(8).Enabled()) {
    g.Col = ColSign;
    g.Row = row;
    g.CellType = kv::spread::TypeComboBox;
    g.TypeComboBoxList = ed::DebitLabel() + "\t" + ed::CreditLabel() + "\tMemo";
    g.TypeComboBoxEditable = false;
    g.Lock = false;
    SpreadGridOps::GridSelectComboText(g, ColSign, row);
  }
  // A Memo row gets a memo cell. Any other row gets a number cell for its action code, with its
  // text put back after the type change, and the line's decimal places.
  if (g.GetText(ColSign, row) == "Memo") {
    ed::SetMemoCell(row);
  } else {
    const std::string text = g.GetText(ColAmount, row);
    g.Col = ColAmount;
    g.Row = row;
    if (g.CellType() != kv::spread::TypeFloat) {
      ed::SetAmountCell(row, std::abs(ed::LineActionCode(row - 1)));
      g.SetText(ColAmount, row, text);
    }
    g.TypeFloatDecimalPlaces = ed::LineDecimalPlaces(row);
  }
  g.ReDraw = true;
}

// Turns the sign cell back into plain text with the same text, so that only the edited row carries
// the sign list.
void AutoEntryWindow::DeactivateEntryRow(std::int32_t row) {
  if (grdAutoEntry.DataRowCnt() == 0 || row < 1) return;
  const std::string text = grdAutoEntry.GetText(ColSign, row);
  grdAutoEntry.Col = ColSign;
  grdAutoEntry.Row = row;
  grdAutoEntry.CellType = kv::spread::TypeEdit;
  grdAutoEntry.SetText(ColSign, row, text);
}

// True only when the cell's position is known and the cell lies wholly between the heading and the
// bottom border. x is given relative to the grid, and top in the window's coordinates.
bool AutoEntryWindow::rowOnView(std::int32_t row, int col, int& x, int& top) const {
  int y = 0, w = 0, h = 0;
  if (!grdAutoEntry.GetCellPos(col, row, x, y, w, h)) return false;
  // The grid is as high as its heading and the rows it shows whole (Form_Resize).
  constexpr int kGridBorderTwips = 2 * kv::TwipsPerPixel;
  top = grdAutoEntry.Top() + y;
  return y >= grdAutoEntry.RowHeightToTwips(0) && y + h <= grdAutoEntry.Height() - kGridBorderTwips;
}

// The box shows the cell's text, and the saved copy matches it, so a leave without typing resolves
// nothing.
void AutoEntryWindow::placeCombo(kv::ComboBox& combo, int col, std::int32_t row, std::string& saved) {
  if (row < 1) return;
  combo.Text = grdAutoEntry.GetText(col, row);
  saved = combo.Text();
  standOverRow(combo, col, row);
}

void AutoEntryWindow::standOverRow(kv::ComboBox& combo, int col, std::int32_t row) {
  if (row < 1) return;
  // A box stands only over the row it writes. While that row is out of view the box is closed
  // (what was typed into it goes to its row as the focus leaves it): a box left on the first or
  // last row shown would take a name typed there for a row the user does not see.
  int x = 0, top = 0;
  if (!rowOnView(row, col, x, top)) {
    // The focus goes to the grid before the box is hidden, so it is not left on a hidden control.
    if (ActiveControl() == &combo && grdAutoEntry.isShown() && grdAutoEntry.Enabled()) grdAutoEntry.SetFocus();
    combo.Visible = false;
    return;
  }
  // Moved while shown: hiding it would take the focus from it.
  combo.Move(grdAutoEntry.Left() + x + 24, top, grdAutoEntry.ColWidthToTwips(grdAutoEntry.ColWidth(col)));
  combo.Visible = true;
  // Brought above the grid, which it overlaps.
  combo.ZOrder(0);
}

void AutoEntryWindow::standOverEditedRow() {
  // With no data rows there is no row for the boxes to stand over.
  if (grdAutoEntry.DataRowCnt() == 0) return;
  standOverRow(cboAccount, ColAccount, editedRow_);
  standOverRow(cboAction, ColAction, editedRow_);
}

void AutoEntryWindow::PlaceAccountCombo(std::int32_t row) { placeCombo(cboAccount, ColAccount, row, savedAccount_); }
void AutoEntryWindow::PlaceActionCombo(std::int32_t row) { placeCombo(cboAction, ColAction, row, savedAction_); }

void AutoEntryWindow::FocusAccountCombo() {
  if (cboAccount.isShown() && cboAccount.Enabled() && WindowHelpers::IsActiveForm(*this)) cboAccount.SetFocus();
}
void AutoEntryWindow::FocusActionCombo() {
  if (cboAction.isShown() && cboAction.Enabled() && WindowHelpers::IsActiveForm(*this)) cboAction.SetFocus();
}

// Column 0 and the heading row are never bolded.
void AutoEntryWindow::SetEntryCellBold(int col, std::int32_t row, bool bold) {
  if (col < 1 || row < 1) return;
  SpreadGridOps::GridSetCellBold(grdAutoEntry, col, row, bold);
}

void AutoEntryWindow::InsertEntryRow() {
  // The pop-up menu offers the command to every user; the lines change only with the right.
  if (!changeAllowed_) return;
  const int r = grdAutoEntry.ActiveRow();
  // Every one of the kRows rows already holds a line, so one more would push a line out of the
  // grid.
  if (grdAutoEntry.DataRowCnt() >= kRows) {
    MessageBoxes::AlertInformation("Cannot insert a row since all rows are used.");
    return;
  }
  // The grid row and the working line are inserted together so that they stay matched. editedRow_
  // is set to 0 because the row was already deactivated here and now holds other content. That way
  // ActivateEntryRow does not deactivate it a second time.
  DeactivateEntryRow(r);
  grdAutoEntry.InsertRows(r, 1);
  ed::InsertAutoEntryLine(r);
  editedRow_ = 0;
  SpreadGridOps::GridSetFocusCell(grdAutoEntry, grdAutoEntry.ActiveCol(), r);
  ActivateEntryRow(r);
  modified_ = true;
}

// Deletes the active row's line the same way InsertEntryRow adds one. MaxRows is set back to kRows
// afterwards so the grid keeps its fixed number of rows.
void AutoEntryWindow::DeleteEntryRow() {
  if (!changeAllowed_) return;
  const int r = grdAutoEntry.ActiveRow();
  DeactivateEntryRow(r);
  grdAutoEntry.DeleteRows(r, 1);
  grdAutoEntry.MaxRows = kRows;
  ed::DeleteAutoEntryLine(r);
  editedRow_ = 0;
  SpreadGridOps::GridSetFocusCell(grdAutoEntry, grdAutoEntry.ActiveCol(), r);
  ActivateEntryRow(r);
  modified_ = true;
}

// The List command depends on the column. The account and action columns open their pickers and
// mark a pick as a change. The sign column opens its drop-down through Alt+Down, then checks the
// cell. The amount column opens the calculator. Any other column gets a message.
void AutoEntryWindow::ListForActiveColumn() {
  const int row = grdAutoEntry.ActiveRow();
  switch (grdAutoEntry.ActiveCol()) {
    case ColAccount: {
      std::int32_t position = 0;
      ed::PickLineAccount(position);
      if (position > 0) modified_ = true;
      FocusStyle::SetFocusComboIfEnabled(cboAccount);
      break;
    }
    case ColAction: {
      std::int16_t changed = 0;
      ed::PickLineAction(changed);
      if (changed != 0) modified_ = true;
      FocusStyle::SetFocusComboIfEnabled(cboAction);
      break;
    }
    case ColSign:
      WindowHelpers::SendAltDown();
      ed::CheckSignCell(row - 1);
      SpreadGridOps::GridSetFocusCell(grdAutoEntry, ColSign, row);
      break;
    case ColAmount:
      SpreadGridOps::GridSetFocusCell(grdAutoEntry, ColAmount, row);
      Launchers::RunCalculator();
      break;
    default: MessageBoxes::AlertListNotAvailable(grdAutoEntry.ActiveCol()); break;
  }
}

// ---- grid events ----

void AutoEntryWindow::gridGotFocus() {
  kv::SpreadGrid& g = grdAutoEntry;
  const int col = g.ActiveCol(), row = g.ActiveRow();
  SetEntryCellBold(col, row, false);
  if (col == ColAccount) {
    PlaceAccountCombo(row);
    FocusAccountCombo();
  } else if (col == ColAction && (col != focusCol_ || row != focusRow_)) {
    PlaceActionCombo(row);
    FocusActionCombo();
  }
  focusCol_ = col;
  focusRow_ = row;
  cmdAutoEntry(13).Enabled = changeAllowed_;
  SetEntryCellBold(col, row, true);
}

// A move to another row carries the boxes and the sign list along. The bold moves with the active
// cell, and the account and action columns pass the focus to their box.
void AutoEntryWindow::gridLeaveCell(int col, int row, int newCol, int newRow) {
  if (newRow != row && newRow > 0) {
    DeactivateEntryRow(row);
    ActivateEntryRow(newRow);
  }
  SetEntryCellBold(col, row, false);
  SetEntryCellBold(newCol, newRow, true);
  if (newCol == ColAccount) FocusAccountCombo();
  else if (newCol == ColAction) FocusActionCombo();
}

// Widening the amount column, or narrowing it by no more than 0.2, adds 5 to the width; for
// example, 22.5 widened to 23 becomes 28. The result is then what the next change compares with. A
// change in any column up to the action column moves the boxes.
void AutoEntryWindow::gridColWidthChange(int col) {
  if (col == ColAmount) {
    if (grdAutoEntry.ColWidth(ColAmount) >= amountWidth_ - 0.2)
      grdAutoEntry.ColWidth(ColAmount) = grdAutoEntry.ColWidth(ColAmount) + 5;
    amountWidth_ = grdAutoEntry.ColWidth(ColAmount);
  } else if (col <= ColAction) {
    standOverEditedRow();
  }
}

void AutoEntryWindow::gridKeyDown(int& keyCode, int shift) {
  kv::SpreadGrid& g = grdAutoEntry;
  const int col = g.ActiveCol(), row = g.ActiveRow();
  const bool alt = (shift & kv::shiftmask::Alt) != 0, ctrl = (shift & kv::shiftmask::Ctrl) != 0;
  // Alt+L is taken as a command, while Alt+Down still reaches the grid after the calculator opens.
  // Ctrl+C in the amount column copies the number through ClipboardSetStripped instead of the
  // grid's own copy.
  if (col == ColAmount && ((alt && keyCode == 'L') || (alt && keyCode == key::Down))) {
    Launchers::RunCalculator();
    if (keyCode == 'L') keyCode = 0;  // a command, not a letter
  } else if (col == ColAmount && ctrl && keyCode == 'C') {
    PlainNumberCopy::ClipboardSetStripped(g.GetText(col, row));
    keyCode = 0;
  } else if (keyCode == key::PageDown && shift == 0) {
    if (g.DataRowCnt() < visibleRows() + row) {
      if (takeOpenEdits()) cmdAutoEntry_Click(6);
      keyCode = 0;
    }
  } else if (keyCode == key::PageUp && shift == 0) {
    if (row == 1) {
      if (takeOpenEdits()) cmdAutoEntry_Click(2);
      keyCode = 0;
    }
  } else if (keyCode == key::Return) {
  } else if (keyCode == key::Escape) {
    // Escape while a cell is being edited is swallowed here. Outside edit mode it cancels the
    // window.
    if (!g.EditMode()) CancelAutoEntries();
    keyCode = 0;
  } else if (keyCode == key::Right && !g.EditMode() && col == ColAmount) {
    SpreadGridOps::GridSetFocusCell(g, ColAccount, row);
    FocusAccountCombo();
    keyCode = 0;
  } else if (keyCode == key::F2) {
    g.EditMode = !g.EditMode();
    if (g.EditMode()) EventWaits::Pause(0.1f);
    keyCode = 0;
  } else if (keyCode == key::Delete && !g.EditMode()) {
    // Locked cells keep their text: a read-only user's, and the account and action, which only
    // their boxes change.
    if (changeAllowed_ && !g.cellLocked(col, row)) {
      g.SetText(col, row, "");
      modified_ = true;
    }
    keyCode = 0;
  } else if (keyCode == 93) {
    PopupMenu(mnuPopUp, 2);
  } else {
    Form_KeyDown(keyCode, shift);
  }
}

// The tooltip shows a cell's whole text when its length is greater than the column's width. It is
// written only when it differs from the one already set.
void AutoEntryWindow::gridMouseMove(float x, float y) {
  int col = -1, row = -1;
  std::string tip;
  if (grdAutoEntry.GetCellFromScreenCoord(col, row, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) &&
      col >= 1 && row >= 1) {
    const std::string text = grdAutoEntry.GetText(col, row);
    if (grdAutoEntry.ColWidth(col) < static_cast<double>(text.size())) tip = text;
  }
  if (grdAutoEntry.ToolTipText() != tip) grdAutoEntry.ToolTipText = tip;
}

// ---- combo keys ----

void AutoEntryWindow::hookTab(bool on) {
  if (!on) {
    KeyHook = nullptr;
    return;
  }
  KeyHook = [](int keyCode, long keyData, int shift, bool& handled) {
    if (keyCode == key::Tab) SpreadGridOps::TabKeyToGridKeys(keyData, shift, handled);
  };
}

// OK is the default button, but Enter in the grid or a combo moves on to the next cell: while
// one of them has the focus, Enter reaches it instead of pressing OK.
void AutoEntryWindow::enterMovesOn(bool on) { cmdAutoEntry(8).Default = !on; }

// accountLeaving_ keeps a nested call from running while one is under way. The text is resolved
// only while the window is shown and no list is open. Trailing blanks do not count, so "CASH "
// against "CASH" counts as unchanged. GotFocus widened the box to its text, so it is fitted back
// to its column afterwards.
void AutoEntryWindow::accountLostFocus() {
  enterMovesOn(false);
  if (accountLeaving_) return;
  accountLeaving_ = true;
  if (Visible() && !listOpen_) {
    cboAccount.SelLength(0);
    if (kv::RTrim(cboAccount.Text()) != kv::RTrim(savedAccount_)) ed::CheckLineAccountText();
    // What the line now shows is what a later leave compares with.
    savedAccount_ = cboAccount.Text();
  }
  SpreadGridOps::FitComboToGridColumn(cboAccount, grdAutoEntry, ColAccount);
  accountLeaving_ = false;
}

// Works like accountLostFocus, without the re-entry guard, and removes the Tab hook.
void AutoEntryWindow::actionLostFocus() {
  enterMovesOn(false);
  hookTab(false);
  if (!Visible() || listOpen_) return;
  cboAction.SelLength(0);
  if (kv::RTrim(cboAction.Text()) != kv::RTrim(savedAction_)) ed::CheckLineActionText();
  savedAction_ = cboAction.Text();
}

// Takes everything still being typed before a command acts on the lines. A grid edit refused by
// CommitEdits gives false. A focused box's text is then resolved as if the box were being left,
// and the Tab hook that actionLostFocus removed is restored when the action box keeps the focus.
bool AutoEntryWindow::takeOpenEdits() {
  if (!CommitEdits()) return false;
  if (ActiveControl() == &cboAccount) {
    accountLostFocus();
  } else if (ActiveControl() == &cboAction) {
    actionLostFocus();
    if (ActiveControl() == &cboAction) hookTab(true);
  }
  // A box that keeps the focus (the window stays) still moves on by Enter.
  if (ActiveControl() == &cboAccount || ActiveControl() == &cboAction) enterMovesOn(true);
  return true;
}

// Up and Down in a box move it one row. The box's text is resolved first, so it goes to the row it
// was typed for. Up from row 1 moves to the Help button. Down from row kRows - 1 or below moves to
// the List button.
void AutoEntryWindow::comboRowStep(int col, int step) {
  const int row = grdAutoEntry.ActiveRow();
  if (col == ColAccount) accountLostFocus();
  else actionLostFocus();
  const int target = row + step;
  if (step < 0 && row <= 1) {
    FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(10));
    return;
  }
  if (step > 0 && row >= kRows - 1) {
    FocusStyle::SetFocusButtonIfEnabled(cmdAutoEntry(1));
    return;
  }
  DeactivateEntryRow(row);
  SetEntryCellBold(col, row, false);
  SpreadGridOps::GridSetFocusCell(grdAutoEntry, col, target);
  ActivateEntryRow(target);
  if (col == ColAccount) FocusAccountCombo();
  else FocusActionCombo();
  enterMovesOn(true);
  if (col == ColAccount) savedAccount_ = cboAccount.Text();
  else savedAction_ = cboAction.Text();
}

// Escape in an unchanged box cancels the window, unless a list is open; in a changed box it only
// restores the saved text. Enter goes on to the action box. Ctrl+Up and Ctrl+Down step through the
// accounts starting from the line's own account. Left and Right leave the box only when its whole
// text is selected or Alt is held; Left wraps round to the amount column. F2 toggles the text
// selection.
void AutoEntryWindow::accountKeyDown(int& keyCode, int shift) {
  const int row = grdAutoEntry.ActiveRow();
  const bool alt = (shift & kv::shiftmask::Alt) != 0, ctrl = (shift & kv::shiftmask::Ctrl) != 0;
  const bool allSelected = cboAccount.SelLength() >= static_cast<int>(cboAccount.Text().size());
  switch (keyCode) {
    case key::Escape:
      if (cboAccount.Text() == savedAccount_) {
        if (!listOpen_) CancelAutoEntries();
      } else {
        cboAccount.Text = savedAccount_;
      }
      keyCode = 0;
      return;
    case key::Return:
      SetEntryCellBold(ColAccount, row, false);
      moveActiveCell(ColAction, row);
      keyCode = 0;
      return;
    case key::Up:
    case key::Down:
      if (ctrl) {
        if (!listOpen_) {
          std::int16_t step = keyCode == key::Up ? -1 : 1;
          AccountRecords::CurrentAccount().AccountNo = ed::WorkingLines().Account[static_cast<std::size_t>(row - 1)];
          AccountLookup::NavigateAccountCombo(step, cboAccount);
        }
        keyCode = 0;
        return;
      }
      if (listOpen_ || alt) return;
      comboRowStep(ColAccount, keyCode == key::Up ? -1 : 1);
      keyCode = 0;
      return;
    case key::Left:
    case key::Right:
      if (listOpen_ || !(allSelected || alt)) return;
      SetEntryCellBold(ColAccount, row, false);
      moveActiveCell(keyCode == key::Left ? ColAmount : ColAction, row);
      keyCode = 0;
      return;
    case key::F2:
      ComboBoxes::ToggleComboSelection(cboAccount);
      keyCode = 0;
      return;
    default: Form_KeyDown(keyCode, shift);
  }
}

// Mirrors accountKeyDown, except that the action box is resolved before Enter or Right moves to
// the sign column. The grid then takes the focus, because the sign cell has no box. Left goes back
// to the account box.
void AutoEntryWindow::actionKeyDown(int& keyCode, int shift) {
  const int row = grdAutoEntry.ActiveRow();
  const bool alt = (shift & kv::shiftmask::Alt) != 0;
  const bool allSelected = cboAction.SelLength() >= static_cast<int>(cboAction.Text().size());
  switch (keyCode) {
    case key::Escape:
      if (cboAction.Text() == savedAction_) {
        if (!listOpen_) CancelAutoEntries();
      } else {
        cboAction.Text = savedAction_;
      }
      keyCode = 0;
      return;
    case key::Return:
      actionLostFocus();
      SetEntryCellBold(ColAction, row, false);
      moveActiveCell(ColSign, row);
      grdAutoEntry.SetFocus();
      keyCode = 0;
      return;
    case key::Up:
    case key::Down:
      if (listOpen_ || alt) return;
      comboRowStep(ColAction, keyCode == key::Up ? -1 : 1);
      keyCode = 0;
      return;
    case key::Left:
    case key::Right:
      if (listOpen_ || !(allSelected || alt)) return;
      actionLostFocus();
      SetEntryCellBold(ColAction, row, false);
      moveActiveCell(keyCode == key::Left ? ColAccount : ColSign, row);
      if (keyCode == key::Right) grdAutoEntry.SetFocus();
      keyCode = 0;
      return;
    default: Form_KeyDown(keyCode, shift);
  }
}
