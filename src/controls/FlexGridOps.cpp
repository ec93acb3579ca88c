/*
 * Stateless operations on flexible grids. Each call changes the grid passed to it, often moving
 * its current Row and Col as a side effect. Row lines go through rowLine, which wraps the
 * fill-style, select and border steps in one Abort/Retry/Ignore box. Column showing and hiding use
 * widths, and a width of 15 or less counts as hidden. Row navigation treats row 0 as the heading
 * and returns 0 when no row is shown.
 */
#include "controls/FlexGridOps.h"

#include <algorithm>

#include "base/FileErrorTexts.h"
#include "base/NumberText.h"
#include "desktop/BusyPointer.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace FlexGridOps {

using kv::FlexGrid;

namespace {

// The colour passed to every CellBorder call.
constexpr long kBlack = 0;

// The two line sisters: one Abort/Retry/Ignore box for both, naming the row and columns.
void rowLine(FlexGrid& grid, int row, int firstCol, int lastCol, bool on, void (*border)(FlexGrid&, int)) {
  // Shows the error together with the row and column range, and maps the button to the step's
  // choice.
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    int answer = kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" + "while Underlining row" +
                                kv::StrForm(row) + " columns" + kv::StrForm(firstCol) + " thru" + kv::StrForm(lastCol),
                            kv::mb::AbortRetryIgnore);
    return kv::StepChoiceFromButton(answer);
  };
  // Repeat fill makes the border cover the whole selected range. The last step puts single fill
  // back for later cell settings.
  kv::RunSteps({{"fill style", [&] { grid.FillStyle = kv::flex::FillRepeat; }},
                {"select", [&] { grid.Select(row, firstCol, row, lastCol); }},
                {"border", [&] { border(grid, on ? 1 : 0); }},
                {"fill style", [&] { grid.FillStyle = kv::flex::FillSingle; }}},
               ask);
}

}  // namespace

bool IsFlexRangeSelected(FlexGrid& grid) {
  int r1, c1, r2, c2;
  grid.SelectionBounds(r1, c1, r2, c2);
  // True when the selection spans more than one cell.
  return r1 != r2 || c1 != c2;
}

void CopyFlexSelection(FlexGrid& grid) {
  const bool sel = IsFlexRangeSelected(grid);
  BusyPointer::PleaseWaitOn();
  kv::backend().ClipboardClear();
  const int row = grid.Row(), col = grid.Col();
  // A selection is copied as it stands (a block a right press kept around the current cell too).
  if (!sel) grid.Select(row, col);
  kv::backend().ClipboardSetText(grid.Clip());
  if (!sel) grid.Select(row, col);
  BusyPointer::PleaseWaitOff();
}

void SelectAllFlexCells(FlexGrid& grid) {
  // Starts at column 1 when there are fixed columns, and always covers every row, including row 0.
  const int c0 = grid.FixedCols() > 0 ? 1 : 0;
  grid.Select(0, c0, grid.Rows() - 1, grid.Cols() - 1);
}

void GetFlexSelectedCols(FlexGrid& grid, int& first, int& last) {
  // Col -1 means no column is current, so columns 1 to the last are reported.
  if (grid.Col() == -1) {
    first = 1;
    last = grid.Cols() - 1;
  } else {
    int row, rowSel;
    grid.SelectionCorners(row, first, rowSel, last);
  }
}

void GetFlexSelectionBounds(FlexGrid& grid, int& firstRow, int& lastRow, int& firstCol, int& lastCol) {
  grid.SelectionBounds(firstRow, firstCol, lastRow, lastCol);
}

void ShowFlexSelectionTotal(FlexGrid& grid, const std::string& title) {
  int r1, r2, c1, c2;
  GetFlexSelectionBounds(grid, r1, r2, c1, c2);
  double sum = 0;
  // Every cell in the bounds is added, hidden or not. Text that ParseNumberText cannot read adds
  // whatever it returns for that text.
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) sum += NumberText::ParseNumberText(grid.TextMatrix(r, c)());
  kv::MsgBox(title + " is " + kv::Format(sum, "#,###.00"), kv::mb::OKOnly, title);
}

