/*
 * Reads, writes, counts and numbers rows of Transactions, whose key is entity, year and
 * transaction number. One module recordset serves the single-row reads, presence tests, writes and
 * counts, and each of them opens and closes it. Range reads fill the caller's recordset, which
 * TRNSQLReadNext then steps through until found is false. unpack turns the columns every read
 * shares into a TrnRecord. New numbers come from TRNReserveNextNo, which GetNextTransNo wraps in a
 * retry box, or from InsertUnderNextTransNo, which inserts under MAX+1 in one statement and turns
 * to the reservation when the database is busy.
 */
#include "ledger/tables/TransactionsTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/PayeesTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace TransactionsTable {
namespace {

using TableSupport::ErrorText;
using TableSupport::Plain;
using TableSupport::Str;
using namespace SqlValues;

// The table's name, used in every statement and when the module opens or closes a recordset by
// name.
constexpr const char* Table = "Transactions";

// The module's shared recordset, built on first use; reset() closes it.
QueryRunner::RecordsetVar& TRNRecordset() {
  static QueryRunner::RecordsetVar rs;
  return rs;
}

// Asked afresh on every call, so each statement uses the entity that is current when it is built.
std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }

// Error text for the key: the title, then "for transaction:N". Presence, insert, update and
// numbering errors all use it.
ErrorText keyError(const char* title, std::int32_t transNo) { return {title, {"for transaction:" + Str(transNo)}}; }

// The transaction columns of the current row, with the module's conversions.
void unpack(QueryRunner::RecordsetVar& rs, TrnRecord& rec) {
  rec.journal = SQLFieldLong(TRNFieldName(5), rs);
  rec.date = SQLFieldDateNo(TRNFieldName(8), rs);
  rec.checkNo = SQLFieldLong(TRNFieldName(6), rs);
  rec.payeeNo = SQLFieldLong(TRNFieldName(7), rs);
  rec.month = kv::CInt(SQLFieldLong(TRNFieldName(4), rs));
  const std::int32_t status = SQLFieldLong(TRNFieldName(9), rs);
  // A status outside 0..15 becomes 2, so the letter index stays in range; a stored 20 is read as
  // status 2 with StatusLetters[2].
  rec.status = static_cast<std::int16_t>(status < 0 || status > 15 ? 2 : status);
  rec.statusLetter = std::string(1, StatusLetters[static_cast<size_t>(rec.status)]);
  rec.disNo = SQLFieldLong(TRNFieldName(13), rs);
  // -32767 stored in Dis_No is read as 0.
  if (rec.disNo == -32767) rec.disNo = 0;
  rec.account = SQLFieldLong(TRNFieldName(12), rs);
  // Amount is stored in currency units (the writes divide by 100) and is read back through
  // CentsFromDb.
  rec.amount = TableSupport::CentsFromDb(SQLFieldDouble(TRNFieldName(10), rs));
  rec.invMemoNo = SQLFieldLong(TRNFieldName(14), rs);
}

// "Entity_No = e AND Yr = y", shared by the key condition and the year-wide queries.
kv::SqlText entityYearWhere(std::int16_t entity, std::int16_t year) {
  return TRNFieldName(1) + " = " + Plain(entity) + " AND " + TRNFieldName(3) + " = " + Plain(year);
}

// SELECT MAX(Trans_No) over the current entity and year, run by MaxNumber on the module recordset
// with a MAXTRNNo error box; MAXTRNNo turns an empty answer into 0.
std::optional<std::int32_t> maxTransNo() {
  const std::int16_t year = LedgerConnection::CurrentYear();
  static TableSupport::ReboundStatement select;
  const kv::SqlText sql = select.with(0, {std::int64_t{entity()}, std::int64_t{year}}, [&] {
    return "SELECT MAX(" + TRNFieldName(2) + ")" + " FROM " + Table + " WHERE " + entityYearWhere(entity(), year);
  });
  return TableSupport::MaxNumber(Table, TRNRecordset(), sql,
                                 {"SQL MAXTRNNo Error", {"for TRN for Entity No:" + Str(entity()), "for Year:" + Str(year)}});
}

}  // namespace

// What tells one transaction from another that took the same number: date, check number, account,
// and the amount rounded to whole cents (1234.4 gives 1234).
TrnIdentity IdentityOf(const TrnRecord& trn) {
  return {.date = trn.date, .cents = std::llround(trn.amount), .checkNo = trn.checkNo, .account = trn.account};
}

// Field numbers start at 1 and follow the table's column order: 2 gives "Trans_No", 7 gives
// "Pay_No", 12 gives "Account_No". Any number outside 1..14 gets InvalidFieldIndex's answer
// instead.
std::string TRNFieldName(std::int16_t field) {
  static constexpr std::array<const char*, 14> names = {
      "Entity_No", "Trans_No", "Yr",           "Mth",        "Journal_No", "Check_No", "Pay_No",
      "Trans_Date", "Status",  "Amount",       "Amt_Currency", "Account_No", "Dis_No", "InvMemo_No"};
  if (field < 1 || field > 14) return TableSupport::InvalidFieldIndex(field, "TRNFieldName$");
  return names[static_cast<size_t>(field - 1)];
}

// The full key, e.g. entity 1, year 24, number 57: "Entity_No = 1 AND Yr = 24 AND Trans_No = 57".
kv::SqlText TRNKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t transNo) {
  return entityYearWhere(entity, year) + " AND " + TRNFieldName(2) + " = " + Plain(transNo);
}

