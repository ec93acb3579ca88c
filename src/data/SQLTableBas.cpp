/*
 * Shared helpers for the table modules: error box text, existence probes, single-statement writes,
 * maximum lookups and the reservation of a year-scoped key number. Probes, writes and lookups each
 * open the table's recordset and run one statement through the query runner. They judge by the
 * affected-record count whether it ran, and close the recordset before returning. Errors in a
 * counted step go to an Abort/Retry/Ignore box built from an ErrorText. ReserveNextNo runs its own
 * transaction on a fresh recordset, retrying busy errors and rolling back on every way out but the
 * commit.
 */
#include "data/SQLTableBas.h"

#include "data/SQLConnectBas.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace SQLTableBas {
namespace {

constexpr const char* CrLf = "\r\n";

// The error an UPDATE that matched no row is reported with: the data layer's own "row cannot be
// located" error, so the box reads like every other failed update.
kv::RuntimeError rowNotFound() {
  return kv::RuntimeError(static_cast<std::int32_t>(0x80040E38u),
                          "Row cannot be located for updating. Some values may have been changed since it "
                          "was last read.");
}

// Error numbers that mean another user holds the database or the row: the reservation rolls
// back and tries again (a duplicate key comes back as 0x80004005 too).
bool isBusy(long number) {
  return number == -2147217887 || number == -2147467259 || number == -2147418113 || number == 3021;
}

bool tracing() { return SQLConnectBas::SQLLogEnabled(); }

void trace(std::int16_t lockType, const std::string& text) {
  if (tracing()) SQLOpenBas::SQLLog(lockType, text);
}

}  // namespace

std::string MsgNum(std::int64_t n) { return kv::StrForm(n); }

kv::SqlText GeneralValue(std::int64_t n) { return kv::SqlText::value(kv::FieldValue(n), kv::GeneralNumber(n)); }

kv::SqlText AssignNumber(const std::string& column, std::int64_t n) {
  return column + "=" + kv::SqlText::value(kv::FieldValue(n), '\'' + kv::GeneralNumber(n) + '\'');
}

kv::SqlText AssignNumber(const std::string& column, double n) {
  return column + "=" + kv::SqlText::value(kv::FieldValue(n), '\'' + kv::GeneralNumber(n) + '\'');
}

// Stored amounts become cents with half-even rounding: 0.125 gives 12.5 and then 12.
double CentsFromDb(double amount) { return kv::RoundHalfEven(amount * 100.0); }

std::string TableErrorText(const ErrorText& text, const kv::RuntimeError& error) {
  // Title and error number share the first line. The description, when the flag asks for it, and
  // each closing line follow, each after a CrLf.
  std::string s = text.title + MsgNum(error.number());
  if (text.description) s += CrLf + error.description();
  for (const auto& line : text.closing) s += CrLf + line;
  return s;
}

kv::StepChoice TableErrorBox(const ErrorText& text, const kv::RuntimeError& error) {
  return kv::StepChoiceFromButton(kv::MsgBox(TableErrorText(text, error), kv::mb::AbortRetryIgnore));
}

// A null recordset or a negative affected-record count means the statement never ran.
bool StatementRan(const SQLOpenBas::RecordsetVar& rs) { return rs && rs->RecordsAffected() >= 0; }

Presence RecordPresence(const std::string& table, SQLOpenBas::RecordsetVar& rs, const kv::SqlText& select,
                        const ErrorText& error) {
  SQLOpenBas::OpenTableRead(table, rs);
  std::int32_t errorNumber = 0;
  SQLOpenBas::SQLOpenQuery(select, rs, errorNumber);
  // Stays Unknown unless the statement ran and the count step finished; a failed count leaves it
  // Unknown whatever the user answers.
  Presence result = Presence::Unknown;
  if (StatementRan(rs)) {
    const kv::StepAsk ask = [&](const kv::RuntimeError& e, std::string_view) { return TableErrorBox(error, e); };
    kv::RunStep("count", [&] { result = rs->RecordCount() >= 1 ? Presence::Present : Presence::Absent; }, ask);
  }
  SQLOpenBas::CloseTableByName(table, rs);
  return result;
}

