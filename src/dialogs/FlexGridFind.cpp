/*
 * Implements Find and Find Next over a flexible grid. ScanFlexForText resumes at the cell after
 * foundRow and foundCol, or at the range's first cell when both are below 1. FindNextInFlexGrid
 * wraps on request by clearing foundCol and then moves the grid to the hit. FindInFlexGrid runs
 * the shared Find window and this search under RunFindSteps, and FlexFindRange turns the grid's
 * selection into the search range.
 */
#include "dialogs/FlexGridFind.h"

#include <algorithm>

#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "dialogs/FindCommand.h"
#include "platform/grids/FlexGrid.h"

namespace FlexGridFind {

void ScanFlexForText(kv::FlexGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                     long firstCol, long lastCol, long& foundCol, long firstRow, long lastRow, long& foundRow,
                     bool skipHidden) {
  BusyPointer::PleaseWaitOn();
  const std::string find = FindCommand::PrepareMatchText(findText, wholeWord, matchCase);
  // For example, with firstCol 1 and lastCol 5, a last hit at row 3, column 2 resumes at row 3,
  // column 3. A hit at row 3, column 5 resumes at row 4, column 1.
  long baseRow = foundRow >= 1 ? foundRow : firstRow;
  long startRow = baseRow, startCol = firstCol;
  if (!(foundRow < 1 && foundCol < 1)) {
    startCol = foundCol + 1;
    if (startCol > lastCol) {
      startRow = baseRow + 1;
      startCol = firstCol;
    }
  }
  // Row 0 holds headings and is never searched.
  startRow = std::max(startRow, 1L);
  foundRow = 0;
  const long rows = grid.Rows(), cols = grid.Cols();
  // Rows are bounded by both lastRow and the grid's real row count, so a stale range cannot read
  // past the grid.
  for (long r = startRow; r <= lastRow && r < rows && foundRow == 0; ++r) {
    int row = static_cast<int>(r);
    if (skipHidden && (grid.RowHeight(row)() == 0 || grid.RowHidden(row)())) continue;
    // Only the start row begins at startCol; every later row begins at firstCol.
    for (long c = r == startRow ? startCol : firstCol; c <= lastCol && c < cols; ++c) {
      if (c < 0) continue;
      int col = static_cast<int>(c);
      if (grid.ColWidth(col)() <= 0 || (skipHidden && grid.ColHidden(col)())) continue;
      // Columns with a display format are compared in the text the user sees.
      std::string text = grid.ColFormat(col)().empty() ? grid.TextMatrix(row, col)() : grid.TextDisplay(row, col);
      if (FindCommand::ContainsPrepared(FindCommand::PrepareMatchText(text, wholeWord, matchCase), find)) {
        foundRow = r;
        foundCol = c;
        break;
      }
    }
  }
  BusyPointer::PleaseWaitOff();
}

void FindNextInFlexGrid(kv::FlexGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                        long firstCol, long lastCol, long& foundCol, long firstRow, long lastRow, long& foundRow,
                        bool skipHidden) {
  ScanFlexForText(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, firstRow, lastRow, foundRow,
                  skipHidden);
  while (foundRow < 1) {
    if (!FindCommand::AskContinueFromBeginning(findText)) return;
    // foundRow is 0 here, so clearing foundCol makes the rescan start at the range's first cell
    // rather than after the stale column.
    foundCol = 0;
    ScanFlexForText(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, firstRow, lastRow, foundRow,
                    skipHidden);
  }
  FlexGridOps::GoToFlexCell(grid, static_cast<int>(foundCol), static_cast<int>(foundRow));
}

void FindInFlexGrid(kv::FlexGrid& grid, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                    bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& firstRow, long& lastRow,
                    long& foundRow, const std::string& caption, bool skipHidden) {
  FindCommand::RunFindSteps([&] { return FindCommand::AskFindText(findText, history, wholeWord, matchCase, caption); },
                        [&] {
                          FindNextInFlexGrid(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol,
                                             firstRow, lastRow, foundRow, skipHidden);
                        });
}

void FlexFindRange(long currentRow, long currentCol, long selEndRow, long selEndCol, long rowCount, long colCount,
                   long& firstRow, long& firstCol, long& lastRow, long& lastCol) {
  // A single selected cell searches the whole grid, and firstRow is left as the caller kept it.
  if (currentRow == selEndRow && currentCol == selEndCol) {
    firstCol = 0;
    lastCol = colCount - 1;
    lastRow = rowCount - 1;
    return;
  }
  firstCol = std::min(currentCol, selEndCol);
  lastCol = std::max(currentCol, selEndCol);
  // A selection dragged upward has its rows swapped so the range runs top to bottom.
  if (selEndRow < currentRow) {
    firstRow = selEndRow;
    lastRow = currentRow;
  } else {
    lastRow = selEndRow;
    // For example, with the current row 4 and the selection ending on row 9, a kept firstRow of 5
    // stays 5, while any other value becomes 4.
    if (firstRow != currentRow + 1) firstRow = currentRow;
  }
}

void FlexFindRange(kv::FlexGrid& grid, long& firstRow, long& firstCol, long& lastRow, long& lastCol) {
  int row, col, rowSel, colSel;
  grid.SelectionCorners(row, col, rowSel, colSel);
  FlexFindRange(row, col, rowSel, colSel, grid.Rows(), grid.Cols(), firstRow, firstCol, lastRow, lastCol);
}

}  // namespace FlexGridFind