// Read and write opens differ; both closes use the same call.
void TRNOpenRead() { QueryRunner::OpenTableRead(Table, TRNRecordset()); }
void TRNCloseRead() { QueryRunner::CloseTableByName(Table, TRNRecordset()); }
void TRNOpenWrite() { QueryRunner::OpenTableByName(Table, TRNRecordset()); }
void TRNCloseWrite() { QueryRunner::CloseTableByName(Table, TRNRecordset()); }

bool TRNSQLRead(std::int32_t transNo, TrnRecord& rec) {
  return TRNSQLReadwithYear(LedgerConnection::CurrentYear(), transNo, rec);
}

// rec is filled before the row count is checked, and found tells whether a row was there. The
// catch closes the recordset whatever throws (RequireRan, unpack or the count), then passes the
// error on.
bool TRNSQLReadwithYear(std::int16_t year, std::int32_t transNo, TrnRecord& rec) {
  auto& rs = TRNRecordset();
  TRNOpenRead();
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " + TRNKeyWhere(entity(), year, transNo),
                           rs, errorNumber);
  try {
    TableSupport::RequireRan(rs, errorNumber);
    rec.transNo = transNo;
    unpack(rs, rec);
    const bool found = rs->RecordCount() > 0;
    TRNCloseRead();
    return found;
  } catch (...) {
    TRNCloseRead();
    throw;
  }
}

// NumberLists splits the numbers into IN lists, one SELECT each, every one on its own recordset. A
// number without a row is simply absent from the answer. Any list whose statement did not run
// makes the whole answer nullopt, and rows already read from earlier lists are dropped.
std::optional<std::vector<TrnRecord>> TRNReadNumbers(const std::vector<std::int32_t>& numbers) {
  const std::int16_t year = LedgerConnection::CurrentYear();
  std::vector<TrnRecord> read;
  for (const kv::SqlText& list : TableSupport::NumberLists(numbers)) {
    const kv::SqlText sql = "SELECT * FROM " + std::string(Table) + " WHERE " + entityYearWhere(entity(), year) +
                            " AND " + TRNFieldName(2) + " IN " + list;
    QueryRunner::RecordsetVar rs;
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
    if (!TableSupport::StatementRan(rs)) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext()) {
      TrnRecord t;
      t.transNo = SQLFieldLong(TRNFieldName(2), rs);
      unpack(rs, t);
      read.push_back(std::move(t));
    }
  }
  return read;
}

// Tests the year given, not CurrentYear; the statement is rebound with entity, year and number as
// its values.
TableSupport::Presence TRNRecPresence(std::int16_t year, std::int32_t transNo) {
  static TableSupport::ReboundStatement select;
  const kv::SqlText sql =
      select.with(0, {std::int64_t{entity()}, std::int64_t{year}, std::int64_t{transNo}}, [&] {
        return "SELECT " + TRNFieldName(2) + " FROM " + Table + " WHERE " + TRNKeyWhere(entity(), year, transNo);
      });
  return TableSupport::RecordPresence(Table, TRNRecordset(), sql, keyError("SQL Record Exist Error", transNo));
}

// Unknown counts as existing, so a test that could not be made answers true.
bool TRNRecExist(std::int16_t year, std::int32_t transNo) {
  return TRNRecPresence(year, transNo) != TableSupport::Presence::Absent;
}

bool TRNSQLWrite(const TrnRecord& rec) { return TRNSQLWritewithYear(LedgerConnection::CurrentYear(), rec); }

// The row's presence picks UPDATE or INSERT. When presence is Unknown, nothing is written and the
// answer is false.
bool TRNSQLWritewithYear(std::int16_t year, const TrnRecord& rec) {
  switch (TRNRecPresence(year, rec.transNo)) {
    case TableSupport::Presence::Present: return TRNSQLUpdate(year, rec);
    case TableSupport::Presence::Absent: return TRNSQLInsert(year, rec);
    case TableSupport::Presence::Unknown: return false;
  }
  // Reached only by a Presence value the switch does not name.
  return false;
}

// The values follow TRNFieldName's order 1..14. The amount is divided by 100, so 1234 cents is
// written as 12.34, and Amt_Currency is always "$".
bool TRNSQLInsert(std::int16_t year, const TrnRecord& rec) {
  std::string columns;
  for (std::int16_t f = 1; f <= 14; ++f) columns.append(f > 1 ? "," : "").append(TRNFieldName(f));
  const kv::SqlText values = SQLIntLiteral(entity()) + ", " + SQLLongLiteral(rec.transNo) + ", " +
                             SQLIntLiteral(year) + ", " + SQLIntLiteral(rec.month) + ", " +
                             SQLLongLiteral(rec.journal) + ", " + SQLLongLiteral(rec.checkNo) + ", " +
                             SQLLongLiteral(rec.payeeNo) + ", " + SQLQuote(SQLDayNoText(rec.date)) + ", " +
                             SQLIntLiteral(rec.status) + ", " + SQLDoubleLiteral(rec.amount / 100.0) + ", " +
                             SQLQuote("$") + ", " + SQLLongLiteral(rec.account) + ", " + SQLLongLiteral(rec.disNo) +
                             ", " + SQLLongLiteral(rec.invMemoNo);
  return TableSupport::RunWrite(Table, TRNRecordset(),
                               "INSERT INTO " + std::string(Table) + "(" + columns + ")" + " VALUES (" + values + ")",
                               TableSupport::WriteKind::Insert, keyError("SQL Add Error", rec.transNo));
}