// Judges a recordset the caller has already queried, without opening or closing anything.
Presence RowPresence(const SQLOpenBas::RecordsetVar& rs) {
  if (!StatementRan(rs)) return Presence::Unknown;
  return rs->RecordCount() >= 1 ? Presence::Present : Presence::Absent;
}

bool RunWrite(const std::string& table, SQLOpenBas::RecordsetVar& rs, const kv::SqlText& statement, WriteKind kind,
              const ErrorText& error) {
  SQLOpenBas::OpenTableByName(table, rs);
  bool written = false;
  // Only the Update kind checks the affected count: zero rows there shows the row-not-found box,
  // and Retry runs the same statement again. Insert and bulk writes count as written once the
  // statement ran.
  for (;;) {
    std::int32_t errorNumber = 0;
    SQLOpenBas::SQLOpenQuery(statement, rs, errorNumber);
    if (!StatementRan(rs)) break;  // the query runner has told the user
    if (kind == WriteKind::Update && rs->RecordsAffected() == 0) {
      if (TableErrorBox(error, rowNotFound()) == kv::StepChoice::Retry) continue;
      break;
    }
    written = true;
    break;
  }
  SQLOpenBas::CloseTableByName(table, rs);
  return written;
}

std::optional<std::int32_t> MaxNumber(const std::string& table, SQLOpenBas::RecordsetVar& rs,
                                      const kv::SqlText& select, const ErrorText& error) {
  SQLOpenBas::OpenTableRead(table, rs);
  std::int32_t errorNumber = 0;
  SQLOpenBas::SQLOpenQuery(select, rs, errorNumber);
  std::optional<std::int32_t> result;
  // An empty result, a null first field and an Ignore answer each give 0, so ReserveNextNo then
  // starts at 1. An Abort in any step, or a statement that did not run, gives no value.
  if (StatementRan(rs)) {
    const kv::StepAsk ask = [&](const kv::RuntimeError& e, std::string_view) { return TableErrorBox(error, e); };
    long count = 0;
    bool isNull = true;
    std::int32_t value = 0;
    kv::StepOutcome step = kv::RunStep("count", [&] { count = rs->RecordCount(); }, ask);
    if (step == kv::StepOutcome::Ignored || (step == kv::StepOutcome::Done && count == 0)) {
      result = 0;
    } else if (step == kv::StepOutcome::Done) {
      step = kv::RunStep("null test", [&] { isNull = rs->Fields(0).isNull(); }, ask);
      if (step == kv::StepOutcome::Ignored || (step == kv::StepOutcome::Done && isNull)) {
        result = 0;
      } else if (step == kv::StepOutcome::Done) {
        // The first field is read as a double and converted with CLng.
        step = kv::RunStep("value", [&] { value = kv::CLng(rs->Fields(0).Value().toDouble()); }, ask);
        if (step != kv::StepOutcome::Aborted) result = value;
      }
    }
  }
  SQLOpenBas::CloseTableByName(table, rs);
  return result;
}

