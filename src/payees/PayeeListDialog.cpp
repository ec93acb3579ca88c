// Map: design (constructor) - loading - answers, keys and mouse - columns (sort, hide) - Show
// Only - find and print - layout and closing.
#include "payees/PayeeListDialog.h"

#include <algorithm>
#include <cmath>

#include "base/TypedKeys.h"
#include "controls/FlexColumnSettings.h"
#include "controls/FlexGridOps.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "dialogs/ListGridCommands.h"
#include "dialogs/ListWindowErrors.h"
#include "payees/PayeeLookup.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "users/UserWindowHelpers.h"

namespace {

// Caption and settings section in one: Form_Load restores and Form_Unload saves the window's
// position and column settings under this name.
const char* const kPayeeListSection = "Select Payee/Payor";
const char* const kHeaderTip = "Click headers to sort columns.";
// The keyboard's context-menu key; windowKeyDown opens the pop-up menu with it.
constexpr int kContextMenuKey = 93;
// Shared by HidePayListColumn, which hides a wider column and restores a narrower one, and
// UpdatePayListMenuChecks, which ticks one this narrow as hidden. A column dragged to 80 twips
// shows as hidden, and Hide gives it back.
constexpr int kNarrowWidth = 100;  // twips: a column this narrow counts as hidden

// Per column: the heading, the design width in twips, the data type (DTLong picks numeric sort
// orders) and the caption of its Sort and Hide items.
struct ColumnDesign {
  const char* title;
  int width;
  int dataType;
  const char* menuCaption;
};
// Indexed by the Column enum, so the entries must keep NameCol, NumberCol, TypeCol, SetCol order.
const ColumnDesign kColumns[PayeeListDialog::ColumnCount] = {
    {"Payee/Payor Name", 3600, kv::flex::DTString, "&Payee/Payor"},
    {"No", 500, kv::flex::DTLong, "&Number"},
    {"Type", 600, kv::flex::DTString, "&Type"},
    {"Set#", 500, kv::flex::DTLong, "&Set#"},
};

}  // namespace

// ---------------------------------------------------------------- design

