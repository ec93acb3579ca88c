/*
 * Reads and writes rows of the accounts table for the current entity
 * (LedgerConnection::CurrentEntityNo), keyed by entity and account number. One module recordset
 * serves the single-row reads, presence checks, counts and writes; the reads open it, query and
 * close it around each call. Balance-sheet accounts carry A/L columns that travel in caller
 * arrays: dates in alDates 1..3, the last check number in checkNumbers[0], and amounts in
 * alAmounts 0..5, where money is held in cents and stored in units. Range reads walk a
 * caller-owned recordset: ACTReadRange, then ACTReadRangeRow or a wrapper until more is 0, then
 * ACTCloseRange.
 */
#include "ledger/tables/AccountsTable.h"

#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "base/TextEdits.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/Dialect.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AccountsTable {
namespace {

using namespace SqlValues;
using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::PlainDouble;
using TableSupport::Str;

// The module recordset shared by every single-row call in this file; reset() drops it.
QueryRunner::RecordsetVar& rs() {
  static QueryRunner::RecordsetVar r;
  return r;
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }
std::string F(std::int16_t field) { return ACTFieldName(field); }

// Bounds-checked element access. An index past the span's end throws SubscriptOutOfRange instead
// of touching memory beyond the caller's array, so an array shorter than the highest index used
// here (alAmounts 5, alDates 3) fails at once.
template <class T>
T& at(std::span<T> a, size_t i) {
  if (i >= a.size()) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  return a[i];
}

std::int16_t narrow16(double v) { return kv::CInt(v); }
// Stored money is in currency units and memory holds cents, rounded half to even. For example,
// 0.125 stored gives 12.5, which rounds to 12.
double cents(double stored) { return kv::RoundHalfEven(stored * 100.0); }

// Balance-sheet accounts carry the A/L fields; income and expense accounts and account -1 do not.
bool hasALFields(std::int32_t account, std::int32_t code) {
  return !AccountClasses::IsIncomeExpenseCode(code) && account != -1;
}

// A form number is a 16-bit number on its forms: anything beyond is stored as 0.
void limitFormNo(std::span<double> amounts) {
  // Index 4 is Form_No (field 24) in every reader and writer here. The value is changed in the
  // caller's array, so after a write the caller sees 0 where it passed, say, 40000; -32767 is
  // kept.
  double& formNo = at(amounts, 4);
  if (std::fabs(formNo) > 32767) formNo = 0;
}

void query(const kv::SqlText& sql) {
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, rs(), error);
}

// One statement between the write-open and the write-close; true when it reached the database
// (an UPDATE also matched the account's row, else the table error box).
bool runWrite(const kv::SqlText& sql, const std::string& phrase, std::int32_t account,
              TableSupport::WriteKind kind = TableSupport::WriteKind::Update) {
  return TableSupport::RunWrite(Table, rs(), sql, kind, {phrase, {"for account:" + Str(account)}});
}

kv::SqlText keyOf(std::int32_t account) { return ACTKeyWhere(entity(), account); }

kv::SqlText oneFieldUpdate(const std::string& column, const std::string& value, std::int32_t account) {
  return "UPDATE " + std::string(Table) + " SET " + SQLAssign(column, value) + " WHERE " + keyOf(account);
}

bool setActiveDate(std::int32_t account, const std::string& yearText, const char* monthDay, const char* message,
                   bool (*store)(std::int32_t, kv::DateValue)) {
  // A blank year stores the zero date, which clears the column. Otherwise the month-day prefix is
  // joined to the year text. A text that IsDate rejects shows the message with that text, and
  // store still runs with the zero date, so a bad year also clears the column.
  kv::DateValue date{};
  if (!kv::Trim(yearText).empty()) {
    const std::string candidate = monthDay + yearText;
    if (kv::IsDate(candidate)) date = kv::CDate(candidate);
    else kv::MsgBox(message + candidate);
  }
  return store(account, date);
}

