/*
 * Reads and writes distribution lines through one module recordset: each single-line read,
 * presence test and count opens the table, runs its statement and closes it again, and closes
 * before rethrowing when a step raises, so the next open starts clean. Writes go through
 * TableSupport::RunWrite; DISSQLWritewithYear first asks DISRecPresence and then picks UPDATE or
 * INSERT, while DISSQLWriteLines writes many lines in one REPLACE. Bulk reads either fill a
 * LinesRead keyed by transaction and line (DISReadJournalLines) or return a vector built on a
 * recordset of their own (DISReadLinesOf). The not-found warning keeps one suppress flag, which
 * only reset clears.
 */
#include "ledger/tables/DistributionsTable.h"

#include <array>

#include "base/MessageBoxes.h"
#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"

namespace DistributionsTable {
namespace {

using TableSupport::ErrorText;
using TableSupport::Plain;
using TableSupport::Str;
using namespace SqlValues;

constexpr const char* Table = "Distributions";

// The recordset that every open and close pair in this file works on, and the flag given to the
// not-found alert, which is kept across reads until reset replaces the whole State.
struct State {
  QueryRunner::RecordsetVar rs;
  bool suppressNotFound = false;
};

// One State for the run, made on first use.
State& state() {
  static State s;
  return s;
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }

// The error text for one line's failures names its distribution number: disNo 7 adds the detail
// "for distribution:" followed by Str(7).
ErrorText lineError(const char* title, std::int32_t disNo) { return {title, {"for distribution:" + Str(disNo)}}; }

// Each check shows a box for a zero transaction or line number and does not stop the read.
void checkReadKey(const DisLine& line) {
  if (line.transNo == 0) kv::MsgBox("Error: DISSQLRead with LDisTransNo = 0");
  if (line.lineNo == 0) kv::MsgBox("Error: DISSQLRead with IDisLineNo = 0");
}

// The fields of the recordset's current row as a read of one line takes them.
void readLineFields(QueryRunner::RecordsetVar& rs, DisLine& line) {
  line.account = SQLFieldLong(DISFieldName(6), rs);
  line.memo = kv::Trim(SQLFieldText(DISFieldName(7), rs));
  line.amount = TableSupport::CentsFromDb(SQLFieldDouble(DISFieldName(8), rs));
  line.next = SQLFieldLong(DISFieldName(10), rs);
}

// Every missing line goes through here, from DISSQLReadwithYear and LinesRead::Find alike, so both
// honour the same suppress flag.
void lineNotFound(std::int32_t transNo, std::int16_t lineNo) {
  MessageBoxes::AlertContinueMessages(
      "No " + std::string(Table) + " record found for Trans#=" + Str(transNo) + " line#=" + Str(lineNo),
      state().suppressNotFound);
}

// Only the upper bound is tested here; a zero line number is reported by checkReadKey.
void checkLineNo(std::int16_t lineNo) {
  if (lineNo > MaxLines) kv::MsgBox("Error: DISSQLRead with IDisLineNo >" + Str(MaxLines));
}

}  // namespace

std::string DISFieldName(std::int16_t field) {
  static constexpr std::array<const char*, 10> names = {"Entity_No",  "Dis_No", "Yr",     "Trans_No",     "Line_No",
                                                        "Account_No", "Memos",  "Amount", "Amt_Currency", "Dis_Ptr"};
  // Numbers out of range go to InvalidFieldIndex before any indexing, so names is read only at
  // 0..9; field 1 maps to names[0].
  if (field < 1 || field > 10) return TableSupport::InvalidFieldIndex(field, "DISFieldName$");
  return names[static_cast<size_t>(field - 1)];
}

// The key is entity, year, transaction and line. Dis_No (field 2) is not part of it, so a line is
// found by its place in the transaction and not by its distribution number.
kv::SqlText DISKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t transNo, std::int16_t lineNo) {
  return DISFieldName(1) + " = " + Plain(entity) + " AND " + DISFieldName(3) + " = " + Plain(year) +
         " AND " + DISFieldName(4) + " = " + Plain(transNo) + " AND " + DISFieldName(5) + " = " +
         Plain(lineNo);
}

// Read and write opens share one recordset and close the same way.
void DISOpenRead() { QueryRunner::OpenTableRead(Table, state().rs); }
void DISCloseRead() { QueryRunner::CloseTableByName(Table, state().rs); }
void DISOpenWrite() { QueryRunner::OpenTableByName(Table, state().rs); }
void DISCloseWrite() { QueryRunner::CloseTableByName(Table, state().rs); }

