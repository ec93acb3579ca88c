/*
 * Reads, writes, deletes and reserves rows of the Address table through one module recordset that
 * every function here shares, opening it before each query and closing it after. Reads select the
 * whole row by Address_No and copy fields 1..14 into the caller's record, or hand back every
 * column with its name. ADRSQLWrite probes presence and then inserts, or updates. The update gets
 * trimmed texts when the stored row holds no text yet. NextADRNo takes a number past
 * MAX(Address_No) that no row holds and adds a key-only row for it inside a transaction level,
 * retrying busy errors on a ladder and other errors through the error box.
 */
#include "ledger/tables/AddressTable.h"

#include <memory>

#include "base/TextEdits.h"
#include "desktop/WindowHelpers.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AddressTable {
namespace {

using QueryRunner::RecordsetVar;
using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::Str;

constexpr const char* Table = "Address";
// Record elements 1..14 map to the columns Name..Misc4; Misc5..Tax_ID (fields 15..21) are never
// read, inserted or updated here.
constexpr int RecordFields = 14;

// A function-local static, so every function in this file works on the same recordset and one left
// open blocks the next open.
RecordsetVar& rs() {
  static RecordsetVar recordset;
  return recordset;
}

std::string column(int field) { return ADRFieldName(static_cast<std::int16_t>(field)); }

kv::SqlText keyWhere(std::int32_t address) { return " WHERE " + column(0) + " = " + Plain(address); }

// Closes the module recordset when an operation leaves through an error, so the next open of
// the table is not skipped as "already open".
struct CloseOnError {
  // Only runs the close while an exception is unwinding; on a normal return each function has
  // already closed the recordset itself.
  ~CloseOnError() {
    if (std::uncaught_exceptions() > 0) ADRCloseRead();
  }
};

void trace(std::int16_t lockType, const std::string& text) {
  if (LedgerConnection::SQLLogEnabled()) QueryRunner::SQLLog(lockType, text);
}

// The box of a write that failed without a statement error (an UPDATE that found no row).
TableSupport::ErrorText writeError(const char* phrase, std::int32_t address) {
  return {phrase, {"for Address:" + Str(address)}};
}

}  // namespace

std::string ADRFieldName(std::int16_t field) {
  static constexpr const char* names[] = {"Address_No", "Name",   "Company", "Street", "Street2", "City",
                                          "State",      "Zip",    "Country", "Phone",  "Contact", "Misc1",
                                          "Misc2",      "Misc3",  "Misc4",   "Misc5",  "Misc6",   "Misc7",
                                          "Misc8",      "Misc9",  "Cell_Phone", "Tax_ID"};
  // Guards the array bound of 22 names; any other index goes to InvalidFieldIndex.
  if (field >= 0 && field <= 21) return names[field];
  return TableSupport::InvalidFieldIndex(field, "ADRFieldName$");
}

void ADROpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void ADRCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void ADROpen() { QueryRunner::OpenTableByName(Table, rs()); }
void ADRClose() { QueryRunner::CloseTableByName(Table, rs()); }

bool ADRTableExists() { return LedgerConnection::SQLTableExists(Table); }

// Without the table the record is left untouched and count is 0.
void ADRSQLRead(std::int32_t address, AddressRecord& record, std::int32_t& count) {
  if (!ADRTableExists()) {
    count = 0;
    return;
  }
  CloseOnError closer;
  ADROpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * FROM " + std::string(Table) + keyWhere(address), rs(), error);
  const long rows = TableSupport::RowCount(rs());
  if (rows >= 1) {
    // Only the current (first) row is copied even when the key matched several, while count
    // reports them all; element 0 is never filled.
    for (int i = 1; i <= RecordFields; ++i) record[static_cast<size_t>(i)] = SqlValues::SQLFieldText(column(i), rs());
    count = static_cast<std::int32_t>(rows);
  } else {
    count = 0;
  }
  ADRCloseRead();
}