// The columns of a range's statement, in its order: every column its rows are read from.
constexpr std::int16_t kRangeFields[] = {1, 2, 3, 7, 9, 5, 6, 17, 11, 12, 23, 19, 22, 18, 21, 24, 20, 15, 10};
// Each name stands for a place in kRangeFields, in the same order; for example, RCode is the
// fourth place, field 7 Account_Code. ACTReadRangeRow reads row[c] by these places, so a change to
// either list must be made to both.
enum RangeColumn {
  REntity, RAccount, RName, RCode, RCashFlow, RStart, RDelete, REvaluation, RAcquired, RSold, RCheck, RTaxBasis,
  RProceeds, RPrice, RQty, RFormNo, RCostBasis, RDescription, RFormat
};

// Fills the A/L outputs from the current row. Without A/L fields, the dates, check number,
// description and format are cleared, but the amounts are cleared only when zeroAmounts is set, so
// ACTSQLRead leaves the caller's amounts as they were. numberReaders chooses the number-tolerant
// readers that the range path falls back on; otherwise the typed readers are used.
void readALFields(QueryRunner::RecordsetVar& r, std::int32_t account, std::int32_t code, std::span<std::int32_t> checkNumbers,
                  std::span<std::int16_t> alDates, std::span<double> alAmounts, std::string& description,
                  std::int16_t& formatType, bool zeroAmounts, bool numberReaders) {
  if (!hasALFields(account, code)) {
    // Only indices 1..3 of alDates are used anywhere in this file; index 0 is never read or
    // written.
    for (size_t i = 1; i <= 3; ++i) at(alDates, i) = 0;
    at(checkNumbers, 0) = 0;
    if (zeroAmounts)
      for (size_t i = 0; i <= 5; ++i) at(alAmounts, i) = 0;
    description.clear();
    formatType = 0;
    return;
  }
  // The order is alDates 1 Evaluation_Date, 2 Date_Acquired, 3 Date_Sold, then alAmounts 0
  // Tax_Basis, 1 Proceeds, 2 Price, 3 Qty, 4 Form_No, 5 Cost_Basis. Only the three money columns
  // pass through cents().
  at(alDates, 1) = SQLFieldDateNo(F(17), r);
  at(alDates, 2) = SQLFieldDateNo(F(11), r);
  at(alDates, 3) = SQLFieldDateNo(F(12), r);
  if (numberReaders) {
    auto num = [&](std::int16_t field) { return SQLFieldNumber(F(field), r).toDouble(); };
    at(checkNumbers, 0) = kv::CLng(num(23));
    at(alAmounts, 0) = cents(num(19));
    at(alAmounts, 1) = cents(num(22));
    at(alAmounts, 2) = num(18);
    at(alAmounts, 3) = num(21);
    at(alAmounts, 4) = num(24);
    at(alAmounts, 5) = cents(num(20));
    description = SQLFieldNumberText(F(15), r);
    formatType = narrow16(num(10));
  } else {
    at(checkNumbers, 0) = SQLFieldLong(F(23), r);
    at(alAmounts, 0) = cents(SQLFieldDouble(F(19), r));
    at(alAmounts, 1) = cents(SQLFieldDouble(F(22), r));
    at(alAmounts, 2) = SQLFieldDouble(F(18), r);
    at(alAmounts, 3) = SQLFieldDouble(F(21), r);
    at(alAmounts, 4) = SQLFieldLong(F(24), r);
    at(alAmounts, 5) = cents(SQLFieldDouble(F(20), r));
    description = SQLFieldText(F(15), r);
    formatType = narrow16(SQLFieldLong(F(10), r));
  }
}

// A typed one-column update of a balance-sheet account (see the header).
bool typedUpdate(std::int32_t account, std::int16_t field, std::int32_t code, bool accepted,
                 const std::string& valueText, const std::string& refusal) {
  if (!hasALFields(account, code)) return true;  // such an account has no A/L fields to write
  // A field that the typed caller does not accept shows the refusal box, naming the field and the
  // account, and writes nothing. This check comes after the A/L test, so an income or expense
  // account returns true even for a refused field.
  if (!accepted) {
    kv::MsgBox("Invalid ActField:" + Str(field) + " for Acc#:" + Str(account) + CrLf + refusal);
    return false;
  }
  return runWrite(oneFieldUpdate(F(field), valueText, account), "SQL Update Error", account);
}

}  // namespace

