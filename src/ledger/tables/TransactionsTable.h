// The Transactions table module (tag TRN): reads and writes one ledger transaction by key,
// queries the transactions of a journal, payee and month range into a caller's recordset,
// counts an account's use, moves transactions from one payee to another, and owns the
// reservation of new transaction numbers. Scoped by CurrentEntityNo and, for the year, by
// CurrentYear unless a procedure takes the year. Knows nothing of windows.
//
// Money: the database holds currency units (12.34), memory whole cents in a double (1234);
// reading multiplies by 100 and rounds a half to the even neighbour (0.125 reads as 12 cents,
// 0.375 as 38), writing divides by 100. Dates are packed dates in memory (0 for no date) and
// 'yyyy-mm-dd' in the database, 1801-01-01 standing for no date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlText.h"

namespace TransactionsTable {

// The status code is the position, counted from 0, of its letter in this string; a stored code
// outside 0 to 15 reads as 2 ("C").
inline constexpr std::string_view StatusLetters = "XVC*O*T*R*E*P*F*";

// One transaction, its values in the order every caller passes them.
struct TrnRecord {
  std::int32_t transNo = 0;
  std::int32_t journal = 0;    // Journal_No: the account of the journal it was entered in
  std::int16_t date = 0;       // packed date; 0 for none
  std::int32_t checkNo = 0;
  std::int32_t payeeNo = 0;    // negative: the memo payee numbered by its absolute value
  std::int16_t month = 0;      // 1 to 12 of the ledger year
  std::int16_t status = 0;     // code 0 to 15
  std::string statusLetter = "X";  // read from the code; never stored
  std::int32_t disNo = 0;      // first distribution line; 0 none; negative: a memo line
  std::int32_t account = 0;
  double amount = 0;           // whole cents
  std::int32_t invMemoNo = 0;  // Memo_No of its investment memo; 0 none
  friend bool operator==(const TrnRecord&, const TrnRecord&) = default;
};

// What tells one transaction from another stored later under the same number: its date, amount,
// check number and account. Its status (carried by posting) and its payee (a merge) may change.
struct TrnIdentity {
  std::int16_t date = 0;
  std::int64_t cents = 0;
  std::int32_t checkNo = 0;
  std::int32_t account = 0;
  bool operator==(const TrnIdentity&) const = default;
};
TrnIdentity IdentityOf(const TrnRecord& trn);

// Column name of field 1 to 14 (Entity_No ... InvMemo_No); any other number shows
// "invalid Index n for TRNFieldName$()" and gives "".
std::string TRNFieldName(std::int16_t field);
// Entity_No = 5 AND Yr = 2024 AND Trans_No = 118
kv::SqlText TRNKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t transNo);

void TRNOpenRead();
void TRNCloseRead();
void TRNOpenWrite();
void TRNCloseWrite();

// Reads one transaction by key into rec (rec.transNo is set to the number asked for). True when
// the row was found; a number without a row gives zeros, status 0 and the letter "X", and false.
// A query that could not run raises RuntimeError to the caller (the record-style access reports
// it through FileErrorPrompt).
bool TRNSQLRead(std::int32_t transNo, TrnRecord& rec);
bool TRNSQLReadwithYear(std::int16_t year, std::int32_t transNo, TrnRecord& rec);
// The transactions of CurrentYear under these numbers, in a few statements however many they are
// (a number without a row is left out): for a caller checking many at once. nullopt when a
// statement did not run (the query runner has told the user).
std::optional<std::vector<TrnRecord>> TRNReadNumbers(const std::vector<std::int32_t>& numbers);

// The existence test of the current entity's row. TRNRecExist answers true when the test could
// not be made, so a number whose row may exist is never handed out again.
TableSupport::Presence TRNRecPresence(std::int16_t year, std::int32_t transNo);
bool TRNRecExist(std::int16_t year, std::int32_t transNo);