bool ADRSQLWrite(std::int32_t address, const AddressRecord& record) {
  // Set before the presence probe, so even a write abandoned for Unknown presence marks data as
  // changed.
  QueryRunner::DataChangedFlag() = 1;
  switch (ADRRecPresence(address)) {
    case TableSupport::Presence::Present: break;
    case TableSupport::Presence::Absent: return ADRSQLInsert(address, record);
    case TableSupport::Presence::Unknown: return false;
  }
  // A number reserved by NextADRNo holds only its key until first written: that first write is a
  // new address and stores its texts as an insert would, trimmed and without NULs.
  AddressRecord stored;
  std::int32_t count = 0;
  ADRSQLRead(address, stored, count);
  // Every element empty: the row holds only the key NextADRNo gave it. This also holds when the
  // re-read found no row, because `stored` then keeps its default texts.
  if (stored == AddressRecord{}) {
    AddressRecord trimmed = record;
    for (int i = 1; i <= RecordFields; ++i) {
      auto& text = trimmed[static_cast<size_t>(i)];
      text = kv::Trim(TextEdits::NullsToSpaces(text));
    }
    return ADRSQLUpdate(address, trimmed);
  }
  // A row that already holds text is overwritten with the record exactly as given, with no
  // trimming.
  return ADRSQLUpdate(address, record);
}

TableSupport::Presence ADRRecPresence(std::int32_t address) {
  // The columns are read and then discarded; only the presence from the same query is returned.
  Columns columns;
  return ADRReadColumns(address, columns);
}

TableSupport::Presence ADRReadColumns(std::int32_t address, Columns& columns) {
  CloseOnError closer;
  ADROpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * FROM " + std::string(Table) + keyWhere(address), rs(), error);
  const TableSupport::Presence presence = TableSupport::RowPresence(rs());
  // Cleared on every outcome, so Absent and Unknown give an empty list.
  columns.clear();
  if (presence == TableSupport::Presence::Present)
    for (int i = 0; i < rs()->FieldCount(); ++i) columns.emplace_back(rs()->Fields(i).Name(), rs()->Fields(i).Text());
  ADRCloseRead();
  return presence;
}

// Unknown is not Absent, so a failed test counts as existing.
bool ADRRecExist(std::int32_t address) { return ADRRecPresence(address) != TableSupport::Presence::Absent; }

bool ADRSQLInsert(std::int32_t address, const AddressRecord& record) {
  std::string columns = column(0);
  kv::SqlText values = SqlValues::SQLLongLiteral(address);
  for (int i = 1; i <= RecordFields; ++i) {
    columns += ',' + column(i);
    // The insert trims and clears NULs from each text, where ADRSQLUpdate stores texts unchanged.
    values += "," + SqlValues::SQLQuote(kv::Trim(TextEdits::NullsToSpaces(record[static_cast<size_t>(i)])));
  }
  return TableSupport::RunWrite(Table, rs(),
                               "INSERT INTO " + std::string(Table) + "(" + columns + ") VALUES(" + values + ")",
                               TableSupport::WriteKind::Insert, writeError("SQL Add Error", address));
}

bool ADRSQLUpdate(std::int32_t address, const AddressRecord& record) {
  kv::SqlText items;
  for (int i = 1; i <= RecordFields; ++i) {
    // The separator goes before every item but the first.
    if (i > 1) items += ", ";
    items += column(i) + "=" + SqlValues::SQLQuote(record[static_cast<size_t>(i)]);
  }
  return TableSupport::RunWrite(Table, rs(), "UPDATE " + std::string(Table) + " SET " + items + keyWhere(address),
                               TableSupport::WriteKind::Update, writeError("SQL Update Error", address));
}

bool ADRSQLDelete(std::int32_t address) {
  // Bulk kind: a key that matches no row is not reported as a failed write.
  return TableSupport::RunWrite(Table, rs(), "DELETE FROM " + std::string(Table) + keyWhere(address),
                               TableSupport::WriteKind::Bulk, writeError("SQL Delete Error", address));
}