std::string ACTFieldName(std::int16_t field) {
  static const char* const names[] = {"Entity_No",     "Account_No",    "Account_Name",      "Account_Class",
                                      "Start_Date",    "Delete_Date",   "Account_Code",      "Amt_Currency",
                                      "Cash_Flow",     "Format_Type",   "Date_Acquired",     "Date_Sold",
                                      "Symbol",        "CUSIP",         "Account_Desc",      "Broker_Account_Id",
                                      "Evaluation_Date", "Price",       "Tax_Basis",         "Cost_Basis",
                                      "Qty",           "Proceeds",      "Last_Check_No",     "Form_No"};
  // Field numbers 1..24 index the list above, and every column name in this file comes from it, so
  // the numbers used throughout (7 Account_Code, 23 Last_Check_No, 24 Form_No) depend on this
  // order. Anything else goes to TableSupport::InvalidFieldIndex.
  if (field < 1 || field > 24) return TableSupport::InvalidFieldIndex(field, "ACTFieldName$");
  return names[field - 1];
}

kv::SqlText ACTKeyWhere(std::int16_t e, std::int32_t account) {
  // keyOf passes the current entity here, while a direct caller of ACTKeyWhere may name another
  // one.
  return F(1) + " = " + Plain(e) + " AND " + F(2) + " = " + Plain(account);
}

void ACTOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void ACTCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void ACTOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void ACTClose() { QueryRunner::CloseTableByName(Table, rs()); }

void ACTSQLRead(std::int32_t account, std::string& name, std::int32_t& code, std::span<std::int32_t> checkNumbers,
                std::span<std::int16_t> alDates, std::span<double> alAmounts, std::string& description,
                std::int16_t& formatType, std::int16_t& cashFlow, kv::DateValue& activeFrom,
                kv::DateValue& activeTo) {
  ACTOpenRead();
  // An exception is caught only to close the read recordset and is then rethrown, so the recordset
  // is closed on every path.
  try {
    query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + keyOf(account));
    auto& r = rs();
    name = SQLFieldText(F(3), r);
    code = SQLFieldLong(F(7), r);
    // Cash_Flow is stored as text; true comes back as -1 and false as 0, matching the other 16-bit
    // flags here.
    cashFlow = SQLTextToBool(SQLFieldText(F(9), r)) ? -1 : 0;
    // The account code must already be read, because readALFields decides from it whether the A/L
    // columns exist.
    readALFields(r, account, code, checkNumbers, alDates, alAmounts, description, formatType, false, false);
    activeFrom = SQLFieldDate(F(5), r);
    activeTo = SQLFieldDate(F(6), r);
  } catch (...) {
    ACTCloseRead();
    throw;
  }
  ACTCloseRead();
}

void ACTSQLReadNoDates(std::int32_t account, std::string& name, std::int32_t& code,
                       std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                       std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                       std::int16_t& cashFlow) {
  // The active dates are read and then dropped.
  kv::DateValue from, to;
  ACTSQLRead(account, name, code, checkNumbers, alDates, alAmounts, description, formatType, cashFlow, from, to);
}

AccountSummary ACTReadSummary(std::int32_t account) {
  // The local arrays cover the highest indices the reader touches (checkNumbers 0, alDates 3,
  // alAmounts 5). Of the A/L values only Date_Sold is kept, and it is 0 for an account without A/L
  // fields.
  AccountSummary a;
  std::array<std::int32_t, 4> checkNumbers{};
  std::array<std::int16_t, 4> alDates{};
  std::array<double, 13> alAmounts{};
  std::int16_t cashFlow = 0;
  ACTSQLReadNoDates(account, a.name, a.code, checkNumbers, alDates, alAmounts, a.description, a.formatType, cashFlow);
  a.dateSold = alDates[3];
  return a;
}

void ACTReadName(std::int32_t account, std::string& name) {
  ACTOpenRead();
  try {
    query("SELECT " + F(3) + " FROM " + Table + " WHERE " + keyOf(account));
    name = SQLFieldText(F(3), rs());
  } catch (...) {
    ACTCloseRead();
    throw;
  }
  ACTCloseRead();
}

