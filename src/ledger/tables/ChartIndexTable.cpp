/*
 * Keeps the chart index table. Each row holds one position of the entity's index. Position 0 is a
 * count row whose Account_Code holds the number of entries, and positions 1..n hold each entry's
 * code, type, tax code, section and Group_No. GRPIDXReadAll loads the whole index into
 * ChartArrays. Other functions read, write or range-update single positions, and positionOf finds
 * an account's position, retrying after lock errors. Insert, remove and move are handed to
 * OrderedIndex through tableFor. GRPIDXRowsHold first locks the index through its count row, then
 * checks that the rows a caller relied on are unchanged.
 */
#include "ledger/tables/ChartIndexTable.h"

#include <algorithm>
#include <memory>

#include "base/MessageBoxes.h"
#include "desktop/EventWaits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/OrderedIndex.h"
#include "ledger/QueryRunner.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace ChartIndexTable {
namespace {

using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::Str;

// Module state in one place, so that reset() can restore the recordset, the arrays and the alerts
// flag in one assignment.
struct State {
  QueryRunner::RecordsetVar rs;
  ChartArrays arrays;
  bool alertsOff = false;
};

State& state() {
  static State s;
  return s;
}

QueryRunner::RecordsetVar& rs() { return state().rs; }
std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }
std::string F(std::int16_t field) { return GRPIDXFieldName(field); }

// Statements and errors reach the SQL log only when that log is enabled on the connection.
void trace(std::int16_t lockType, const std::string& text) {
  if (LedgerConnection::SQLLogEnabled()) QueryRunner::SQLLog(lockType, text);
}

void query(const kv::SqlText& sql) {
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, rs(), error);
}

// The text ends in " WHERE ", so every caller appends a condition.
kv::SqlText from() { return "SELECT * " + std::string(" FROM ") + Table + " WHERE "; }
kv::SqlText keyOf(std::int32_t position) { return GRPIDXKeyWhere(entity(), position); }
std::string recordLine(std::int32_t position) { return "for GRPIDX:" + Str(position); }

// Field values are converted through double with CInt or CLng, into 16-bit or 32-bit results.
std::int16_t to16(const kv::FieldValue& v) { return kv::CInt(v.toDouble()); }
std::int32_t to32(const kv::FieldValue& v) { return kv::CLng(v.toDouble()); }

// One statement between the write-open and the write-close; true when it reached the database
// (an UPDATE of one row also matched it, else the table error box).
bool runWrite(const kv::SqlText& sql, TableSupport::WriteKind kind, const std::string& phrase, std::int32_t position) {
  return TableSupport::RunWrite(Table, rs(), sql, kind, {phrase, {recordLine(position)}});
}

// Written as a single-row UPDATE, so a position with no row counts as a failed write.
bool setOne(std::int32_t position, const std::string& column, std::int16_t value, const std::string& phrase) {
  return runWrite("UPDATE " + std::string(Table) + " SET " + SqlValues::SQLAssign(column, kv::GeneralNumber(value)) +
                      " WHERE " + keyOf(position),
                  TableSupport::WriteKind::Update, phrase, position);
}

// A range of no rows (first above last, or past the end) is no failure.
bool setRange(std::int32_t first, std::int32_t last, const std::string& column, std::int16_t value,
              const std::string& phrase) {
  // A bulk write on Index_No first..last. The first position names the record in any error text.
  return runWrite("UPDATE " + std::string(Table) + " SET " + SqlValues::SQLAssign(column, kv::GeneralNumber(value)) +
                      " WHERE " + F(1) + " = " + Plain(entity()) + " AND " + F(2) + " >= " + Plain(first) + " AND " +
                      F(2) + " <= " + Plain(last),
                  TableSupport::WriteKind::Bulk, phrase, first);
}

// Only ever grows a vector; elements beyond the current count keep what an earlier read left
// there.
template <class T>
void growTo(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size, T{});
}

