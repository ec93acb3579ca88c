// The ledger rows: the journal account's ledger transactions of the current year (months 1 to
// 12, status "X" left out), one row of the ledger grid each, in the register's 38-column layout,
// so that the user sees them beside the statement rows and matching can pair the two. Read anew at
// the display of each statement loaded; month changes keep them, and rows join them for what is
// posted since (this program's posts, and at a post what other programs posted:
// ArrivedTransactions.h).
//
// A ledger row: 15 Trans_No (hidden), 19 ID ("Chg" for check number 0, the check number, "Dep"
// for a negative one), 20 date "mm/dd/yyyy", 21 payee (a memo payee's name for a negative Pay_No),
// 22 Pay_No when 0 or more, 23 status letter, 24 Deposit or 25 Charge in currency units,
// 26 account ("*** Multiple Distribution" for the journal itself) and 27 its number, 28-30 and 32
// the investment memo, 31 the first memo of the distribution lines, 33-38 the second and third
// lines of an investment transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/TransactionsTable.h"

namespace kv {
class SpreadGrid;
}

namespace Register {

// Fills the ledger grid from scratch under the progress window, then sorts it by date, ID and
// charge and shows its last row. Cancel keeps the rows read so far (sorted).
void ReadLedgerRows(std::int32_t journalAccount);
void FillLedgerRows(std::int32_t journalAccount);
// The payee and account names a run of ledger rows has read: an Open's all at once, else each
// once when a row first names it.
struct LedgerRowNames {
  std::unordered_map<std::int32_t, std::string> payees, accounts;
};
// One transaction into ledger row `row` (which exists), as the read shows every transaction.
void WriteLedgerRow(std::int32_t row, const TransactionsTable::TrnRecord& t, std::int32_t journalAccount,
                    LedgerRowNames& names);
// A ledger row's ID for a check number: "Chg" for 0, "Dep" for a negative one, else the number.
std::string LedgerRowId(std::int32_t checkNo);
// A ledger row's date, "mm/dd/yyyy", for a packed date.
std::string LedgerRowDate(std::int16_t packedDate);
// A new last row of the ledger grid whose cells from Match? on take the font and colours of the
// Match? cell of the row above it, as the rows above show. Its number.
std::int32_t AppendLedgerRow();
void SetLedgerRowTransNo(std::int32_t ledgerRow, std::int32_t transNo);

// The transaction a ledger row shows, as it was when the row was written (read with the ledger
// rows, read since as another program's, or posted here): another user may change it since, or
// delete it and another program's post take its number, which the row shows all the same.
// One amount line of a transaction split among accounts, as read: its account and whole cents as
// the journal sees them (a deposit's lines positive, a charge's negative).
struct BookedLine {
  std::int32_t account = 0;
  std::int64_t cents = 0;
  bool operator==(const BookedLine&) const = default;
};
struct LedgerRowTransaction {
  TransactionsTable::TrnIdentity identity;
  std::int32_t payeeNo = 0;
  // A bank transaction split among accounts (its account the journal itself, no investment
  // memo): its amount lines in chain order, a line not found read as account 0. Empty otherwise.
  std::vector<BookedLine> lines;
  // Another program's post of a statement row, shown paired with that row (ArrivedTransactions.h).
  bool foundForRow = false;
};
// The amount lines of a bank transaction split among accounts (its account the journal, no
// investment memo) as a ledger row keeps them (LedgerRowTransaction::lines), walked along its
// chain among `lines` (read for it: DistributionsTable::DISReadLinesOf); a line the chain names and
// `lines` lacks is account 0 of no amount, as a read of the ledger rows takes it. Empty for any
// other transaction.
std::vector<BookedLine> BookedLinesOf(const TransactionsTable::TrnRecord& t, std::int32_t journalAccount,
                                      const std::vector<DistributionsTable::DisLine>& lines);
// Kept with the ledger row itself (a sort of the grid moves it with the row); WriteLedgerRow keeps
// it for the rows it writes. The row's number is set before (SetLedgerRowTransNo).
void NoteLedgerRowTransaction(std::int32_t ledgerRow, LedgerRowTransaction as);
// nullopt for a row written otherwise.
std::optional<LedgerRowTransaction> LedgerRowTransactionOf(std::int32_t ledgerRow);
// A ledger row written later shows a transaction under this row's number (this program's post: a
// transaction read at a post is another program's only under a number never seen): the
// transaction this row was written from was deleted and its number given out again, whatever the
// one under it now looks like.
bool LedgerRowNumberGivenOutAgain(std::int32_t ledgerRow);
// The row's transaction as the row shows it (as it was when the row was written), DatedAmountText's
// date, amount and payee.
std::string LedgerRowTransactionText(std::int32_t ledgerRow);
// The row's transaction is another program's post of a statement row, shown paired with it: the
// row itself, not its number, which a stale row of a transaction deleted since may carry too.
void NoteLedgerRowFoundForRow(std::int32_t ledgerRow);
// "03/28/2024  deposit 2,100.00  Acme Corp": a date text, the amount in currency units (money in
// positive) and a payee, as the boxes of posting name a statement row or a ledger transaction.
std::string DatedAmountText(const std::string& dateText, double units, const std::string& payee);
// A ledger transaction so named, its payee's name given.
std::string LedgerTransactionText(const TransactionsTable::TrnRecord& t, const std::string& payee);
// Sort keys Date, ID, Charge, all ascending.
void SortLedgerRows();
// Sorts every row of a grid by its current keys, redrawing off meanwhile.
void SortGridRows(kv::SpreadGrid& grid);
// The Match? cell of the last ledger row becomes the active cell.
void GoToLastLedgerRow();

// "Reading " and the ledger frame's caption without its access key: the progress and status text.
std::string LedgerReadingText();

// No ledger row's transaction kept (test fixtures; Register::reset calls it).
void resetLedgerRows();

}  // namespace Register