namespace {

// ReadByName calls the first callback once per row found. When it calls the second one, the
// accounts gathered so far are emptied.
std::vector<NamedAccount> readByName(const TableSupport::NameRanges& ranges) {
  std::vector<NamedAccount> accounts;
  // The number and name alone: MariaDB makes each row it reads of every column asked for, kept or not.
  TableSupport::ReadByName(
      Table, {F(2), F(3)}, F(3), F(1), F(1) + " = " + Plain(entity()), ranges,
      [&](QueryRunner::RecordsetVar& read) {
        accounts.push_back({SQLFieldLong(F(2), read), SQLFieldText(F(3), read)});
      },
      [&] { accounts.clear(); });
  return accounts;
}

}  // namespace

std::vector<NamedAccount> ACTReadByWholeName(const std::string& name) {
  // Blanks of any kind are trimmed and case is folded before matching, so "  Cash " and "cash"
  // look for the same account. The condition joins a dialect prefilter with an exact whole-text
  // test.
  const std::string whole = kv::FoldCase(kv::TrimBlanksOfAnyKind(name));
  return readByName([&](const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn) {
    return kv::dialect::TextsOfAWholeName(names, fixed, nameColumn, whole) + " AND " +
           kv::dialect::SameWholeText(names, nameColumn, whole);
  });
}

std::vector<NamedAccount> ACTReadBeginningWith(const std::string& beginning) {
  // Only case is folded here; blanks in the beginning are kept and take part in the match.
  const std::string folded = kv::FoldCase(beginning);
  return readByName([&](const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn) {
    return kv::dialect::TextsBeginningWith(names, fixed, nameColumn, folded);
  });
}

TableSupport::Presence ACTRecPresence(std::int32_t account) {
  return TableSupport::RecordPresence(Table, rs(), "SELECT " + F(2) + " FROM " + Table + " WHERE " + keyOf(account),
                                     {"SQL Record Exist Error", {"for account:" + Str(account)}});
}

std::int16_t ACTRecExist(std::int32_t account) {
  // Unknown (the presence check failed) counts as existing, like Present; only a confirmed absence
  // gives 0.
  return ACTRecPresence(account) != TableSupport::Presence::Absent ? -1 : 0;
}

bool ACTSQLWrite(std::int32_t account, const std::string& name, std::int32_t code, std::int16_t accountClass,
                 std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates, std::span<double> alAmounts,
                 const std::string& description, std::int16_t formatType, std::int16_t cashFlow) {
  // The flag is raised before the presence check, so it stays set even when nothing is written.
  QueryRunner::DataChangedFlag() = 1;
  switch (ACTRecPresence(account)) {
    case TableSupport::Presence::Present:
      return ACTSQLUpdate(account, name, code, accountClass, checkNumbers, alDates, alAmounts, description, formatType,
                          cashFlow);
    case TableSupport::Presence::Absent:
      return ACTSQLInsert(account, name, code, accountClass, checkNumbers, alDates, alAmounts, description, formatType,
                          cashFlow);
    // The presence check failed and has reported itself, so nothing is written and the caller gets
    // false.
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

bool ACTSQLInsert(std::int32_t account, const std::string& name, std::int32_t code, std::int16_t accountClass,
                  std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates, std::span<double> alAmounts,
                  const std::string& description, std::int16_t formatType, std::int16_t cashFlow) {
  // An account without A/L fields gets only these seven columns, and the rest take the table's
  // defaults. Amt_Currency is always '$', and the name has nulls turned to spaces before it is
  // trimmed.
  std::vector<std::string> columns = {F(1), F(2), F(3), F(7), F(4), F(8), F(9)};
  std::vector<kv::SqlText> values = {SQLIntLiteral(entity()),
                                     SQLLongLiteral(account),
                                     SQLQuote(kv::Trim(TextEdits::NullsToSpaces(name))),
                                     SQLLongLiteral(code),
                                     SQLIntLiteral(accountClass),
                                     SQLQuote("$"),
                                     SQLBoolLiteral(cashFlow)};
  // Columns and values are pushed in the same order and must stay paired. For example, F(19)
  // Tax_Basis pairs with alAmounts[0]/100, so 1250 cents is stored as 12.5. limitFormNo runs first
  // so that Form_No is already limited when it is pushed.
  if (hasALFields(account, code)) {
    limitFormNo(alAmounts);
    for (std::int16_t field : {17, 11, 12}) columns.push_back(F(field));
    for (size_t i = 1; i <= 3; ++i) values.push_back(SQLQuote(SQLDayNoText(at(alDates, i))));
    columns.push_back(F(23));
    values.push_back(SQLLongLiteral(at(checkNumbers, 0)));
    for (std::int16_t field : {19, 22, 18, 21, 24, 20, 10, 15}) columns.push_back(F(field));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 0) / 100));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 1) / 100));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 2)));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 3)));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 4)));
    values.push_back(SQLDoubleLiteral(at(alAmounts, 5) / 100));
    values.push_back(SQLIntLiteral(formatType));
    values.push_back(SQLQuote(description));
  }
  std::string columnList;
  for (const auto& c : columns) columnList += (columnList.empty() ? "" : ",") + c;
  kv::SqlText valueList;
  for (size_t i = 0; i < values.size(); ++i) valueList += (i ? ", " : "") + values[i];
  return runWrite("INSERT INTO " + std::string(Table) + " (" + columnList + ")" + " VALUES (" + valueList + ")",
                  "SQL Add Error", account, TableSupport::WriteKind::Insert);
}

