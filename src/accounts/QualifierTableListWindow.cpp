/*
 * Lists every qualifier table of the current entity so the user can pick one, showing its name,
 * its qualifiers and the entity, with sorting, hiding, printing and a way into the table editor.
 * The constructor lays out the buttons, menus and grid events. Form_Load runs its steps in order:
 * file path, placement, grids, column settings, tables. LoadQualifierTables reads the file through
 * the hidden image grid, copies each table into a list row and keeps its expression in
 * expressions_, reached through the row's RowData so sorting never separates a row from its
 * expression. The pick is told by the OK button's Tag, "1" or "True", read with the selected row.
 */
#include "accounts/QualifierTableListWindow.h"

#include <algorithm>

#include "accounts/AccountQualifier.h"
#include "dialogs/ListGridCommands.h"
#include "dialogs/ListWindowErrors.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "base/MessageBoxes.h"
#include "base/TypedKeys.h"
#include "controls/FlexColumnSettings.h"
#include "controls/FlexGridOps.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserWindowHelpers.h"

namespace {

// A column at or below this width counts as hidden: HideColumn toggles around it and the Hide menu
// checks against it.
constexpr int kTableNarrowWidth = 100;
const char* const kTableListSection = "Select Qualifier Table";
constexpr int kDefaultWidths[QualifierTableListWindow::ColumnCount] = {2700, 2000, 2600};
const char* const kHeadings[QualifierTableListWindow::ColumnCount] = {"Table Name", "Qualifier", "Family/Entity"};
const char* const kMenuCaptions[QualifierTableListWindow::ColumnCount] = {"&Table Name", "&Qualifer",
                                                                          "&Family/Entity"};

}  // namespace

QualifierTableListWindow::QualifierTableListWindow() : kv::Form("frmQualTableList") {
  Caption = kTableListSection;
  MinButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 5490, 3675);
  flexTableList.Move(0, 120, 5415, 2985);
  grdQualHidden.Visible = false;
  grdQualHidden.TabStop = false;

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left;
  };
  // Fixed design positions along one row; Form_Resize moves them again to the window's bottom
  // right.
  const ButtonDesign buttons[] = {{OkButton, "O&K", "", 2160},
                                  {CancelButton, "Cancel", "", 3240},
                                  {HelpButton, "&Help", "Help for Account Selection", 4320},
                                  {MenuButton, "&Menu", "Opens Menu of Choices.", 1080},
                                  {EditButton, "&Edit", "Edit Qualifier Table", 0}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdListBox.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, 3240, 972, 372);
  }
  // Enter presses OK and Escape presses Cancel.
  cmdListBox(OkButton).Default = true;
  cmdListBox(CancelButton).Cancel = true;
  DialogKeys::WireButtons(*this, cmdListBox, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           nullptr,
                           [this](int& k) { buttonKeyPress(k); }});

  mnuPopup.Caption = "PopUp";
  mnuPopup.Visible = false;
  mnuSort.Caption = "&Sort";
  mnuHide.Caption = "Hi&de";
  // Each column gets one sort item and one hide item, each closing over its own c so a click acts
  // on that column alone.
  for (int c = 0; c < ColumnCount; ++c) {
    kv::Menu& sort = mnuSortCol.add(c);
    sort.setParent(&mnuSort);
    sort.Caption = kMenuCaptions[c];
    sort.Click = [this, c] { SetQualTableSortColumn(c); };
    kv::Menu& hide = mnuHideCol.add(c);
    hide.setParent(&mnuHide);
    hide.Caption = kMenuCaptions[c];
    hide.Click = [this, c] { HideColumn(c); };
  }
  mnuHideLine.setParent(&mnuHide);
  mnuHideLine.Caption = "-";
  mnuHideReset.setParent(&mnuHide);
  mnuHideReset.Caption = "&Reset";
  mnuHideReset.Click = [this] { ResetQualTableColumnWidths(); };
  mnuPrintList.Caption = "Print &List";
  mnuPrintList.Click = [this] { PrintQualTableList(); };
  mnuPrintScreen.Caption = "&Print Screen";
  mnuPrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };

  kv::FlexGrid& g = flexTableList;
  g.KeyDown = [this](int& k, int s) { listKeyDown(k, s); };
  g.KeyUp = [this](int& k, int s) { listKeyUp(k, s); };
  // A double click on the header row does nothing; on a table row it acts as OK.
  g.DblClick = [this] {
    if (flexTableList.MouseRow() == 0) return;
    EditEmptyQualTablePrompt();
    EventWaits::Pause(0.2f);
  };
  // Only the right button opens the popup, after the hide checks are brought up to date with the
  // current widths.
  g.MouseDown = [this](int button, int, float, float) {
    if (button != kv::mousebutton::Right) return;
    UpdateQualTableHideChecks();
    PopupMenu(mnuPopup);
  };
  g.MouseMove = [this](int button, int, float, float) {
    UserWindowHelpers::SetCellTip(*this, flexTableList, button, "Click headers to sort columns.");
  };
  g.AfterSort = [this](int col, int order) { ListGridCommands::KeepClickedSort(flexTableList, col, order); };
  g.BeforeScrollTip = [this](int row) { ListGridCommands::ShowSortedColumnTip(flexTableList, row, NameCol); };
}