// Sets fields 4..14; the key columns (entity, number, year) stay as the WHERE finds them.
bool TRNSQLUpdate(std::int16_t year, const TrnRecord& rec) {
  using TableSupport::AssignNumber;
  const kv::SqlText sets =
      AssignNumber(TRNFieldName(4), std::int64_t{rec.month}) + ", " + AssignNumber(TRNFieldName(5), std::int64_t{rec.journal}) +
      ", " + AssignNumber(TRNFieldName(6), std::int64_t{rec.checkNo}) + ", " +
      AssignNumber(TRNFieldName(7), std::int64_t{rec.payeeNo}) + ", " + SQLAssign(TRNFieldName(8), SQLDayNoText(rec.date)) +
      ", " + AssignNumber(TRNFieldName(9), std::int64_t{rec.status}) + ", " +
      AssignNumber(TRNFieldName(10), rec.amount / 100.0) + ", " + SQLAssign(TRNFieldName(11), "$") + ", " +
      AssignNumber(TRNFieldName(12), std::int64_t{rec.account}) + ", " + AssignNumber(TRNFieldName(13), std::int64_t{rec.disNo}) +
      ", " + AssignNumber(TRNFieldName(14), std::int64_t{rec.invMemoNo});
  return TableSupport::RunWrite(Table, TRNRecordset(),
                               "UPDATE " + std::string(Table) + " SET " + sets + " WHERE " +
                                   TRNKeyWhere(entity(), year, rec.transNo),
                               TableSupport::WriteKind::Update, keyError("SQL Update Error", rec.transNo));
}

// Changes only Status, in CurrentYear, and answers what RunCountedUpdate counts.
std::optional<long> TRNUpdateStatus(std::int32_t transNo, std::int16_t status) {
  return TableSupport::RunCountedUpdate(Table, TRNRecordset(),
                                        "UPDATE " + std::string(Table) + " SET " +
                                            TableSupport::AssignNumber(TRNFieldName(9), std::int64_t{status}) +
                                            " WHERE " + TRNKeyWhere(entity(), LedgerConnection::CurrentYear(), transNo));
}

// 0 when maxTransNo gives no number.
std::int32_t MAXTRNNo() { return maxTransNo().value_or(0); }

std::int32_t TRNReserveNextNo(std::int16_t year, const TrnRecord* whole, const std::optional<HighestNumber>& known) {
  // The highest number is taken in CurrentYear, existence in the year given; the one caller
  // passes CurrentYear. What the caller read answers the first attempt's MAX and the existence
  // of the number after it; every later read goes to the table.
  std::optional<HighestNumber> unread = known;
  // The max lambda hands `known` over to this once; the first presence call consumes it. Later
  // attempts therefore read the table. Example: known highest 41, nextInUse false. max answers 41,
  // presence(42) answers Absent without a read, and presence(43) or any retry goes to
  // TRNRecPresence.
  std::optional<HighestNumber> answering;  // the caller's answers, while the first attempt uses them
  TableSupport::Reservation reservation{.table = Table,
                                       .noun = "transaction",
                                       .numberColumn = TRNFieldName(2),
                                       .busyPhrase = "Database is currently busy. Trying to save new transaction. (",
                                       .retryQuestion = "Retry saving transaction? ",
                                       .title = "SQL Insert Error",
                                       .closingPhrase = "for transaction:",
                                       .max =
                                           [&]() -> std::optional<std::int32_t> {
                                             answering = std::exchange(unread, std::nullopt);
                                             if (!answering) return maxTransNo();
                                             return answering->highest;
                                           },
                                       .presence =
                                           [&](std::int32_t n) {
                                             const std::optional<HighestNumber> read =
                                                 std::exchange(answering, std::nullopt);
                                             // Compares with highest + 1 only below INT32_MAX, so
                                             // the sum cannot overflow.
                                             if (read && read->highest < std::numeric_limits<std::int32_t>::max() &&
                                                 n == read->highest + 1)
                                               return read->nextInUse ? TableSupport::Presence::Present
                                                                      : TableSupport::Presence::Absent;
                                             return TRNRecPresence(year, n);
                                           },
                                       .fill = {}};
  // Only with a whole record does the reserved row get its other columns; without one, fill stays
  // empty.
  if (whole) {
    // The same values as TRNSQLInsert writes.
    reservation.fill = [whole](kv::Recordset& row) {
      // Sets fields 4..14 only; the key columns are left to the reservation.
      row.Fields(TRNFieldName(4)) = kv::FieldValue(static_cast<int>(whole->month));
      row.Fields(TRNFieldName(5)) = kv::FieldValue(static_cast<long long>(whole->journal));
      row.Fields(TRNFieldName(6)) = kv::FieldValue(static_cast<long long>(whole->checkNo));
      row.Fields(TRNFieldName(7)) = kv::FieldValue(static_cast<long long>(whole->payeeNo));
      row.Fields(TRNFieldName(8)) = kv::FieldValue(SQLDayNoText(whole->date));
      row.Fields(TRNFieldName(9)) = kv::FieldValue(static_cast<int>(whole->status));
      row.Fields(TRNFieldName(10)) = kv::FieldValue(whole->amount / 100.0);
      row.Fields(TRNFieldName(11)) = kv::FieldValue(std::string("$"));
      row.Fields(TRNFieldName(12)) = kv::FieldValue(static_cast<long long>(whole->account));
      row.Fields(TRNFieldName(13)) = kv::FieldValue(static_cast<long long>(whole->disNo));
      row.Fields(TRNFieldName(14)) = kv::FieldValue(static_cast<long long>(whole->invMemoNo));
    };
  }
  return TableSupport::ReserveNextNo(reservation, year);
}