// Sets every column again from the arguments, entity and account included, so callers must pass
// the whole record: an empty argument overwrites the stored value. For an account without A/L
// fields, the A/L columns are left as they are in the table.
bool ACTSQLUpdate(std::int32_t account, const std::string& name, std::int32_t code, std::int16_t accountClass,
                  std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates, std::span<double> alAmounts,
                  const std::string& description, std::int16_t formatType, std::int16_t cashFlow) {
  using kv::GeneralNumber;
  kv::SqlText items;
  // Each assignment ends with ", ", and the Amt_Currency assignment added last closes the list.
  auto item = [&](std::int16_t field, const std::string& value) { items += SQLAssign(F(field), value) + ", "; };
  item(1, GeneralNumber(entity()));
  item(2, GeneralNumber(std::int64_t{account}));
  item(3, kv::Trim(name));
  item(7, GeneralNumber(std::int64_t{code}));
  item(4, GeneralNumber(accountClass));
  item(9, SQLBoolToText(cashFlow));
  if (hasALFields(account, code)) {
    limitFormNo(alAmounts);
    item(17, SQLDayNoText(at(alDates, 1)));
    item(11, SQLDayNoText(at(alDates, 2)));
    item(12, SQLDayNoText(at(alDates, 3)));
    item(23, GeneralNumber(std::int64_t{at(checkNumbers, 0)}));
    item(19, GeneralNumber(at(alAmounts, 0) / 100));
    item(22, GeneralNumber(at(alAmounts, 1) / 100));
    item(18, GeneralNumber(at(alAmounts, 2)));
    item(21, GeneralNumber(at(alAmounts, 3)));
    item(24, GeneralNumber(at(alAmounts, 4)));
    item(20, GeneralNumber(at(alAmounts, 5) / 100));
    item(15, description);
    item(10, GeneralNumber(formatType));
  }
  // Amt_Currency is named directly instead of through F(8). As the last item it leaves no trailing
  // comma in the SET list.
  items += SQLAssign("Amt_Currency", "$");
  return runWrite("UPDATE " + std::string(Table) + " SET " + items + " WHERE " + keyOf(account), "SQL Update Error",
                  account);
}

std::int32_t MAXACTNo() {
  // A maximum that MaxNumber does not return becomes 0.
  return TableSupport::MaxNumber(
             Table, rs(), "SELECT MAX(" + F(2) + ") " + " FROM " + Table + " WHERE " + F(1) + " = " + Plain(entity()),
             {"SQL MAXACTNo Error", {"for ACT for Entity No:" + Str(entity())}})
      .value_or(0);
}