bool IsFlexColumnHidden(FlexGrid& grid, int col) { return grid.ColWidth(col) <= 15 || grid.ColHidden(col); }

void AutoSizeFlexColumn(FlexGrid& grid, int col) {
  // A zero width is first made 10 before autosizing.
  if (grid.ColWidth(col) == 0) grid.ColWidth(col) = 10;
  grid.AutoSizeMode = 0;
  grid.AutoSize(col, col, false, 0);
  // Adds 10% and rounds half to even: 1234 twips become 1357.
  grid.ColWidth(col) = static_cast<int>(kv::RoundHalfEven(grid.ColWidth(col) * 1.1));
}

void SetFlexColumnsShown(FlexGrid& grid, int fromCol, int toCol, bool hide) {
  grid.Redraw = false;
  // A negative toCol means the last column and a negative fromCol means column 0. The loop runs in
  // either direction and includes both ends.
  const int last = toCol < 0 ? grid.Cols() - 1 : toCol;
  const int first = fromCol < 0 ? 0 : fromCol;
  const int step = first <= last ? 1 : -1;
  for (int c = first;; c += step) {
    // Moves the current column as it goes, so the grid ends on the last column handled.
    grid.Col = c;
    const bool hidden = IsFlexColumnHidden(grid, c);
    if (hidden && !hide) {
      if (grid.ColHidden(c)) grid.ColHidden(c) = false;
      AutoSizeFlexColumn(grid, c);
    } else if (!hidden && hide) {
      grid.ColWidth(c) = 0;
    }
    if (c == last) break;
  }
  // Drawing is switched back on whatever it was before, unlike HeldFlexRedraw.
  grid.Redraw = true;
}

// Each setter passes its width in one edge position and -1 in the others.
void SetFlexRightBorder(FlexGrid& grid, int width) { grid.CellBorder(kBlack, -1, -1, width, -1, -1, -1); }
void SetFlexBottomBorder(FlexGrid& grid, int width) { grid.CellBorder(kBlack, -1, -1, -1, width, -1, -1); }
void SetFlexTopBorder(FlexGrid& grid, int width) { grid.CellBorder(kBlack, -1, width, -1, -1, -1, -1); }
void SetFlexVerticalBorder(FlexGrid& grid, int width) { grid.CellBorder(kBlack, -1, -1, -1, -1, width, -1); }

void UnderlineFlexRow(FlexGrid& grid, int row, int firstCol, int lastCol, bool on) {
  rowLine(grid, row, firstCol, lastCol, on, SetFlexBottomBorder);
}

void OverlineFlexRow(FlexGrid& grid, int row, int firstCol, int lastCol, bool on) {
  rowLine(grid, row, firstCol, lastCol, on, SetFlexTopBorder);
}

void UnderlineAllFlexRows(FlexGrid& grid) {
  // Passes false, so this removes the bottom line from rows 1 onward across columns 1 to the last.
  for (int r = 1; r < grid.Rows(); ++r) UnderlineFlexRow(grid, r, 1, grid.Cols() - 1, false);
}

void FormatSubtotalRows(FlexGrid& grid, bool on) {
  for (int r = 1; r < grid.Rows(); ++r) {
    if (!grid.IsSubtotal(r)) continue;
    grid.Row = r;
    for (int c = 1; c < grid.Cols(); ++c) {
      grid.Col = c;
      // Only columns whose ColData reads as 1 get an overline on a subtotal row, and only where
      // the cell has text.
      if (kv::Val(grid.ColData(c)()) == 1 && !grid.TextMatrix(r, c)().empty()) OverlineFlexRow(grid, r, c, c, on);
    }
  }
}

void GoToFlexCell(FlexGrid& grid, int col, int row) {
  grid.Row = row;
  grid.Col = col;
  grid.SetFocus();
  // Scrolls only when the cell is out of view, so a visible target keeps the current scroll
  // position.
  if (!grid.RowIsVisible(row)) grid.TopRow = row;
  if (!grid.ColIsVisible(col)) grid.LeftCol = col;
}