// ---- Queries over many transactions --------------------------------------------------------------

bool TRNSQLReadMonthRange(std::int16_t fromMonth, std::int16_t toMonth, std::int16_t year, std::int32_t journal,
                          std::int32_t payee, std::int16_t sort1, std::int16_t sort2, QueryRunner::RecordsetVar& rs,
                          bool& found) {
  // found stays false unless the count step runs. The recordset is the caller's and stays open for
  // TRNSQLReadNext.
  found = false;
  QueryRunner::OpenTableReadOnly(Table, rs);
  kv::SqlText sql = "SELECT " + std::string("* ") + "FROM " + Table + " t";
  sql += " WHERE t." + TRNFieldName(1) + " = " + Plain(entity());
  // A filter of 0 or less is left out; fromMonth 3 with toMonth 0 gives only "Mth >= 3".
  if (fromMonth > 0) sql += " AND t." + TRNFieldName(4) + " >= " + Plain(fromMonth);
  if (toMonth > 0) sql += " AND t." + TRNFieldName(4) + " <= " + Plain(toMonth);
  if (year > 0) sql += " AND t." + TRNFieldName(3) + " = " + Plain(year);
  if (journal > 0) sql += " AND t." + TRNFieldName(5) + " = " + Plain(journal);
  // A negative payee filter selects every transaction whose Pay_No is negative, not one payee.
  if (payee < 0) sql += " AND t." + TRNFieldName(7) + " < 0 ";
  if (payee > 0) sql += " AND t." + TRNFieldName(7) + " = " + Plain(payee);
  // sort1 and sort2 are field numbers; 4 and 2 give "ORDER BY t.Mth, t.Trans_No", while 0 and 2
  // give "ORDER BY t.Trans_No" with no comma.
  if (sort1 > 0 || sort2 > 0) {
    sql += " ORDER BY ";
    if (sort1 > 0) sql += "t." + TRNFieldName(sort1);
    if (sort2 >= 1) sql += (sort1 > 0 ? ", t." : "t.") + TRNFieldName(sort2);
  }
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
  if (!TableSupport::StatementRan(rs)) return false;
  const ErrorText error{"SQL Transaction Month Range Exist Error",
                        {"for range:" + Str(fromMonth) + " to " + Str(toMonth)}};
  // A failed count shows the month-range error box, and the answer is false unless the step
  // completed.
  const kv::StepOutcome step = kv::RunStep(
      "count", [&] { found = rs->RecordCount() > 0; },
      TableSupport::ErrorAsk(error));
  return step == kv::StepOutcome::Done;
}

bool TRNReadMonthRange(std::int16_t fromMonth, std::int16_t toMonth, std::int32_t journal, std::int32_t payee,
                       QueryRunner::RecordsetVar& rs, bool& found) {
  // CurrentYear, ordered by month and then number.
  return TRNSQLReadMonthRange(fromMonth, toMonth, LedgerConnection::CurrentYear(), journal, payee, 4, 2, rs, found);
}

bool TRNReadMonthRangeAll(std::int32_t journal, std::int32_t payee, QueryRunner::RecordsetVar& rs, bool& found) {
  // Year 0 and months 0 drop those filters: every year and every month of the entity.
  return TRNSQLReadMonthRange(0, 0, 0, journal, payee, 4, 2, rs, found);
}

// Reads the current row and then advances, so the first call after the range read returns the
// first row. A null, closed or exhausted recordset only sets found to false.
void TRNSQLReadNextwithYear(QueryRunner::RecordsetVar& rs, std::int16_t& year, TrnRecord& rec, bool& found) {
  if (!rs || !rs->isOpen() || rs->Eof()) {
    found = false;
    return;
  }
  found = true;
  // Yr comes from the row, since TRNReadMonthRangeAll can mix years.
  year = kv::CInt(SQLFieldLong(TRNFieldName(3), rs));
  rec.transNo = SQLFieldLong(TRNFieldName(2), rs);
  unpack(rs, rec);
  rs->MoveNext();
}

void TRNSQLReadNext(QueryRunner::RecordsetVar& rs, TrnRecord& rec, bool& found) {
  std::int16_t year = 0;
  TRNSQLReadNextwithYear(rs, year, rec, found);
}