PayeeListDialog::PayeeListDialog() : kv::Form("frmPayList") {
  Caption = kPayeeListSection;
  MinButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 5595, 3705);
  // Form_Resize keeps this Top: the grid's height leaves twice 120 twips plus a button's height
  // below it.
  flexPayList.Move(0, 120, 5595, 3000);

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int width;
  };
  // Indexes 1 to 5 without gaps: Form_Resize and buttonKeyPress walk the range OkButton to
  // UseSetButton.
  const ButtonDesign buttons[] = {{OkButton, "O&K", "", 972},
                                  {CancelButton, "Cancel", "", 972},
                                  {HelpButton, "&Help", "Help for Payee Selection", 972},
                                  {MenuButton, "&Menu", "Opens Menu of Choices.", 972},
                                  {UseSetButton, "&Use Set #...", "Select by Set Number", 1215}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdListBox.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Width = d.width;
    b.Height = 372;
  }
  cmdListBox(OkButton).Default = true;
  cmdListBox(CancelButton).Cancel = true;
  DialogKeys::WireButtons(*this, cmdListBox, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); }, nullptr,
                           [this](int& k) { buttonKeyPress(k); }});

  // The pop-up menu. The shortcuts shown are the window's own keys (windowKeyDown).
  mnuPopup.Caption = "PopUp";
  mnuPopup.Visible = false;
  mnuFind.Caption = "&Find...\tCtrl+F";
  mnuFindNext.Caption = "Find &Next\tF3";
  mnuRefresh.Caption = "Refresh\tF5";
  for (kv::Menu* line : {&mnuLine1, &mnuLine2, &mnuLine3, &mnuHideLine, &mnuShowLine}) line->Caption = "-";
  mnuSort.Caption = "&Sort";
  mnuHide.Caption = "Hi&de";
  // Each Sort and Hide item's index is its column; its Click captures that index, and
  // UpdatePayListMenuChecks uses it to tick the item.
  for (int c = 0; c < ColumnCount; ++c) {
    kv::Menu& sort = mnuSortCol.add(c);
    sort.setParent(&mnuSort);
    sort.Caption = kColumns[c].menuCaption;
    sort.Click = [this, c] { SetPayListSortColumn(c); };
    kv::Menu& hide = mnuHideCol.add(c);
    hide.setParent(&mnuHide);
    hide.Caption = kColumns[c].menuCaption;
    hide.Click = [this, c] { HidePayListColumn(c); };
  }
  for (kv::Menu* m : {&mnuHideLine, &mnuHideReset}) m->setParent(&mnuHide);
  mnuHideReset.Caption = "&Reset";
  mnuShowOnly.Caption = "Show &Only";
  const char* const types[] = {"Pay&ees", "Pay&ors", "Pa&yee/Payors"};
  // Indexes 1 to 3 are the type codes ShowOnlyType takes: 1 Payee, 2 Payor, 3 Payee/Payor.
  for (int t = 1; t <= 3; ++t) {
    kv::Menu& m = mnuShowOnlyType.add(t);
    m.setParent(&mnuShowOnly);
    m.Caption = types[t - 1];
    m.Click = [this, t] { ShowOnlyType(t); };
  }
  for (kv::Menu* m : {&mnuShowLine, &mnuShowAllTypes}) m->setParent(&mnuShowOnly);
  mnuShowAllTypes.Caption = "&All Types";
  mnuPrintList.Caption = "Print &List";
  mnuPrintScreen.Caption = "&Print Screen";
  mnuUseSet.Caption = "&Use Set #...\tCtrl+U";

  mnuFind.Click = [this] { FindInPayList(false); };
  mnuFindNext.Click = [this] { FindInPayList(true); };
  mnuRefresh.Click = [this] { RefreshFromList(); };
  mnuHideReset.Click = [this] { ResetPayListColumnWidths(); };
  mnuShowAllTypes.Click = [this] { ShowAllTypes(); };
  mnuPrintList.Click = [this] { PrintPayList(); };
  mnuPrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };
  mnuUseSet.Click = [this] { UseSetNumberFromList(); };

  kv::FlexGrid& g = flexPayList;
  g.KeyDown = [this](int& k, int s) { listKeyDown(k, s); };
  g.KeyUp = [this](int& k, int s) { listKeyUp(k, s); };
  g.DblClick = [this] { listDblClick(); };
  g.MouseDown = [this](int button, int, float, float) { listMouseDown(button); };
  g.MouseMove = [this](int button, int, float, float) {
    UserWindowHelpers::SetCellTip(*this, flexPayList, button, kHeaderTip);
  };
  g.AfterSort = [this](int col, int order) { ListGridCommands::KeepClickedSort(flexPayList, col, order); };
  g.BeforeScrollTip = [this](int row) { ListGridCommands::ShowSortedColumnTip(flexPayList, row, NameCol); };
}

// ---------------------------------------------------------------- loading

void PayeeListDialog::Form_Load() {
  // Steps run in order, and loadCompleted_ turns true only when all of them ran. The columns step
  // must follow the grid step, since SetUpPayListGrid resets every width to its default and would
  // overwrite restored widths. A restored sort is only noted in sortPending_, for Form_Activate.
  loadCompleted_ = kv::RunSteps(
      {{"position", [&] {
          // The window widens by what the Type column gained on its design, so the four
          // columns still stand whole beside the scroll bar.
          Width = Width() + DefaultColumnWidth(TypeCol) - kColumns[TypeCol].width;
          WindowPlacement::RestoreFormPosition(kPayeeListSection, *this, false, true);
        }},
       {"grid", [&] {
          FocusStyle::FormLoadHook(*this);
          SetUpPayListGrid();
        }},
       {"columns", [&] {
          FlexColumnSettings::LoadFlexColSettings(kPayeeListSection, flexPayList, 0, ColumnCount - 1, sortPending_,
                                                  FlexColumnSettings::KeyForm::NumberLast);
        }},
       {"menus", [&] {
          // Example: "Pay&ees" becomes "Pay&ees\tCtrl+1", the key windowKeyDown answers.
          for (int t = 1; t <= 3; ++t)
            mnuShowOnlyType(t).Caption = mnuShowOnlyType(t).Caption() + "\tCtrl+" + std::to_string(t);
          mnuShowAllTypes.Caption = mnuShowAllTypes.Caption() + "\tCtrl+0";
        }}},
      ListWindowErrors::WindowStepAsk(*this, "Loading"));
}