// ---------------------------------------------------------------- loading

void QualifierTableListWindow::Form_Load() {
  // loadCompleted_ is true only when every step ran, and Form_Unload saves placement and column
  // settings only then, so a failed load never writes back settings it did not read.
  loadCompleted_ = kv::RunSteps(
      {{"file", [&] { QualifierTableFile::GetQualifierTableFile(path_, baseName_); }},
       {"position", [&] {
          // One section name serves the window placement, the column settings and the caption's
          // prefix.
          section_ = kTableListSection;
          WindowPlacement::RestoreFormPosition(section_, *this, false, true);
          Caption = section_ + " - " + baseName_;
        }},
       {"grids", [&] {
          FocusStyle::FormLoadHook(*this);
          // The image must have no fixed rows or columns: the file load puts one table per row
          // from row 0.
          grdQualHidden.FixedRows = 0;
          grdQualHidden.FixedCols = 0;
          grdQualHidden.Rows = 0;
          grdQualHidden.Cols = 0;
          flexTableList.ExplorerBar = true;
          flexTableList.FixedCols = 0;
          // Only the header row is left until the tables are loaded.
          flexTableList.Rows = 1;
          SetQualTableListHeaders();
        }},
       {"settings", [&] {
          // When this step leaves sortPending_ set, Form_Activate sorts the list once the window
          // is shown.
          FlexColumnSettings::LoadFlexColSettings(section_, flexTableList, 0, ColumnCount - 1, sortPending_,
                                                  FlexColumnSettings::KeyForm::NumberLast);
        }},
       {"tables", [&] { LoadQualifierTables(); }}},
      ListWindowErrors::WindowStepAsk(*this, "Loading"));
}

void QualifierTableListWindow::SetQualTableListHeaders() {
  kv::FlexGrid& g = flexTableList;
  g.Cols = ColumnCount;
  for (int c = 0; c < ColumnCount; ++c) {
    g.TextMatrix(0, c) = kHeadings[c];
    g.ColDataType(c) = kv::flex::DTString;
    g.ColAlignment(c) = kv::flex::AlignLeftCenter;
  }
  ResetQualTableColumnWidths();
  g.SelectionMode = kv::flex::SelListBox;
  g.ScrollTips = true;
}

void QualifierTableListWindow::ResetQualTableColumnWidths() {
  for (int c = 0; c < ColumnCount; ++c) flexTableList.ColWidth(c) = kDefaultWidths[c];
}