// Runs on the module's own connection. It answers nullopt when there is no connection or the
// statement did not run. Rows come in Trans_No order.
std::optional<std::vector<TrnWithNames>> TRNReadJournalAfter(std::int32_t journal, std::int32_t after) {
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return std::nullopt;  // the connection layer has told the user
  const kv::Engine engine = connection->engine();
  const std::int16_t year = LedgerConnection::CurrentYear();
  const auto column = [](std::int16_t field) { return "t." + TRNFieldName(field); };
  // Run for every posted row: built once for each engine.
  static TableSupport::ReboundStatement select;
  // Slot 1 for MariaDB and 0 otherwise: the text differs by engine through PrimaryKeyOnly.
  const kv::SqlText sql = select.with(
      engine == kv::Engine::MariaDB ? 1u : 0u,
      {std::int64_t{entity()}, std::int64_t{year}, std::int64_t{after}, std::int64_t{journal}}, [&] {
        using DistributionsTable::DISFieldName;
        using MemoPayeesTable::MemoPayeeFieldName;
        using PayeesTable::PAYFieldName;
        const std::string byKey = kv::dialect::PrimaryKeyOnly(engine);
        // KV_Memo: d.DISFieldName(7) of the first distribution of this transaction, ordered by
        // d.DISFieldName(5), where d.DISFieldName(6) is 0 and d.DISFieldName(7) is greater than
        // ''.
        const std::string firstMemo =
            "(SELECT d." + DISFieldName(7) + " FROM Distributions d WHERE d." + DISFieldName(1) + " = " + column(1) +
            " AND d." + DISFieldName(3) + " = " + column(3) + " AND d." + DISFieldName(4) + " = " + column(2) +
            " AND d." + DISFieldName(6) + " = 0 AND d." + DISFieldName(7) + " > '' ORDER BY d." + DISFieldName(5) +
            " LIMIT 1)";
        // The journal's column is no index key here ("+"): the numbers above `after` are few, the
        // journal's transactions of the year many.
        return "SELECT t.*, p." + PAYFieldName(1) + " AS KV_PayName, p." + PAYFieldName(3) + " AS KV_PayFor, m." +
               MemoPayeeFieldName(4) + " AS KV_MemoPayName, " + firstMemo + " AS KV_Memo FROM " + Table + " t" +
               byKey + " LEFT JOIN Payee p ON p." + PAYFieldName(4) + " = " + column(1) + " AND p." + PAYFieldName(2) +
               " = " + column(7) + " LEFT JOIN MemoPayees m ON m." + MemoPayeeFieldName(1) + " = " + column(1) +
               " AND m." + MemoPayeeFieldName(3) + " = " + column(3) + " AND m." + MemoPayeeFieldName(2) + " = -" +
               column(7) + " WHERE " + column(1) + " = " + Plain(entity()) + " AND " + column(3) + " = " + Plain(year) +
               " AND " + column(2) + " > " + Plain(after) + " AND +" + column(5) + " = " + Plain(journal) +
               " ORDER BY " + column(2);
      });
  QueryRunner::RecordsetVar rs;
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
  if (!TableSupport::StatementRan(rs)) return std::nullopt;
  std::vector<TrnWithNames> read;
  for (; !rs->Eof(); rs->MoveNext()) {
    TrnWithNames t;
    t.trn.transNo = SQLFieldLong(TRNFieldName(2), rs);
    unpack(rs, t.trn);
    t.payeeName = SQLFieldText("KV_PayName", rs);
    t.payeeFor = SQLFieldText("KV_PayFor", rs);
    t.memoPayeeName = SQLFieldText("KV_MemoPayName", rs);
    t.memo = SQLFieldText("KV_Memo", rs);
    read.push_back(std::move(t));
  }
  return read;
}

void TRNCloseRecordset(QueryRunner::RecordsetVar& rs) { QueryRunner::CloseTableByName(Table, rs); }

// Runs HighestNumberSelect directly on the module's connection, logging when SQL logging is on. An
// error is logged and gives nullopt, with no box shown.
std::optional<HighestNumber> ReadHighestNumber() {
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return std::nullopt;
  const std::int16_t year = LedgerConnection::CurrentYear();
  static TableSupport::ReboundStatement select;
  const kv::SqlText sql =
      select.with(0, {std::int64_t{entity()}, std::int64_t{year}}, [&] { return HighestNumberSelect(year, "", "", ""); });
  const bool trace = LedgerConnection::SQLLogEnabled();
  if (trace) QueryRunner::SQLLog(0, sql.rendered());
  try {
    const kv::QueryResult read = connection->execute(sql);
    // A year without transactions: number 1 is free.
    if (read.rows.empty()) return HighestNumber{};
    // Column 0 is m.Trans_No, column 1 is t.Trans_No, and the identity columns follow.
    return HighestNumberOfRow(read.rows.front(), 0);
  } catch (const kv::RuntimeError& e) {
    if (trace) QueryRunner::SQLLog(0, "Error: " + Str(e.number()) + " " + e.description());
    return std::nullopt;
  }
}

namespace {

// " FROM Transactions t WHERE ..." of the journal's transactions that TRNSQLReadMonthRange reads.
kv::SqlText journalFromWhere(std::int16_t year, std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth) {
  const auto t = [](std::int16_t f) { return "t." + TRNFieldName(f); };
  return " FROM " + std::string(Table) + " t WHERE " + t(1) + " = " + Plain(entity()) + " AND " + t(3) + " = " +
         Plain(year) + " AND " + t(5) + " = " + Plain(journal) + " AND " + t(4) + " >= " + Plain(fromMonth) + " AND " +
         t(4) + " <= " + Plain(toMonth);
}

// The rows of a statement of numbers and names (KV_No, then the name columns), each number once;
// a NULL number is left out, a NULL name read as empty text.
template <typename Take>
void readNamed(const kv::SqlText& sql, Take take) {
  QueryRunner::RecordsetVar rs;
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
  TableSupport::RequireRan(rs, errorNumber);
  const auto textOf = [&rs](const char* column) {
    const kv::FieldValue& v = rs->Fields(column).Value();
    return v.isNull() ? std::string() : v.toText();
  };
  for (; !rs->Eof(); rs->MoveNext()) {
    const kv::FieldValue& number = rs->Fields("KV_No").Value();
    if (!number.isNull()) take(SqlValues::LongOfValue(number), textOf);
  }
}

}  // namespace

