// Writes one register row into the ledger: its transaction, its memo payee, its memo lines and
// every balance change it causes, including its share of the journal account's counter-entry
// and of both class totals. Owns nothing program-wide; reads the register only through its cell
// accessors and writes the ledger only through the table modules.
//
// A row is posted in ONE database transaction, so a failure never leaves part of a row in the
// ledger and a repeated attempt never doubles one:
//   start --BeginTrans (another user's write lock is waited out: 1, 2, 3 s, then the question)--> open
//   open --amount over the limit--> refused (the box shown; nothing was written)
//   open --new payee / new account made (the caller's); the row's other account and payee
//        still the ledger's (read and locked: another program's deletion or merge of either waits
//        for this row, or this row sees it and is refused with a box, rolled back); class totals
//        within their limit--> checked
//                           (a class total over its limit: the box, rolled back, refused; on
//                            MariaDB the balances are written first and tested as they became;
//                            once the journal's balances are the row's, a row of the register
//                            that another program posted meanwhile is found: rolled back, InLedger;
//                            on MariaDB that check follows the transaction row, whose stored
//                            number tells whether anything was posted since this program's last)
//   checked --number reserved, memo payee, memo lines, balances, the transaction row--> written
//   written --CommitTrans--> posted: only now do the ledger grid, the counters and the caller's
//        memory (indexes, caches) change
//   any step --a write that did not reach the ledger, or an error--> rolled back; the error
//        goes to the caller (RowNotWritten for a refused write) and the row stays as it was
//   any step --the engine ended the transaction as a deadlock's victim (another user's row won)
//        --> rolled back, and the row runs once more from start, where it waits for the winner:
//        nothing of it was kept, in the ledger or in memory, nor shown as done; a second
//        failure goes to the caller
//
// Money: cents in a double, charges positive and deposits negative ("signed cents"); amounts are
// read from the cells' numbers, so "1,250.00" is 125000 cents.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "register/ArrivedTransactions.h"
#include "register/RowValidation.h"