void QualifierTableListWindow::LoadQualifierTables() {
  kv::FlexGrid& g = flexTableList;
  // Emptied first: a file that holds no tables (any more) lists none.
  g.Rows = 1;
  expressions_.clear();
  // The image serves this load alone: it is emptied before its view would lay it out.
  const FlexGridOps::HeldFlexRedraw heldImage(grdQualHidden);
  const auto emptyImage = [this] {
    grdQualHidden.Rows = 0;
    grdQualHidden.Cols = 0;
  };
  // On Failed the list keeps only its header, and the load has already emptied the image.
  if (QualifierTableFile::LoadQualifierTableImage(grdQualHidden, path_) == QualifierTableFile::ReadResult::Failed)
    return;
  const int tables = grdQualHidden.Rows();
  // No tables: the list stays at its header row and the image is emptied.
  if (tables == 0) return emptyImage();
  const FlexGridOps::HeldFlexRedraw held(g);
  // Image row i becomes list row i + 1, below the header.
  g.Rows = tables + 1;
  for (int i = 0; i < tables; ++i) {
    std::vector<std::string> row;
    for (int c = 0; c < grdQualHidden.Cols(); ++c) row.push_back(grdQualHidden.TextMatrix(i, c));
    // The list shows the fields after the name as the file holds them: an empty first
    // qualifier leaves its separator in front.
    std::string shown;
    // For fields "T", "", "A", "B", the first qualifier is skipped as empty but "A" at j = 2 still
    // gets its separator, so the shown text is ";A;B" while the expression is "A;B".
    for (std::size_t j = 1; j < row.size(); ++j) {
      if (row[j].empty()) continue;
      if (j > 1) shown += ';';
      shown += row[j];
    }
    g.TextMatrix(i + 1, NameCol) = row[0];
    g.TextMatrix(i + 1, QualifierCol) = shown;
    g.TextMatrix(i + 1, EntityCol) = baseName_;
    // RowData holds the index into expressions_, which moves with the row when the list is sorted.
    g.RowData(i + 1) = static_cast<long>(expressions_.size());
    expressions_.push_back(QualifierTableFile::TableExpression(row));
  }
  emptyImage();
  // The entity's current table is selected, matched ignoring case; with no match the first table
  // row is selected.
  const int current = FindQualifierTableRow(AccountQualifier::GetQualifierTable());
  g.Row = current > 0 ? current : 1;
}

std::string QualifierTableListWindow::TableExpressionOfRow(int row) {
  // The header row and rows beyond the list give an empty expression.
  if (row < 1 || row >= flexTableList.Rows()) return {};
  const long index = flexTableList.RowData(row);
  return index >= 0 && static_cast<std::size_t>(index) < expressions_.size() ? expressions_[static_cast<std::size_t>(index)]
                                                                              : std::string();
}

int QualifierTableListWindow::FindQualifierTableRow(const std::string& name) {
  // Row 0 is the header, so 0 means no table of that name.
  if (name.empty() || flexTableList.Rows() <= 1) return 0;
  const std::string wanted = kv::UCase(name);
  for (int r = 1; r < flexTableList.Rows(); ++r)
    if (kv::UCase(flexTableList.TextMatrix(r, NameCol)()) == wanted) return r;
  return 0;
}

void QualifierTableListWindow::Form_Activate() {
  // Focuses the list only when no control has focus yet.
  if (!ActiveControl() && flexTableList.isShown()) flexTableList.SetFocus();
  if (!sortPending_) return;
  SortQualTableList();
  sortPending_ = false;
}

// ---------------------------------------------------------------- sorting and columns