// Writes the transaction: an UPDATE of columns 4 to 14 when the row exists, else an INSERT of
// all 14 columns. The status letter is not stored. True when the row was written; false when
// the existence test failed (nothing is written then), the statement failed, or the UPDATE
// matched no row.
bool TRNSQLWrite(const TrnRecord& rec);
bool TRNSQLWritewithYear(std::int16_t year, const TrnRecord& rec);
// Stores the status code (0 to 15) of one transaction of CurrentYear, and nothing else of it, in
// one statement: another user's change of its other columns made meanwhile stays. The number of
// rows it matched (0: the transaction is gone); nullopt when the statement did not run (the query
// runner has told the user).
std::optional<long> TRNUpdateStatus(std::int32_t transNo, std::int16_t status);
bool TRNSQLInsert(std::int16_t year, const TrnRecord& rec);
bool TRNSQLUpdate(std::int16_t year, const TrnRecord& rec);

// "SELECT t.<column> FROM Transactions t WHERE ..." of the transactions TRNSQLReadMonthRange reads
// for the journal in the year and months fromMonth..toMonth, for a read of what belongs to them
// (their lines, their memos) in one statement: "... WHERE x IN (" + this + ")".
kv::SqlText TRNJournalColumnSelect(std::int16_t field, std::int16_t year, std::int32_t journal, std::int16_t fromMonth,
                                   std::int16_t toMonth);
// What those transactions name, read in two statements however many they are and however many
// payees and accounts they name: for each Pay_No, its payee's Pay_Name and Pay_For (0 and up)
// or its memo payee's name of the year (below 0); for each Account_No above 0, of the
// transactions and of the distribution lines of those with an investment memo, the account's
// Account_Name. A number whose row is missing (or holds NULL) is there with empty texts; a NULL
// number is left out. A statement that did not run raises its error to the caller.
struct JournalNames {
  struct Payee {
    std::string name, forText, memoName;
  };
  std::unordered_map<std::int32_t, Payee> payees;
  std::unordered_map<std::int32_t, std::string> accounts;
};
JournalNames TRNReadJournalNames(std::int16_t year, std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth);
// Highest Trans_No of the current entity in CurrentYear; 0 when there is none.
std::int32_t MAXTRNNo();
// What the reservation's first two reads answer (the year's highest number, read as MAXTRNNo
// reads it, and whether the number after it is in use), when a caller has read them already in
// its own transaction with the same row locks, joined to a read of its own; and the identity of
// the transaction under the highest number, when the read answered it.
struct HighestNumber {
  std::int32_t highest = 0;
  bool nextInUse = false;
  std::optional<TrnIdentity> identity = std::nullopt;
};
// What the reservation's first two reads answer, read in one statement of CurrentYear, for a
// caller whose transaction already holds what orders the postings (on SQLite the write lock on
// the whole ledger). Empty when the read failed: the reservation then reads them itself, and its
// boxes tell of the failure.
std::optional<HighestNumber> ReadHighestNumber();
// The select of those two reads, for a statement of the caller's: one row of the year's highest
// Trans_No and the Trans_No after it when that is in use (else Null), then the caller's `after`
// columns, then the highest transaction's date, amount, check number and account (its last
// HighestIdentityColumns values); no row for a year without transactions. `before` are the
// caller's columns ahead of them (each part of a UNION ALL answers as many); byKey as the caller
// reaches the rows (dialect::PrimaryKeyOnly). Its values, in their order: the current entity and
// the year.
kv::SqlText HighestNumberSelect(std::int16_t year, const std::string& before, const std::string& after,
                                const std::string& byKey);
inline constexpr std::size_t HighestIdentityColumns = 4;
// What a row of HighestNumberSelect answers, the highest number at `at`. Without its identity when
// a value of it cannot be read.
HighestNumber HighestNumberOfRow(const std::vector<kv::FieldValue>& row, std::size_t at);
// Creates the key-only row of the next free number of the year and returns the number; 0 when
// none could be reserved (the user answered No to the busy question, or gave up on an error).
// Given a whole transaction (its number aside), the new row holds all of it at once. Given what
// the first two reads answer, the first attempt takes it instead of reading them; a number after
// it that is in use, and every restart, are read as always.
std::int32_t TRNReserveNextNo(std::int16_t year, const TrnRecord* whole = nullptr,
                              const std::optional<HighestNumber>& known = std::nullopt);

// --- Queries over many transactions ---