// Keeps the five arrays the same length, which countOf and rowsOf depend on when they index them
// by one size.
void growAll(ChartArrays& a, size_t size) {
  growTo(a.codes, size);
  growTo(a.sections, size);
  growTo(a.groups, size);
  growTo(a.taxCodes, size);
  growTo(a.types, size);
}

// Finds an account's entry row using the same Group_Type >= 4 filter that positionOf and
// GRPIDXReadActTax use.
kv::SqlText entryOf(std::int32_t account) {
  return from() + F(1) + " = " + Plain(entity()) + " AND " + F(7) + " = " + Plain(account) + " AND " + F(5) + " >= " +
         Plain(4);
}

// The position of the account's entry; nullopt when it could not be read (see GRPIDXIndexOfAccount).
std::optional<std::int32_t> positionOf(std::int32_t account, bool insideRenumbering);

// The chart index as the renumbering frame sees it, the new row's values bound in.
OrderedIndex::IndexTable tableFor(std::int32_t code, std::int16_t type, std::int16_t taxCode, std::int16_t section,
                                 std::int32_t account) {
  // Describes this table to OrderedIndex. indexOf calls positionOf with insideRenumbering set, so
  // a look-up blocked by locks throws instead of answering 0.
  return OrderedIndex::IndexTable{
      .table = Table,
      .tag = "GRPIDX",
      .countColumn = F(3),
      .lockColumn = F(3),
      .indexWords = "COA index",
      .movedText = MovedText,
      .reselectText = ReselectText,
      .moveUpdatesAfterDelete = false,
      .insertFirstStatement = entryOf,
      .entryStatement = entryOf,
      .indexOf = [](std::int32_t a) { return positionOf(a, true); },
      .fillNewRow =
          [=](kv::Recordset& r, std::int32_t position) {
            // All seven columns are set in field order from the values bound into the lambda. The
            // returned text is those values run together in the same order.
            r.Fields(F(1)) = kv::FieldValue(static_cast<int>(entity()));
            r.Fields(F(2)) = kv::FieldValue(static_cast<long long>(position));
            r.Fields(F(3)) = kv::FieldValue(static_cast<long long>(code));
            r.Fields(F(4)) = kv::FieldValue(static_cast<int>(taxCode));
            r.Fields(F(5)) = kv::FieldValue(static_cast<int>(type));
            r.Fields(F(6)) = kv::FieldValue(static_cast<int>(section));
            r.Fields(F(7)) = kv::FieldValue(static_cast<long long>(account));
            return Str(entity()) + Str(position) + Str(code) + Str(taxCode) + Str(type) + Str(section) + Str(account);
          },
  };
}

}  // namespace

ChartArrays& COAIndexArrays() { return state().arrays; }
bool& GRPIDXAlertsOff() { return state().alertsOff; }

// An index outside 1..7 shows a message box and gives back an empty name.
std::string GRPIDXFieldName(std::int16_t field) {
  static const char* const names[] = {"Entity_No", "Index_No", "Account_Code", "Tax_Code",
                                      "Group_Type", "Pass",     "Group_No"};
  if (field < 1 || field > 7) {
    kv::MsgBox("Invalid Index" + Str(field) + " for GRPIDXFieldName$()");
    return {};
  }
  return names[field - 1];
}

kv::SqlText GRPIDXKeyWhere(std::int16_t e, std::int32_t position) {
  return F(1) + " = " + Plain(e) + " AND " + F(2) + " = " + Plain(position);
}

void GRPIDXOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void GRPIDXCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void GRPIDXOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void GRPIDXClose() { QueryRunner::CloseTableByName(Table, rs()); }