void QualifierTableListWindow::SortQualTableList() {
  kv::FlexGrid& g = flexTableList;
  if (g.Rows() <= 1) return;
  // The top of the selection; its RowData is kept so the same table is selected again after the
  // rows move.
  const int selected = std::min(g.Row(), g.RowSel());
  const long table = selected >= 1 ? g.RowData(selected) : -1;
  g.Redraw = false;
  kv::RunSteps({{"sorting", [&] {
                   g.Col = 0;
                   g.ColSel = ColumnCount - 1;
                   // Each column sorts by its own ColSort; SetQualTableSortColumn leaves only one
                   // column with an order.
                   g.Sort = kv::flex::SortUseColSort;
                 }},
                {"selecting", [&] {
                   for (int r = 1; r < g.Rows() && table >= 0; ++r)
                     if (g.RowData(r) == table) {
                       g.Row = r;
                       g.Col = 0;
                       g.ShowCell(r, 0);
                       break;
                     }
                 }}},
               ListWindowErrors::WindowStepAsk(*this, "Sorting"));
  g.Redraw = true;
}

void QualifierTableListWindow::SetQualTableSortColumn(int column) {
  kv::FlexGrid& g = flexTableList;
  if (column < 0 || column >= g.Cols()) return;
  // The new order comes from the column's current sort and data type; every other column is set to
  // SortNone.
  const int order = FlexGridOps::FlexSortSetting(g.ColSort(column), static_cast<std::int16_t>(g.ColDataType(column)));
  for (int c = 0; c < g.Cols(); ++c) g.ColSort(c) = c == column ? order : kv::flex::SortNone;
  SortQualTableList();
}

void QualifierTableListWindow::HideColumn(int column) {
  kv::FlexGrid& g = flexTableList;
  if (column < 0 || column >= g.Cols()) return;
  // A column wider than the narrow width closes to 0; any other column, including one dragged down
  // to 100 or less, reopens at its default width.
  g.ColWidth(column) = g.ColWidth(column) > kTableNarrowWidth ? 0 : kDefaultWidths[column];
}

void QualifierTableListWindow::UpdateQualTableHideChecks() {
  for (int c = 0; c < ColumnCount; ++c) mnuHideCol(c).Checked = flexTableList.ColWidth(c) <= kTableNarrowWidth;
}

// ---------------------------------------------------------------- commands

void QualifierTableListWindow::buttonClicked(int index) {
  switch (index) {
    case OkButton: EditEmptyQualTablePrompt(); break;
    case CancelButton: CancelQualTableList(); break;
    case HelpButton:
      showHelp();
      break;
    case MenuButton: ShowQualTableListMenu(); break;
    case EditButton: EditQualifierTables(); break;
    default: break;
  }
}

void QualifierTableListWindow::EditEmptyQualTablePrompt() {
  kv::FlexGrid& g = flexTableList;
  const int row = g.Row();
  // The Tag is set first, so a hide on any path below counts as a pick.
  cmdListBox(OkButton).Tag = "1";
  // A row with qualifiers, or a row outside the list, hides the window as the pick. A table
  // without qualifiers asks first, and only Yes opens the editor, with the window still shown.
  if (row < 0 || row >= g.Rows() || !g.TextMatrix(row, QualifierCol)().empty()) {
    Hide();
    return;
  }
  const int answer = kv::MsgBox("No qualifiers in selected table:\r\n" + g.TextMatrix(row, NameCol)() +
                                    "\r\n\r\nEdit Qualifier Table?",
                                kv::mb::YesNoCancel);
  if (answer == kv::mb::Yes) EditQualifierTables();
}

void QualifierTableListWindow::CancelQualTableList() {
  // The window is hidden, not unloaded, so the caller can still read it; "True" marks a cancel,
  // which SelectQualifierTable treats as no pick.
  Hide();
  cmdListBox(OkButton).Tag = "True";
}

void QualifierTableListWindow::EditQualifierTables() {
  {
    // The editor lives only in this scope and is gone before the list reloads, so the list shows
    // the tables as the editor left the file.
    QualifierTableEditorWindow editor;
    editor.Show(kv::vbModal);
    if (editor.Loaded()) editor.Unload();
  }
  LoadQualifierTables();
}

void QualifierTableListWindow::showHelp() {
  HelpPages::ShowHelp(kTableListSection);
  FocusStyle::SetFocusButtonIfEnabled(cmdListBox(OkButton));
}

