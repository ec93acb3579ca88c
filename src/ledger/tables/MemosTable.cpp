/*
 * Reads and writes the investment memos of the Memos table for the current entity, keyed by
 * entity, year and memo number, through one module recordset held in a function-local State. Reads
 * open the table, run a SELECT and copy the row through readMemoFields, one step per field, so an
 * aborted step stops the copy. Writes test the row's presence first and then run an UPDATE or an
 * INSERT. NextMEMNo records each number it reserves in State::unwritten, and the first successful
 * write of that number fills the key-only row with the insert's text rules and drops the record.
 * The two tax-basis helpers convert between memo text and whole cents.
 */
#include "ledger/tables/MemosTable.h"

#include <array>
#include <set>
#include <tuple>

#include "base/MessageBoxes.h"
#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace MemosTable {
namespace {

using TableSupport::ErrorText;
using TableSupport::Plain;
using TableSupport::Str;
using namespace SqlValues;

constexpr const char* Table = "Memos";
constexpr const char* TaxBasisPrefix = "Tax Basis";

// Shared by every function here: the recordset each open, query and write runs on, the suppress
// flag handed to the invalid-memo-type alert, and the reserved numbers.
struct State {
  QueryRunner::RecordsetVar rs;
  bool suppressMemoType = false;
  // Numbers this program reserved (entity, year, number) whose row holds only its key.
  std::set<std::tuple<std::int16_t, std::int16_t, std::int32_t>> unwritten;
};

// A static local, so the state lasts for the whole run until reset() assigns a fresh State over
// it.
State& state() {
  static State s;
  return s;
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }

ErrorText memoError(const char* title, std::int32_t memoNo) {
  return {title, {"for investment transaction memo:" + Str(memoNo)}};
}

// Declared ahead because MEMInvTransSQLWritewithYear calls it before its definition further down.
bool updateRow(std::int16_t year, const MemRecord& rec, bool asNew);

// Numbering is per entity and year: the WHERE limits MAX to the current entity's rows of the given
// year, and the error box names both.
std::optional<std::int32_t> maxNumber(std::int16_t year) {
  return TableSupport::MaxNumber(Table, state().rs,
                                "SELECT MAX(" + MEMFieldName(2) + ") " + " FROM " + Table + " WHERE " +
                                    MEMFieldName(1) + " = " + Plain(entity()) + " AND Yr = " + Plain(year),
                                {"SQL MAXMEMNo Error",
                                 {"for MEM for Entity No:" + Str(entity()), "for Year:" + Str(year)}});
}

}  // namespace

std::string MEMFieldName(std::int16_t field) {
  static constexpr std::array<const char*, 12> names = {"Entity_No", "Memo_No",   "Yr",           "Memos",
                                                        "Inv_Date",  "Qty",       "Memo_Type",    "Inv_Trans",
                                                        "Tax_Basis", "Amt_Currency", "Symbol",    "Memo_Ptr"};
  // Field numbers are 1-based: field 2 reads names[1], "Memo_No"; 0 or 13 goes to
  // InvalidFieldIndex instead.
  if (field < 1 || field > 12) return TableSupport::InvalidFieldIndex(field, "MEMFieldName$");
  return names[static_cast<size_t>(field - 1)];
}

kv::SqlText MEMKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t memoNo) {
  return MEMFieldName(1) + " = " + Plain(entity) + " AND " + MEMFieldName(3) + " = " + Plain(year) +
         " AND " + MEMFieldName(2) + " = " + Plain(memoNo);
}

// All four act on the one module recordset, and both closes run the same close by name.
void MEMOpenRead() { QueryRunner::OpenTableRead(Table, state().rs); }
void MEMCloseRead() { QueryRunner::CloseTableByName(Table, state().rs); }
void MEMOpenWrite() { QueryRunner::OpenTableByName(Table, state().rs); }
void MEMCloseWrite() { QueryRunner::CloseTableByName(Table, state().rs); }

TableSupport::Presence MEMPresence(std::int16_t year, std::int32_t memoNo) {
  return TableSupport::RecordPresence(
      Table, state().rs,
      "SELECT " + MEMFieldName(2) + " FROM " + Table + " WHERE " + MEMKeyWhere(entity(), year, memoNo),
      {"SQL Record Exist Error", {"for memo:" + Str(memoNo)}});
}

