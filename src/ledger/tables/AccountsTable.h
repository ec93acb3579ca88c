// The Accounts table module (tag ACT): one row per account of the entity with its name, chart
// code, flags and dates and, for balance-sheet accounts, the holding and check-book fields (the
// A/L fields). Reads and writes one account, tests and looks one up, reserves new account
// numbers, counts live accounts, reads all accounts through a caller's recordset and updates
// single columns. Owns its module recordset; knows nothing of windows.
//
// An account's fields travel as separate arguments, in this order: number, name, code, class
// (written only), check numbers (element 0 Last_Check_No), A/L dates (packed; 1 Evaluation_Date,
// 2 Date_Acquired, 3 Date_Sold), A/L amounts (0 Tax_Basis cents, 1 Proceeds cents, 2 Price,
// 3 Qty, 4 Form_No, 5 Cost_Basis cents), description, format type, cash-flow flag (-1/0), and on
// reading Active From and Active To. The caller owns and sizes the arrays (at least elements 0,
// 0..3 and 0..5). Income and expense accounts (code 20000 and up) and account -1 have no A/L
// fields: reads clear them, the INSERT leaves them out, the UPDATE leaves them alone.
// Amounts: 1234 cents in memory are 12.34 in the table; a stored 0.125 reads as 12 cents.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/Dates.h"