bool DISSQLRead(DisLine& line) { return DISSQLReadwithYear(LedgerConnection::CurrentYear(), line); }

bool DISSQLReadwithYear(std::int16_t year, DisLine& line) {
  checkReadKey(line);
  checkLineNo(line.lineNo);
  auto& rs = state().rs;
  DISOpenRead();
  std::int32_t errorNumber = 0;
  // SELECT * so that readLineFields finds every column it takes.
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " +
                               DISKeyWhere(entity(), year, line.transNo, line.lineNo),
                           rs, errorNumber);
  bool found = false;
  try {
    // RequireRan raises for a query that did not run; the catch below closes the table before
    // passing the error on.
    TableSupport::RequireRan(rs, errorNumber);
    readLineFields(rs, line);
    found = rs->RecordCount() > 0;
  } catch (...) {
    DISCloseRead();
    throw;
  }
  // The warning comes only after the try, so a raised error never adds it.
  if (!found) lineNotFound(line.transNo, line.lineNo);
  checkReadKey(line);
  DISCloseRead();
  return found;
}

// Packs the transaction number above the low 16 bits and the line number into them: transNo 118,
// lineNo 2 gives 118 * 65536 + 2 = 7733250. Casting through uint32 and uint16 first stops a
// negative number from sign-extending into the other half, so each pair keeps a key of its own.
std::uint64_t LinesRead::key(std::int32_t transNo, std::int16_t lineNo) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(transNo)) << 16) |
         static_cast<std::uint16_t>(lineNo);
}

// emplace keeps the first line stored under a key; a later line with the same transaction and line
// number is dropped.
void LinesRead::Add(const DisLine& line) { lines_.emplace(key(line.transNo, line.lineNo), line); }

const DisLine* LinesRead::Find(std::int32_t transNo, std::int16_t lineNo) const {
  // This is tested before the line number is checked, so a set that was never read shows no box at
  // all.
  if (!read_) return nullptr;
  checkLineNo(lineNo);
  const auto at = lines_.find(key(transNo, lineNo));
  if (at != lines_.end()) return &at->second;
  lineNotFound(transNo, lineNo);
  return nullptr;
}

LinesRead DISReadJournalLines(std::int16_t year, std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth) {
  auto& rs = state().rs;
  // The table is opened once, as each read of a line opens it: a ledger without it fails here.
  DISOpenRead();
  // Columns are qualified with the alias d that FROM gives the table.
  const auto d = [](std::int16_t field) { return "d." + DISFieldName(field); };
  // Only the key columns and the ones readLineFields takes are selected. Dis_No is not among them,
  // so every line read here keeps disNo 0.
  const kv::SqlText sql = "SELECT " + d(4) + ", " + d(5) + ", " + d(6) + ", " + d(7) + ", " + d(8) + ", " + d(10) +
                          " FROM " + Table + " d WHERE " + d(1) + " = " + Plain(entity()) + " AND " + d(3) + " = " +
                          Plain(year) + " AND " + d(4) + " IN (" +
                          TransactionsTable::TRNJournalColumnSelect(2, year, journal, fromMonth, toMonth) + ")";
  LinesRead lines;
  try {
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
    TableSupport::RequireRan(rs, errorNumber);
    for (; !rs->Eof(); rs->MoveNext()) {
      DisLine line;
      line.transNo = SQLFieldLong(DISFieldName(4), rs);
      line.lineNo = static_cast<std::int16_t>(SQLFieldLong(DISFieldName(5), rs));
      readLineFields(rs, line);
      lines.Add(line);
    }
  } catch (...) {
    DISCloseRead();
    throw;
  }
  DISCloseRead();
  // SetRead runs only after the whole loop has succeeded; when something raises, the caller gets
  // the exception and never a half-filled set.
  lines.SetRead();
  return lines;
}

