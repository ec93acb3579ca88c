#include "ledger/QueryRunner.h"

#include <optional>

#include "base/DataFileSpecs.h"
#include "base/LogFile.h"
#include "base/MessageBoxes.h"
#include "ledger/LedgerConnection.h"
#include "ledger/TextRefusals.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace QueryRunner {
namespace {

constexpr const char* CrLf = "\r\n";

struct State {
  std::string lastTableOpened;
  std::int32_t sequence = 0;
  std::int16_t dataChanged = 0;
  std::uint32_t locksGivenUp = 0;
  std::string securedTrace;  // the trace file already made readable by its owner only
};

State& state() {
  static State s;
  return s;
}

std::string msgNumber(long n) { return kv::StrForm(static_cast<std::int64_t>(n)); }

enum class Label { Table, Read, ReadOnly };

const char* labelText(Label label) {
  switch (label) {
    case Label::Table: return "OpenTable: ";
    case Label::Read: return "OpenTableRead: ";
    case Label::ReadOnly: return "OpenTableReadOnly: ";
  }
  return "";
}

void openTable(const std::string& table, RecordsetVar& rs, Label label) {
  if (label != Label::Table && table == state().lastTableOpened) return;
  const kv::StepAsk ask = [&](const kv::RuntimeError& e, std::string_view) {
    if (TransactionEnded(e)) return kv::StepChoice::Abort;
    const auto& c = LedgerConnection::SQLConnection();
    return kv::StepChoiceFromButton(kv::MsgBox("SQL Open Error" + msgNumber(e.number()) + CrLf +
                                                   e.description() + CrLf + "database:" +
                                                   (c ? c->DefaultDatabase() : std::string()) + CrLf +
                                                   "table: " + table,
                                               kv::mb::AbortRetryIgnore));
  };
  kv::RunSteps(
      {
          {"connect", [] { LedgerConnection::EnsureConnection(); }},
          {"new recordset", [&] { rs = std::make_unique<kv::Recordset>(); }},
          {"settings",
           [&] {
             rs->ActiveConnection = LedgerConnection::SQLConnection();
             rs->CursorLocation = 2;
             rs->CursorType = 1;
             rs->LockType = 2;
           }},
          {"open", [&] { rs->Open(" " + table + " "); }},
          {"remember",
           [&] {
             if (label != Label::Table) state().lastTableOpened = table;
           }},
          {"trace",
           [&] {
             if (LedgerConnection::SQLLogEnabled())
               SQLLog(static_cast<std::int16_t>(rs->LockType), labelText(label) + table + " CursorLocation=" +
                                                                  msgNumber(rs->CursorLocation));
           }},
      },
      ask);
}

// A trace file named "C:name" is the file of that name in the current folder; "\" is "/".
std::string localPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      (path.size() == 2 || path[2] != '/'))
    path.erase(0, 2);
  return path;
}

}  // namespace

const std::string& LastTableOpened() { return state().lastTableOpened; }

void OpenTableByName(const std::string& table, RecordsetVar& rs) { OpenTable(table, rs); }
void OpenTable(const std::string& table, RecordsetVar& rs) { openTable(table, rs, Label::Table); }
void OpenTableRead(const std::string& table, RecordsetVar& rs) { openTable(table, rs, Label::Read); }
void OpenTableReadOnly(const std::string& table, RecordsetVar& rs) { openTable(table, rs, Label::ReadOnly); }
void CloseTableByName(const std::string& table, RecordsetVar& rs) { CloseTable(table, rs); }

void CloseTable(const std::string& table, RecordsetVar& rs) {
  if (LedgerConnection::SQLLogEnabled() && rs)
    SQLLog(static_cast<std::int16_t>(rs->LockType), "CloseTable: " + table);
  if (table == state().lastTableOpened) state().lastTableOpened.clear();
  try {
    if (rs && rs->isOpen()) rs->Close();
  } catch (const kv::RuntimeError&) {
  }
  rs.reset();
}

kv::SqlText SQLEndSemicolon(const kv::SqlText& statement) {
  return statement.endsWithSemicolon() ? statement : statement + ";";
}