void PrintFlexGrid(FlexGrid& grid, const std::string& title) {
  BusyPointer::PleaseWaitOn();
  try {
    grid.PrintGrid(title, true);
  } catch (const kv::RuntimeError& e) {
    // The busy pointer is turned off on both the error path and the normal path.
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e));
    return;
  }
  BusyPointer::PleaseWaitOff();
}

void CopyFlexColumn(FlexGrid& source, FlexGrid& target, int sourceCol, int targetCol, int firstSourceRow,
                    int firstTargetRow) {
  const HeldFlexRedraw held(target);
  // The target is only ever enlarged, never shrunk. Row i of the source goes to row i +
  // firstTargetRow - firstSourceRow: source row 2 lands on row 1 when firstSourceRow is 2 and
  // firstTargetRow is 1.
  if (target.Rows() < source.Rows()) target.Rows = source.Rows();
  if (target.Cols() < targetCol + 1) target.Cols = targetCol + 1;
  for (int i = firstSourceRow; i < source.Rows(); ++i)
    target.TextMatrix(i + firstTargetRow - firstSourceRow, targetCol) = source.TextMatrix(i, sourceCol)();
}

void TransposeFlexGrid(FlexGrid& source, FlexGrid& target) {
  const HeldFlexRedraw held(target);
  // The target takes exactly the transposed size, so any cells outside it are lost.
  target.Rows = source.Cols();
  target.Cols = source.Rows();
  for (int r = 0; r < source.Rows(); ++r)
    for (int c = 0; c < source.Cols(); ++c) target.TextMatrix(c, r) = source.TextMatrix(r, c)();
}

void SwapFlexCells(FlexGrid& grid, int row1, int col1, int row2, int col2) {
  const int rows = grid.Rows(), cols = grid.Cols();
  // Any position outside the grid makes the swap do nothing.
  if (row1 < 0 || row1 >= rows || row2 < 0 || row2 >= rows || col1 < 0 || col1 >= cols || col2 < 0 || col2 >= cols) return;
  std::string first = grid.TextMatrix(row1, col1)();
  grid.TextMatrix(row1, col1) = grid.TextMatrix(row2, col2)();
  grid.TextMatrix(row2, col2) = first;
}

std::int32_t FlexSortSetting(std::int32_t currentSort, std::int16_t dataType) {
  const bool numeric = dataType >= 2 && dataType <= 5;
  // Numeric types are 2 to 5. Current code 1 or 3 gives 4 or 2, and any other code gives 3 or 1: a
  // current 1 on a numeric column becomes 4.
  if (currentSort == 1 || currentSort == 3) return numeric ? 4 : 2;
  return numeric ? 3 : 1;
}

std::int16_t NonZeroFlag(std::int32_t value) { return value != 0 ? 1 : 0; }

int NextVisibleFlexRow(FlexGrid& grid, int startRow) {
  // Searches down from startRow, then back up to row 1. It returns 0 when the grid is empty or no
  // row from 1 on is shown.
  if (grid.Rows() == 0) return 0;
  for (int r = startRow; r < grid.Rows(); ++r)
    if (!grid.RowHidden(r)) return r;
  for (int r = startRow; r >= 1; --r)
    if (!grid.RowHidden(r)) return r;
  return 0;
}

void GoToFlexListEnd(FlexGrid& grid, bool first, int col) {
  int row = 0;
  if (first) row = NextVisibleFlexRow(grid, 1);
  else
    for (int r = grid.Rows() - 1; r >= 1 && row == 0; --r)
      if (!grid.RowHidden(r)) row = r;
  if (row < 1) return;
  grid.Row = row;
  grid.ShowCell(row, col);
}

int ShownFlexRow(FlexGrid& grid, int row) {
  return row >= grid.FixedRows() && row >= 1 && row < grid.Rows() && !grid.RowHidden(row) ? row : 0;
}

void KeepFlexCurrentRowShown(FlexGrid& grid, int col) {
  const int current = grid.Row();
  // Acts only when the current row lies in 1 to Rows-1 and is hidden.
  if (current < 1 || current >= grid.Rows() || !grid.RowHidden(current)) return;
  const int row = NextVisibleFlexRow(grid, current);
  if (row < 1) return;
  grid.Row = row;
  grid.ShowCell(row, col);
}

}  // namespace FlexGridOps