std::optional<std::vector<DisLine>> DISReadLinesOf(std::int16_t year, const std::vector<std::int32_t>& transNos) {
  std::vector<DisLine> read;
  // NumberLists splits the numbers into IN lists, one statement for each, and the lines of every
  // list are gathered into one vector.
  for (const kv::SqlText& list : TableSupport::NumberLists(transNos)) {
    const kv::SqlText sql = "SELECT * FROM " + std::string(Table) + " WHERE " + DISFieldName(1) + " = " +
                            Plain(entity()) + " AND " + DISFieldName(3) + " = " + Plain(year) + " AND " +
                            DISFieldName(4) + " IN " + list;
    // A local recordset, so this read leaves the module recordset and its open state alone.
    QueryRunner::RecordsetVar rs;
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(sql, rs, errorNumber);
    // A failed statement also drops the lines of earlier lists, so the answer is all the lines or
    // nothing.
    if (!TableSupport::StatementRan(rs)) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext()) {
      DisLine line;
      line.transNo = SQLFieldLong(DISFieldName(4), rs);
      line.lineNo = static_cast<std::int16_t>(SQLFieldLong(DISFieldName(5), rs));
      // Unlike DISSQLRead, this also reads the distribution number, so each line carries its
      // Dis_No next to its Dis_Ptr.
      line.disNo = SQLFieldLong(DISFieldName(2), rs);
      readLineFields(rs, line);
      read.push_back(std::move(line));
    }
  }
  return read;
}

TableSupport::Presence DISRecPresence(std::int16_t year, std::int32_t disNo, std::int32_t transNo, std::int16_t lineNo) {
  // Selects one column of the keyed row, and RecordPresence sorts the outcome into Present, Absent
  // or Unknown; disNo only labels the error text.
  return TableSupport::RecordPresence(
      Table, state().rs,
      "SELECT " + DISFieldName(4) + " FROM " + Table + " WHERE " + DISKeyWhere(entity(), year, transNo, lineNo),
      lineError("SQL Record Exist Error", disNo));
}

bool DISRecExist(std::int16_t year, std::int32_t disNo, std::int32_t transNo, std::int16_t lineNo) {
  return DISRecPresence(year, disNo, transNo, lineNo) != TableSupport::Presence::Absent;
}

bool DISSQLWrite(const DisLine& line) { return DISSQLWritewithYear(LedgerConnection::CurrentYear(), line); }

namespace {

// Each finding is shown; the write goes on.
void checkWrite(std::int16_t year, const DisLine& line) {
  if (year < 1)
    kv::MsgBox("Invalid ITrnYear=" + Str(year) + " in DISSQLWritewithYear for Dis#" + Str(line.disNo));
  if (line.transNo == 0) kv::MsgBox("Error: DISSQLWrite with LDisTransNo = 0");
  if (line.lineNo == 0) kv::MsgBox("Error: DISSQLWrite with IDisLineNo = 0");
  if (line.lineNo > MaxLines) kv::MsgBox("Error: DISSQLWrite with IDisLineNo >" + Str(MaxLines));
  const std::string memo = kv::Trim(line.memo);
  // A memo is reported only when the distribution number is positive. Memo lines carry negative
  // numbers, and a zero number with a memo passes silently.
  if (!memo.empty() && line.disNo > 0) kv::MsgBox("Error: DISSQLWrite with Dis with a memo:" + memo);
}

std::string columnList() {
  std::string columns;
  // Fields 1 to 10 in number order, the order in which valuesOf and DISSQLWriteLines supply their
  // values.
  for (std::int16_t f = 1; f <= 10; ++f) columns.append(f > 1 ? "," : "").append(DISFieldName(f));
  return columns;
}

// Amounts are held in whole cents and stored in currency units, so 12345 is written as 123.45;
// Amt_Currency is always "$".
kv::SqlText valuesOf(std::int16_t year, const DisLine& line) {
  return "(" + SQLIntLiteral(entity()) + ", " + SQLLongLiteral(line.disNo) + ", " + SQLIntLiteral(year) + ", " +
         SQLLongLiteral(line.transNo) + ", " + SQLIntLiteral(line.lineNo) + ", " + SQLLongLiteral(line.account) +
         ", " + SQLQuote(kv::Trim(line.memo)) + ", " + SQLDoubleLiteral(line.amount / 100.0) + ", " + SQLQuote("$") +
         ", " + SQLLongLiteral(line.next) + ")";
}

}  // namespace

