// Editing the cells of the chart window's property grid: which cell may be edited (the guard
// behind typing, F2 and a double click), the change of a cell dispatched by column, and undo
// (Escape, Ctrl+Z) from the edit row's recorded values. Each change is one database transaction
// (ChartEdits).
//
// Columns whose editing is built: 1 (the name, through the tree's rename) and 3 (the starting
// balance, with the net worth). The other editable columns stay locked and their changes write
// nothing until their procedures are built.
#pragma once

#include <cstdint>

class ChartWindow;

namespace ChartGridEditing {

// Whether the column's cells can be edited in this window at all.
bool ColumnEditable(int col);
// The guard: whether the active row's cell of the column may be edited now.
bool CellEditAllowed(ChartWindow& w, int col);
// The grid's change of a cell; also run by undo.
void GridChange(ChartWindow& w, int col, int row);
void ChangeAccountName(ChartWindow& w, std::int32_t row, std::int32_t position);
// A balance-sheet account's starting balance from previous to next (currency units): the change
// goes to months 0 to 12 of the account and, the other way, of the net-worth account 0, in one
// transaction. Refused ("Amount will exceed system limits of ...") when a month of either would
// pass the limit; refused silently without the right or with month 1 closed. The cell shows the
// stored starting balance afterwards.
void ChangeStartingBalance(ChartWindow& w, double previous, double next, std::int32_t position, std::int32_t row);
// Escape and Ctrl+Z: the active cell takes back the value it had when its row became the edit
// row, and that value is applied.
void GridUndo(ChartWindow& w);

}  // namespace ChartGridEditing