void QualifierTableListWindow::ShowQualTableListMenu() {
  UpdateQualTableHideChecks();
  const kv::CommandButton& b = cmdListBox(MenuButton);
  PopupMenu(mnuPopup, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top() + b.Height()));
}

void QualifierTableListWindow::PrintQualTableList() { ListGridCommands::PrintListGrid(flexTableList, Caption()); }

// ---------------------------------------------------------------- keys and mouse

void QualifierTableListWindow::buttonKeyPress(int& keyAscii) {
  // Only the access keys of the buttons from OkButton to EditButton are taken; clearing keyAscii
  // stops the key from going further.
  const int button = DialogKeys::ButtonOfAccessKey(cmdListBox, OkButton, EditButton, TypedKeys::KeyAsciiUpper(keyAscii));
  if (button < 0) return;
  keyAscii = 0;
  buttonClicked(button);
}

void QualifierTableListWindow::windowKeyDown(int& keyCode, int shift) {
  // Ctrl+E opens the editor, Ctrl+M or the context-menu key opens the menu, and F1 opens help; any
  // other key goes to the print hotkey.
  if (shift == kv::shiftmask::Ctrl && keyCode == 'E') {
    keyCode = 0;
    EditQualifierTables();
    return;
  }
  if ((shift == kv::shiftmask::Ctrl && keyCode == 'M') || keyCode == kv::key::ContextMenu) {
    keyCode = 0;
    ShowQualTableListMenu();
    return;
  }
  if (keyCode == kv::key::F1) {
    keyCode = 0;
    showHelp();
    return;
  }
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

void QualifierTableListWindow::listKeyDown(int& keyCode, int shift) {
  kv::FlexGrid& g = flexTableList;
  // Home and End go to the list's first or last row and are consumed, so they do not reach the
  // window's keys.
  if (keyCode == kv::key::Home || keyCode == kv::key::End) {
    FlexGridOps::GoToFlexListEnd(g, keyCode == kv::key::Home, 0);
    keyCode = 0;
    return;
  }
  windowKeyDown(keyCode, shift);
}

void QualifierTableListWindow::listKeyUp(int& keyCode, int shift) {
  ListGridCommands::CopySelectedCell(flexTableList, keyCode, shift);
}

void QualifierTableListWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- layout and closing

void QualifierTableListWindow::Form_Resize() {
  // Nothing is laid out while the window is minimized.
  if (WindowState() == 1) return;
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  const kv::CommandButton& ok = cmdListBox(OkButton);
  // The least height keeps the grid's top margin twice and one button row inside the frame.
  const int minHeight = 2 * flexTableList.Top() + ok.Height() + frameHeight;
  if (Height() < minHeight) Height = minHeight;
  int buttonsWidth = 0;
  for (int i = OkButton; i <= EditButton; ++i) buttonsWidth += cmdListBox(i).Width();
  if (Width() < buttonsWidth + 300 + frameWidth) Width = buttonsWidth + 300 + frameWidth;
  flexTableList.Width = std::max(0, ScaleWidth() - 2 * flexTableList.Left());
  flexTableList.Height = std::max(0, ScaleHeight() - flexTableList.Top() - 120 - ok.Height());
  const int top = ScaleHeight() - ok.Height() - 40;
  int right = ScaleWidth() - 60;
  // Buttons are placed right to left from 60 inside the right edge, 60 apart, so Help ends
  // rightmost and Edit leftmost.
  for (int i : {HelpButton, CancelButton, OkButton, MenuButton, EditButton}) {
    kv::CommandButton& b = cmdListBox(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 60;
  }
}

void QualifierTableListWindow::Form_Unload(int&) {
  // A load that did not complete saves nothing, as noted at Form_Load.
  if (!loadCompleted_) return;
  WindowPlacement::SaveFormPosition(section_, *this);
  FlexColumnSettings::SaveFlexColSettings(section_, flexTableList, 0, ColumnCount - 1,
                                          FlexColumnSettings::KeyForm::NumberLast);
}