void GRPIDXReadAll(ChartArrays& a) {
  using SqlValues::SQLFieldLong;
  // Counted across restarts, so ReadAgainAfterPause sees every retry of this call and not just
  // those of one pass.
  int retries = 0;
  // The current row into element k of the arrays; its position.
  const auto takeRow = [&a](std::size_t k) {
    auto& r = rs();
    std::int32_t index = 0;
    // The fast path takes the six columns by their place in the SELECT: 0 Account_Code, 1
    // Group_Type, 2 Tax_Code, 3 Pass, 4 Group_No, 5 Index_No. When TakeRowByPlace returns false,
    // the columns are read again by name.
    if (!SqlValues::TakeRowByPlace(r, 6, [&](const std::vector<kv::FieldValue>& row) {
          const auto small = [&](std::size_t c) { return kv::CInt(static_cast<double>(SqlValues::LongOfValue(row[c]))); };
          const std::int32_t code = SqlValues::LongOfValue(row[0]), group = SqlValues::LongOfValue(row[4]);
          const std::int16_t type = small(1), taxCode = small(2), section = small(3);
          index = SqlValues::LongOfValue(row[5]);
          a.codes[k] = code, a.types[k] = type, a.taxCodes[k] = taxCode, a.sections[k] = section, a.groups[k] = group;
        })) {
      a.codes[k] = SQLFieldLong(F(3), r);
      a.types[k] = kv::CInt(static_cast<double>(SQLFieldLong(F(5), r)));
      a.taxCodes[k] = kv::CInt(static_cast<double>(SQLFieldLong(F(4), r)));
      a.sections[k] = kv::CInt(static_cast<double>(SQLFieldLong(F(6), r)));
      a.groups[k] = SQLFieldLong(F(7), r);
      index = SQLFieldLong(F(2), r);
    }
    return index;
  };
  for (;;) {  // restart: the whole index again from its count row
    // Element 0 must exist before takeRow(0) or the zeroing below writes to it.
    growAll(a, 1);
    GRPIDXOpenRead();
    // The count row (position 0) and the entries in one statement, so in one consistent read: a
    // change another user commits meanwhile is in it whole or not at all. The columns are named in
    // this order: each row's values are taken by their place.
    query("SELECT " + F(3) + ", " + F(5) + ", " + F(4) + ", " + F(6) + ", " + F(7) + ", " + F(2) + " FROM " + Table +
          " WHERE " + F(1) + " = " + Plain(entity()) + " ORDER BY " + F(2));
    const long rows = TableSupport::RowCount(rs());
    // Element 0 is the count row; all zeros without one.
    bool counted = false;
    if (rows > 0) {
      rs()->MoveFirst();
      // The first row counts as the count row only when its Index_No is 0; otherwise element 0 is
      // zeroed.
      counted = takeRow(0) == 0;
    }
    if (!counted) {
      a.codes[0] = a.groups[0] = 0;
      a.types[0] = a.taxCodes[0] = a.sections[0] = 0;
    }
    const std::int32_t n = a.codes[0];
    // The arrays take the rows that are there: a count that says more (or less than none) must
    // not size them.
    const std::int64_t wanted = std::clamp<std::int64_t>(n, 0, std::max<long>(rows - 1, 0));
    growAll(a, static_cast<size_t>(wanted) + 1);
    // A count below 1, or no rows at all, leaves nothing to walk; element 0 is already set.
    if (n < 1 || rows == 0) {
      GRPIDXCloseRead();
      return;
    }
    bool restart = false;
    auto& r = rs();
    r->MoveFirst();
    // Walks rows 0..n in order, and each row's Index_No must equal its place i.
    for (std::int32_t i = 0; i <= n; ++i) {
      const auto k = static_cast<size_t>(i);
      const std::int32_t index = takeRow(k);
      // A mismatch first asks ReadAgainAfterPause whether to reread the whole index. Otherwise an
      // alert is shown and the row is kept as taken.
      if (index != i) {
        const std::string text = "COA Idx out of order at " + Str(i) + " for Code:" + Str(a.codes[k]) + CrLf +
                                 "for Rec#:" + Str(a.groups[k]);
        if (OrderedIndex::ReadAgainAfterPause(retries)) {
          restart = true;
          break;
        }
        MessageBoxes::AlertContinueMessages(text, state().alertsOff);
      }
      if (i < n) {
        r->MoveNext();
        // Fewer rows than the count row claims: reread if allowed, otherwise report it and stop
        // with the arrays as filled so far.
        if (r->Eof()) {
          if (OrderedIndex::ReadAgainAfterPause(retries)) {
            restart = true;
            break;
          }
          kv::MsgBox("EOF before # of igrp records");
          GRPIDXCloseRead();
          return;
        }
      }
    }
    GRPIDXCloseRead();
    if (!restart) return;
  }
}

