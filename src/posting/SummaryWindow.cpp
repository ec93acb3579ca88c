/*
 * Builds the transaction summary window's layout in code and wires its keys, buttons, grid events
 * and pop-up menu to the handlers below. Loading restores the window's saved position and
 * unloading saves it, both under one section. Rows move either by dragging the handle in column 0
 * or through Move Row After. Both ways are checked by IsMovableRow and end in
 * TransactionSummary::AfterSummaryRowMoved, which rebuilds the subtotals. Printing hides the
 * buttons, makes the grid look flat, prints, then restores everything it changed.
 */
#include "posting/SummaryWindow.h"

#include "base/TypedKeys.h"
#include "controls/FlexGridOps.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"
#include "posting/TransactionSummary.h"

namespace {

// One section for both editions, whatever the caption names: the saved position stays where it is.
constexpr const char* kSection = "Korvane Transactions Summary";
constexpr int kButtonWidth = 1215, kButtonHeight = 375;
constexpr int kPixel = 15;  // twips per pixel at 96 dpi
constexpr int kScrollBarTwips = 255;         // room for the grid's vertical scroll bar
constexpr int kGridFrameTwips = 4 * kPixel;  // the grid's frame, both sides
constexpr int kApplicationKey = 93;
constexpr long kWindowColour = 0x80000005;

}  // namespace

SummaryWindow::SummaryWindow() : kv::Form("frmKVSum") {
  MinButton = false;
  DesignSize::SetInnerSize(*this, 9885, 8280);
  // Index 0 of these arrays is unused so that each index matches its control-array member, 1 to 6.
  const int tops[] = {0, 120, 360, 600, 840, 1080, 1320};
  const char* designs[] = {"", "", "", "", "Account:", "Month:", "Account:"};
  for (int i = 1; i <= 6; ++i) {
    kv::Label& l = lblRecTitle.add(i);
    l.Move(0, tops[i], 9735, 240);
    l.Caption = designs[i];
    // Label 1 sits right-aligned; the other five are centred across the window.
    l.Alignment = i == 1 ? kv::align::Right : kv::align::Center;
    l.UseMnemonic = false;  // entity, institution and account names as they stand
  }
  lblRecTitle(3).FontBold = true;
  flexKVSum.Move(0, 1560, 9735, 6105);
  const char* captions[] = {"", "O&K", "&Help", "&Print"};
  const int lefts[] = {0, 5460, 7020, 8640};
  for (int i = 1; i <= 3; ++i) {
    kv::CommandButton& b = cmdKVSum.add(i);
    b.Caption = captions[i];
    b.Move(lefts[i], 7800, kButtonWidth, kButtonHeight);
  }
  // O&K is both Default and Cancel, so Enter and Escape each reach buttonClicked(1) and unload the
  // window.
  cmdKVSum(1).Default = true;
  cmdKVSum(1).Cancel = true;
  DialogKeys::WireButtons(
      *this, cmdKVSum, [this](int i) { buttonClicked(i); },
      {.keyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); },
       .keyUp = {},
       .keyPress =
           [this](int& keyAscii) {
             // Typing K or H on a button, in either case, runs O&K or Help just as its mnemonic
             // does.
             const int key = TypedKeys::KeyAsciiUpper(keyAscii);
             if (key == 'K') buttonClicked(1);
             if (key == 'H') buttonClicked(2);
           }});

  mnuPU.Caption = "Popup";
  mnuPU.Visible = false;
  mnuPUCopy.Caption = "&Copy";
  mnuPUCopyAll.Caption = "Copy &All";
  mnuPUTotal.Caption = "&Total";
  mnuPUCalculator.Caption = "Ca&lculator...";
  mnuPUline1.Caption = "-";
  mnuPUMoveRow.Caption = "&Move Row After";
  // All 25 items exist from the start, but only "Row 1" is visible; SetMoveRowMenu later shows and
  // captions the items up to the row above the grand total.
  for (int i = 1; i <= kMoveRowItems; ++i) {
    kv::Menu& item = mnuPURow.add(i);
    item.setParent(&mnuPUMoveRow);
    item.Caption = "Row " + std::to_string(i);
    item.Visible = i == 1;
    item.Click = [this, i] { MoveRowAfter(i); };
  }
  mnuPUCopy.Click = [this] { FlexGridOps::CopyFlexSelection(flexKVSum); };
  mnuPUCopyAll.Click = [this] { FlexGridOps::SelectAllFlexCells(flexKVSum); };
  mnuPUTotal.Click = [this] { FlexGridOps::ShowFlexSelectionTotal(flexKVSum, "Total"); };
  mnuPUCalculator.Click = [] { Launchers::RunCalculator(); };

  flexKVSum.KeyDown = [this](int& keyCode, int shift) { gridKeyDown(keyCode, shift); };
  flexKVSum.MouseDown = [this](int button, int, float, float) { gridMouseDown(button); };
  // A drop at the grand total or below keeps the row where it was.
  flexKVSum.BeforeMoveRow = [](int, int& position) {
    if (position >= TransactionSummary::GetLastSummaryRow() || position < 1) position = -1;
  };
  flexKVSum.AfterMoveRow = [this](int, int position) { TransactionSummary::AfterSummaryRowMoved(*this, position); };
}

void SummaryWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  flexKVSum.Cols = 8;
  flexKVSum.Rows = 20;
  FocusStyle::FormLoadHook(*this);
}

void SummaryWindow::Form_Resize() {
  // A minimized window (state 1) is left as it is, with no layout work done.
  if (WindowState() == 1) return;
  const int width = ScaleWidth(), height = ScaleHeight();
  // The grid takes the full width and leaves two button heights below it; max(0) keeps a short
  // window from giving it a negative height.
  flexKVSum.Move(0, flexKVSum.Top(), width, std::max(0, height - flexKVSum.Top() - 2 * cmdKVSum(1).Height()));
  for (int i = 1; i <= 6; ++i) lblRecTitle(i).Width = width;
  // The buttons are placed right to left, each 90 twips (6 pixels) left of the one before. At a
  // width of 9885, Print goes to left 8580 and Help to left 7275.
  const int top = height - cmdKVSum(1).Height() * 3 / 2;
  int right = width - 6 * kPixel;
  for (int i = 3; i >= 1; --i) {
    kv::CommandButton& b = cmdKVSum(i);
    b.Move(right - b.Width(), top);
    right = b.Left() - 6 * kPixel;
  }
}

void SummaryWindow::FitGridColumns() {
  int columns = 0;
  for (int c = 0; c < flexKVSum.Cols(); ++c) columns += flexKVSum.effectiveColWidth(c);
  const int needed = flexKVSum.Left() + columns + kGridFrameTwips + kScrollBarTwips;
  // The window grows only by the shortfall: with ScaleWidth 9735 and 10000 needed, Width gains
  // 265.
  if (ScaleWidth() < needed) Width = Width() + needed - ScaleWidth();
}

void SummaryWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kSection, *this); }

void SummaryWindow::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode != kv::key::F1) return;
  // KeyCode is zeroed so that F1 is not handled again once Help has opened.
  KeyCode = 0;
  buttonClicked(2);
}

void SummaryWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void SummaryWindow::buttonClicked(int index) {
  switch (index) {
    case 1: Unload(); break;
    case 2: HelpPages::ShowHelpForForm(*this); break;
    case 3: PrintSummary(); break;
    default: break;
  }
}

void SummaryWindow::gridKeyDown(int& keyCode, int shift) {
  if (keyCode == 'C' && shift == kv::shiftmask::Ctrl) {
    FlexGridOps::CopyFlexSelection(flexKVSum);
    keyCode = 0;
    return;
  }
  // The Application key opens the same pop-up a right click does.
  if (keyCode == kApplicationKey) {
    keyCode = 0;
    PrepareMenu();
    PopupMenu(mnuPU);
    return;
  }
  // A plain C goes to the grid rather than on to Form_KeyDown.
  if (keyCode == 'C') return;
  Form_KeyDown(keyCode, shift);
}