bool DISSQLWritewithYear(std::int16_t year, const DisLine& line) {
  checkWrite(year, line);
  // When presence is unknown, nothing is written and the answer is false.
  switch (DISRecPresence(year, line.disNo, line.transNo, line.lineNo)) {
    case TableSupport::Presence::Present: return DISSQLUpdate(year, line);
    case TableSupport::Presence::Absent: return DISSQLInsert(year, line);
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

bool DISSQLInsert(std::int16_t year, const DisLine& line) {
  return TableSupport::RunWrite(Table, state().rs,
                               "INSERT INTO " + std::string(Table) + "(" + columnList() + ")" + " VALUES " +
                                   valuesOf(year, line),
                               TableSupport::WriteKind::Insert, lineError("SQL Add Error", line.disNo));
}

bool DISSQLWriteLines(std::int16_t year, const std::vector<DisLine>& lines) {
  // An empty list succeeds without running a statement.
  if (lines.empty()) return true;
  std::vector<kv::FieldValue> values;
  // Ten values per line, in column order.
  values.reserve(10 * lines.size());
  for (const DisLine& line : lines) {
    checkWrite(year, line);
    values.insert(values.end(), {kv::FieldValue(entity()), kv::FieldValue(line.disNo), kv::FieldValue(year),
                                 kv::FieldValue(line.transNo), kv::FieldValue(line.lineNo),
                                 kv::FieldValue(line.account), kv::FieldValue(kv::Trim(line.memo)),
                                 kv::FieldValue(line.amount / 100.0), kv::FieldValue("$"), kv::FieldValue(line.next)});
  }
  // The row takes the place of one with its key: REPLACE says so on both engines.
  static TableSupport::ReboundStatement replace;
  // The static ReboundStatement receives the row count, the values of this call and a builder for
  // the literal statement text.
  const kv::SqlText sql = replace.with(lines.size(), std::move(values), [&] {
    kv::SqlText rows;
    for (std::size_t i = 0; i < lines.size(); ++i) rows += (i > 0 ? ", " : "") + valuesOf(year, lines[i]);
    return "REPLACE INTO " + std::string(Table) + "(" + columnList() + ")" + " VALUES " + rows;
  });
  // A failure is reported under the first line's distribution number.
  return TableSupport::RunWrite(Table, state().rs, sql, TableSupport::WriteKind::Insert,
                               lineError("SQL Add Error", lines.front().disNo));
}

bool DISSQLUpdate(std::int16_t year, const DisLine& line) {
  using TableSupport::AssignNumber;
  // Every column is set, the key columns included, to the values an INSERT would write.
  const kv::SqlText sets =
      AssignNumber(DISFieldName(1), std::int64_t{entity()}) + ", " + AssignNumber(DISFieldName(2), std::int64_t{line.disNo}) +
      ", " + AssignNumber(DISFieldName(3), std::int64_t{year}) + ", " +
      AssignNumber(DISFieldName(4), std::int64_t{line.transNo}) + ", " +
      AssignNumber(DISFieldName(5), std::int64_t{line.lineNo}) + ", " +
      AssignNumber(DISFieldName(6), std::int64_t{line.account}) + ", " + SQLAssign(DISFieldName(7), kv::Trim(line.memo)) +
      ", " + AssignNumber(DISFieldName(8), line.amount / 100.0) + ", " + SQLAssign(DISFieldName(9), "$") + ", " +
      AssignNumber(DISFieldName(10), std::int64_t{line.next});
  return TableSupport::RunWrite(Table, state().rs,
                               "UPDATE " + std::string(Table) + " SET " + sets + " WHERE " +
                                   DISKeyWhere(entity(), year, line.transNo, line.lineNo),
                               TableSupport::WriteKind::Update, lineError("SQL Update Error", line.disNo));
}

std::int32_t DISCountForAct(std::int32_t account) {
  auto& rs = state().rs;
  DISOpenRead();
  std::int32_t errorNumber = 0;
  // There is no year filter, so lines of every year are counted. Only Dis_No is selected, since
  // only the number of rows is used.
  QueryRunner::SQLOpenQuery("SELECT " + DISFieldName(2) + " FROM " + Table + " WHERE " + DISFieldName(1) + " = " +
                               Plain(entity()) + " AND " + DISFieldName(6) + " = " + Plain(account),
                           rs, errorNumber);
  long count = 0;
  // When the statement did not run, the count stays 0.
  if (TableSupport::StatementRan(rs)) {
    const ErrorText error{"SQL DIS Count for Act Error",
                          {"for DIS for Entity No:" + Str(entity()), "for Account No:" + Str(account)}};
    // RecordCount runs as a named step, and its error is asked through ErrorAsk, naming the entity
    // and the account.
    kv::RunStep("count", [&] { count = rs->RecordCount(); },
                TableSupport::ErrorAsk(error));
  }
  DISCloseRead();
  return static_cast<std::int32_t>(count);
}

// Replacing the whole State drops the recordset and clears the suppress flag.
void reset() { state() = State{}; }

}  // namespace DistributionsTable