bool MEMRecExist(std::int16_t year, std::int32_t memoNo) {
  return MEMPresence(year, memoNo) != TableSupport::Presence::Absent;
}

std::int32_t MAXMEMNo(std::int16_t year) { return maxNumber(year).value_or(0); }

std::int32_t NextMEMNo(std::int16_t year) {
  const std::int32_t number =
      TableSupport::ReserveNextNo({.table = Table,
                                  .noun = "investment memo",
                                  .numberColumn = MEMFieldName(2),
                                  .busyPhrase = "Database is currently busy. Trying to save new investment memo. (",
                                  .retryQuestion = "Retry saving investment memo? ",
                                  .title = "SQL Insert Error",
                                  .closingPhrase = "for investment transaction memo:",
                                  .max = [year] { return maxNumber(year); },
                                  .presence = [year](std::int32_t n) { return MEMPresence(year, n); },
                                  .fill = {}},
                                 year);
  // 0 means nothing was reserved, so nothing is recorded. The entity is part of the record, so a
  // write made after the current entity changes does not match it.
  if (number != 0) state().unwritten.emplace(entity(), year, number);
  return number;
}

bool MEMInvTransSQLRead(MemRecord& rec) { return MEMInvTransSQLReadwithYear(LedgerConnection::CurrentYear(), rec); }

namespace {

// The error text is built once and captured by value. The step name is ignored, and the box's
// answer goes back to RunSteps.
kv::StepAsk readErrorAsk(std::int32_t memoNo) {
  return [error = memoError("SQL Read Error", memoNo)](const kv::RuntimeError& e, std::string_view) {
    return TableSupport::TableErrorBox(error, e);
  };
}

// The fields of the recordset's current row into rec, a step each, its memo type checked. False
// when a step was aborted.
bool readMemoFields(QueryRunner::RecordsetVar& rs, MemRecord& rec, const kv::StepAsk& ask) {
  return kv::RunSteps(
      {
          {"memo", [&] { rec.memo = SQLFieldText(MEMFieldName(4), rs); }},
          {"type", [&] { rec.memoType = kv::CInt(SQLFieldLong(MEMFieldName(7), rs)); }},
          {"date", [&] { rec.invDate = SQLFieldDate(MEMFieldName(5), rs); }},
          {"type check",
           [&] {
             // Any type other than MemoTypeBought (7) or MemoTypeSold (14) only raises an alert;
             // the value read stays in rec and the later steps still run.
             if (rec.memoType != MemoTypeBought && rec.memoType != MemoTypeSold)
               MessageBoxes::AlertContinueMessages(
                   "Invalid Memtype:" + Str(rec.memoType) + " Memo No:" + Str(rec.memoNo),
                   state().suppressMemoType);
           }},
          {"tax basis", [&] { rec.taxBasis = TableSupport::CentsFromDb(SQLFieldDouble(MEMFieldName(9), rs)); }},
          // The database's text of a number always has "." as its decimal point.
          {"quantity", [&] { rec.qty = kv::CDbl(SQLFieldText(MEMFieldName(6), rs), kv::InvariantSeparators()); }},
          {"link", [&] { rec.link = SQLFieldLong(MEMFieldName(12), rs); }},
          {"symbol", [&] { rec.symbol = SQLFieldText(MEMFieldName(11), rs); }},
      },
      ask);
}

}  // namespace

bool MEMInvTransSQLReadwithYear(std::int16_t year, MemRecord& rec) {
  // A year below 1 only shows a message; the read still goes on with that year.
  if (year < 1)
    kv::MsgBox("Invalid ITrnYear=" + Str(year) + " in MEMInvTransSQLReadwithYear for Memo#" + Str(rec.memoNo));
  auto& rs = state().rs;
  const kv::StepAsk ask = readErrorAsk(rec.memoNo);
  bool found = false;
  // The field copy runs only when the open and the query steps both completed, and found is set
  // only when the copy completed as well.
  if (kv::RunSteps(
          {
              {"open", [] { MEMOpenRead(); }},
              {"query",
               [&] {
                 std::int32_t errorNumber = 0;
                 QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " +
                                              MEMKeyWhere(entity(), year, rec.memoNo),
                                          rs, errorNumber);
                 TableSupport::RequireRan(rs, errorNumber);
               }},
          },
          ask) &&
      readMemoFields(rs, rec, ask))
    kv::RunStep("found", [&] { found = rs->RecordCount() > 0; }, ask);
  // The close runs on every path that returns, so the read open never outlives the call.
  MEMCloseRead();
  return found;
}