void ACTReserveNextNo(std::int32_t& account, const std::string& name) {
  // Gives ReserveProposedNo this table's key column, the name to put in Account_Name,
  // ACTRecPresence to test a number and MAXACTNo for the highest number in use. account is passed
  // by reference, so the proposed number goes in and it can be changed.
  TableSupport::ProposedReservation t{.table = Table,
                              .keyColumn = F(2),
                              .noun = "account",
                              .recordLine = "for account:",
                              .names = {{F(3), name}},
                              .presence = ACTRecPresence,
                              .maximum = [] { return MAXACTNo(); }};
  TableSupport::ReserveProposedNo(t, account);
}

bool ACTSetActiveFrom(std::int32_t account, const std::string& yearText) {
  // A year becomes that year's first day for the start bound and its last day for the end bound,
  // stored in Start_Date and Delete_Date.
  return setActiveDate(account, yearText, "01-01-", "Invalid Active From Date:", ACTUpdateStartDate);
}

bool ACTSetActiveTo(std::int32_t account, const std::string& yearText) {
  return setActiveDate(account, yearText, "12-31-", "Invalid Active To Date:", ACTUpdateDeleteDate);
}

bool ACTUpdateStartDate(std::int32_t account, kv::DateValue date) {
  return runWrite(oneFieldUpdate(F(5), SQLDateText(date), account), "SQL Update Error", account);
}

bool ACTUpdateDeleteDate(std::int32_t account, kv::DateValue date) {
  return runWrite(oneFieldUpdate(F(6), SQLDateText(date), account), "SQL Update Error", account);
}

bool ACTUpdateDesc(std::int32_t account, const std::string& description) {
  return runWrite(oneFieldUpdate(F(15), description, account), "SQL Update Error", account);
}

bool ACTUpdateFormatType(std::int32_t account, std::int16_t formatType) {
  return runWrite(oneFieldUpdate(F(10), kv::GeneralNumber(formatType), account), "SQL Update Error", account);
}

bool ACTUpdateName(std::int32_t account, const std::string& name) {
  return runWrite(oneFieldUpdate(F(3), kv::Trim(name), account), "SQL Update Error", account);
}

bool ACTUpdateAmount(std::int32_t account, std::int16_t field, std::int32_t code, double value) {
  // Fields 10, 18, 21 and 24 are written as given, while 19, 20 and 22 hold money and arrive in
  // cents, so 1250 is written as 12.5. The refusal text shows the value as passed in.
  const bool plain = field == 10 || field == 18 || field == 21 || field == 24;
  const bool money = field == 19 || field == 20 || field == 22;
  return typedUpdate(account, field, code, plain || money, kv::GeneralNumber(money ? value / 100 : value),
                     "NOT updated amount to:" + kv::GeneralNumber(value));
}

bool ACTUpdateDate(std::int32_t account, std::int16_t field, std::int32_t code, std::int16_t packedDate) {
  // Only the three A/L date fields 11, 12 and 17 are accepted; the packed day number is turned
  // into date text by SQLDayNoText.
  return typedUpdate(account, field, code, field == 11 || field == 12 || field == 17, SQLDayNoText(packedDate),
                     "NOT updated date to:" + kv::GeneralNumber(packedDate));
}

bool ACTUpdateLong(std::int32_t account, std::int16_t field, std::int32_t code, std::int32_t value) {
  // Only field 23, Last_Check_No, is accepted.
  return typedUpdate(account, field, code, field == 23, kv::GeneralNumber(std::int64_t{value}),
                     "NOT updated long amount to:" + kv::GeneralNumber(std::int64_t{value}));
}

bool ACTUpdateText(std::int32_t account, std::int16_t field, std::int32_t code, const std::string& text) {
  // Field 13 (Symbol) and 15 (Account_Desc) are accepted. The text is written as given, without
  // trimming.
  return typedUpdate(account, field, code, field == 13 || field == 15, text, "NOT updated text to:" + text);
}

