// Operations on the flexible grids of lists, summaries, qualifier tables and the user profiles:
// copy the selection, total the selected cells, show and hide columns with automatic widths, row
// lines and cell borders, subtotal-row lines, move texts between grids (copy a column,
// transpose, swap two cells), print, go to a cell, find the next visible row, and the sort-code
// toggle of a header click. Keeps no state: every call names the grid. Rows and columns from 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/grids/FlexGrid.h"

namespace FlexGridOps {

// Holds a grid's drawing off for a scope and puts back what it was: its view follows the grid
// once, at the end, instead of after each cell, row or column set (each layout change lays out
// every row and column of the view again).
class HeldFlexRedraw {
 public:
  explicit HeldFlexRedraw(kv::FlexGrid& grid) : grid_(grid), redraw_(grid.Redraw()) { grid_.Redraw = false; }
  ~HeldFlexRedraw() { grid_.Redraw = redraw_; }
  HeldFlexRedraw(const HeldFlexRedraw&) = delete;
  HeldFlexRedraw& operator=(const HeldFlexRedraw&) = delete;

 private:
  kv::FlexGrid& grid_;
  bool redraw_;
};

void CopyFlexSelection(kv::FlexGrid& grid);
bool IsFlexRangeSelected(kv::FlexGrid& grid);
void SelectAllFlexCells(kv::FlexGrid& grid);
void GetFlexSelectedCols(kv::FlexGrid& grid, int& first, int& last);
void GetFlexSelectionBounds(kv::FlexGrid& grid, int& firstRow, int& lastRow, int& firstCol, int& lastCol);
// Shows "<title> is <sum>" titled with the title.
void ShowFlexSelectionTotal(kv::FlexGrid& grid, const std::string& title);
void SetFlexColumnsShown(kv::FlexGrid& grid, int fromCol, int toCol, bool hide);
bool IsFlexColumnHidden(kv::FlexGrid& grid, int col);
void AutoSizeFlexColumn(kv::FlexGrid& grid, int col);
void UnderlineFlexRow(kv::FlexGrid& grid, int row, int firstCol, int lastCol, bool on);
void OverlineFlexRow(kv::FlexGrid& grid, int row, int firstCol, int lastCol, bool on);
void UnderlineAllFlexRows(kv::FlexGrid& grid);
void FormatSubtotalRows(kv::FlexGrid& grid, bool on);
void SetFlexRightBorder(kv::FlexGrid& grid, int width);
void SetFlexBottomBorder(kv::FlexGrid& grid, int width);
void SetFlexTopBorder(kv::FlexGrid& grid, int width);
void SetFlexVerticalBorder(kv::FlexGrid& grid, int width);
void GoToFlexCell(kv::FlexGrid& grid, int col, int row);
void PrintFlexGrid(kv::FlexGrid& grid, const std::string& title);
void CopyFlexColumn(kv::FlexGrid& source, kv::FlexGrid& target, int sourceCol, int targetCol, int firstSourceRow,
                    int firstTargetRow);
void TransposeFlexGrid(kv::FlexGrid& source, kv::FlexGrid& target);
void SwapFlexCells(kv::FlexGrid& grid, int row1, int col1, int row2, int col2);
// The next sort code of a column whose heading was clicked.
std::int32_t FlexSortSetting(std::int32_t currentSort, std::int16_t dataType);
std::int16_t NonZeroFlag(std::int32_t value);
int NextVisibleFlexRow(kv::FlexGrid& grid, int startRow);
// Home and End in a list: its first or last row shown becomes current, brought into view at the
// column; rows a filter hides are passed over, and nothing moves when no row is shown.
void GoToFlexListEnd(kv::FlexGrid& grid, bool first, int col);
// After a filter: a current row it hid gives way to the nearest row shown (below first), brought
// into view at the column, so that OK picks a row the user sees.
void KeepFlexCurrentRowShown(kv::FlexGrid& grid, int col);
// The row a list's OK picks: the row itself when the list shows it (below the fixed rows, not
// hidden), else 0, as in a list with no rows.
int ShownFlexRow(kv::FlexGrid& grid, int row);

}  // namespace FlexGridOps
