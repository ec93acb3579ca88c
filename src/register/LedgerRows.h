// The ledger rows: the journal account's ledger transactions of the current year (months 1 to
// 12, status "X" left out), one row of the ledger grid each, in the register's 38-column layout,
// so that the user sees them beside the statement rows and matching can pair the two. Read once
// per process, at the first display of a statement; later loads and month changes keep them.
//
// A ledger row: 15 Trans_No (hidden), 19 ID ("Chg" for check number 0, the check number, "Dep"
// for a negative one), 20 date "mm/dd/yyyy", 21 payee (a memo payee's name for a negative Pay_No),
// 22 Pay_No when 0 or more, 23 status letter, 24 Deposit or 25 Charge in currency units,
// 26 account ("*** Multiple Distribution" for the journal itself) and 27 its number, 28-30 and 32
// the investment memo, 31 the first memo of the distribution lines, 33-38 the second and third
// lines of an investment transaction.
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class SpreadGrid;
}

namespace Register {

// Fills the ledger grid from scratch under the progress window, then sorts it by date, ID and
// charge and shows its last row. Cancel keeps the rows read so far (sorted).
void ReadLedgerRows(std::int32_t journalAccount);
void FillLedgerRows(std::int32_t journalAccount);
void SetLedgerRowTransNo(std::int32_t ledgerRow, std::int32_t transNo);
// Sort keys Date, ID, Charge, all ascending.
void SortLedgerRows();
// Sorts every row of a grid by its current keys, redrawing off meanwhile.
void SortGridRows(kv::SpreadGrid& grid);
// The Match? cell of the last ledger row becomes the active cell.
void GoToLastLedgerRow();

// "Reading " and the ledger frame's caption without its access key: the progress and status text.
std::string LedgerReadingText();

}  // namespace Register