// Opens the caller's recordset on the current entity's transactions: months from..to (each
// only when above 0), year (above 0), journal (above 0), payee (0 every payee, above 0 one
// payee, below 0 every memo payee), ordered by the fields sort1, sort2 (each only when above 0).
// found: at least one row. Returns false when the query could not run (found is then false).
bool TRNSQLReadMonthRange(std::int16_t fromMonth, std::int16_t toMonth, std::int16_t year, std::int32_t journal,
                          std::int32_t payee, std::int16_t sort1, std::int16_t sort2, QueryRunner::RecordsetVar& rs,
                          bool& found);
// CurrentYear, ordered by Mth then Trans_No.
bool TRNReadMonthRange(std::int16_t fromMonth, std::int16_t toMonth, std::int32_t journal, std::int32_t payee,
                       QueryRunner::RecordsetVar& rs, bool& found);
// Every month of every year, ordered by Mth then Trans_No.
bool TRNReadMonthRangeAll(std::int32_t journal, std::int32_t payee, QueryRunner::RecordsetVar& rs, bool& found);
// A transaction with what the register's ledger rows show beside it: the raw name parts of its
// payee (Pay_Name and Pay_For for a Pay_No above 0, the memo payee's name for one below 0) and the
// first memo line among its distribution lines (Account_No 0), "" when it has none.
struct TrnWithNames {
  TrnRecord trn;
  std::string payeeName, payeeFor, memoPayeeName;
  std::string memo;
};
// CurrentYear's transactions of the journal numbered above `after`, whatever their status, in
// number order, in one statement that locks no row: for a caller whose transaction already
// holds what orders the postings into the journal (its balance rows; on SQLite the whole ledger),
// so that it sees every transaction committed before. The rows are reached by their numbers: a
// year's many transactions of the journal below `after` are not read. nullopt when the statement
// did not run (the query runner has told the user).
std::optional<std::vector<TrnWithNames>> TRNReadJournalAfter(std::int32_t journal, std::int32_t after);
// Unpacks the current row and moves on; at the end found becomes false and the outputs keep
// their values.
void TRNSQLReadNextwithYear(QueryRunner::RecordsetVar& rs, std::int16_t& year, TrnRecord& rec, bool& found);
void TRNSQLReadNext(QueryRunner::RecordsetVar& rs, TrnRecord& rec, bool& found);
void TRNCloseRecordset(QueryRunner::RecordsetVar& rs);

// A new transaction number of CurrentYear; 0 when none could be reserved. Given a whole
// transaction, its row is stored with the number (TRNReserveNextNo, which also takes `known`).
std::int32_t GetNextTransNo(const TrnRecord* whole = nullptr, const std::optional<HighestNumber>& known = std::nullopt);
// GetNextTransNo in one statement, on MariaDB: it stores the whole transaction under
// CurrentYear's highest number + 1, read by the statement itself, and answers the number (as
// LAST_INSERT_ID); nothing is read before it.
// A number another user stored meanwhile makes the statement run again on the new highest; a
// lock goes to the reservation (GetNextTransNo), which waits it out and reads again; any other
// failure shows the reservation's "SQL Insert Error" box (Retry runs the statement again). 0 when
// nothing was stored.
// `expected`, when given: the highest transaction the caller expects (its number and identity).
// `before`, when given, becomes the highest number before the one stored, with expected's
// identity only when the statement found the transaction expected under it, still as expected.
std::int32_t InsertUnderNextTransNo(const TrnRecord& whole, const HighestNumber* expected = nullptr,
                                    HighestNumber* before = nullptr);
// Transactions of the current entity, every year, whose Account_No or Journal_No is the
// account and whose status code is above 0.
std::int32_t TRNCountForAct(std::int32_t account);
// TRNCountForAct; when that is 0, the distribution lines that use the account.
void AccountIsUsed(std::int32_t account, std::int32_t& count);
// Pay_No old becomes new in every transaction of the current entity, every year. True when the
// statement ran (whether or not any row had the old number).
bool TRNReplacePayee(std::int32_t oldPayee, std::int32_t newPayee);

// The module recordset back to nothing (test fixtures).
void reset();

}  // namespace TransactionsTable