// Field 7 gives "SELECT t.Pay_No FROM Transactions t WHERE ..." over the journal's range.
kv::SqlText TRNJournalColumnSelect(std::int16_t field, std::int16_t year, std::int32_t journal, std::int16_t fromMonth,
                                   std::int16_t toMonth) {
  return "SELECT t." + TRNFieldName(field) + journalFromWhere(year, journal, fromMonth, toMonth);
}

// Errors from either statement reach the caller through readNamed.
JournalNames TRNReadJournalNames(std::int16_t year, std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth) {
  using AccountsTable::ACTFieldName;
  using DistributionsTable::DISFieldName;
  using MemoPayeesTable::MemoPayeeFieldName;
  using PayeesTable::PAYFieldName;
  const kv::SqlText transactions = journalFromWhere(year, journal, fromMonth, toMonth);
  JournalNames names;
  // Each number once, then its rows by their keys: the transactions name the same payees again
  // and again.
  readNamed("SELECT n." + TRNFieldName(7) + " AS KV_No, p." + PAYFieldName(1) + " AS KV_Name, p." + PAYFieldName(3) +
                " AS KV_For, m." + MemoPayeeFieldName(4) + " AS KV_MemoName FROM (SELECT DISTINCT t." +
                TRNFieldName(7) + transactions + ") n LEFT JOIN Payee p ON p." + PAYFieldName(4) + " = " +
                Plain(entity()) + " AND p." + PAYFieldName(2) + " = n." + TRNFieldName(7) +
                " LEFT JOIN MemoPayees m ON m." + MemoPayeeFieldName(1) + " = " + Plain(entity()) + " AND m." +
                MemoPayeeFieldName(3) + " = " + Plain(year) + " AND m." + MemoPayeeFieldName(2) + " = -n." +
                TRNFieldName(7),
            [&](std::int32_t number, const auto& text) {
              // try_emplace keeps the first entry for a number, so the map holds it once.
              names.payees.try_emplace(number, JournalNames::Payee{text("KV_Name"), text("KV_For"), text("KV_MemoName")});
            });
  // Account numbers are the journal transactions' own, united with the distribution accounts
  // (d.DISFieldName(6) > 0) of those transactions whose InvMemo_No is positive. UNION drops
  // duplicates, and only numbers above 0 are kept.
  readNamed("SELECT n." + TRNFieldName(12) + " AS KV_No, a." + ACTFieldName(3) + " AS KV_Name FROM (SELECT t." +
                TRNFieldName(12) + transactions + " UNION SELECT d." + DISFieldName(6) + " FROM Distributions d WHERE d." +
                DISFieldName(1) + " = " + Plain(entity()) + " AND d." + DISFieldName(3) + " = " + Plain(year) +
                " AND d." + DISFieldName(6) + " > 0 AND d." + DISFieldName(4) + " IN (SELECT t." + TRNFieldName(2) +
                transactions + " AND t." + TRNFieldName(14) + " > 0)) n LEFT JOIN Accounts a ON a." + ACTFieldName(1) +
                " = " + Plain(entity()) + " AND a." + ACTFieldName(2) + " = n." + TRNFieldName(12) + " WHERE n." +
                TRNFieldName(12) + " > 0",
            [&](std::int32_t number, const auto& text) { names.accounts.try_emplace(number, text("KV_Name")); });
  return names;
}

// Column order: before, m.Trans_No, t.Trans_No, after, then m's Trans_Date, Amount, Check_No and
// Account_No, which are the identity that HighestNumberOfRow reads from the row's end. byKey is
// placed after both table aliases.
kv::SqlText HighestNumberSelect(std::int16_t year, const std::string& before, const std::string& after,
                                const std::string& byKey) {
  // The highest number as the last row of the year, joined to the row of the number after it.
  const std::string transNo = TRNFieldName(2);
  const std::string identity =
      ", m." + TRNFieldName(8) + ", m." + TRNFieldName(10) + ", m." + TRNFieldName(6) + ", m." + TRNFieldName(12);
  return "SELECT " + before + "m." + transNo + ", t." + transNo + after + identity + " FROM " + Table + " m" + byKey +
         " LEFT JOIN " + Table + " t" + byKey + " ON t." + TRNFieldName(1) + " = m." + TRNFieldName(1) + " AND t." +
         TRNFieldName(3) + " = m." + TRNFieldName(3) + " AND t." + transNo + " = m." + transNo + " + 1 WHERE m." +
         TRNFieldName(1) + " = " + Plain(entity()) + " AND m." + TRNFieldName(3) + " = " + Plain(year) +
         " ORDER BY m." + transNo + " DESC LIMIT 1";
}