namespace {

// SQLOpenQuery of the statement given, or, where build is given, of the statement it builds again
// after a failure.
void openQuery(const kv::SqlText& given, const std::function<kv::SqlText()>* build, RecordsetVar& rs,
               std::int32_t& errorNumber) {
  const kv::SqlText* statement = &given;
  std::optional<kv::SqlText> built;  // the statement built again after a failure
  bool rebuiltOnce = false;
  const bool trace = LedgerConnection::SQLLogEnabled();
  // The literal form is made only for the trace and the messages, not for every statement run.
  const auto shown = [&statement] { return statement->rendered(); };
  int retries = 0;
  for (;;) {  // start of a try
    if (statement->isBlank()) {
      kv::MsgBox("SQL string was empty");
      return;
    }
    const int lockType = rs ? rs->LockType : 0;
    rs = std::make_unique<kv::Recordset>();
    rs->ActiveConnection = LedgerConnection::SQLConnection();
    rs->CursorLocation = 2;
    rs->CursorType = 1;
    rs->LockType = lockType;
    if (trace) SQLLog(static_cast<std::int16_t>(rs->LockType), shown());
    for (;;) {  // the open, repeated by Retry
      try {
        // The engines need no closing ";": the statement runs as built, not copied to add one.
        rs->Open(*statement);
        return;
      } catch (const kv::RuntimeError& e) {
        errorNumber = static_cast<std::int32_t>(e.number());
        if (trace) SQLLog(0, "SQL Query Error" + msgNumber(e.number()) + " " + e.description());
        // The failure that caused this one (a lost link) has been told: nothing is asked again.
        if (e.followOn()) return;
        // A text its column cannot hold is told as such; running the statement again could only
        // fail again.
        if (TextRefusals::TellRefused(e)) return;
        if (kv::dberr::IsLocked(e)) {
          if (TransactionEnded(e)) {
            if (trace) SQLLog(0, "Abort Retry SQL Query " + shown());
            return;
          }
          ++retries;
          if (retries <= 3) {
            if (trace) SQLLog(0, msgNumber(retries) + " Retry SQL Query " + shown());
            kv::DoEvents();
            kv::backend().Wait(retries);
            break;  // a new try
          }
          if (trace) SQLLog(0, "Abort Retry SQL Query " + shown());
            const int answer = kv::MsgBox(std::string("Database is currently busy.") + CrLf + " Error" +
                                            msgNumber(e.number()) + CrLf +
                                            MessageBoxes::ShortForBox(e.description() + CrLf + shown()) + CrLf +
                                            CrLf + "Retry? ",
                                        kv::mb::YesNo);
          if (answer != kv::mb::Yes) {
            NoteLockGivenUp();
            return;
          }
          retries = 0;
          break;
        }
        // What the statement was built from may have changed under it (the host converted a table):
        // a statement that comes out otherwise runs again before anything is asked.
        if (build) {
          kv::SqlText rebuilt = (*build)();
          const bool changed = rebuilt.rendered() != statement->rendered();
          built = std::move(rebuilt);
          statement = &*built;
          if (changed && !rebuiltOnce) {
            rebuiltOnce = true;
            if (trace) SQLLog(0, "Rebuilt SQL Query " + shown());
            continue;
          }
        }
        // A server's text and a statement can be any length: the box keeps its buttons on the screen.
        const int answer = kv::MsgBox(MessageBoxes::ShortForBox("SQL Query Error" + msgNumber(e.number()) + CrLf +
                                                                e.description() + CrLf + CrLf +
                                                                SQLEndSemicolon(*statement).rendered()),
                                      kv::mb::AbortRetryIgnore);
        if (answer != kv::mb::Retry) return;
        // Retry runs the statement as it is built now.
        if (build) {
          built = (*build)();
          statement = &*built;
        }
      }
    }
  }
}

}  // namespace

void SQLOpenQuery(const kv::SqlText& statement, RecordsetVar& rs, std::int32_t& errorNumber) {
  openQuery(statement, nullptr, rs, errorNumber);
}

void SQLOpenQuery(const std::function<kv::SqlText()>& build, RecordsetVar& rs, std::int32_t& errorNumber) {
  const kv::SqlText first = build();
  openQuery(first, &build, rs, errorNumber);
}

bool TransactionEnded(const kv::RuntimeError& e) {
  const auto& connection = LedgerConnection::SQLConnection();
  return kv::dberr::IsLocked(e) && connection && connection->transactionLost();
}

std::uint32_t LocksGivenUp() { return state().locksGivenUp; }
void NoteLockGivenUp() { ++state().locksGivenUp; }

void SQLLog(std::int16_t lockType, const std::string& text) {
  std::string file = LedgerConnection::SQLLogFile();
  if (file.empty()) file = DataFileSpecs::DataLogFileSpec();
  file = localPath(file);
  const std::int32_t sequence = ++state().sequence;
  const std::string line = kv::GeneralDate(kv::Now()) + "," + msgNumber(sequence) + ", " +
                           msgNumber(LedgerConnection::CurrentEntityNo()) + ", Locktype=" + msgNumber(lockType) +
                           ", " + text;
  // The trace records statements and data: readable by its owner only, also when the file was
  // there before (left by an earlier run, or made by another program).
  if (state().securedTrace != file) {
    kv::MakeOwnerOnly(file);
    state().securedTrace = file;
  }
  // A trace this user cannot write (another user's, made readable by its owner only) is told once,
  // and the statements go on without it.
  LogFile::WriteLogFile(file, line, 1, 0600);
}

std::int16_t& DataChangedFlag() { return state().dataChanged; }

void reset() { state() = State{}; }

}  // namespace QueryRunner