namespace AccountsTable {

inline constexpr const char* Table = "Accounts";

std::string ACTFieldName(std::int16_t field);  // 1 Entity_No .. 24 Form_No
kv::SqlText ACTKeyWhere(std::int16_t entity, std::int32_t account);

void ACTOpenRead();
void ACTCloseRead();
void ACTOpen();
void ACTClose();

void ACTSQLRead(std::int32_t account, std::string& name, std::int32_t& code, std::span<std::int32_t> checkNumbers,
                std::span<std::int16_t> alDates, std::span<double> alAmounts, std::string& description,
                std::int16_t& formatType, std::int16_t& cashFlow, kv::DateValue& activeFrom, kv::DateValue& activeTo);
void ACTSQLReadNoDates(std::int32_t account, std::string& name, std::int32_t& code,
                       std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                       std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                       std::int16_t& cashFlow);
// The row's name, code, description, format and Date_Sold (packed), read as ACTSQLReadNoDates
// reads them.
struct AccountSummary {
  std::string name, description;
  std::int32_t code = 0;
  std::int16_t formatType = 0, dateSold = 0;
};
AccountSummary ACTReadSummary(std::int32_t account);
// The stored name; "" when the row is missing.
void ACTReadName(std::int32_t account, std::string& name);
// An account and its name as a look-up by name reads them.
struct NamedAccount {
  std::int32_t account = 0;
  std::string name;
};
// The current entity's accounts whose names may be the whole name compared without the blanks of
// any kind around it and without letter case as kv::FoldCase takes it (dialect::SameWholeText, the
// payee look-up's comparison), and perhaps a few others: the caller compares what it reads. One
// statement (TableSupport::ReadByName) of the number and name alone; the table has no index on the
// names, so the engine reads the entity's accounts by the key and compares each name (by the
// ranges of its few ways, or the program's own comparison, dialect::TextAndBlanks).
// A statement that did not run raises its error to the caller.
std::vector<NamedAccount> ACTReadByWholeName(const std::string& name);
// The current entity's accounts whose names begin with `beginning` in any case as kv::FoldCase
// takes it (dialect::TextsBeginningWith), and perhaps a few others, read likewise.
std::vector<NamedAccount> ACTReadBeginningWith(const std::string& beginning);
// Present or Absent; Unknown when the test could not be made (its query did not run, or its
// count failed and was not retried).
TableSupport::Presence ACTRecPresence(std::int32_t account);
// -1 when the row exists, and also when the test could not be made.
std::int16_t ACTRecExist(std::int32_t account);

// Every write answers whether it reached the database. A statement that failed, or an UPDATE
// that matched no row (shown as "Row cannot be located for updating"), is a failed write.

// Upsert: DataChangedFlag = 1, then UPDATE when the row exists, else INSERT; nothing when
// existence is unknown (false).
[[nodiscard]] bool ACTSQLWrite(std::int32_t account, const std::string& name, std::int32_t code,
                               std::int16_t accountClass, std::span<std::int32_t> checkNumbers,
                               std::span<std::int16_t> alDates, std::span<double> alAmounts,
                               const std::string& description, std::int16_t formatType, std::int16_t cashFlow);
[[nodiscard]] bool ACTSQLInsert(std::int32_t account, const std::string& name, std::int32_t code,
                                std::int16_t accountClass, std::span<std::int32_t> checkNumbers,
                                std::span<std::int16_t> alDates, std::span<double> alAmounts,
                                const std::string& description, std::int16_t formatType, std::int16_t cashFlow);
[[nodiscard]] bool ACTSQLUpdate(std::int32_t account, const std::string& name, std::int32_t code,
                                std::int16_t accountClass, std::span<std::int32_t> checkNumbers,
                                std::span<std::int16_t> alDates, std::span<double> alAmounts,
                                const std::string& description, std::int16_t formatType, std::int16_t cashFlow);

// The highest Account_No of the entity; 0 when there is none.
std::int32_t MAXACTNo();
// Reserves a new Accounts row holding the number and the name. On return the number is the
// reserved one, or 0 when nothing was reserved.
void ACTReserveNextNo(std::int32_t& account, const std::string& name);

// Active From (1 January) and Active To (31 December) of a year given as text; an empty text
// clears the date, a text that makes no date shows a message and clears it.
[[nodiscard]] bool ACTSetActiveFrom(std::int32_t account, const std::string& yearText);
[[nodiscard]] bool ACTSetActiveTo(std::int32_t account, const std::string& yearText);
[[nodiscard]] bool ACTUpdateStartDate(std::int32_t account, kv::DateValue date);
[[nodiscard]] bool ACTUpdateDeleteDate(std::int32_t account, kv::DateValue date);

// One-column updates, with no test of the account's code.
[[nodiscard]] bool ACTUpdateDesc(std::int32_t account, const std::string& description);
[[nodiscard]] bool ACTUpdateFormatType(std::int32_t account, std::int16_t formatType);
[[nodiscard]] bool ACTUpdateName(std::int32_t account, const std::string& name);
// One-column updates of balance-sheet accounts: nothing is written for an income or expense code
// or account -1 (true: such an account has none of these fields); a field the procedure does not
// take shows "Invalid ActField:" and writes nothing (false).
[[nodiscard]] bool ACTUpdateAmount(std::int32_t account, std::int16_t field, std::int32_t code,
                                   double value);  // 10 18 19 20 21 22 24
[[nodiscard]] bool ACTUpdateDate(std::int32_t account, std::int16_t field, std::int32_t code,
                                 std::int16_t packedDate);  // 11 12 17
[[nodiscard]] bool ACTUpdateLong(std::int32_t account, std::int16_t field, std::int32_t code,
                                 std::int32_t value);  // 23
[[nodiscard]] bool ACTUpdateText(std::int32_t account, std::int16_t field, std::int32_t code,
                                 const std::string& text);  // 13 15

// Accounts above 0 whose name does not begin with "~Del". Locks no row.
std::int32_t ACTCountLive();

// Range reading through the caller's recordset: every account above 0, deleted ones included,
// by number. found and more are -1 or 0.
void ACTReadRange(QueryRunner::RecordsetVar& rs, std::int16_t& found);
void ACTReadRangeRow(QueryRunner::RecordsetVar& rs, std::int16_t& entity, std::int32_t& account, std::string& name,
                     std::int32_t& code, std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                     std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                     std::int16_t& cashFlow, kv::DateValue& activeFrom, kv::DateValue& activeTo, std::int16_t& more);
void ACTReadNextWithDates(QueryRunner::RecordsetVar& rs, std::int32_t& account, std::string& name, std::int32_t& code,
                          std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                          std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                          std::int16_t& cashFlow, kv::DateValue& activeFrom, kv::DateValue& activeTo,
                          std::int16_t& more);
void ACTReadNext(QueryRunner::RecordsetVar& rs, std::int32_t& account, std::string& name, std::int32_t& code,
                 std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates, std::span<double> alAmounts,
                 std::string& description, std::int16_t& formatType, std::int16_t& cashFlow, std::int16_t& more);
void ACTReadNextWithYears(QueryRunner::RecordsetVar& rs, std::int32_t& account, std::string& name,
                          std::int32_t& code, std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                          std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                          std::int16_t& cashFlow, std::string& activeFromYear, std::string& activeToYear,
                          std::int16_t& more);
void ACTCloseRange(QueryRunner::RecordsetVar& rs);

// The year of a date in plain decimal, or " " for no date (0 or earlier).
std::string YearTextOfDate(kv::DateValue date);
std::string ActiveFromYearText(kv::DateValue date);

// The module recordset closed and forgotten (test fixtures).
void reset();

}  // namespace AccountsTable