HighestNumber HighestNumberOfRow(const std::vector<kv::FieldValue>& row, std::size_t at) {
  // at is m.Trans_No's index; a non-NULL value at at+1 means the joined row exists.
  HighestNumber read{.highest = static_cast<std::int32_t>(row.at(at).toInteger()), .nextInUse = !row.at(at + 1).isNull()};
  // A row that is too short for the identity columns gives the number alone, with identity left
  // unset.
  if (row.size() < at + 2 + HighestIdentityColumns) return read;
  const auto identity = row.end() - HighestIdentityColumns;
  try {
    // As unpack reads them.
    TrnRecord rec;
    rec.date = DateNoOfValue(identity[0]);
    rec.amount = TableSupport::CentsFromDb(NumberOfValue(identity[1]));
    rec.checkNo = LongOfValue(identity[2]);
    rec.account = LongOfValue(identity[3]);
    read.identity = IdentityOf(rec);
  } catch (const kv::RuntimeError&) {
    // Unknown: the caller reads what it needs.
  }
  return read;
}

// Each Retry calls TRNReserveNextNo again with no known answer. An exception leaves number at 0,
// so the box reads "for transaction:0", and Ignore answers 0 just as the other choices do.
std::int32_t GetNextTransNo(const TrnRecord* whole, const std::optional<HighestNumber>& known) {
  std::int32_t number = 0;
  // A Retry after an error reads everything again.
  std::optional<HighestNumber> first = known;
  for (;;) {
    try {
      number = TRNReserveNextNo(LedgerConnection::CurrentYear(), whole, std::exchange(first, std::nullopt));
      return number;
    } catch (const kv::RuntimeError& e) {
      if (LedgerConnection::SQLLogEnabled())
        QueryRunner::SQLLog(0, "Error: " + Str(e.number()) + " " + e.description());
      const kv::StepChoice choice = TableSupport::TableErrorBox(keyError("SQL Get Next Trans No Error", number), e);
      if (choice == kv::StepChoice::Retry) continue;
      return choice == kv::StepChoice::Ignore ? number : 0;
    }
  }
}

std::int32_t InsertUnderNextTransNo(const TrnRecord& whole, const HighestNumber* expected, HighestNumber* before) {
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return 0;  // the connection layer has told the user
  const std::int16_t year = LedgerConnection::CurrentYear();
  const std::string transNo = TRNFieldName(2);
  // No transaction is numbered 0: without one expected, none is found.
  const std::int32_t expectedNo = expected && expected->identity ? expected->highest : 0;
  const TrnIdentity expectedAs = expectedNo > 0 ? *expected->identity : TrnIdentity{};
  // The answer carries above the number's 32 bits whether the highest was the transaction expected.
  constexpr std::int64_t ExpectedFound = std::int64_t{1} << 32;
  static TableSupport::ReboundStatement insert;
  const kv::SqlText sql = insert.with(
      0,
      {std::int64_t{entity()}, std::int64_t{expectedNo}, std::int64_t{entity()}, std::int64_t{year},
       std::int64_t{expectedNo}, SQLDayNoText(expectedAs.date), expectedAs.cents, std::int64_t{expectedAs.checkNo},
       std::int64_t{expectedAs.account}, ExpectedFound, ExpectedFound, std::int64_t{year}, std::int64_t{whole.month},
       std::int64_t{whole.journal}, std::int64_t{whole.checkNo}, std::int64_t{whole.payeeNo}, SQLDayNoText(whole.date),
       std::int64_t{whole.status}, whole.amount / 100.0, std::string("$"), std::int64_t{whole.account},
       std::int64_t{whole.disNo}, std::int64_t{whole.invMemoNo}, std::int64_t{entity()}, std::int64_t{year}},
      [&] {
        std::string columns;
        for (std::int16_t f = 1; f <= 14; ++f) columns.append(f > 1 ? ", " : "").append(TRNFieldName(f));
        // Whether the highest number is the one expected and its row still holds what tells the
        // transaction expected from another: read with the highest, at the cost of one key.
        const kv::SqlText found = "IF(MAX(" + transNo + ") = " + Plain(expectedNo) + " AND EXISTS (SELECT 1 FROM " +
                                  Table + " h WHERE h." + TRNFieldName(1) + " = " + Plain(entity()) + " AND h." +
                                  TRNFieldName(3) + " = " + Plain(year) + " AND h." + transNo + " = " +
                                  Plain(expectedNo) + " AND h." + TRNFieldName(8) + " = " +
                                  SQLQuote(SQLDayNoText(expectedAs.date)) + " AND ROUND(h." + TRNFieldName(10) +
                                  " * 100) = " + Plain(expectedAs.cents) + " AND h." + TRNFieldName(6) + " = " +
                                  Plain(expectedAs.checkNo) + " AND h." + TRNFieldName(12) + " = " +
                                  Plain(expectedAs.account) + "), " + Plain(ExpectedFound) + ", 0)";
        // The values as the reservation stores them. The number goes back in the statement's
        // answer as LAST_INSERT_ID, with what was found: no result set to send and read.
        const kv::SqlText values =
            Plain(entity()) + ", LAST_INSERT_ID(COALESCE(MAX(" + transNo + "), 0) + 1 + " + found + ") MOD " +
            Plain(ExpectedFound) + ", " + Plain(year) + ", " + Plain(whole.month) + ", " + Plain(whole.journal) +
            ", " + Plain(whole.checkNo) + ", " + Plain(whole.payeeNo) + ", " + SQLQuote(SQLDayNoText(whole.date)) +
            ", " + Plain(whole.status) + ", " + TableSupport::PlainDouble(whole.amount / 100.0) + ", " +
            SQLQuote("$") + ", " + Plain(whole.account) + ", " + Plain(whole.disNo) + ", " + Plain(whole.invMemoNo);
        return "INSERT INTO " + std::string(Table) + " (" + columns + ") SELECT " + values + " FROM " + Table +
               " WHERE " + entityYearWhere(entity(), year);
      });
  const bool trace = LedgerConnection::SQLLogEnabled();
  // Another user who stores the same number first makes the insert fail on the key; the
  // statement then reads the new highest. A few in a row go the reservation's way.
  constexpr int Collisions = 3;
  for (int collisions = 0;;) {
    if (trace) QueryRunner::SQLLog(0, sql.rendered());
    try {
      const kv::QueryResult stored = connection->execute(sql);
      // The low 32 bits give the number; lastInsertId at or above 2^32 means found.
      const std::int64_t number = stored.lastInsertId % ExpectedFound;
      // Anything but one row with a positive number is raised as NoCurrentRecord and handled below
      // like any other error.
      if (stored.rowsAffected != 1 || number <= 0) throw kv::RuntimeError(kv::err::NoCurrentRecord);
      // The row the statement made, by its key: a rollback takes it back on a host's table that
      // takes nothing back, where the statement's own text does not tell it.
      connection->noteRowMade(Table, {{TRNFieldName(1), std::int64_t{entity()}},
                                      {TRNFieldName(3), std::int64_t{year}},
                                      {TRNFieldName(2), number}});
      // before gets number - 1 as the highest. It gets the expected identity only when the
      // statement found that row.
      if (before) {
        *before = HighestNumber{.highest = static_cast<std::int32_t>(number - 1)};
        if (stored.lastInsertId >= ExpectedFound) before->identity = expectedAs;
      }
      return static_cast<std::int32_t>(number);
    } catch (const kv::RuntimeError& e) {
      if (trace) QueryRunner::SQLLog(0, "Error: " + Str(e.number()) + " " + e.description());
      // A duplicate key runs the same statement again. ++collisions allows three tries in all; the
      // third duplicate falls through to the tests below.
      if (kv::dberr::IsDuplicateKey(e) && ++collisions < Collisions) continue;
      // A lost link is no busy database: the box below leaves it out.
      if (!e.followOn() && TableSupport::IsReservationBusyError(e.number())) {
        const std::int32_t number = GetNextTransNo(&whole);
        if (before) *before = HighestNumber{.highest = number - 1};
        return number;
      }
      // The box names the number the statement tried. None is left past the largest there can be
      // (the engine refuses the number after it): the user is told that instead.
      const std::optional<std::int32_t> tried = TableSupport::NumberAfter(maxTransNo().value_or(0), "transaction");
      if (!tried) return 0;
      // Retry runs the same statement again without resetting collisions; any other choice answers
      // 0.
      if (TableSupport::TableErrorBox(keyError("SQL Insert Error", *tried), e) != kv::StepChoice::Retry) return 0;
    }
  }
}