std::int32_t ACTCountLive() {
  // Counts the entity's accounts that have a number above 0 and a name not beginning with "~Del".
  // Both steps answer errors with the same box.
  std::int32_t answer = 0;
  ACTOpenRead();
  // A count locks no row: inside a transaction a locking count would hold every account of the
  // entity, which a posting that holds one of them and waits for its balances would deadlock with.
  if (rs()) rs()->LockType = 1;
  const auto ask = TableSupport::ErrorAsk({"SQL Count Error", {"for ACT for Entity No:" + Str(entity())}});
  const auto queried = kv::RunStep(
      "query",
      [&] {
        query("SELECT COUNT(*) " + std::string(" FROM ") + Table + " WHERE " + F(1) + " = " + Plain(entity()) +
              " AND " + F(2) + " > 0 " + " AND LEFT(" + F(3) + ",4) <> " + SQLQuote("~Del"));
      },
      ask);
  // A count that did not run has nothing to read: the query runner has told the user.
  if (queried != kv::StepOutcome::Aborted && TableSupport::StatementRan(rs())) {
    kv::RunStep(
        "read",
        [&] {
          auto& r = *rs();
          // No row or a null count leaves the answer at 0.
          if (r.RecordCount() == 0 || r.Fields(0).isNull()) return;
          // The count is read as text and converted through Val and CLng.
          answer = kv::CLng(kv::Val(r.Fields(0).Text()));
        },
        ask);
  }
  ACTCloseRead();
  return answer;
}

void ACTReadRange(QueryRunner::RecordsetVar& r, std::int16_t& found) {
  const auto ask = TableSupport::ErrorAsk({"SQL Account Range Exist Error", {}});
  // Opens the caller's recordset, not the module one, so a range can be walked while the
  // single-row calls use the module recordset. It selects only kRangeFields, in that order, for
  // ACTReadRangeRow to take values by place, and it lists the entity's positive account numbers in
  // ascending order.
  QueryRunner::OpenTableReadOnly(Table, r);
  std::string columns;
  for (const std::int16_t field : kRangeFields) columns += (columns.empty() ? "" : ", ") + F(field);
  const auto queried = kv::RunStep(
      "query",
      [&] {
        std::int32_t error = 0;
        QueryRunner::SQLOpenQuery("SELECT " + columns + " FROM " + Table + " WHERE " + F(1) + " = " +
                                      Plain(entity()) + " AND " + F(2) + " > 0" + " ORDER BY " + F(2),
                                  r, error);
      },
      ask);
  // When the query was aborted or did not run, found keeps whatever the caller passed in.
  if (queried == kv::StepOutcome::Aborted || !TableSupport::StatementRan(r)) return;
  const auto counted = kv::RunStep("count", [&] { found = r->RecordCount() > 0 ? -1 : 0; }, ask);
  // A count error that the user ignores sets found to -1, as though rows were present.
  if (counted == kv::StepOutcome::Ignored) found = -1;
}

void ACTReadRangeRow(QueryRunner::RecordsetVar& r, std::int16_t& entityNo, std::int32_t& account, std::string& name,
                     std::int32_t& code, std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                     std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                     std::int16_t& cashFlow, kv::DateValue& activeFrom, kv::DateValue& activeTo, std::int16_t& more) {
  // No recordset or the end of the rows sets more to 0 and changes no other output; otherwise more
  // is -1 and the recordset moves on by exactly one row on either read path.
  if (!r || r->Eof()) {
    more = 0;
    return;
  }
  more = -1;
  // A range reads every account of the entity: each row's values are taken by their place in the
  // range's statement. A value the readers would show a box for sends the row through them.
  if (SqlValues::TakeRowByPlace(r, std::size(kRangeFields), [&](const std::vector<kv::FieldValue>& row) {
        const auto v = [&](RangeColumn c) -> const kv::FieldValue& { return row[c]; };
        const auto num = [&](RangeColumn c) { return NumberOfValue(v(c)); };
        entityNo = narrow16(num(REntity));
        account = kv::CLng(num(RAccount));
        name = NumberTextOfValue(v(RName));
        code = kv::CLng(num(RCode));
        // Any nonzero Cash_Flow value becomes -1.
        cashFlow = num(RCashFlow) != 0 ? -1 : 0;
        activeFrom = DateOfValue(v(RStart));
        activeTo = DateOfValue(v(RDelete));
        if (!hasALFields(account, code)) {
          // The amounts are cleared here as well, because the caller's arrays are reused from row
          // to row and a non-A/L row must not keep a previous account's values.
          for (size_t i = 1; i <= 3; ++i) at(alDates, i) = 0;
          at(checkNumbers, 0) = 0;
          for (size_t i = 0; i <= 5; ++i) at(alAmounts, i) = 0;
          description.clear();
          formatType = 0;
        } else {
          at(alDates, 1) = DateNoOfValue(v(REvaluation));
          at(alDates, 2) = DateNoOfValue(v(RAcquired));
          at(alDates, 3) = DateNoOfValue(v(RSold));
          at(checkNumbers, 0) = kv::CLng(num(RCheck));
          at(alAmounts, 0) = cents(num(RTaxBasis));
          at(alAmounts, 1) = cents(num(RProceeds));
          at(alAmounts, 2) = num(RPrice);
          at(alAmounts, 3) = num(RQty);
          at(alAmounts, 4) = num(RFormNo);
          at(alAmounts, 5) = cents(num(RCostBasis));
          description = NumberTextOfValue(v(RDescription));
          formatType = narrow16(num(RFormat));
        }
      })) {
    r->MoveNext();
    return;
  }
  // Reached when TakeRowByPlace declines the row. The same columns are read through the name-based
  // readers, which may show their boxes. zeroAmounts is true so that, as on the place path, a
  // non-A/L row clears amounts left from the previous row.
  auto num = [&](std::int16_t field) { return SQLFieldNumber(F(field), r).toDouble(); };
  entityNo = narrow16(num(1));
  account = kv::CLng(num(2));
  name = SQLFieldNumberText(F(3), r);
  code = kv::CLng(num(7));
  cashFlow = num(9) != 0 ? -1 : 0;
  activeFrom = SQLFieldDate(F(5), r);
  activeTo = SQLFieldDate(F(6), r);
  readALFields(r, account, code, checkNumbers, alDates, alAmounts, description, formatType, true, true);
  r->MoveNext();
}