std::unordered_map<std::int32_t, MemRecord> MEMReadJournalMemos(std::int16_t year, std::int32_t journal,
                                                                std::int16_t fromMonth, std::int16_t toMonth) {
  auto& rs = state().rs;
  // The table is opened once, as each read of a memo opens it: a ledger without it fails here.
  MEMOpenRead();
  // The subquery supplies the memo numbers that the transactions table's select gives for the
  // journal and months, so the whole set is read in one statement.
  const kv::SqlText sql = "SELECT * FROM " + std::string(Table) + " WHERE " + MEMFieldName(1) + " = " +
                          Plain(entity()) + " AND " + MEMFieldName(3) + " = " + Plain(year) + " AND " +
                          MEMFieldName(2) + " IN (" +
                          TransactionsTable::TRNJournalColumnSelect(14, year, journal, fromMonth, toMonth) + ")";
  std::unordered_map<std::int32_t, MemRecord> memos;
  // A throw from the query or from RequireRan closes the recordset before it is rethrown, so the
  // next open of the table is not left behind an open one.
  try {
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
    TableSupport::RequireRan(rs, errorNumber);
    for (; !rs->Eof(); rs->MoveNext()) {
      MemRecord rec;
      rec.memoNo = SQLFieldLong(MEMFieldName(2), rs);
      // The memo number is read first so that an error box names it. A memo with an aborted field
      // step is left out of the result.
      if (!readMemoFields(rs, rec, readErrorAsk(rec.memoNo))) continue;
      // emplace keeps the first row read if a memo number comes back twice.
      memos.emplace(rec.memoNo, std::move(rec));
    }
  } catch (...) {
    MEMCloseRead();
    throw;
  }
  MEMCloseRead();
  return memos;
}

bool MEMInvTransSQLWrite(const MemRecord& rec) {
  return MEMInvTransSQLWritewithYear(LedgerConnection::CurrentYear(), rec);
}

bool MEMInvTransSQLWritewithYear(std::int16_t year, const MemRecord& rec) {
  // The first write of a number reserved here fills its key-only row: it stores the texts as a
  // new memo's, the memo trimmed and '' for an empty text.
  const auto reserved = state().unwritten.find(std::make_tuple(entity(), year, rec.memoNo));
  // Worked case: NextMEMNo(2024) reserves 12 for entity 5 and records (5, 2024, 12). The next
  // write of memo 12 finds the row Present with first true, so updateRow writes it with the
  // insert's text rules.
  const bool first = reserved != state().unwritten.end();
  bool written = false;
  switch (MEMPresence(year, rec.memoNo)) {
    // An Unknown presence returns false at once, without writing and with the reservation still
    // recorded.
    case TableSupport::Presence::Present: written = updateRow(year, rec, first); break;
    case TableSupport::Presence::Absent: written = MEMSQLInsert(year, rec); break;
    case TableSupport::Presence::Unknown: return false;
  }
  // The record is erased only after a successful write. A failed first write is therefore tried
  // again as new, and later writes use plain update rules.
  if (written && first) state().unwritten.erase(reserved);
  return written;
}