// Counts the entity's transactions in every year that name the account as Account_No or as
// Journal_No and have Status > 0. The count stays 0 when the statement did not run or the count
// step failed. The recordset is closed on each path that returns.
std::int32_t TRNCountForAct(std::int32_t account) {
  auto& rs = TRNRecordset();
  TRNOpenRead();
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery("SELECT " + TRNFieldName(2) + " FROM " + Table + " WHERE " + TRNFieldName(1) + " = " +
                               Plain(entity()) + " AND (" + TRNFieldName(12) + " = " + Plain(account) +
                               " OR " + TRNFieldName(5) + " = " + Plain(account) + ") AND " + TRNFieldName(9) +
                               " > 0",
                           rs, errorNumber);
  long count = 0;
  if (TableSupport::StatementRan(rs)) {
    const ErrorText error{"SQL TRN Count for Act Error",
                          {"for TRN for Entity No:" + Str(entity()), "for Account No:" + Str(account)}};
    kv::RunStep("count", [&] { count = rs->RecordCount(); },
                TableSupport::ErrorAsk(error));
  }
  TRNCloseRead();
  return static_cast<std::int32_t>(count);
}

// Distributions are counted only when no transaction uses the account, so a nonzero count tells
// that the account is used, not how often.
void AccountIsUsed(std::int32_t account, std::int32_t& count) {
  count = TRNCountForAct(account);
  if (count == 0) count = DistributionsTable::DISCountForAct(account);
}

// Replaces the payee in every year of the current entity, as one Bulk write with its own error
// text.
bool TRNReplacePayee(std::int32_t oldPayee, std::int32_t newPayee) {
  return TableSupport::RunWrite(Table, TRNRecordset(),
                               "UPDATE " + std::string(Table) + " SET " + TRNFieldName(7) + " = " +
                                   SQLLongLiteral(newPayee) + " WHERE " + TRNFieldName(1) + " = " +
                                   Plain(entity()) + " AND " + TRNFieldName(7) + " = " + Plain(oldPayee),
                               TableSupport::WriteKind::Bulk,
                               {"SQL TRN Replace Payee Error",
                                {"for TRN for Entity No:" + Str(entity()), "for Payee No:" + Str(oldPayee)}});
}

// Closes the module recordset only; the static statements built by ReboundStatement stay as they
// are.
void reset() { TRNRecordset().reset(); }

}  // namespace TransactionsTable
