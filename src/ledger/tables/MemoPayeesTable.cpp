/*
 * Reads, writes and numbers rows of the MemoPayees table for the current entity, building each SQL
 * statement from the four column names and running it on the one module recordset through
 * QueryRunner and TableSupport. Every row is found by MemoPayeeKeyWhere on entity, year and
 * number, and the entity always comes from LedgerConnection. NextMemoPayeeNo reserves a number as
 * a key-only row and notes it in the shared state. The next successful MemoPayeeSQLWrite of that
 * number stores the name as an insert would, then forgets the reservation. GetMemoPayeeName turns
 * a signed payee number into a name, falling back to DefaultName.
 */
#include "ledger/tables/MemoPayeesTable.h"

#include <array>
#include <cstdlib>
#include <set>
#include <tuple>

#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"

namespace MemoPayeesTable {
namespace {

using TableSupport::ErrorText;
using TableSupport::Plain;
using TableSupport::Str;
using namespace SqlValues;

constexpr const char* Table = "MemoPayees";

// One instance, shared by every function here. The recordset is reused by each open and close, so
// calls must not interleave.
struct State {
  QueryRunner::RecordsetVar rs;
  // Numbers this program reserved (entity, year, number) whose row holds only its key.
  std::set<std::tuple<std::int16_t, std::int16_t, std::int32_t>> unwritten;
};

// Function-local static, so it is built on first use. reset replaces its contents.
State& state() {
  static State s;
  return s;
}

QueryRunner::RecordsetVar& MemoPayeeRecordset() { return state().rs; }

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }

// The title plus one detail line naming the number. The update, insert and presence errors all use
// it.
ErrorText payeeError(const char* title, std::int32_t number) { return {title, {"for memo payee:" + Str(number)}}; }

// The name as its column holds it: at most 255 characters, as the register's cells are cut, so a
// long payee text from a statement never reaches the database as an error.
std::string fitted(const std::string& name) { return kv::FirstChars(name, 255); }

// The row's UPDATE: the name as given (NULL when empty), or for a new memo payee as the insert
// stores it (trimmed, '' when empty).
bool updateRow(std::int32_t number, const std::string& fullName, std::int16_t year, bool asNew) {
  using TableSupport::AssignNumber;
  const std::string name = fitted(fullName);
  const std::string column = MemoPayeeFieldName(4);
  const kv::SqlText nameItem = asNew ? column + "=" + SQLQuote(kv::Trim(name)) : SQLAssign(column, name);
  // The SET also writes the three key columns with the values the WHERE matches, so the key never
  // changes.
  return TableSupport::RunWrite(Table, MemoPayeeRecordset(),
                               "UPDATE " + std::string(Table) + " SET " +
                                   AssignNumber(MemoPayeeFieldName(1), std::int64_t{entity()}) + ", " +
                                   AssignNumber(MemoPayeeFieldName(2), std::int64_t{number}) + ", " +
                                   AssignNumber(MemoPayeeFieldName(3), std::int64_t{year}) + ", " + nameItem +
                                   " WHERE " + MemoPayeeKeyWhere(entity(), year, number),
                               TableSupport::WriteKind::Update, payeeError("SQL Update Error", number));
}

std::optional<std::int32_t> maxNumber(std::int16_t year) {
  // The warning does not stop the query; it still runs with the given year.
  if (year < 1) kv::MsgBox("Invalid ITrnYear=" + Str(year) + " in MAXMemoPayeeNo");
  // The maximum Memo_Pay_No over the entity's rows for the year. "Yr" is the name
  // MemoPayeeFieldName(3) gives.
  return TableSupport::MaxNumber(Table, MemoPayeeRecordset(),
                                "SELECT MAX(" + MemoPayeeFieldName(2) + ") " + " FROM " + Table + " WHERE " +
                                    MemoPayeeFieldName(1) + " = " + Plain(entity()) +
                                    " AND Yr = " + Plain(year),
                                {"SQL MAXMemoPayeeNo Error",
                                 {"for MemoPayee for Entity No:" + Str(entity()), "for Year:" + Str(year)}});
}

}  // namespace

std::string MemoPayeeFieldName(std::int16_t field) {
  static constexpr std::array<const char*, 4> names = {"Entity_No", "Memo_Pay_No", "Yr", "Memo_Pay_Name"};
  if (field < 1 || field > 4) return TableSupport::InvalidFieldIndex(field, "MemoPayeeFieldName$");
  // Field 1 reads names[0]; field 4 gives Memo_Pay_Name.
  return names[static_cast<size_t>(field - 1)];
}

kv::SqlText MemoPayeeKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t number) {
  return MemoPayeeFieldName(1) + " = " + Plain(entity) + " AND " + MemoPayeeFieldName(3) + " = " +
         Plain(year) + " AND " + MemoPayeeFieldName(2) + " = " + Plain(number);
}

void MemoPayeeOpenRead() { QueryRunner::OpenTableRead(Table, MemoPayeeRecordset()); }
void MemoPayeeCloseRead() { QueryRunner::CloseTableByName(Table, MemoPayeeRecordset()); }
void MemoPayeeOpenWrite() { QueryRunner::OpenTableByName(Table, MemoPayeeRecordset()); }
void MemoPayeeCloseWrite() { QueryRunner::CloseTableByName(Table, MemoPayeeRecordset()); }

