// Operations on the spreadsheet grids of the register, the split editor, the automatic-entry grid
// and the chart's property grid: read and write a cell, make a cell current, give a column a cell
// type with fixed limits, lock, shade and bold cells, sort by a clicked column with three keys,
// print, copy to the clipboard, fit a combo box to a column or to its text, and turn the Tab key
// into the grid's own keys. Keeps no state: every call names the grid, the column and the row
// (arguments in the order column, row; -1 addresses all rows or all columns).
#pragma once

#include <string>

#include "platform/forms/ListControls.h"
#include "platform/grids/SpreadGrid.h"

namespace SpreadGridOps {

// The shade colour: the system's 3-D light edge.
inline constexpr long kShadeColor = 0x80000016;

void GridSetActiveCell(kv::SpreadGrid& grid, int col, int row);
void GridSetFocusCell(kv::SpreadGrid& grid, int col, int row);
std::string GridCellText(kv::SpreadGrid& grid, int col, int row);
bool GetSpreadCellText(kv::SpreadGrid& grid, int col, int row, std::string& value);
// A failed step shows the error box: Retry repeats it, Ignore goes on, Abort ends the program.
void SetSpreadCellText(kv::SpreadGrid& grid, int col, int row, const std::string& value);
double GridCellNumber(kv::SpreadGrid& grid, int col, int row);
// The number as the cell shows it: a float cell's number (typed, or a formula's result) rounded
// to the cell's decimals as its display rounds it, so 100.005 in a cell of two decimals shows and
// counts 100.01; any other cell's number as GridCellNumber reads it. Sums of what the user sees
// (and of what is posted from it) add these.
double GridCellShownNumber(kv::SpreadGrid& grid, int col, int row);
void GridSelectComboText(kv::SpreadGrid& grid, int col, int row);
// What every grid with number cells tells the user when it refuses a typed number past a cell's
// limit (the grid's NumberOutOfRange; `limit` is the bound as the cell holds it, "2000000009.99"):
// "Amount will exceed system limits of 2,000,000,009.99", or "Amount cannot be negative." for a
// cell whose least value is 0. The cell keeps its value; nothing else happens.
void AlertNumberPastLimit(const std::string& limit);
// Wires a grid's refusals of typed figures to their boxes: a number past a cell's limit
// (AlertNumberPastLimit) and a text that is no number ("Invalid number", CR LF and the text). Every
// grid whose number cells the user types into tells both, so no typed figure goes without a word.
void TellRefusedNumbers(kv::SpreadGrid& grid);

void GridSetFloatColumn(kv::SpreadGrid& grid, int col, bool separator, int decimalPlaces);
void GridSetDateColumn(kv::SpreadGrid& grid, int col);
void GridSetIntegerColumn(kv::SpreadGrid& grid, int col);
void GridSetStaticColumn(kv::SpreadGrid& grid, int col);
void GridSetEditColumn(kv::SpreadGrid& grid, int col);
void GridLockAll(kv::SpreadGrid& grid);
void GridLockColumn(kv::SpreadGrid& grid, int col);
void GridLockCell(kv::SpreadGrid& grid, int col, int row);
void GridShadeAll(kv::SpreadGrid& grid);
void GridShadeColumn(kv::SpreadGrid& grid, int col);
void GridShadeCell(kv::SpreadGrid& grid, int col, int row);
void GridSetCellBold(kv::SpreadGrid& grid, int col, int row, bool bold);
bool GridIsCellLocked(kv::SpreadGrid& grid, int col, int row);

// order: 1 ascending, 2 descending; any other value toggles (or starts ascending).
void GridSortByColumn(kv::SpreadGrid& grid, int col, int order);
void GridSortByKeys(kv::SpreadGrid& grid, int key1, int order1, int key2, int order2, int key3, int order3);
void GridPrint(kv::SpreadGrid& grid, const std::string& abortText);
bool IsGridBlockSelected(kv::SpreadGrid& grid);
void CopyGridToClipboard(kv::SpreadGrid& grid);

void FitComboWidthToText(kv::ComboBox& combo);
void FitComboToGridColumn(kv::ComboBox& combo, kv::SpreadGrid& grid, int col);

// The keyboard hook's Tab handler. keyData: bit 31 set while the key is released, bit 30 on an
// auto-repeat; shift: 0 none, 1 Shift. Sets handled to swallow the key.
void TabKeyToGridKeys(long keyData, int shift, bool& handled);

}  // namespace SpreadGridOps