void ACTReadNextWithDates(QueryRunner::RecordsetVar& r, std::int32_t& account, std::string& name, std::int32_t& code,
                          std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                          std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                          std::int16_t& cashFlow, kv::DateValue& activeFrom, kv::DateValue& activeTo,
                          std::int16_t& more) {
  // The row's entity number is read and then dropped.
  std::int16_t entityNo = 0;
  ACTReadRangeRow(r, entityNo, account, name, code, checkNumbers, alDates, alAmounts, description, formatType,
                  cashFlow, activeFrom, activeTo, more);
}

void ACTReadNext(QueryRunner::RecordsetVar& r, std::int32_t& account, std::string& name, std::int32_t& code,
                 std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates, std::span<double> alAmounts,
                 std::string& description, std::int16_t& formatType, std::int16_t& cashFlow, std::int16_t& more) {
  kv::DateValue from, to;
  ACTReadNextWithDates(r, account, name, code, checkNumbers, alDates, alAmounts, description, formatType, cashFlow,
                       from, to, more);
}

void ACTReadNextWithYears(QueryRunner::RecordsetVar& r, std::int32_t& account, std::string& name,
                          std::int32_t& code, std::span<std::int32_t> checkNumbers, std::span<std::int16_t> alDates,
                          std::span<double> alAmounts, std::string& description, std::int16_t& formatType,
                          std::int16_t& cashFlow, std::string& activeFromYear, std::string& activeToYear,
                          std::int16_t& more) {
  kv::DateValue from, to;
  ACTReadNextWithDates(r, account, name, code, checkNumbers, alDates, alAmounts, description, formatType, cashFlow,
                       from, to, more);
  // Both year texts come from YearTextOfDate, so a missing bound gives a single space.
  activeFromYear = ActiveFromYearText(from);
  activeToYear = YearTextOfDate(to);
}

void ACTCloseRange(QueryRunner::RecordsetVar& r) { QueryRunner::CloseTableByName(Table, r); }

std::string YearTextOfDate(kv::DateValue date) {
  // A date with a serial above 0 gives its year as decimal text; a zero or earlier serial gives "
  // ", not an empty string.
  return date.serial > 0 ? std::to_string(kv::Year(date)) : std::string(" ");
}

std::string ActiveFromYearText(kv::DateValue date) { return YearTextOfDate(date); }

// Drops the module recordset; the caller-owned range recordsets are not touched.
void reset() { rs().reset(); }

}  // namespace AccountsTable