// When the position has no row, every output is set to zero.
void GRPIDXSQLRead(std::int32_t position, std::int32_t& code, std::int16_t& type, std::int16_t& taxCode,
                   std::int16_t& section, std::int32_t& group) {
  using SqlValues::SQLFieldNumber;
  GRPIDXOpenRead();
  const auto ask = TableSupport::ErrorAsk({"SQL Read Error", {recordLine(position)}});
  const bool ran = kv::RunSteps(
      {
          {"query", [&] { query(from() + keyOf(position)); }},
          {"read",
           [&] {
             if (TableSupport::RowCount(rs()) == 0) {
               code = group = 0;
               type = taxCode = section = 0;
               return;
             }
             code = to32(SQLFieldNumber(F(3), rs()));
             type = to16(SQLFieldNumber(F(5), rs()));
             taxCode = to16(SQLFieldNumber(F(4), rs()));
             section = to16(SQLFieldNumber(F(6), rs()));
             group = to32(SQLFieldNumber(F(7), rs()));
           }},
      },
      ask);
  (void)ran;
  GRPIDXCloseRead();
}

TableSupport::Presence GRPIDXRecPresence(std::int32_t position) {
  return TableSupport::RecordPresence(Table, rs(), "SELECT " + F(2) + " FROM " + Table + " WHERE " + keyOf(position),
                                     {"SQL Record Exist Error", {recordLine(position)}});
}

// -1 for Present and also for Unknown; only a definite Absent gives 0.
std::int16_t GRPIDXRecExist(std::int32_t position) {
  return GRPIDXRecPresence(position) != TableSupport::Presence::Absent ? -1 : 0;
}

