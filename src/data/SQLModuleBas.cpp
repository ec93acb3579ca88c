/*
 * Reserves a new key number for a caller's table inside one database transaction, retrying while
 * the database is busy. ReserveNextNo opens a transaction and a recordset on the table, probes the
 * proposed number through the caller's presence callback and steps past numbers in use. It then
 * adds and commits a row holding the entity, the key and the names. Every error lands in one catch
 * that cancels any pending add and rolls back, then chooses between an automatic retry, the user's
 * yes/no question and the error box.
 */
#include "data/SQLModuleBas.h"

#include "app/WinSub2Bas.h"

#include <memory>

#include "data/SQLConnectBas.h"
#include "data/SQLOpenBas.h"
#include "data/TableHelp.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace SQLModuleBas {
namespace {

using TableHelp::CrLf;
using TableHelp::Str;

// Writes to the SQL log only while logging is enabled; the caller's text is built either way.
void trace(std::int16_t lockType, const std::string& text) {
  if (SQLConnectBas::SQLLogEnabled()) SQLOpenBas::SQLLog(lockType, text);
}

}  // namespace

std::string InvalidFieldIndex(std::int16_t field, const std::string& functionName) {
  kv::MsgBox("invalid Index" + Str(field) + " for " + functionName + "()");
  return {};
}

bool IsReservationBusyError(long number) {
  return number == kv::err::DbBusy || number == kv::err::DbLocked || number == kv::err::DbUnexpected ||
         number == kv::err::NoCurrentRecord;
}

void ReserveNextNo(const Reservation& t, std::int32_t& number) {
  const std::int16_t entity = SQLConnectBas::CurrentEntityNo();
  std::string nameText;
  // Each name value gets a leading blank, so names {("Account_Name", "Cash")} give " Cash" after
  // the key in the trace.
  for (const auto& [column, value] : t.names) nameText += " " + value;
  // Recomputed on every call, so each trace line shows the number as it stands at that moment,
  // e.g. table, entity 1 and number 121 run together.
  auto keyText = [&] { return t.table + Str(entity) + Str(number); };
  auto rowText = [&] { return keyText() + nameText; };

  int retries = 0;
  for (;;) {  // restart point: a new transaction
    std::unique_ptr<kv::Recordset> rs;
    try {
      SQLConnectBas::EnsureConnection();
      auto& connection = SQLConnectBas::SQLConnection();
      trace(0, ".BeginTrans " + t.table);
      connection->BeginTrans();
      rs = std::make_unique<kv::Recordset>();
      rs->ActiveConnection = connection;
      rs->CursorLocation = 2;
      rs->CursorType = 1;
      rs->LockType = 2;
      rs->Open(" " + t.table + " ");
      bool first = true;
      // Probes until a number is free: the first number found in use jumps to the maximum + 1, and
      // each later one steps by one. For example, with 50 proposed and taken and a maximum of 120,
      // it tries 121, then 122 if 121 is taken.
      for (SQLTableBas::Presence p; (p = t.presence(number)) != SQLTableBas::Presence::Absent;) {
        if (p == SQLTableBas::Presence::Unknown) {
          // The probe's query has told the user why it failed; nothing is reserved on a guess.
          trace(0, ".RollbackTrans " + rowText());
          connection->RollbackTrans();
          number = 0;
          return;
        }
        trace(0, "Record Exist " + rowText());
        number = first ? t.maximum() + 1 : number + 1;
        first = false;
      }
      // The lock type read back from the open recordset goes into the add and update traces.
      const auto lockType = static_cast<std::int16_t>(rs->LockType);
      trace(lockType, ".AddNew " + rowText());
      rs->AddNew();
      rs->Fields("Entity_No") = kv::FieldValue(static_cast<int>(entity));
      rs->Fields(t.keyColumn) = kv::FieldValue(static_cast<long long>(number));
      for (const auto& [column, value] : t.names) rs->Fields(column) = kv::FieldValue(value);
      trace(lockType, ".Update " + rowText());
      rs->Update();
      trace(0, ".CommitTrans " + rowText());
      connection->CommitTrans();
      return;
    } catch (const kv::RuntimeError& e) {
      trace(static_cast<std::int16_t>(rs ? rs->LockType : 0), "Error: " + Str(e.number()) + " " + e.description());
      // A half-done AddNew is cancelled before the rollback, so the recordset holds no pending
      // row.
      if (rs && rs->editMode() != kv::Recordset::EditMode::None) rs->CancelUpdate();
      trace(0, ".RollbackTrans " + rowText());
      // Every failure ends the transaction here, so nothing of a failed attempt stays behind.
      if (auto& c = SQLConnectBas::SQLConnection(); c && c->isOpen()) c->RollbackTrans();
      if (!IsReservationBusyError(e.number())) {
        // Retry restarts with a new transaction from the current number, which the probe may
        // advance again; any other answer gives 0.
        if (TableHelp::ErrorBox("SQL Insert Error", t.recordLine + Str(number))(e, "reserve") == kv::StepChoice::Retry)
          continue;
        number = 0;
        return;
      }
      ++retries;
      // Busy errors get three automatic retries, each after a pause that grows with the count.
      // Each retry starts from a fresh maximum + 1 rather than the number that failed.
      if (retries <= 3) {
        trace(0, Str(retries) + " Retry Insert " + rowText());
        WinSub2Bas::Pause(static_cast<float>(retries));
        number = t.maximum() + 1;
        continue;
      }
      trace(0, "Abort Retry Insert " + rowText());
      const int answer =
          kv::MsgBox("Database is currently busy. Trying to save new " + t.noun + ". (" + Str(number) + ")" + CrLf +
                         " Error" + Str(e.number()) + CrLf + e.description() + CrLf + CrLf + "Retry saving " + t.noun +
                         "? ",
                     kv::mb::YesNo);
      if (answer == kv::mb::Yes) {
        trace(0, "Retry? Add - Yes " + keyText());
        // Yes clears the count, so three more automatic retries come before the user is asked
        // again.
        retries = 0;
        continue;
      }
      trace(0, "Retry? Add - No " + keyText());
      number = 0;
      return;
    }
  }
}

}  // namespace SQLModuleBas