bool MemoPayeeSQLRead(std::int32_t number, std::int16_t year, std::string& name) {
  // Like the negative-number warning below, this only tells the user; the read goes on.
  if (year < 1)
    kv::MsgBox("Invalid ITrnYear=" + Str(year) + " in MemoPayeeSQLRead for Memo Payee#" + Str(number));
  auto& rs = MemoPayeeRecordset();
  MemoPayeeOpenRead();
  if (number < 0) kv::MsgBox("Memo Payee <0" + Str(number));
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " +
                               MemoPayeeKeyWhere(entity(), year, number),
                           rs, errorNumber);
  try {
    // Raises when the query did not run. The catch below then closes the recordset and rethrows,
    // so no path leaves it open.
    TableSupport::RequireRan(rs, errorNumber);
    name = SQLFieldText(MemoPayeeFieldName(4), rs);
    const bool found = rs->RecordCount() > 0;
    MemoPayeeCloseRead();
    return found;
  } catch (...) {
    MemoPayeeCloseRead();
    throw;
  }
}

TableSupport::Presence MemoPayeePresence(std::int32_t number, std::int16_t year) {
  const kv::SqlText select = "SELECT " + MemoPayeeFieldName(2) + " FROM " + Table + " WHERE " +
                             MemoPayeeKeyWhere(entity(), year, number);
  if (number < 0) kv::MsgBox("MemoPayeeNo < 0:" + Str(number));
  // Only the number column is selected, since presence is all that is needed.
  return TableSupport::RecordPresence(Table, MemoPayeeRecordset(), select, payeeError("SQL Record Exist Error", number));
}

bool MemoPayeeRecExist(std::int32_t number, std::int16_t year) {
  // Unknown counts as existing, so a caller that inserts on false never inserts when the test
  // itself failed.
  return MemoPayeePresence(number, year) != TableSupport::Presence::Absent;
}

std::string MemoPayeeNameAsWritten(const std::string& name) { return fitted(name); }

bool MemoPayeeSQLWrite(std::int32_t number, const std::string& name, std::int16_t year) {
  // The first write of a number reserved here fills its key-only row: it stores the name as a
  // new memo payee's, trimmed and '' when empty.
  const auto reserved = state().unwritten.find(std::make_tuple(entity(), year, number));
  const bool first = reserved != state().unwritten.end();
  bool written = false;
  // Present updates the row, as a new payee when the number is reserved. Absent inserts it.
  // Unknown writes nothing and keeps any reservation.
  switch (MemoPayeePresence(number, year)) {
    case TableSupport::Presence::Present: written = updateRow(number, name, year, first); break;
    case TableSupport::Presence::Absent: written = MemoPayeeSQLInsert(number, name, year); break;
    case TableSupport::Presence::Unknown: return false;
  }
  // The reservation is dropped only after a write that succeeded. After a failed first write, the
  // next attempt still stores the trimmed name. The found iterator stays valid because the writes
  // do not touch the set.
  if (written && first) state().unwritten.erase(reserved);
  return written;
}

bool MemoPayeeSQLInsert(std::int32_t number, const std::string& name, std::int16_t year) {
  std::string columns;
  // The loop gives "Entity_No,Memo_Pay_No,Yr,Memo_Pay_Name".
  for (std::int16_t f = 1; f <= 4; ++f) columns.append(f > 1 ? "," : "").append(MemoPayeeFieldName(f));
  return TableSupport::RunWrite(Table, MemoPayeeRecordset(),
                               "INSERT INTO " + std::string(Table) + " (" + columns + ")" + " VALUES (" +
                                   SQLIntLiteral(entity()) + ", " + SQLLongLiteral(number) + ", " +
                                   SQLIntLiteral(year) + ", " + SQLQuote(kv::Trim(fitted(name))) + ")",
                               TableSupport::WriteKind::Insert, payeeError("SQL Add Error", number));
}

bool MemoPayeeSQLUpdate(std::int32_t number, const std::string& name, std::int16_t year) {
  // Always a plain update, never treated as new, and it leaves any reservation in place.
  return updateRow(number, name, year, false);
}

// The default of 0 covers the case where maxNumber yields no value.
std::int32_t MAXMemoPayeeNo(std::int16_t year) { return maxNumber(year).value_or(0); }

std::int32_t NextMemoPayeeNo(std::int16_t year) {
  // The lambdas capture the year, so both the maximum and the presence checks stay within this
  // entity's year.
  const std::int32_t number =
      TableSupport::ReserveNextNo({.table = Table,
                                  .noun = "memo payee",
                                  .numberColumn = MemoPayeeFieldName(2),
                                  .busyPhrase = "Database is currently busy. Trying to save new memo payee. (",
                                  .retryQuestion = "Retry saving memo payee? ",
                                  .title = "SQL Insert Error",
                                  .closingPhrase = "for memo payee:",
                                  .max = [year] { return maxNumber(year); },
                                  .presence = [year](std::int32_t n) { return MemoPayeePresence(n, year); },
                                  .fill = {}},
                                 year);
  // A result of 0 means nothing was reserved, so nothing is noted.
  if (number != 0) state().unwritten.emplace(entity(), year, number);
  return number;
}

std::string GetMemoPayeeName(std::int32_t payeeNo, std::int16_t year) {
  std::string name;
  try {
    // The absolute value is taken, so payee -7 reads memo payee 7. Whether the row was found is
    // ignored; only the name is used.
    MemoPayeeSQLRead(std::abs(payeeNo), year, name);
  } catch (const kv::RuntimeError& e) {
    // A failure goes to the caller, unless it follows one already told (a lost link).
    if (!e.followOn()) throw;
  }
  // An empty or missing name reads as "Memo Payee".
  return name.empty() ? DefaultName : name;
}

// A fresh State drops the module recordset and every noted reservation.
void reset() { state() = State{}; }

}  // namespace MemoPayeesTable
