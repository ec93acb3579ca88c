// The row audit and the Post? and Match? cells of the register rows. The audit turns a row's
// imported signed amount into the register's ledger form (a positive Deposit with ID "Dep", or a
// positive Charge with the check number or "Chg" as ID) and reports the code's TRNTYPE index for
// the tallies. The post flag says whether posting takes the row:
//   check box, value 1     to be posted (set once the row is complete and unmatched)
//   check box, value 0     not to be posted (incomplete, or unchecked by the user)
//   static " "             matched, the ledger already has it as it is
//   static "Clr" / "Out"   matched, posting carries this status to the ledger transaction
//   static "Posted"        posted; locked, and never marked for posting again
// The Match? cell is a check box (value 1 = matched), or an empty locked static text once
// matching found no partner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "register/RegisterGrid.h"

namespace kv {
class SpreadGrid;
}

namespace Register {

struct AuditResult {
  std::int16_t codeIndex = 0;  // 1..17 in the TRNTYPE list; 0 for a code outside it
  double amount = 0;           // signed, currency units: deposits positive, charges negative
  RowIdKind id = RowIdKind::Unknown;  // the ID written: "Dep", another, or none
};
// Checks the code and places the Amount into Deposit (amount >= 0, ID "Dep") or Charge (amount < 0,
// or a cash-out code of the broker edition, or a zero amount of a code that is a charge when zero;
// ID the check number without leading zeros, else "Chg"); greys columns 28 to 30 and the other
// amount cell. A code outside the list is reported ("Undefine Transaction code: ") and leaves the
// row as it was. With `greyCells` false the colours are left alone, for a caller that colours
// every cell next.
AuditResult AuditRow(std::int32_t row, const std::string& code, bool greyCells = true);
// The same for a code the caller has already looked up: codeIndex is its TrnTypePosition.
AuditResult AuditRow(std::int32_t row, const std::string& code, std::int16_t codeIndex, bool greyCells);
// In the broker edition, the code positions whose money leaves the account whatever the sign of
// the statement's total: buys, covers of shorts, withdrawals and accrued interest bought. The
// audit makes them charges.
bool IsCashOutPosition(std::int16_t codeIndex);
// In the broker edition, the code positions whose zero amount is a charge: the cash-out codes and
// transfers in, which bring units and no money. Posting takes a row's road by the side its amount
// stands on, so a zero buy or transfer in adds units, and a zero sale (a worthless position
// written off) is a deposit that takes them away.
bool IsChargeWhenZero(std::int16_t codeIndex);
// The Amount copied into Deposit (Charge greyed): the Deposit's value, 0 when empty.
double SetRowDeposit(std::int32_t row);
// The Amount copied into Charge (Deposit greyed): minus the Charge's value, 0 when empty.
double SetRowCharge(std::int32_t row);

// True when the Post? check box is set, or its text is "Clr" or "Out".
bool IsRowToBePosted(std::int32_t row);
// True for a row a post has nothing left to do with: posted (Post? "Posted"), or matched with no
// status to carry into its transaction (its status equal, or carried). The row's own state alone
// says so: a row hidden from view (View > Matched Transactions unchecked hides matched pairs) is a
// row of the statement as any other, posted, carried and saved as its state says.
bool NothingLeftToPost(std::int32_t row);
// True only for a set Post? check box.
bool IsPostChecked(std::int32_t row);
// True for the codes whose amount alone decides the direction: INT, XFER, REPEATPMT, POS, DIV,
// ATM, OTHER.
bool IsTwoWayTrnType(std::int32_t row);
// After a change of the row: unchecked when the row cannot be posted (IsValidTrn), checked when it
// can and is unmatched, was not left unmarked by the user (RowLeftUnmarked), and does not wait for
// the user's check (RowWaitsForCheck) unless the user chose to post it (RowChosenToPost); a valid
// matched row keeps what matching left. Rows outside 1..the last data row are left alone.
void RefreshRowPostFlag(std::int32_t row);
// A row left unmarked for the user to check: another user changed, since the load, the ledger
// transaction that may be its line. It waits until it is posted: no load, matching or edit marks
// it or pairs it again, and the unposted file keeps it so, whatever the user clicked. Kept with the
// row (a sort or an insert moves it along); a new row does not wait.
void SetRowWaitsForCheck(std::int32_t row, bool waits);
bool RowWaitsForCheck(std::int32_t row);
// The user's own click marked a waiting row's Post? box (and no click cleared it since): an edit
// marks it again whenever it can be posted, as any row's, though it still waits. The unposted file
// does not keep it: read back in a later session the row waits unmarked, for the user to check
// the ledger as it is then. Kept with the row, as the wait.
void SetRowChosenToPost(std::int32_t row, bool chosen);
bool RowChosenToPost(std::int32_t row);
// A wait (SetRowWaitsForCheck) begun at the load of an unposted file an earlier version wrote: the
// row of a split line some of whose rows that version may have posted, paired by the load with a
// ledger transaction that may be one of those rows or the row's own entry. Let go as the wait is;
// the unposted file keeps the wait and its reason.
void SetRowWaitsForEarlierFile(std::int32_t row);
bool RowWaitsForEarlierFile(std::int32_t row);
// A valid, unmatched row whose Post? box is clear, as only the user leaves one (a click, Delete,
// Uncheck All), or a row read back so (RowLeftUnmarked) whose box is still clear: the unposted file
// keeps the choice, and the load leaves the row unmarked again.
bool PostLeftClearedByUser(std::int32_t row);
// A row read back from an unposted file whose Post? box the user had left clear at the save
// (PostLeftClearedByUser): it stays unmarked until the user marks it (its Post? click, Check All),
// though an edit completes it (its account given, RefreshRowPostFlag), and a save keeps the choice
// while the row cannot be posted yet (it came back without an account). Kept with the row.
void SetRowLeftUnmarked(std::int32_t row, bool left);
bool RowLeftUnmarked(std::int32_t row);
// While a load reads rows back from an unposted file: a row of a split line of a file an earlier
// version wrote, which notes none of the line's rows it posted. The load lets the mark go.
void SetRowOfEarlierFilesLine(std::int32_t row, bool of);
bool RowOfEarlierFilesLine(std::int32_t row);
// While a load reads rows back from an unposted file: a row of a split line every row of which the
// file holds (as many as it counts, one too). The load lets the mark go.
void SetRowOfLineReadWhole(std::int32_t row, bool whole);
bool RowOfLineReadWhole(std::int32_t row);
// A row whose Match? box the user cleared, unpairing it from the ledger transaction matching gave
// it (its box checked again ends it): it pairs with nothing at any later match or load, through the
// unposted file too, until it is posted.
void SetRowUnpairedByUser(std::int32_t row, bool unpaired);
bool RowUnpairedByUser(std::int32_t row);
// While a load reads rows back from an unposted file: a split line's row of a trade on its
// security's holding, of a file that does not name the account it had (an earlier version's). Two
// holdings may carry its security (Register::HoldingsOfRowsSecurity): the load then gives it none
// (SetRowCameBackApart), never the one payee memory gives its whole line. The load lets the mark go.
void SetRowHoldingUnsaid(std::int32_t row, bool unsaid);
bool RowHoldingUnsaid(std::int32_t row);
// A row read back from an unposted file whose account the load may not take from payee memory,
// which gives its whole statement line one: a row of a split line (whose rows each have their own),
// or a row by itself of shares. Where the file names the account the row had at the save
// (RowAccountAtSave), the load gives it that one where payee memory gives it; else none, and it
// waits unmarked for the user to give it one. The load tells the rows it left without one, then
// lets the mark go. Kept with the row, as the wait above.
void SetRowCameBackApart(std::int32_t row, bool apart);
bool RowCameBackApart(std::int32_t row);
// The account such a row had at the save, where the file says which (0 for none): the load gives it
// that one again where payee memory gives it, and no other. Let go with the mark.
void SetRowAccountAtSave(std::int32_t row, std::int32_t account);
std::int32_t RowAccountAtSave(std::int32_t row);
// Whether the load may give the row the account: any, but to a row that came back apart
// (RowCameBackApart), only the one it had at the save.
bool LoadMayGiveAccount(std::int32_t row, std::int32_t account);
// A row of a split line read back from an unposted file that, at the save, lent its shares to its
// line's holding (its account held none): while it has no account it still lends them
// (Register::ReshareLine), until it is given one. Kept with the row, as the wait above.
void SetRowLendsWithoutAccount(std::int32_t row, bool lends);
bool RowLendsWithoutAccount(std::int32_t row);
// A row of a split line read back from an unposted file whose shares were its part by amount, not
// typed, where the file says so: the shares its line's rows lend go to such rows (LineShares.h).
// Register::HoldLineSharesRead takes the mark and lets it go.
void SetRowSharesByAmount(std::int32_t row, bool byAmount);
bool RowSharesByAmount(std::int32_t row);
// A row's place in its statement: the order the rows have once a load has sorted them (by date,
// code and check number), kept with each row as its flags are. Posting goes through the rows and
// the unposted file writes them in this order, so that a sort of the register by any column (the
// user's view of it) changes neither. The rows a split makes of a row share its place, each with
// its order in it (NumberRowsOfPlace); 0 is the place of a row no load numbered.
void NumberRowsInStatementOrder();
std::int64_t RowPlace(std::int32_t row);
// The rows first..last in their statement's order: by place, then among the rows of one place (a
// split line's) in the order the split gave them, whatever the grid's order after a sort.
std::vector<std::int32_t> RowsInStatementOrder(std::int32_t first, std::int32_t last);
// The same order for any rows (a split line's rows), in place.
void SortInStatementOrder(std::vector<std::int32_t>& rows);
// A row's order among the rows of its place: 0 until a split numbers them.
std::int64_t RowOrderInItsPlace(std::int32_t row);
// After a split of a row into rows standing together in the grid in their line's order: numbers
// the rows of the row's place in their order, the new rows in the old row's turn.
void NumberRowsOfPlace(std::int32_t row);
// Post? := 1. A posted row keeps "Posted": it must never be posted twice.
void CheckPostFlag(std::int32_t row);
// Post? := 0, unless the cell reads "Posted", " ", "Clr" or "Out".
void UncheckPostFlag(std::int32_t row);
// Any Post? cell but "Posted" becomes an unchecked check box.
void ResetPostCheckBox(std::int32_t row);
// True for row >= 1 whose Match? cell holds a set check box.
bool IsRowMatched(std::int32_t row);
// Match? becomes an empty, centred, locked static text (value false).
void ResetRowMatchCell(std::int32_t row);

// Cell settings the register uses on either grid: a centred static text (locked or not), and a
// centred check box with its value.
void SetStaticCell(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row, const std::string& text, bool locked);
void SetCheckCell(kv::SpreadGrid& grid, std::int32_t col, std::int32_t row, bool checked);
bool IsCheckCellSet(const kv::SpreadGrid& grid, std::int32_t col, std::int32_t row);

}  // namespace Register
