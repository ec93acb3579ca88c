// The Balances table module (tag BAL): one row per account and ledger year of the entity with
// the opening balance (Balance0), the balance after each month (Balance1..12), twelve budgets,
// a payment and, for every month 0..12, the A/L information (cost, tax, quantity, price and
// evaluation date). Reads and writes whole rows by read and write mode, posts amounts into the
// balances, keeps the A/L information, reads a year's rows through a caller's recordset and
// tells whether an account's balances are all zero. Owns its module recordset.
//
// Money: balances, budgets, payment, cost and tax are whole cents in memory (26250 cents are
// 262.5 in the table; a stored 0.125 reads as 12 cents, 0.375 as 38, halves to the even
// neighbour). Quantities and prices are kept as stored. Evaluation dates are packed dates, 0 for
// none (written 1801-01-01). Arrays are indexed by month 0..12; budget element 0 holds nothing.
//
// BalanceReadMode: 2 budgets and payment, 3 balances, 4 both; any other value reads nothing.
// BalanceWriteMode names Budget (2 4 7 8), Payment (5 6 7 8) and Balance (3 4 6 8) columns;
// 1 writes nothing and says so.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/SqlText.h"

namespace BalancesTable {

inline constexpr const char* Table = "Balances";

using Months = std::array<double, 13>;
using MonthDates = std::array<std::int16_t, 13>;

// Base names: 1 Entity_No, 2 Account_No, 3 Yr, 4 Payment, 5 Balance, 6 Budget, 7 Cost, 8 Tax,
// 9 Qty, 10 Price, 11 Eval_Date; a monthly column is the base name and the month (Budget12).
std::string BALFieldName(std::int16_t field);
kv::SqlText BALKeyWhere(std::int16_t entity, std::int32_t account, std::int16_t year);

void BALOpenRead();
void BALCloseRead();
void BALOpen();
void BALClose();

void BALSQLRead(std::int32_t account, std::int16_t readMode, std::int16_t year, Months& balances, Months& budgets,
                double& payment);
// found, when given, tells whether the row is there. False when the query did not run (the query
// runner has told the user).
bool BALSQLReadWithALInfo(std::int32_t account, std::int16_t readMode, std::int16_t year, Months& balances,
                          Months& budgets, double& payment, Months& cost, Months& tax, Months& quantity,
                          Months& price, MonthDates& evaluationDates, bool* found = nullptr);
// The balances (read mode 3) of several accounts of the year in one query, in the order of the
// accounts; an account without a row reads 0 (and found, when given, tells which have one).
// False when the query did not run (the query runner has told the user).
bool BALSQLReadBalancesOf(const std::vector<std::int32_t>& accounts, std::int16_t year, std::vector<Months>& balances,
                          std::vector<bool>* found = nullptr);
// The same with the first two reads of a transaction number's reservation joined to it (the
// year's highest Trans_No and whether the number after it is in use), each part with the row
// locks its own query takes: what a posted row reads before it writes, in one round trip.
// highest is set when the query ran and accounts were given.
bool BALSQLReadBalancesAndHighestTrans(const std::vector<std::int32_t>& accounts, std::int16_t year,
                                       std::vector<Months>& balances, std::vector<bool>& found,
                                       std::optional<TransactionsTable::HighestNumber>& highest);
// Unpacks the current row by read mode; months from..to (0 meaning 1 and 12). No rows give 0.
void BALSQLReadUnpack(QueryRunner::RecordsetVar& rs, std::int16_t readMode, std::int16_t fromMonth,
                      std::int16_t toMonth, Months& balances, Months& budgets, double& payment);
void BALSQLReadUnpackALInfo(QueryRunner::RecordsetVar& rs, Months& cost, Months& tax, Months& quantity,
                            Months& price, MonthDates& evaluationDates);
// Present or Absent; Unknown when the test could not be made (its query did not run, or its
// count failed and was not retried).
TableSupport::Presence BALRecPresence(std::int32_t account, std::int16_t year);
// -1 when the row exists, and also when the test could not be made.
std::int16_t BALRecExist(std::int32_t account, std::int16_t year);

// Every write answers whether it reached the database. A statement that failed, an UPDATE that
// matched no row (shown as "Row cannot be located for updating"), a write whose row could not be
// found to exist or not, write mode 1, an invalid month or field: a failed write.

// Upsert by write mode: DataChangedFlag = 1, then UPDATE when the row exists, else INSERT. A new
// row always starts with zero A/L information.
[[nodiscard]] bool BALSQLWrite(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                               const Months& budgets, double payment);
[[nodiscard]] bool BALSQLInsert(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                                const Months& budgets, double payment);
[[nodiscard]] bool BALSQLUpdate(std::int32_t account, std::int16_t writeMode, std::int16_t year, const Months& balances,
                                const Months& budgets, double payment);

// Adds the amount (cents) to the balance of the month (0..12) and of every later month; the
// database adds to what it holds. A missing row is created.
[[nodiscard]] bool AddToBalance(std::int32_t account, std::int16_t year, std::int16_t month, double amount);
// The same for a writer that mostly finds the row: the UPDATE first, and only when it matched no
// row the row is created. One round trip for a row that exists.
[[nodiscard]] bool AddToBalanceUpdateFirst(std::int32_t account, std::int16_t year, std::int16_t month, double amount);
// AddToBalance for several accounts, each with a row of the year (distinct accounts): on MariaDB
// in one statement, on SQLite one UPDATE by the key per row. False when it did not run, did not
// find every row or named an account twice: it then may have added to some, so the caller's
// transaction must roll back, and it is not run again.
struct Change {
  std::int32_t account;
  double cents;
};
[[nodiscard]] bool AddToBalances(const std::vector<Change>& changes, std::int16_t year, std::int16_t month);
// A holding's A/L figures of one month after a row: what BALSQLUpdateAmount (fields 7, 8, 9, then
// the price) and BALSQLUpdateDate would write one after the other.
struct ALChanges {
  struct Amount {
    std::int16_t field;  // 7 Cost, 8 Tax, 9 Qty
    double value, change;
  };
  std::vector<Amount> amounts;
  std::optional<double> price;
  std::optional<std::int16_t> evaluated;  // packed
  MonthDates storedDates{};  // the row's evaluation dates as they stand, which price and date carry up to
};
// BALSQLWrite by write mode and the A/L changes of the month in one UPDATE of the row; present:
// whether the row is there (read in the caller's transaction), else it is inserted first.
[[nodiscard]] bool BALSQLWriteWithALChanges(std::int32_t account, std::int16_t writeMode, std::int16_t year,
                                            const Months& balances, const Months& budgets, double payment,
                                            std::int16_t month, const ALChanges& changes, bool present);
// AddToBalances that answers: it adds each change from the month to 12, makes a missing row as
// BALSQLInsert makes it, and answers, in the order of the changes, the largest balance it leaves
// from the month to 12 (absolute cents: whether a limit is passed). On MariaDB one statement
// writes and answers every row; on SQLite a row whose balances all stay below 99% of the limit
// answers 0 instead. The rows are locked in key order, as every other posting locks them. False
// when it did not run, did not answer every row or named an account twice; the caller's
// transaction must then roll back.
[[nodiscard]] bool AddToBalancesAnsweringLargest(const std::vector<Change>& changes, std::int16_t year,
                                                 std::int16_t month, std::vector<double>& largest);
// Field 7 Cost, 8 Tax, 9 Qty: the value in the month, the change added to every later month.
// Field 10 Price: the value in the month and the following ones up to the next later evaluation.
// A missing row is created first. rowWritten: the caller's open transaction has just updated the
// row (and holds it), so it is not looked for again.
[[nodiscard]] bool BALSQLUpdateAmount(std::int32_t account, std::int16_t year, std::int16_t field, double value,
                                      double change, std::int16_t month, bool rowWritten = false);
// Field 11: the date in the month, carried forward up to the first month dated later. A missing
// row is created first, unless rowWritten (as above).
[[nodiscard]] bool BALSQLUpdateDate(std::int32_t account, std::int16_t year, std::int16_t field, std::int16_t date,
                                    std::int16_t month, bool rowWritten = false);
// The last month (0..12) a value of the month carries to; date 0 takes the month's stored date.
std::int16_t BALLastMonthForDate(std::int32_t account, std::int16_t year, std::int16_t month, std::int16_t date);
// The whole A/L information of the row, and the payment. A missing row is created first.
[[nodiscard]] bool BALUpdateALInfo(std::int32_t account, std::int16_t year, const Months& cost, const Months& tax,
                                   const Months& quantity, const Months& price, const MonthDates& evaluationDates);
[[nodiscard]] bool BALUpdatePayment(std::int32_t account, std::int16_t year, double payment);

// Range reading through the caller's recordset: every account above 0 of the year (or years),
// by account (and year). found and more are -1 or 0.
void BALReadYear(QueryRunner::RecordsetVar& rs, std::int16_t year, std::int16_t& found);
void BALReadRange(QueryRunner::RecordsetVar& rs, std::int16_t fromYear, std::int16_t toYear, std::int16_t& found);
void BALReadNext(QueryRunner::RecordsetVar& rs, std::int32_t& account, std::int16_t readMode, std::int16_t fromMonth,
                 std::int16_t toMonth, Months& balances, Months& budgets, double& payment, Months& cost, Months& tax,
                 Months& quantity, Months& price, MonthDates& evaluationDates, std::int16_t& more);
void BALReadNextWithYear(QueryRunner::RecordsetVar& rs, std::int16_t& year, std::int32_t& account,
                         std::int16_t readMode, std::int16_t fromMonth, std::int16_t toMonth, Months& balances,
                         Months& budgets, double& payment, Months& cost, Months& tax, Months& quantity, Months& price,
                         MonthDates& evaluationDates, std::int16_t& more);
void BALCloseRange(QueryRunner::RecordsetVar& rs);
// The year's rows of every account above 0 with only what one month (0..12) of them shows, read
// in one pass for all accounts: far fewer columns than a whole row. found and more are -1 or 0.
struct MonthValues {
  std::int32_t account = 0;
  double opening = 0, balance = 0, payment = 0, cost = 0, tax = 0;  // cents: Balance0, the month's, ...
  double quantity = 0, price = 0;
  std::int16_t evaluationDate = 0;  // packed
};
void BALReadYearMonth(QueryRunner::RecordsetVar& rs, std::int16_t year, std::int16_t month, std::int16_t& found);
// Unpacks the current row of BALReadYearMonth (the same month) and moves to the next.
void BALReadNextMonth(QueryRunner::RecordsetVar& rs, std::int16_t month, MonthValues& values, std::int16_t& more);

// True (-1) when every Balance0..12 of the account is 0 in every year, or it has no rows.
std::int16_t BALAllZero(std::int32_t account);

// The module recordset closed and forgotten (test fixtures).
void reset();

}  // namespace BalancesTable