// Only the heading row: ShowPayeeList sets Rows to its count plus one and fills them after the
// load.
void PayeeListDialog::SetUpPayListGrid() {
  kv::FlexGrid& g = flexPayList;
  g.Cols = ColumnCount;
  g.FixedRows = 1;
  g.FixedCols = 0;
  g.Rows = 1;
  for (int c = 0; c < ColumnCount; ++c) {
    g.TextMatrix(0, c) = kColumns[c].title;
    g.ColDataType(c) = kColumns[c].dataType;
  }
  ResetPayListColumnWidths();
  g.ColAlignment(NameCol) = kv::flex::AlignLeftCenter;
  g.ExplorerBar = true;
  g.SelectionMode = kv::flex::SelListBox;
  g.ScrollTips = true;
  g.AllowUserResizing = true;
}

// A restored sort is applied once, at the first activation. By then ShowPayeeList has filled the
// rows and set the start row, so ApplyPayListSort keeps that payee selected. Clearing the flag
// first leaves the order alone at later activations.
void PayeeListDialog::Form_Activate() {
  if (!ActiveControl() && flexPayList.isShown()) flexPayList.SetFocus();
  if (!sortPending_) return;
  sortPending_ = false;
  ApplyPayListSort();
}

// ---------------------------------------------------------------- answers, keys, mouse

void PayeeListDialog::hideWith(const std::string& answer) {
  // Hide ends the modal Show with the form still loaded, so ShowPayeeList can read this Tag and
  // the selected row before it unloads the window.
  cmdListBox(OkButton).Tag = answer;
  Hide();
}

// ShowPayeeList maps these: "1" to the selected row's number, "True" (like "") to 0, "-1" to
// AskSetRange, "-3" to RefreshList.
void PayeeListDialog::AcceptPayList() { hideWith("1"); }
void PayeeListDialog::CancelPayList() { hideWith("True"); }
void PayeeListDialog::UseSetNumberFromList() { hideWith("-1"); }
void PayeeListDialog::RefreshFromList() { hideWith("-3"); }

void PayeeListDialog::buttonClicked(int index) {
  switch (index) {
    case OkButton: AcceptPayList(); break;
    case CancelButton: CancelPayList(); break;
    case HelpButton: showHelp(); break;
    case MenuButton: ShowPayListMenu(); break;
    case UseSetButton: UseSetNumberFromList(); break;
    default: break;
  }
}

void PayeeListDialog::showHelp() {
  HelpPages::ShowHelp("Select Payee/Payor List");
  FocusStyle::SetFocusButtonIfEnabled(cmdListBox(OkButton));
}

// A letter on a focused button clicks the first shown button it is the access key of.
void PayeeListDialog::buttonKeyPress(int& keyAscii) {
  const int button =
      DialogKeys::ButtonOfAccessKey(cmdListBox, OkButton, UseSetButton, TypedKeys::KeyAsciiUpper(keyAscii));
  // Below 0, no button has the letter and the key passes on untouched; otherwise the key is
  // swallowed before the click.
  if (button < 0) return;
  keyAscii = 0;
  buttonClicked(button);
}

void PayeeListDialog::windowKeyDown(int& keyCode, int shift) {
  const int code = keyCode;
  switch (code) {
    case kv::key::F1: keyCode = 0; showHelp(); return;
    case kv::key::F3: keyCode = 0; FindInPayList(true); return;
    case kv::key::F5: keyCode = 0; RefreshFromList(); return;
    case kContextMenuKey: keyCode = 0; ShowPayListMenu(); return;
    default: break;
  }
  if (shift == kv::shiftmask::Ctrl) {
    // The number keys of the keyboard row and of the keypad.
    const int digit = code >= '0' && code <= '9' ? code - '0' : code >= 96 && code <= 105 ? code - 96 : -1;
    if (digit >= 1 && digit <= 3) {
      keyCode = 0;
      ShowOnlyType(digit);
      return;
    }
    switch (code) {
      case 'F': keyCode = 0; FindInPayList(false); return;
      case 'M': keyCode = 0; ShowPayListMenu(); return;
      case 'U': keyCode = 0; UseSetNumberFromList(); return;
      default: break;
    }
    if (digit == 0) {
      keyCode = 0;
      ShowAllTypes();
      return;
    }
  }
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

void PayeeListDialog::listKeyDown(int& keyCode, int shift) {
  kv::FlexGrid& g = flexPayList;
  if (keyCode == kv::key::Home || keyCode == kv::key::End) {
    // Home and End go to GoToFlexListEnd (true for Home) and are swallowed, not left to the grid.
    FlexGridOps::GoToFlexListEnd(g, keyCode == kv::key::Home, 0);
    keyCode = 0;
    return;
  }
  windowKeyDown(keyCode, shift);
}

void PayeeListDialog::listKeyUp(int& keyCode, int shift) {
  ListGridCommands::CopySelectedCell(flexPayList, keyCode, shift);
}

void PayeeListDialog::listDblClick() {
  // MouseRow 0 is the heading row and below 0 is no row: a double-click there accepts nothing.
  if (flexPayList.MouseRow() <= 0) return;
  AcceptPayList();
  EventWaits::Pause(0.2f);
}

void PayeeListDialog::listMouseDown(int button) {
  if (button != kv::mousebutton::Right) return;
  // Refreshed before each showing, since widths and sorts may have changed by dragging or by
  // heading clicks.
  UpdatePayListMenuChecks();
  PopupMenu(mnuPopup);
}

void PayeeListDialog::ShowPayListMenu() {
  UpdatePayListMenuChecks();
  const kv::CommandButton& b = cmdListBox(MenuButton);
  // Opens at the Menu button's bottom right corner: Left 1200, Width 972, Top 3200 and Height 372
  // give x 2172, y 3572.
  PopupMenu(mnuPopup, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top() + b.Height()));
}