bool GRPIDXSQLWrite(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                    std::int16_t section, std::int32_t group) {
  // The changed flag is set first, whatever the outcome of the write.
  QueryRunner::DataChangedFlag() = 1;
  // Present becomes an UPDATE and Absent an INSERT; Unknown writes nothing and returns false.
  switch (GRPIDXRecPresence(position)) {
    case TableSupport::Presence::Present: return GRPIDXSQLUpdate(position, code, type, taxCode, section, group);
    case TableSupport::Presence::Absent: return GRPIDXSQLInsert(position, code, type, taxCode, section, group);
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

bool GRPIDXSQLInsert(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                     std::int16_t section, std::int32_t group) {
  using namespace SqlValues;
  std::string columns;
  // The column list is built in field order 1..7, and the VALUES below follow that order: entity,
  // position, code, tax code, type, section, group.
  for (std::int16_t f = 1; f <= 7; ++f) columns.append(f > 1 ? "," : "").append(F(f));
  return runWrite("INSERT INTO " + std::string(Table) + " (" + columns + ")" + " VALUES (" + SQLIntLiteral(entity()) +
                      ", " + SQLLongLiteral(position) + ", " + SQLLongLiteral(code) + ", " + SQLIntLiteral(taxCode) +
                      ", " + SQLIntLiteral(type) + ", " + SQLIntLiteral(section) + ", " + SQLLongLiteral(group) + ")",
                  TableSupport::WriteKind::Insert, "SQL Add Error", position);
}

bool GRPIDXSQLUpdate(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                     std::int16_t section, std::int32_t group) {
  using SqlValues::SQLAssign;
  using kv::GeneralNumber;
  // Rewrites all seven columns, including the key columns with their own values, on the row keyed
  // by entity and position.
  return runWrite("UPDATE " + std::string(Table) + " SET " + SQLAssign(F(1), GeneralNumber(entity())) + ", " +
                      SQLAssign(F(2), GeneralNumber(std::int64_t{position})) + ", " +
                      SQLAssign(F(3), GeneralNumber(std::int64_t{code})) + ", " +
                      SQLAssign(F(4), GeneralNumber(taxCode)) + ", " + SQLAssign(F(5), GeneralNumber(type)) + ", " +
                      SQLAssign(F(6), GeneralNumber(section)) + ", " +
                      SQLAssign(F(7), GeneralNumber(std::int64_t{group})) + " WHERE " + keyOf(position),
                  TableSupport::WriteKind::Update, "SQL Update Error", position);
}

bool GRPIDXUpdateTaxCode(std::int32_t position, std::int16_t taxCode) {
  return setOne(position, F(4), taxCode, "SQL Update TaxCode Error");
}

bool GRPIDXUpdateSection(std::int32_t position, std::int16_t section) {
  return setOne(position, F(6), section, "SQL Update Section Error");
}

bool GRPIDXUpdateRangeTaxCode(std::int32_t first, std::int32_t last, std::int16_t taxCode) {
  return setRange(first, last, F(4), taxCode, "SQL Update Range for TaxCode Error");
}

bool GRPIDXUpdateRangeSection(std::int32_t first, std::int32_t last, std::int16_t section) {
  return setRange(first, last, F(6), section, "SQL Update Range for Section Error");
}

// The count is the code column of position 0, which is 0 when there is no count row.
std::int32_t GRPIDXReadCount() {
  std::int32_t code = 0, group = 0;
  std::int16_t type = 0, taxCode = 0, section = 0;
  GRPIDXSQLRead(0, code, type, taxCode, section, group);
  return code;
}

// -1 when the stored count differs from the count given, e.g. one taken earlier from the arrays.
std::int16_t IsCOAIdxCountChanged(std::int32_t count) { return GRPIDXReadCount() != count ? -1 : 0; }

void GRPIDXReadActTax(std::int32_t account, std::int16_t& taxCode) {
  GRPIDXOpenRead();
  // Information only, read without a row lock: a posting that reads it before its balances must
  // hold no chart row that a user who holds the account index comes for (the whole chart index).
  if (rs()) rs()->LockType = 1;
  const auto ask = TableSupport::ErrorAsk({"SQL Read Act Tax Error", {"for Act#:" + Str(account)}});
  kv::RunSteps(
      {
          {"query",
           [&] {
             query(from() + F(7) + " = " + Plain(account) + " AND " + F(5) + " >= " + Plain(4) + " AND " + F(1) +
                   " = " + Plain(entity()));
           }},
          {"read",
           [&] {
             // An account with no entry row reads as tax code 0.
             taxCode = TableSupport::RowCount(rs()) == 0 ? std::int16_t{0}
                                                       : to16(SqlValues::SQLFieldNumber(F(4), rs()));
           }},
      },
      ask);
  GRPIDXCloseRead();
}

// A position that could not be read is reported as 0, the same answer as "no entry".
std::int32_t GRPIDXIndexOfAccount(std::int32_t account) { return positionOf(account, false).value_or(0); }

namespace {

// answer stays nullopt unless the read step runs on an open statement.
std::optional<std::int32_t> positionOf(std::int32_t account, bool insideRenumbering) {
  std::optional<std::int32_t> answer;
  int retries = 0;
  const kv::SqlText statement = "SELECT " + F(2) + " FROM " + Table + " WHERE " + F(1) + " = " + Plain(entity()) +
                                " AND " + F(7) + " = " + Plain(account) + " AND " + F(5) + " >= " + Plain(4);
  // Each try opens a new Recordset with the lock type that GRPIDXOpenRead set.
  for (;;) {  // a new try after a lock error
    GRPIDXOpenRead();
    const int lockType = rs() ? rs()->LockType : 0;
    bool retry = false;
    const auto ask = [&](const kv::RuntimeError& e, std::string_view) {
      trace(static_cast<std::int16_t>(lockType), "Error: " + Str(e.number()) + " " + e.description());
      // Only these two lock errors lead to another try. Any other error goes to the table error
      // box.
      if (e.number() == kv::err::DbLocked || e.number() == kv::err::DbBusyAlt) {
        retry = true;
        return kv::StepChoice::Abort;
      }
      return TableSupport::TableErrorBox({"SQL Record Exist Error", {"for GRPIDX:" + Str(account)}}, e);
    };
    kv::RunSteps(
        {
            {"open",
             [&] {
               rs() = std::make_unique<kv::Recordset>();
               rs()->ActiveConnection = LedgerConnection::SQLConnection();
               rs()->CursorLocation = 2;
               rs()->CursorType = 1;
               rs()->LockType = lockType;
               const kv::SqlText text = QueryRunner::SQLEndSemicolon(statement);
               trace(static_cast<std::int16_t>(lockType), statement.rendered());
               rs()->Open(text);
             }},
            {"read",
             [&] {
               // A statement that did not open has no rows to count: the position stays unknown.
               if (rs()->isOpen()) answer = rs()->RecordCount() > 0 ? SqlValues::SQLFieldLong(F(2), rs()) : 0;
             }},
        },
        ask);
    if (!retry) break;
    ++retries;
    // A transaction the engine has ended cannot be waited for: only its owner can start again.
    const auto& connection = LedgerConnection::SQLConnection();
    // Gives up on the fourth lock error (retries = 4), or as soon as the connection reports a lost
    // transaction.
    if (retries > 3 || (connection && connection->transactionLost())) {
      trace(0, "Abort, assume IndexNo = 0 for query " + statement.rendered());
      GRPIDXCloseRead();
      // Inside a renumbering a position that could not be read is a busy index, never "no entry".
      if (insideRenumbering) throw kv::dberr::Locked();
      return 0;
    }
    trace(0, Str(retries) + " Retry Insert " + Table + Str(entity()) + Str(account));
    // The pause is given the retry count, so each wait is asked for with a higher number.
    EventWaits::Pause(retries);
  }
  GRPIDXCloseRead();
  return answer;
}

}  // namespace

namespace {

// The stored count clamped to the last array index: a count of 10 with 6 elements gives 5, and
// empty arrays give 0.
std::int32_t countOf(const ChartArrays& a) {
  return a.codes.empty() ? 0 : std::clamp<std::int32_t>(a.codes[0], 0, static_cast<std::int32_t>(a.types.size()) - 1);
}

// Captures the arrays by reference, so the function must not outlive them.
std::function<OrderedIndex::ReliedRow(std::int32_t)> rowsOf(const ChartArrays& a) {
  return [&a](std::int32_t p) {
    return OrderedIndex::ReliedRow{p, a.groups[static_cast<size_t>(p)], a.types[static_cast<size_t>(p)]};
  };
}

}  // namespace

// Collects positions max(first, 1)..last. Past the count it adds one empty row and stops: with n =
// 5, first = 4 and last = 8, the result is rows 4 and 5 plus {6, 0, 0}.
OrderedIndex::ReliedRows ChartRows(const ChartArrays& a, std::int32_t first, std::int32_t last) {
  const std::int32_t n = countOf(a);
  OrderedIndex::ReliedRows rows;
  for (std::int32_t p = std::max(first, 1); p <= last; ++p) {
    rows.push_back(p <= n ? rowsOf(a)(p) : OrderedIndex::ReliedRow{p, 0, 0});
    if (p > n) break;
  }
  return rows;
}

// OrderedIndex is given position + 1, not the position itself.
OrderedIndex::ReliedRows ChartNeighboursOfInsert(const ChartArrays& a, std::int32_t position) {
  return OrderedIndex::NeighboursOfInsert(countOf(a), rowsOf(a), position + 1);
}

OrderedIndex::ReliedRows ChartNeighboursOfMove(const ChartArrays& a, std::int32_t from, std::int32_t to) {
  return OrderedIndex::NeighboursOfMove(countOf(a), rowsOf(a), from, to);
}

bool GRPIDXLockIndex() {
  // Only whether the statement ran is reported; the row read is not looked at.
  GRPIDXOpenRead();  // pessimistic: read for update inside the transaction
  query(from() + keyOf(0));
  const bool ran = TableSupport::StatementRan(rs());
  GRPIDXCloseRead();
  return ran;
}

// Returns nullopt when the lock or the read fails, true when nothing is relied on or every relied
// row matches, and false (with a message unless quiet) when a row differs.
std::optional<bool> GRPIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet) {
  // No other user renumbers the chart index until the caller's transaction ends, so the rows
  // read below stay as read.
  if (!GRPIDXLockIndex()) return std::nullopt;
  if (relied.empty()) return true;
  const auto [first, last] = OrderedIndex::ReliedSpan(relied);
  // One read of the rows from the first position relied on to the last.
  OrderedIndex::ReliedRows stored;
  bool read = false;
  GRPIDXOpenRead();
  const auto ask = TableSupport::ErrorAsk({"SQL Read Error", {recordLine(first)}});
  const auto queried = kv::RunStep(
      "query",
      [&] {
        query("SELECT " + F(2) + ", " + F(5) + ", " + F(7) + " FROM " + Table + " WHERE " + F(1) + " = " +
              Plain(entity()) + " AND " + F(2) + " >= " + Plain(first) + " AND " + F(2) + " <= " + Plain(last) +
              " ORDER BY " + F(2));
      },
      ask);
  if (queried != kv::StepOutcome::Aborted && TableSupport::StatementRan(rs())) {
    read = kv::RunStep(
               "read",
               [&] {
                 for (auto& r = rs(); !r->Eof(); r->MoveNext())
                   stored.push_back({SqlValues::SQLFieldLong(F(2), r), SqlValues::SQLFieldLong(F(7), r),
                                     to16(SqlValues::SQLFieldNumber(F(5), r))});
               },
               ask) == kv::StepOutcome::Done;
  }
  GRPIDXCloseRead();
  // A read step that did not finish gives no answer rather than a mismatch.
  if (!read) return std::nullopt;
  if (OrderedIndex::RowsMatch(relied, stored)) return true;
  trace(0, std::string(MovedText) + " " + Table + Str(first));
  if (!quiet) kv::MsgBox(std::string(MovedText) + CrLf + ReselectText);
  return false;
}

bool GRPIDXInsertAt(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                    std::int16_t section, std::int32_t account) {
  // A position below 1 is refused after a one-step pause.
  if (position < 1) {
    EventWaits::Pause(1);
    return false;
  }
  return InsertAccountInChartIndex(position, code, type, taxCode, section, account, 1);
}

bool GRPIDXDeleteCode(std::int32_t account) {
  const std::optional<std::int32_t> at = positionOf(account, false);
  // No entry (position 0) returns true because the account is already absent; an unreadable
  // position returns false.
  if (!at || *at < 1) {
    EventWaits::Pause(1);
    return at.has_value();  // no entry is the outcome asked for; unread is not
  }
  return RemoveAccountFromChartIndex(account, -1);
}

bool GRPIDXMoveEntry(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t code, std::int16_t type,
                     std::int16_t taxCode, std::int16_t section, std::int32_t account, std::int16_t& moved) {
  // The new position comes before the old one in the call to MoveAccountInChartIndex.
  return MoveAccountInChartIndex(newPosition, code, type, taxCode, section, account, oldPosition, moved);
}

bool InsertAccountInChartIndex(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                               std::int16_t section, std::int32_t account, std::int16_t step) {
  return OrderedIndex::InsertEntry(tableFor(code, type, taxCode, section, account), position, account, step);
}

bool RemoveAccountFromChartIndex(std::int32_t account, std::int16_t step) {
  // Only the account matters for a removal, so the new-row values are zeros.
  return OrderedIndex::RemoveEntry(tableFor(0, 0, 0, 0, account), account, step);
}

bool MoveAccountInChartIndex(std::int32_t newPosition, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                             std::int16_t section, std::int32_t account, std::int32_t oldPosition,
                             std::int16_t& moved) {
  return OrderedIndex::MoveEntry(tableFor(code, type, taxCode, section, account), newPosition, account, oldPosition, moved);
}

// Replaces the recordset, the arrays and the alerts flag with fresh defaults.
void reset() { state() = State{}; }

}  // namespace ChartIndexTable