void SummaryWindow::gridMouseDown(int button) {
  if (button == kv::mousebutton::Left) {
    const int row = flexKVSum.MouseRow();
    // A left press starts a drag only on the handle column of a row that may move.
    if (flexKVSum.MouseCol() == 0 && IsMovableRow(row)) flexKVSum.DragRow(row);
    return;
  }
  if (button == kv::mousebutton::Right && flexKVSum.Row() > 0) {
    PrepareMenu();
    PopupMenu(mnuPU);
  }
}

bool SummaryWindow::IsMovableRow(int row) const {
  // This excludes row 0, the grand-total row, the reconcile rows below it, and every subtotal row.
  return row >= 1 && row < TransactionSummary::GetLastSummaryRow() && !flexKVSum.IsSubtotal(row);
}

void SummaryWindow::PrepareMenu() {
  mnuPUTotal.Enabled = FlexGridOps::IsFlexRangeSelected(flexKVSum);
  const int row = flexKVSum.Row();
  // Move Row After is offered only when a single movable row is selected. Every item is disabled
  // first, and SetMoveRowMenu then enables the items it shows.
  mnuPUMoveRow.Enabled = row == flexKVSum.RowSel() && IsMovableRow(row);
  for (int i = 1; i <= kMoveRowItems; ++i) mnuPURow(i).Enabled = false;
  TransactionSummary::SetMoveRowMenu(*this);
}

void SummaryWindow::MoveRowAfter(int item) {
  const int selected = flexKVSum.Row();
  if (!IsMovableRow(selected)) return;
  // Item i means "after row i". When moving up, selected 5 with item 2 lands at 3; when moving
  // down, item 7 lands at 7, because the rows below shift up as row 5 leaves.
  const int target = item < selected ? item + 1 : item;
  if (target == selected || target >= TransactionSummary::GetLastSummaryRow()) return;
  flexKVSum.MoveRow(selected, target);
  TransactionSummary::AfterSummaryRowMoved(*this, target);
}

void SummaryWindow::PrintSummary() {
  std::vector<kv::Control*> buttons{&cmdKVSum(1), &cmdKVSum(2), &cmdKVSum(3)};
  WindowHelpers::SetControlsVisible(buttons, false);
  kv::FlexGrid& g = flexKVSum;
  const long fixedColour = g.BackColorFixed(), belowColour = g.BackColorBkg();
  // When the grid's BackColor reads -1, kWindowColour is used as the cell colour.
  const long cells = g.BackColor() != -1 ? g.BackColor() : kWindowColour;
  // The fixed cells and the area below the rows are painted like the cells, so the printout shows
  // one background.
  g.BackColorFixed = cells;
  g.BackColorBkg = cells;
  const int lines = g.GridLines(), fixedLines = g.GridLinesFixed();
  g.GridLines = 0;
  g.GridLinesFixed = 0;
  // No current cell and no selection in the picture.
  const int row = g.Row(), col = g.Col(), rowSel = g.RowSel(), colSel = g.ColSel();
  g.Col = 0;
  g.Row = -1;
  FocusStyle::PrintActiveForm(*this);
  WindowHelpers::SetControlsVisible(buttons, true);
  g.BackColorFixed = fixedColour;
  g.BackColorBkg = belowColour;
  g.GridLines = lines;
  g.GridLinesFixed = fixedLines;
  // A selection that existed is put back whole; otherwise the raw Row and Col, possibly -1, are
  // restored.
  if (row >= 0 && col >= 0) {
    g.Select(row, col, rowSel, colSel);
  } else {
    g.Row = row;
    g.Col = col;
  }
}