void PayeeListDialog::UpdatePayListMenuChecks() {
  for (int c = 0; c < ColumnCount; ++c) {
    mnuHideCol(c).Checked = flexPayList.ColWidth(c) <= kNarrowWidth;
    mnuSortCol(c).Checked = flexPayList.ColSort(c) != kv::flex::SortNone;
  }
}

void PayeeListDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- columns

void PayeeListDialog::SetPayListSortColumn(int column) {
  kv::FlexGrid& g = flexPayList;
  if (column < 0 || column >= g.Cols()) return;
  const int now = g.ColSort(column);
  // Ascending of either kind turns descending; unsorted or descending turns ascending. No and Set#
  // take numeric orders so 10 follows 9. Example: Set# sorted numeric ascending, chosen again,
  // goes numeric descending.
  const bool ascending = now == kv::flex::SortGenericAscending || now == kv::flex::SortNumericAscending;
  const bool numeric = kColumns[column].dataType == kv::flex::DTLong;
  const int order = numeric ? (ascending ? kv::flex::SortNumericDescending : kv::flex::SortNumericAscending)
                            : (ascending ? kv::flex::SortGenericDescending : kv::flex::SortGenericAscending);
  // Every other column is left unsorted: one sort key, one ticked Sort item.
  for (int c = 0; c < g.Cols(); ++c) g.ColSort(c) = c == column ? order : kv::flex::SortNone;
  ApplyPayListSort();
}

void PayeeListDialog::ApplyPayListSort() {
  kv::FlexGrid& g = flexPayList;
  if (g.Rows() <= 1) return;
  // The selected payee, found again by its number wherever the sort puts it.
  const int selected = std::min(g.Row(), g.RowSel());
  const std::string payee = selected >= 1 ? g.TextMatrix(selected, NumberCol)() : std::string();
  g.Redraw = false;
  kv::RunSteps({{"sorting", [&] {
                   // With every payee row selected, SortUseColSort orders the rows by each
                   // column's ColSort, as set here or restored.
                   g.Select(1, 0, g.Rows() - 1, ColumnCount - 1);
                   g.Sort = kv::flex::SortUseColSort;
                 }},
                {"selecting", [&] {
                   // No selection before means none after; a selected row whose number is not
                   // found (an empty cell) falls back to row 1.
                   int row = selected >= 1 ? 1 : -1;
                   for (int r = 1; r < g.Rows() && !payee.empty(); ++r)
                     if (g.TextMatrix(r, NumberCol)() == payee) {
                       row = r;
                       break;
                     }
                   if (row < 0) return;
                   g.Select(row, 0);
                   g.ShowCell(row, 0);
                 }}},
               ListWindowErrors::WindowStepAsk(*this, "Sorting"));
  g.Redraw = true;
}

void PayeeListDialog::HidePayListColumn(int column) {
  kv::FlexGrid& g = flexPayList;
  if (column < 0 || column >= g.Cols()) return;
  // Example: Name at 3600 goes to 0; at 0, or dragged to 80, it goes back to 3600.
  g.ColWidth(column) = g.ColWidth(column) > kNarrowWidth ? 0 : DefaultColumnWidth(column);
}