namespace PostRow {

// The error raised when a table write of the row did not reach the ledger (its own box has been
// answered); the whole row was rolled back.
inline constexpr long RowNotWritten = -2147221503;  // the first application-defined number
inline constexpr const char* RowNotWrittenText = "The ledger did not take the row; nothing of it was kept.";

// Records a row needs that do not exist yet. Each is made inside the row's transaction, before
// anything else of the row, and answers the new number, or 0 when it could not be made (the row
// is then rolled back). afterCommit runs only once the row is in the ledger: the place to change
// program memory (indexes, caches) for what was made. afterRollback runs when the row was rolled
// back after a maker ran: the place to put back what a maker changed in program memory.
struct NewRecords {
  std::function<std::int32_t()> makePayee;    // its number replaces the row's Pay#
  std::function<std::int32_t()> makeAccount;  // its number replaces the row's Acct#
  std::function<void()> afterCommit;
  std::function<void()> afterRollback;
};

// One validated row, as the row writer takes it.
struct RowToPost {
  std::int32_t payeeNo = 0;    // Pay#; 0 or below: a memo payee named payeeName is made
  std::string payeeName;       // the Payee/Payor cell
  std::int32_t accountNo = 0;  // Acct#
  std::string accountName;     // the Account cell
  double cents = 0;            // signed cents
  bool zeroDeposit = false;    // a zero amount in the Deposit cell: a deposit of 0.00
  std::int32_t checkNo = 0;    // from the ID cell; a deposit stores -2 instead
  std::int16_t date = 0;       // packed
  std::int16_t status = 0;     // the status code (0 to 15)
  std::string memo;            // the Memo cell; cut into memo lines here
  std::int16_t month = 0;      // the ledger month, 1 to 12
  std::int32_t registerRow = 0;  // the register row it comes from; 0: none, not matched at posting
  NewRecords make;
  // Inside the row's transaction, once its account and payee were read and locked: whether the
  // account (the row's own, not one made for it) takes the row. False refuses the row, its box
  // shown by the test, nothing written. Empty: every account takes it.
  std::function<bool(std::int32_t account)> accountTakesRow;
  // A deposit (of 0.00 too) or a negative charge: stored with Check_No -2, and a sale or buy of
  // the broker edition takes the deposit side of its road.
  bool isDeposit() const { return cents < 0 || zeroDeposit; }
};

struct Written {
  std::int32_t transNo = 0;
  std::int32_t payeeNo = 0;    // as stored: minus the memo payee's number for a memo payee
  std::int32_t accountNo = 0;
  TransactionsTable::TrnIdentity identity;  // of the transaction row stored
};

// InLedger: another program posted the row's statement line meanwhile (PostedMeanwhile).
enum class Outcome { Posted, Refused, InLedger };

// Writes the row into the ledger of the current entity and year with the journal account's
// counter-entry. Refused: a limit refused it, its box was shown and nothing was written. InLedger:
// another program has posted it meanwhile, and nothing was written. A write
// that failed raises RowNotWritten, any other error is raised as it came; nothing of the row is
// kept either way.
Outcome WriteRowToLedger(const RowToPost& row, std::int32_t journal, Written& written);

// Runs a row's transaction (attempt: begins its level, writes, commits, and on a failure rolls
// back, puts back what it changed in memory and raises). An attempt that sets `again` before it
// raises (the engine had ended its transaction as a deadlock's victim, and nothing of it reached
// the user or memory) runs once more; the second attempt's failure is raised.
Outcome RetriedOnceAfterDeadlock(const std::function<Outcome(bool& again)>& attempt);

// The row's check number: 0 unless the ID cell holds a check number (CheckNumbers: digits alone),
// else the number of its last nine digits (a ten-digit ID keeps its last nine).
std::int32_t CheckNumberFromId(const std::string& id);

// The row writer's fields of a register row as validation returned it, for the pass month.
RowToPost RowToPostFrom(const RowValidation::ValidatedRow& row, std::int16_t month);

// The register row's posting, from the row as validation returned it (ValidateRow): writes it
// (WriteRowToLedger; Pay# 0 or below makes a memo payee), and only after the commit appends it to
// the ledger grid, matched, adds 1 to the month count and its signed cents to the month total.
// month is the pass month. True when the row was posted; a refused row gives false; failures
// raise as WriteRowToLedger.
bool WriteTransactionToLedger(const RowValidation::ValidatedRow& row, std::int16_t month, std::int16_t& monthCount,
                              double& monthTotal, const NewRecords& make = {});

// ---- pieces every row writer shares ----

// While one lives (a posting run), the box of a payee or account another program took away is
// shown once, at the first row naming it; the run's later rows naming it are refused without it.
// Outside a run each refused row shows it.
class RunNotices {
 public:
  RunNotices();
  ~RunNotices();
  RunNotices(const RunNotices&) = delete;
  RunNotices& operator=(const RunNotices&) = delete;
};
// Such a box (exclamation): once in a run, every time outside one.
void TellRecordGone(const std::string& text);

// Inside the row's transaction: whether the row's account and payee (Pay# above 0) are still the
// ledger's, read and locked. When another program has deleted either, or merged the payee into
// another, the box names it and the row must be refused (nothing of it written); the register's
// rows naming it are left without it, unmarked (Register::LeaveRowsWithoutPayee, ...Account), so
// a second post does not meet them again. The ledger does not keep which payee a merge went to,
// so the row cannot follow it. A payee or account made for the row is its own and is not read.
// Raises RowNotWritten when the read did not run. Given highest, the same statement reads what
// the reservation of the row's number reads first (for a transaction that holds the whole ledger:
// SQLite's).
bool RecordsStillLive(const RowToPost& row, std::int32_t payee, std::int32_t account,
                      std::optional<TransactionsTable::HighestNumber>* highest = nullptr);

// Inside the row's transaction, once it holds what orders the postings into the journal (its
// balance rows; on SQLite the whole ledger): whether another program has posted the row's
// statement line since this one read its ledger rows, matched by a load's rules against what was
// posted since (Register::FindRowPostedElsewhere). The row must then not be written; the caller
// shows it matched once its transaction has ended (Register::ShowRowPostedElsewhere). A row
// without a register row is not checked. `highest`: what the row's transaction read of the year's
// transaction numbers before storing its own, when it did; nothing is read when its highest is
// this program's last post. `own`: the number of the row's transaction when it is stored already.
// Raises RowNotWritten when the read did not run.
bool PostedMeanwhile(const RowToPost& row, const std::optional<TransactionsTable::HighestNumber>& highest = std::nullopt,
                     std::int32_t own = 0);

// The class-total account that mirrors an account's changes: -1 for income and expense codes,
// 0 for balance-sheet codes.
std::int32_t ClassTotalOf(std::int32_t code);
// The chart code of an account: the account code cache's, else read (and kept there for the
// accounts that exist; a new account not yet placed in the chart is read each time).
std::int32_t AccountCode(std::int32_t account);
// The codes kept are let go (the marks of accounts not yet placed stay): each posting run reads an
// account's code, and so its class, as the ledger holds it then, as another user may change it
// between two runs of one load.
void ForgetAccountCodes();
// False, after the double beep and the exclamation box, when the row's cents are not below
// MaxAmount.
bool AmountWithinLimit(double cents);
// True, after a box naming the text and its character, when the row's memo payee name (a row
// without a payee) or a memo line of it holds a character the host's table cannot hold (a latin1
// table holds no İ): the server would refuse the write, or store "?" in its place.
bool TextNotHeld(const RowToPost& row);
// The same for the memo payee name alone.
bool MemoPayeeNameNotHeld(const RowToPost& row);
// The information box of a balance that would leave MaxBalance: "Verify Balances for account:",
// the account's name and number, "for " and the month (1..12).
void VerifyBalancesMessage(std::int32_t account, std::int16_t month);
// A new memo payee named `name`: minus its number, or 0 when it could not be made.
std::int32_t MakeMemoPayee(const std::string& name, std::int16_t year);

// The balance changes of one row: each account takes its change and its class total the
// opposite, so one row's changes sum to zero. An account changed twice is written once, with
// the sum, in the order accounts first appear; changes of zero cents are dropped.
class BalanceChanges {
 public:
  void add(std::int32_t account, double cents);
  // Reads (on MariaDB: locks) the balance rows of the year before anything is written; false when
  // the read did not run (its box has been answered). withHighestTrans: in the same statement,
  // what the reservation of a transaction number reads first (highestTrans).
  [[nodiscard]] bool read(std::int16_t year, bool withHighestTrans = false);
  // What read found of the year's transaction numbers; empty when it was not asked or there was
  // no change to read (GetNextTransNo then reads it itself).
  const std::optional<TransactionsTable::HighestNumber>& highestTrans() const { return highestTrans_; }
  // The first account that `checked` accepts whose balance would leave MaxBalance in a month
  // from `month` to 12; read() first.
  struct OverLimit {
    std::int32_t account;
    std::int16_t month;
  };
  std::optional<OverLimit> FirstOverLimit(std::int16_t month, const std::function<bool(std::int32_t)>& checked) const;
  // Adds the changes from the month to 12; a missing balance row is made. read() first.
  [[nodiscard]] bool write(std::int16_t year, std::int16_t month) const;
  // Instead of read() and write(): adds the changes from the month to 12, making a missing row;
  // the balances a change leaves past a limit are read for FirstOverLimit, which then tests them
  // as they stand (a refused row is rolled back). False when it did not run.
  [[nodiscard]] bool writeAndRead(std::int16_t year, std::int16_t month);

 private:
  void put(std::int32_t account, double cents);
  void dropUnchanged();
  std::vector<BalancesTable::Change> changes_;
  std::vector<BalancesTable::Months> balances_;
  std::vector<bool> found_;
  bool written_ = false;  // balances_ holds the balances after the changes (writeAndRead)
  std::optional<TransactionsTable::HighestNumber> highestTrans_;
};

// Appends the posted register row to the ledger grid (columns 17 to 38 but Post?, with the font
// and colours of the grid's last row, and its transaction number) and matches the pair; the
// transaction is this program's own (Register::NoteOwnTransaction).
void CopyRowToLedgerGrid(std::int32_t row, const Written& written);

}  // namespace PostRow