std::int32_t MAXADRNo() {
  CloseOnError closer;
  ADROpenRead();
  std::int32_t error = 0;
  // MAX runs over the whole table, not one entity; with no rows it yields one Null row.
  QueryRunner::SQLOpenQuery("SELECT MAX(" + column(0) + ") " + " FROM " + Table, rs(), error);
  std::int32_t maximum = 0;
  // A Null maximum (empty table) leaves 0.
  if (TableSupport::RowCount(rs()) > 0 && !rs()->Fields(0).isNull()) maximum = kv::CLng(kv::Val(rs()->Fields(0).Text()));
  ADRCloseRead();
  return maximum;
}

std::int32_t NextADRNo() {
  std::int32_t number = 0;
  // Captures number by reference, so every trace and box shows the candidate current at that
  // moment.
  auto key = [&] { return std::string(Table) + Str(number); };
  std::optional<kv::RuntimeError> busy;
  TableSupport::BusyRetry ladder(
      {.traceRetry = [&](int retries) { trace(0, Str(retries) + " Retry Insert " + key()); },
       .traceAbort = [] {},
       .ask =
           [&] {
             return kv::MsgBox("Database is currently busy. Trying to save new address. (" + Str(number) + ")" + CrLf +
                                   " Error" + Str(busy->number()) + CrLf + busy->description() + CrLf + CrLf +
                                   "Retry saving address? ",
                               kv::mb::YesNo) == kv::mb::Yes;
           }});
  // Each pass takes a fresh connection and transaction level; both `continue` after Retry and a
  // busy retry start over here.
  for (;;) {  // restart point: a new transaction, or a new savepoint in the caller's
    const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
    // No connection of its own means no reservation and no prompt.
    if (!connection) return 0;
    kv::TransactionLevel level(*connection);
    std::unique_ptr<kv::Recordset> work;
    try {
      trace(0, ".BeginTrans " + std::string(Table));
      level.begin();
      work = TableSupport::OpenWholeTable(connection, Table);
      const auto giveUp = [&] {
        level.rollback();
        trace(0, ".RollbackTrans " + key());
        return 0;
      };
      // Starts from the number after MAX and, while a probe finds that number taken (another user
      // may have added it since the MAX read), moves on to the number after it.
      for (std::optional<std::int32_t> next = TableSupport::NumberAfter(MAXADRNo(), "address");;
           next = TableSupport::NumberAfter(number, "address")) {
        if (!next) return giveUp();  // none past the largest there can be: the user has been told
        number = *next;
        const TableSupport::Presence p = ADRRecPresence(number);
        if (p == TableSupport::Presence::Absent) break;
        // The probe's query has told the user why it failed; no number is handed out on a guess.
        if (p == TableSupport::Presence::Unknown) return giveUp();
      }
      const auto lockType = static_cast<std::int16_t>(work->LockType);
      trace(lockType, ".AddNew " + key());
      work->AddNew();
      // Only the key is set; the other columns stay unwritten until the first ADRSQLWrite.
      work->Fields(column(0)) = kv::FieldValue(static_cast<long long>(number));
      work->Update();
      trace(0, ".CommitTrans " + key());
      level.commit();
      return number;
    } catch (const kv::RuntimeError& e) {
      trace(0, "Error: " + Str(e.number()) + " " + e.description());
      // An AddNew still pending is cancelled before the rollback, so the recordset is not left
      // mid-edit.
      if (work && work->editMode() != kv::Recordset::EditMode::None) work->CancelUpdate();
      // Every failure ends this level here, so nothing of a failed attempt stays behind.
      level.rollback();
      trace(0, ".RollbackTrans " + key());
      // A lost link is no busy database: it is not waited for, and the box leaves it out.
      if (e.followOn() || !TableSupport::IsReservationBusyError(e.number())) {
        if (TableSupport::TableErrorBox({"SQL Insert Error", {"for Address:" + Str(number)}}, e) ==
            kv::StepChoice::Retry)
          continue;
        return 0;
      }
      // Kept for the ladder's prompt, which shows this error's number and description.
      busy = e;
      // The ladder decides from the nesting level whether to try again; when it stops, no number
      // is reserved.
      if (!ladder.again(level.nested())) return 0;
    }
  }
}

void reset() { rs().reset(); }

}  // namespace AddressTable