bool MEMSQLInsert(std::int16_t year, const MemRecord& rec) {
  std::string columns;
  // The column order must match the order of the values below: entity, number, year, memo, date,
  // tax basis, currency, type, link, symbol, quantity. Field 8 (Inv_Trans) is never written.
  for (std::int16_t f : {1, 2, 3, 4, 5, 9, 10, 7, 12, 11, 6}) columns.append(columns.empty() ? "" : ",").append(MEMFieldName(f));
  // Cents go in as currency units, so 123456 cents is stored as 1234.56. Amt_Currency is always
  // "$". The memo is trimmed and the symbol is not.
  const kv::SqlText values = SQLIntLiteral(entity()) + ", " + SQLLongLiteral(rec.memoNo) + ", " + SQLIntLiteral(year) +
                             ", " + SQLQuote(kv::Trim(rec.memo)) + ", " + SQLQuote(SQLDateText(rec.invDate)) + ", " +
                             SQLDoubleLiteral(rec.taxBasis / 100.0) + ", " + SQLQuote("$") + ", " +
                             SQLIntLiteral(rec.memoType) + ", " + SQLLongLiteral(rec.link) + ", " +
                             SQLQuote(rec.symbol) + ", " + SQLDoubleLiteral(rec.qty);
  return TableSupport::RunWrite(Table, state().rs,
                               "INSERT INTO " + std::string(Table) + " (" + columns + ")" + " VALUES (" + values + ")",
                               TableSupport::WriteKind::Insert, memoError("SQL Add Error", rec.memoNo));
}

// Always uses the plain update rules, even for a reserved number that has not been written yet.
bool MEMSQLUpdate(std::int16_t year, const MemRecord& rec) { return updateRow(year, rec, false); }

namespace {

bool updateRow(std::int16_t year, const MemRecord& rec, bool asNew) {
  using TableSupport::AssignNumber;
  // Texts as given (NULL when empty), or for a new memo as the insert stores them.
  const auto text = [asNew](std::int16_t field, const std::string& value, bool trimmed) {
    // The trimmed flag matters only for a new memo, as in the insert: the memo is trimmed and the
    // symbol is quoted as given.
    if (!asNew) return SQLAssign(MEMFieldName(field), value);
    return MEMFieldName(field) + "=" + SQLQuote(trimmed ? kv::Trim(value) : value);
  };
  // The three key columns are set again to the values of their own WHERE, and Inv_Trans is left
  // out, so the update keeps its stored value.
  const kv::SqlText sets = AssignNumber(MEMFieldName(1), std::int64_t{entity()}) + ", " +
                           AssignNumber(MEMFieldName(2), std::int64_t{rec.memoNo}) + ", " +
                           AssignNumber(MEMFieldName(3), std::int64_t{year}) + ", " + text(4, rec.memo, true) + ", " +
                           SQLAssign(MEMFieldName(5), SQLDateText(rec.invDate)) + ", " +
                           AssignNumber(MEMFieldName(9), rec.taxBasis / 100.0) + ", " +
                           SQLAssign(MEMFieldName(10), "$") + ", " +
                           AssignNumber(MEMFieldName(7), std::int64_t{rec.memoType}) + ", " +
                           AssignNumber(MEMFieldName(12), std::int64_t{rec.link}) + ", " + text(11, rec.symbol, false) +
                           ", " + AssignNumber(MEMFieldName(6), rec.qty);
  return TableSupport::RunWrite(Table, state().rs,
                               "UPDATE " + std::string(Table) + " SET " + sets + " WHERE " +
                                   MEMKeyWhere(entity(), year, rec.memoNo),
                               TableSupport::WriteKind::Update, memoError("SQL Update Error", rec.memoNo));
}

}  // namespace

double ParseTaxBasisMemo(const std::string& text) {
  // rfind(prefix, 0) == 0 is a case-sensitive starts-with test, and substr(9) drops the 9
  // characters of "Tax Basis". "Tax Basis 1,234.56" leaves " 1,234.56", which becomes 123456
  // cents.
  const std::string number = text.rfind(TaxBasisPrefix, 0) == 0 ? text.substr(9) : text;
  // Text without a number, such as "Bought Qty", gives 0 cents.
  if (!kv::IsNumeric(number)) return 0;
  // Memory holds whole cents: a typed 0.29 must not become 28.999... cents.
  return kv::RoundHalfEven(kv::CDbl(number) * 100.0);
}

std::string FormatTaxBasisMemo(std::int16_t memoType, const std::string& text, double amountCents) {
  if (memoType == MemoTypeBought) return text;
  // The text is ignored for a sold memo: 123456 cents gives "Tax Basis 1,234.56".
  if (memoType == MemoTypeSold) return std::string(TaxBasisPrefix) + " " + kv::Format(amountCents / 100.0, "#,##0.00");
  return {};
}

// Clears the recordset, the suppress flag and every recorded reservation together.
void reset() { state() = State{}; }

}  // namespace MemosTable