std::int32_t ReserveNextNo(const Reservation& t, std::int16_t year) {
  SQLConnectBas::EnsureConnection();
  const std::shared_ptr<kv::Connection> connection = SQLConnectBas::SQLConnection();
  if (!connection || !connection->isOpen()) return 0;  // the connection layer has told the user
  const std::int16_t entity = SQLConnectBas::CurrentEntityNo();
  std::int32_t number = 0;
  int retries = 0;
  // Rebuilt on each call, so traces show table, entity, year and the number as it stands.
  auto key = [&] { return t.table + MsgNum(entity) + MsgNum(year) + MsgNum(number); };

  for (;;) {  // restart point
    std::unique_ptr<kv::Recordset> rs;
    auto lockType = [&] { return static_cast<std::int16_t>(rs ? rs->LockType : 0); };
    std::optional<kv::RuntimeError> busy;
    bool leave = false;
    // Runs one step of the reservation; false when the reservation cannot go on from here.
    auto step = [&](const std::function<void()>& run) {
      for (;;) {
        try {
          run();
          return true;
        } catch (const kv::RuntimeError& e) {
          trace(lockType(), "Error: " + MsgNum(e.number()) + " " + e.description());
          if (isBusy(e.number())) {
            busy = e;
            return false;
          }
          const ErrorText text{t.title, {t.closingPhrase + MsgNum(number)}};
          if (TableErrorBox(text, e) == kv::StepChoice::Retry) continue;
          leave = true;
          return false;
        }
      }
    };

    const bool reserved = [&] {
      trace(0, ".BeginTrans " + t.table);
      if (!step([&] { connection->BeginTrans(); })) return false;
      if (!step([&] {
            rs = std::make_unique<kv::Recordset>();
            rs->ActiveConnection = connection;
            rs->CursorLocation = 2;
            rs->CursorType = 1;
            rs->LockType = 2;
            rs->Open(" " + t.table + " ");
          }))
        return false;
      // Numbering starts from the maximum + 1, not from a proposed number; a lookup that gives no
      // value ends the reservation.
      const std::optional<std::int32_t> max = t.max();
      if (!max) {
        leave = true;
        return false;
      }
      number = *max + 1;
      // Steps past numbers in use, e.g. maximum 40 with 41 taken gives 42. An Unknown presence
      // gives up rather than guess.
      for (;;) {
        const Presence p = t.presence(number);
        if (p == Presence::Unknown) {
          leave = true;
          return false;
        }
        if (p == Presence::Absent) break;
        trace(0, "Record Exist " + key());
        ++number;
      }
      trace(lockType(), ".AddNew " + key());
      if (!step([&] {
            // When this step is retried after an error, an earlier AddNew may still be pending, so
            // it is cancelled first.
            if (rs->editMode() == kv::Recordset::EditMode::Adding) rs->CancelUpdate();
            rs->AddNew();
            rs->Fields("Entity_No") = kv::FieldValue(static_cast<int>(entity));
            rs->Fields(t.numberColumn) = kv::FieldValue(static_cast<long long>(number));
            // The reserved row holds only entity, number and year.
            rs->Fields("Yr") = kv::FieldValue(static_cast<int>(year));
          }))
        return false;
      trace(lockType(), ".Update " + key());
      if (!step([&] { rs->Update(); })) return false;
      trace(0, ".CommitTrans " + key());
      return step([&] { connection->CommitTrans(); });
    }();

    if (reserved) return number;
    // Whatever stopped the reservation, its transaction must not stay open.
    if (rs && rs->editMode() == kv::Recordset::EditMode::Adding) rs->CancelUpdate();
    rs.reset();
    // Any stop other than a busy error rolls back and returns 0; a rollback that itself fails
    // changes nothing here.
    if (leave || !busy) {
      try {
        connection->RollbackTrans();
      } catch (const kv::RuntimeError&) {
      }
      return 0;
    }
    trace(0, ".RollbackTrans " + key());
    try {
      connection->RollbackTrans();
    } catch (const kv::RuntimeError&) {
    }
    ++retries;
    // Busy errors get three automatic retries, each waiting an amount that grows with the count
    // and letting pending events run. Each retry starts a new transaction from a fresh maximum.
    if (retries <= 3) {
      trace(0, MsgNum(retries) + " Retry Insert " + key());
      kv::backend().Wait(retries);
      kv::DoEvents();
      continue;
    }
    trace(0, "Abort Retry Insert " + key());
    number = 0;
    const int answer = kv::MsgBox(t.busyPhrase + MsgNum(number) + ")" + CrLf + " Error" + MsgNum(busy->number()) + CrLf +
                                      busy->description() + CrLf + CrLf + t.retryQuestion,
                                  kv::mb::YesNo);
    // Yes clears the count for three more automatic tries; any other answer returns 0.
    if (answer != kv::mb::Yes) return 0;
    retries = 0;
  }
}

}  // namespace SQLTableBas
