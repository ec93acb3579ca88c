// Editing the cells of the chart window's property grid: which cell may be edited (the guard
// behind typing, F2 and a double click), the change of a cell dispatched by column, and undo
// (Escape, Ctrl+Z) from the edit row's recorded values. Each change is one database transaction
// (ChartEdits).
//
// Columns: 1 the name (through the tree's rename), 3 the starting balance (with the net worth),
// 5, 6, 8, 13 and 14 (ChartFolderChanges, carried under a folder on request) and the A/L
// information 15 to 25 of balance-sheet accounts (Payment of any account). 2, 4, 7 and 9 to 12
// are read-only.
//
// A row is written to the entry it shows. Its chart position may have come to name another entry
// (another user added, moved or deleted one, and the chart was read again): a change of a row
// whose entry memory no longer holds at that position is refused, and every write from a row
// checks inside its transaction that the ledger's chart index still holds the row's entry there.
// Either refusal tells that the account has been moved and fills the grid anew from the chart as
// it stands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ledger/OrderedIndex.h"

class ChartWindow;

namespace ChartGridEditing {

// Whether the column's cells can be edited in this window at all.
bool ColumnEditable(int col);
// The guard: whether the active row's cell of the column may be edited now.
bool CellEditAllowed(ChartWindow& w, int col);
// The grid's change of a cell; also run by undo.
void GridChange(ChartWindow& w, int col, int row);
// Runs the writes of a change from a grid row in one transaction, once the ledger's chart index
// holds what the change relies on: the rows given (RowRelied for the row's entry alone). True when
// written. When another user has changed the chart index there, nothing is written, the chart is
// read again and the grid filled anew (moved set): the caller then touches no cell of the row,
// which may show another entry now.
bool WriteRowChange(ChartWindow& w, const OrderedIndex::ReliedRows& relied, const std::function<bool()>& writes,
                    bool& moved);
// What a write from the row relies on: its entry at its chart position.
OrderedIndex::ReliedRows RowRelied(ChartWindow& w, std::int32_t row);
void ChangeAccountName(ChartWindow& w, std::int32_t row, std::int32_t position);
// Columns 15 to 25 of an account: the value is written (the amounts and dates of the current
// year's Balances row at the journal month, the others to the Accounts row) when it differs from
// the cached one; the cell shows the stored value afterwards. Cost, tax basis and quantity move
// the later months by the difference from what the journal month holds when it is written. A
// date the ledger's packed form cannot hold is refused with "Date out of range:" and the date.
void ChangeALInfo(ChartWindow& w, int col, std::int32_t row, std::int32_t position);
// The text of an A/L cell (15 to 25) as the account's caches hold it.
std::string StoredALText(ChartWindow& w, int col, std::int32_t account);
// A balance-sheet account's starting balance changed from previous (what the cell showed) to next
// (currency units): next is stored, the difference from the starting balance the ledger holds
// when it is written going to months 0 to 12 of the account and, the other way, of the net-worth
// account 0, in one transaction. Refused ("Amount will exceed system limits of ...") when a month
// of either would pass the limit; refused silently without the right or with month 1 closed.
// Nothing happens when next is previous. The row shows the stored balances afterwards.
void ChangeStartingBalance(ChartWindow& w, double previous, double next, std::int32_t position, std::int32_t row);
// Escape and Ctrl+Z: the active cell takes back the value it had when its row became the edit
// row, and that value is applied; a cell showing that value already is left alone.
void GridUndo(ChartWindow& w);

}  // namespace ChartGridEditing