void PayeeListDialog::ResetPayListColumnWidths() {
  for (int c = 0; c < ColumnCount; ++c) flexPayList.ColWidth(c) = DefaultColumnWidth(c);
}

// The design's 600 twips for Type cut its longest word, "Payee/Payor"; the column is made as wide
// as that word in the window's font, with a cell's margins.
int PayeeListDialog::DefaultColumnWidth(int column) const {
  constexpr int kCellMargins = 120;
  const int width = kColumns[column].width;
  if (column != TypeCol) return width;
  // Example: if "Payee/Payor" measures 812.4 in the form's font, ceil gives 813, plus 120 is 933 >
  // 600, so 933; a measure under 480 leaves 600.
  return std::max(width, static_cast<int>(std::ceil(TextWidth(PayeeLookup::PayeeTypeWord(3)))) + kCellMargins);
}

// ---------------------------------------------------------------- Show Only

void PayeeListDialog::ShowOnlyType(int type) {
  if (type < 1 || type > 3) return;
  kv::FlexGrid& g = flexPayList;
  const std::string word = PayeeLookup::PayeeTypeWord(static_cast<std::int16_t>(type));
  const std::string both = PayeeLookup::PayeeTypeWord(3);
  // Shown rows get the heading's height, so a row hidden before returns at its normal height.
  const int height = g.RowHeight(0);
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string& cell = g.TextMatrix(r, TypeCol)();
    // Each call tests every row afresh, so filters never add up; a Payee/Payor row shows under
    // each filter.
    const bool shown = cell == word || cell == both;
    g.RowHidden(r) = !shown;
    if (shown) g.RowHeight(r) = height;
  }
  FlexGridOps::KeepFlexCurrentRowShown(g, 0);
}

void PayeeListDialog::ShowAllTypes() {
  kv::FlexGrid& g = flexPayList;
  const int height = g.RowHeight(0);
  for (int r = 1; r < g.Rows(); ++r) {
    g.RowHidden(r) = false;
    g.RowHeight(r) = height;
  }
}

// ---------------------------------------------------------------- find and print

void PayeeListDialog::FindInPayList(bool again) { ListGridCommands::FindInListGrid(flexPayList, find_, again); }

void PayeeListDialog::PrintPayList() { ListGridCommands::PrintListGrid(flexPayList, Caption()); }

// ---------------------------------------------------------------- layout and closing

void PayeeListDialog::Form_Resize() {
  // A minimized window (WindowState 1) keeps its layout.
  if (WindowState() == 1) return;
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  const kv::CommandButton& ok = cmdListBox(OkButton);
  // Example: a Top of 120 and buttons 372 high need 612 twips of client height, plus the frame.
  const int minHeight = 2 * flexPayList.Top() + ok.Height() + frameHeight;
  if (Height() < minHeight) Height = minHeight;
  int buttonsWidth = 0;
  for (int i = OkButton; i <= UseSetButton; ++i) buttonsWidth += cmdListBox(i).Width();
  // Four buttons of 972 and one of 1215 make 5103 twips; 300 more and the frame keep them on one
  // row.
  const int minWidth = buttonsWidth + 300 + frameWidth;
  if (Width() < minWidth) Width = minWidth;
  // The grid takes the full width and the height above the buttons, never below 0.
  flexPayList.Width = std::max(0, ScaleWidth() - 2 * flexPayList.Left());
  flexPayList.Height = std::max(0, ScaleHeight() - 2 * flexPayList.Top() - ok.Height());
  const int top = ScaleHeight() - ok.Height() - 40;
  int right = ScaleWidth() - 60;
  // Laid right to left, 60 twips apart: Help at the edge, then Cancel, OK, Use Set # and Menu.
  for (int i : {HelpButton, CancelButton, OkButton, UseSetButton, MenuButton}) {
    kv::CommandButton& b = cmdListBox(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 60;
  }
}

void PayeeListDialog::Form_Unload(int&) {
  if (!loadCompleted_) return;
  WindowPlacement::SaveFormPosition(kPayeeListSection, *this);
  FlexColumnSettings::SaveFlexColSettings(kPayeeListSection, flexPayList, 0, ColumnCount - 1,
                                          FlexColumnSettings::KeyForm::NumberLast);
}
