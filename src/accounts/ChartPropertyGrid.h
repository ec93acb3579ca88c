// The rows of the chart window's property grid: grdShowData lists, for the node selected in the
// tree and the view of Options > View Properties By, one row per account (or per folder in the
// Folders view) with its cells, locks, shading, the italic names of inactive accounts and the
// caption above the grid. Every row's RowData is its entry's chart position; the window keeps the
// entry each position held when the grid was filled (GridEntries), so a row knows the entry it
// shows after the chart in memory has changed under it. Also the edit row
// (the row of the active cell, recorded for undo and highlighted), sorting, and the grid's events
// that change no data: clicks, leaving a cell, focus, column widths, the pop-up menu, keys and
// dropping the splitter.
//
// Which rows each view lists:
//   selected   Accounts                    All Accounts    Folders
//   root       every account of the tree   every account   the classes
//   class      its categories' accounts    every account   its groups
//   group      its categories' accounts    every account   its categories
//   category   its accounts                every account   its accounts
//   account    its category's accounts     every account   its category's accounts
// Accounts are listed only from categories, in tree order; every account of the tree means those
// the tree holds under its filters.
#pragma once

#include <cstdint>

#include "ledger/OrderedIndex.h"

class ChartWindow;
namespace kv {
class Node;
}

namespace ChartPropertyGrid {

void grdShowData(ChartWindow& w);
void grdShowFolderAccounts(ChartWindow& w, kv::Node& node);
void grdShowCategoryAccounts(ChartWindow& w, kv::Node& category);
void grdShowFolders(ChartWindow& w, kv::Node& node);
void LockCellUnlessAllowed(ChartWindow& w, bool allowed, std::int32_t col, std::int32_t row);

// The entry the row shows: its chart position with the number and type the position held when the
// grid was filled; all zeros for a row that shows none.
OrderedIndex::ReliedRow RowEntry(ChartWindow& w, std::int32_t row);
// Whether the chart index in memory still holds the row's entry at the row's position (a row that
// shows none holds).
bool RowEntryInMemory(ChartWindow& w, std::int32_t row);
// The grid filled anew after the chart was read again: the active cell stays on the entry it was
// on when that entry is still listed, and a grid with the focus makes its row the edit row.
void ShowDataAgain(ChartWindow& w);

// The row becomes the edit row: its values are recorded, its list cells get their lists, it is
// highlighted.
void PrepareEditRow(ChartWindow& w, std::int32_t row);
// The row's list cells (5, 6, 8, 13, 14) back to static text.
void ResetEditRow(ChartWindow& w, std::int32_t row);
// order: 1 ascending, 2 descending, anything else toggles (ascending for a new first key).
void SortPropertyGrid(ChartWindow& w, std::int32_t col, std::int16_t order);
void HiliteRow(ChartWindow& w, std::int32_t row);
void grdAcctUnHiliteRow(ChartWindow& w, std::int32_t row);
void SetRowBackColor(ChartWindow& w, std::int32_t row, long colour);

// The grid's events.
void GridClick(ChartWindow& w, int col, int row);
void GridLeaveCell(ChartWindow& w, int col, int row, int newCol, int newRow);
void GridDblClick(ChartWindow& w, int col, int row);
void GridGotFocus(ChartWindow& w);
void GridLostFocus(ChartWindow& w);
void GridColWidthChange(ChartWindow& w, int col1, int col2);
void GridKeyDown(ChartWindow& w, int& keyCode, int shift);
void GridKeyPress(ChartWindow& w, int& keyAscii);
void GridMouseUp(ChartWindow& w, int button);

}  // namespace ChartPropertyGrid
