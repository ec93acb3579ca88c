/*
 * Shared helpers for the ledger's table modules: number fragments for SQL, 500-number lists, the
 * Abort/Retry/Ignore error box, and statement runners that open a table through QueryRunner, run
 * one statement and always close it again. It also holds the MAX reader, collation-aware look-ups
 * by name, text-fit checks and the two key-number reservations. The reservations chain
 * OwnConnection, a kv::TransactionLevel, OpenWholeTable, the caller's max and presence probes,
 * NumberAfter, then AddNew, Update and commit; BusyRetry decides after each rolled-back busy
 * attempt whether to start again. Runners report failure by return value; RequireRan, ReadWhere
 * and ReadByName throw instead.
 */
#include "ledger/TableSupport.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "desktop/EventWaits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/TextRefusals.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace TableSupport {
namespace {

// The error an UPDATE that matched no row is reported with: the data layer's own "row cannot be
// located" error, so the box reads like every other failed update.
kv::RuntimeError rowNotFound() {
  return kv::RuntimeError(static_cast<std::int32_t>(0x80040E38u),
                          "Row cannot be located for updating. Some values may have been changed since it "
                          "was last read.");
}

bool tracing() { return LedgerConnection::SQLLogEnabled(); }

// The trace line is made only when the trace is on: the reservations run on every posted row.
template <class MakeText>
void trace(std::int16_t lockType, const MakeText& text) {
  if (tracing()) QueryRunner::SQLLog(lockType, text());
}

}  // namespace

std::string Str(std::int64_t n) { return kv::StrForm(n); }

// Literal::General keeps the traced number unquoted, unlike AssignNumber's QuotedGeneral.
kv::SqlText Plain(std::int64_t n) { return kv::SqlText::value(kv::FieldValue(n), kv::SqlText::Literal::General); }

kv::SqlText PlainDouble(double n) { return kv::SqlText::value(kv::FieldValue(n), kv::SqlText::Literal::General); }

// An empty input gives an empty vector, not "()", so the caller runs no statement; 1200 numbers
// give three lists of 500, 500 and 200.
std::vector<kv::SqlText> NumberLists(const std::vector<std::int32_t>& numbers) {
  constexpr std::size_t PerStatement = 500;
  std::vector<kv::SqlText> lists;
  for (std::size_t from = 0; from < numbers.size(); from += PerStatement) {
    kv::SqlText list = "(";
    const std::size_t to = std::min(numbers.size(), from + PerStatement);
    for (std::size_t i = from; i < to; ++i) {
      // The separator goes before every number but the list's first, so no list ends in a comma.
      if (i > from) list += ", ";
      list += Plain(numbers[i]);
    }
    list += ")";
    lists.push_back(std::move(list));
  }
  return lists;
}

// The column name enters the statement as written text; only the number becomes a value of the
// statement.
kv::SqlText AssignNumber(const std::string& column, std::int64_t n) {
  return column + "=" + kv::SqlText::value(kv::FieldValue(n), kv::SqlText::Literal::QuotedGeneral);
}

kv::SqlText AssignNumber(const std::string& column, double n) {
  return column + "=" + kv::SqlText::value(kv::FieldValue(n), kv::SqlText::Literal::QuotedGeneral);
}

// The product is rounded rather than truncated, so an amount whose binary product lands just below
// a whole number still gives that whole number of cents.
double CentsFromDb(double amount) { return kv::RoundHalfEven(amount * 100.0); }

std::string TableErrorText(const ErrorText& text, const kv::RuntimeError& error) {
  // The number follows the title directly, so the leading blank of Str's form is what separates
  // them; with description off, the closing lines follow the number.
  std::string s = text.title + Str(error.number());
  if (text.description) s += CrLf + error.description();
  for (const auto& line : text.closing) s += CrLf + line;
  return s;
}

kv::StepChoice TableErrorBox(const ErrorText& text, const kv::RuntimeError& error) {
  // These checks run before TellRefused, so a failure already told or ended by the engine never
  // gets the refusal message either.
  if (error.followOn() || QueryRunner::TransactionEnded(error)) return kv::StepChoice::Abort;
  // A text its column cannot hold is told as such; repeating the write could only fail again.
  if (TextRefusals::TellRefused(error)) return kv::StepChoice::Abort;
  // StepChoiceFromButton maps the button pressed onto the step runner's Abort, Retry or Ignore.
  return kv::StepChoiceFromButton(kv::MsgBox(TableErrorText(text, error), kv::mb::AbortRetryIgnore));
}

kv::StepAsk ErrorAsk(ErrorText text) {
  // The texts are moved into the lambda, so the returned StepAsk outlives the caller's ErrorText;
  // the step name the runner passes is not used.
  return [text = std::move(text)](const kv::RuntimeError& e, std::string_view) { return TableErrorBox(text, e); };
}

std::string InvalidFieldIndex(std::int16_t field, const std::string& functionName) {
  kv::MsgBox("invalid Index" + Str(field) + " for " + functionName + "()");
  return {};
}

// A null recordset or a negative RecordsAffected counts as not run; zero affected rows still
// counts as ran.
bool StatementRan(const QueryRunner::RecordsetVar& rs) { return rs && rs->RecordsAffected() >= 0; }

void RequireRan(const QueryRunner::RecordsetVar& rs, std::int32_t errorNumber) {
  if (StatementRan(rs)) return;
  kv::RuntimeError failed(errorNumber != 0 ? errorNumber : 3704);
  // The lost-link test needs both the recordset and its connection; without either, the error
  // stays an ordinary one and its prompt is shown.
  if (rs && rs->ActiveConnection && rs->ActiveConnection->linkLost()) failed.markFollowOn();
  throw failed;
}

// isOpen is tested as well as the pointer, so a closed recordset reads as 0 without calling
// RecordCount on it.
long RowCount(const QueryRunner::RecordsetVar& rs) { return rs && rs->isOpen() ? rs->RecordCount() : 0; }

Presence RecordPresence(const std::string& table, QueryRunner::RecordsetVar& rs, const kv::SqlText& select,
                        const ErrorText& error) {
  QueryRunner::OpenTableRead(table, rs);
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(select, rs, errorNumber);
  Presence result = Presence::Unknown;
  if (StatementRan(rs)) {
    // If RecordCount throws and the user answers Abort or Ignore, the lambda never assigned
    // result, so it stays Unknown.
    kv::RunStep("count", [&] { result = rs->RecordCount() >= 1 ? Presence::Present : Presence::Absent; }, ErrorAsk(error));
  }
  // The close runs on every path, Unknown included, so the existence test never leaves the table
  // open.
  QueryRunner::CloseTableByName(table, rs);
  return result;
}

Presence RowPresence(const QueryRunner::RecordsetVar& rs) {
  if (!StatementRan(rs)) return Presence::Unknown;
  return rs->RecordCount() >= 1 ? Presence::Present : Presence::Absent;
}

bool RunWrite(const std::string& table, QueryRunner::RecordsetVar& rs, const kv::SqlText& statement, WriteKind kind,
              const ErrorText& error) {
  QueryRunner::OpenTableByName(table, rs);
  bool written = false;
  // The loop serves only the Retry of an Update that matched nothing: each pass reruns the same
  // statement on the still-open table.
  for (;;) {
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(statement, rs, errorNumber);
    if (!StatementRan(rs)) break;  // the query runner has told the user
    // Insert and Bulk skip this test, so a Bulk update of zero rows still returns true.
    if (kind == WriteKind::Update && rs->RecordsAffected() == 0) {
      // Abort and Ignore leave written false; only Retry loops.
      if (TableErrorBox(error, rowNotFound()) == kv::StepChoice::Retry) continue;
      break;
    }
    written = true;
    break;
  }
  QueryRunner::CloseTableByName(table, rs);
  return written;
}

std::optional<long> RunCountedUpdate(const std::string& table, QueryRunner::RecordsetVar& rs,
                                     const kv::SqlText& statement) {
  QueryRunner::OpenTableByName(table, rs);
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(statement, rs, errorNumber);
  std::optional<long> matched;
  // matched stays empty only when the statement did not run, so 0 rows matched stays
  // distinguishable from a failure.
  if (StatementRan(rs)) matched = rs->RecordsAffected();
  QueryRunner::CloseTableByName(table, rs);
  return matched;
}

bool RunCountedUpdates(const std::string& table, QueryRunner::RecordsetVar& rs, std::size_t count,
                       const std::function<kv::SqlText(std::size_t)>& statement, long matching) {
  QueryRunner::OpenTableByName(table, rs);
  bool all = true;
  // all is part of the loop condition: with count 3 and statement(1) matching 0 where matching is
  // 1, statement(2) is never built or run.
  for (std::size_t i = 0; all && i < count; ++i) {
    std::int32_t errorNumber = 0;
    QueryRunner::SQLOpenQuery(statement(i), rs, errorNumber);
    // The match must be exact: more rows than matching fails as well as fewer.
    all = StatementRan(rs) && rs->RecordsAffected() == matching;
  }
  QueryRunner::CloseTableByName(table, rs);
  return all;
}

void ReboundStatement::keep(std::size_t shape, const std::vector<kv::FieldValue>& values, const kv::SqlText& built) {
  // When the built statement's parameters differ from the values, shape_ is cleared, so the next
  // call builds afresh; the old text_ stays but is no longer used.
  if (built.parameters() != values) {
    shape_.reset();
    return;
  }
  text_ = built;
  shape_ = shape;
}

std::optional<std::int32_t> MaxNumber(const std::string& table, QueryRunner::RecordsetVar& rs,
                                      const kv::SqlText& select, const ErrorText& error) {
  QueryRunner::OpenTableRead(table, rs);
  std::int32_t errorNumber = 0;
  QueryRunner::SQLOpenQuery(select, rs, errorNumber);
  std::optional<std::int32_t> result;
  if (StatementRan(rs)) {
    const kv::StepAsk ask = ErrorAsk(error);
    long count = 0;
    bool isNull = true;
    std::int32_t value = 0;
    // Each step runs only when the one before was Done; an Abort at any step leaves result empty.
    kv::StepOutcome step = kv::RunStep("count", [&] { count = rs->RecordCount(); }, ask);
    // Ignore on the count is treated as an empty table and gives 0, the same as a query that
    // returned no row.
    if (step == kv::StepOutcome::Ignored || (step == kv::StepOutcome::Done && count == 0)) {
      result = 0;
    } else if (step == kv::StepOutcome::Done) {
      step = kv::RunStep("null test", [&] { isNull = rs->Fields(0).isNull(); }, ask);
      if (step == kv::StepOutcome::Ignored || (step == kv::StepOutcome::Done && isNull)) {
        result = 0;
      } else if (step == kv::StepOutcome::Done) {
        // The field is read as a double and narrowed by kv::CLng; if this throws and is ignored,
        // value keeps its initial 0, which becomes the result.
        step = kv::RunStep("value", [&] { value = kv::CLng(rs->Fields(0).Value().toDouble()); }, ask);
        if (step != kv::StepOutcome::Aborted) result = value;
      }
    }
  }
  QueryRunner::CloseTableByName(table, rs);
  return result;
}

bool IsReservationBusyError(long number) {
  return number == kv::err::DbBusy || number == kv::err::DbLocked || number == kv::err::DbUnexpected ||
         number == kv::err::NoCurrentRecord;
}

BusyRetry::BusyRetry(Steps steps) : steps_(std::move(steps)) {}

bool BusyRetry::again(bool nested) {
  const auto& connection = LedgerConnection::SQLConnection();
  // A nested attempt needs an open connection that can wait inside a transaction; otherwise the
  // retry gives up at once, without waiting or counting.
  if (nested && !(connection && connection->isOpen() && connection->canWaitInsideTransaction())) {
    steps_.traceAbort();
    // A transaction the engine ended is told by the connection itself.
    if (connection && connection->isOpen() && !connection->transactionLost()) QueryRunner::NoteLockGivenUp();
    return false;
  }
  // retries_ counts across calls on one object, so the fourth busy error in a row reaches the
  // question.
  ++retries_;
  if (retries_ <= 3) {
    steps_.traceRetry(retries_);
    // The pause grows with the count, 1 then 2 then 3 seconds, and DoEvents lets pending events
    // run before the restart.
    EventWaits::Pause(static_cast<float>(retries_));
    kv::DoEvents();
    return true;
  }
  steps_.traceAbort();
  // No records the lock as given up; Yes resets the count, so the next three busy errors again
  // wait 1, 2 and 3 seconds before asking.
  if (!steps_.ask()) {
    QueryRunner::NoteLockGivenUp();
    return false;
  }
  retries_ = 0;
  return true;
}

void BeginLevel(kv::TransactionLevel& level, kv::Connection& connection) {
  // Depth is read before begin, so only an operation opening the outermost transaction waits; a
  // nested begin rethrows a lock error at once.
  const bool outermost = connection.transactionDepth() == 0;
  std::optional<kv::RuntimeError> busy;
  const auto statement = [&] { return kv::dialect::BeginTransaction(connection.engine()); };
  BusyRetry ladder({.traceRetry = [&](int retries) { trace(0, [&] { return Str(retries) + " Retry SQL Query " + statement(); }); },
                    .traceAbort = [&] { trace(0, [&] { return "Abort Retry SQL Query " + statement(); }); },
                    .ask = [&] {
                      return kv::MsgBox(std::string("Database is currently busy.") + CrLf + " Error" +
                                            Str(busy->number()) + CrLf + busy->description() + CrLf + statement() +
                                            CrLf + CrLf + "Retry? ",
                                        kv::mb::YesNo) == kv::mb::Yes;
                    }});
  for (;;) {
    try {
      level.begin();
      return;
    } catch (const kv::RuntimeError& e) {
      // busy keeps the last lock error for the question's text; any other error passes through
      // untouched.
      if (!outermost || !kv::dberr::IsLocked(e)) throw;
      busy = e;
      // false is passed because this path is reached only at the outermost level; a false answer
      // rethrows the lock error.
      if (!ladder.again(false)) throw;
    }
  }
}

std::shared_ptr<kv::Connection> OwnConnection() {
  // EnsureConnection runs first, so a connection that can be reopened is reopened before the
  // isOpen test.
  LedgerConnection::EnsureConnection();
  const std::shared_ptr<kv::Connection>& connection = LedgerConnection::SQLConnection();
  return connection && connection->isOpen() ? connection : nullptr;
}

std::optional<TextNotHeld> WhyTextNotHeld(const std::string& table, const std::string& column,
                                          const std::string& text) {
  const std::shared_ptr<kv::Connection> connection = OwnConnection();
  if (!connection) return std::nullopt;
  // A lacking character is tested before length, so a text with both faults is reported for its
  // character only.
  if (const std::optional<char32_t> c = connection->firstNotHeld(table, column, text))
    return TextNotHeld{.character = c, .tooLong = {}};
  if (const std::optional<kv::Connection::TooLong> over = connection->lengthExceeded(table, column, text))
    return TextNotHeld{.character = std::nullopt, .tooLong = *over};
  return std::nullopt;
}

namespace {

// The columns a read by name answers, each after `prefix` ("*": every one).
std::string Selected(const std::vector<std::string>& columns, const std::string& prefix) {
  // Columns {"Name", "Payee_No"} with prefix "p." give "p.Name, p.Payee_No"; an empty list gives
  // "p.*".
  if (columns.empty()) return prefix + "*";
  std::string selected;
  for (const std::string& column : columns) selected += (selected.empty() ? "" : ", ") + prefix + column;
  return selected;
}

void ReadWhere(const std::string& table, const std::vector<std::string>& columns, const kv::SqlText& where,
               const std::function<void(QueryRunner::RecordsetVar&)>& row) {
  QueryRunner::RecordsetVar read;
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT " + Selected(columns, "") + " FROM " + table + " WHERE " + where, read, error);
  // RequireRan throws before the loop, so row is never called on a recordset whose statement
  // failed.
  RequireRan(read, error);
  for (; !read->Eof(); read->MoveNext()) row(read);
}

}  // namespace

void ReadByName(const std::string& table, const std::vector<std::string>& columns, const std::string& nameColumn,
                const std::string& fixedColumn, const kv::SqlText& fixed, const NameRanges& ranges,
                const std::function<void(QueryRunner::RecordsetVar&)>& row, const std::function<void()>& restart) {
  // Without a connection the statement fails as every read does.
  const std::shared_ptr<kv::Connection> connection = OwnConnection();
  // The condition 1 = 0 holds for no row, so even a statement that ran calls row for nothing.
  if (!connection) return ReadWhere(table, columns, "1 = 0", row);
  // Other engines take a single pass with the order as learned; no collation column is added for
  // them.
  if (connection->engine() != kv::Engine::MariaDB) {
    kv::TextOrder names = connection->textOrder(table, nameColumn);
    // seekable holds when the learned order is tied to no column ("") or to the fixed column,
    // which is looked up in upper case.
    names.seekable = names.orderedAfter.count("") > 0 || names.orderedAfter.count(kv::UCase(fixedColumn)) > 0;
    return ReadWhere(table, columns, ranges(names, fixed, nameColumn), row);
  }
  std::string learned;  // the collation the last statement was built for ("" not known: all rows read)
  bool whole = false, again = false;
  // SQLOpenQuery is given build itself, so it can build again; the first call in an attempt uses
  // the cached order, later ones forget it first.
  const auto build = [&]() -> kv::SqlText {
    // Built again after a failure, or for the box's Retry: the table may have changed since the
    // order was learned, even since the failure.
    if (again) connection->forgetTextOrders(table);
    again = true;
    const kv::TextOrder& names = connection->textOrder(table, nameColumn);
    // whole forces learned empty, so a table converted twice is read without the collation test
    // even when an order is known.
    learned = names.known && !whole ? names.collation : std::string();
    const kv::SqlText fixedHere = "p." + fixed;
    const kv::SqlText statement =
        "SELECT " + Selected(columns, "p.") + ", COLLATION(p." + nameColumn + ") FROM " + table + " AS p WHERE ";
    if (learned.empty()) {
      // No order to go by: every row of the fixed condition that may carry the name.
      kv::TextOrder unordered = names;
      // The copy is marked not known for ranges while the connection's cached order stays as it
      // was.
      unordered.known = false;
      return statement + ranges(unordered, fixedHere, "p." + nameColumn);
    }
    // Where the column has another collation than the one learned, every row of the fixed
    // condition instead; the server decides this once, before it reads a row.
    return statement + "(" + ranges(names, fixedHere, "p." + nameColumn) + ") OR (" + fixedHere + " AND COLLATION(p." +
           nameColumn + ") <> " + kv::SqlText::value(learned) + ")";
  };
  for (int attempt = 0;; ++attempt) {
    QueryRunner::RecordsetVar read;
    std::int32_t error = 0;
    // Reset for each attempt, so each attempt's first build uses the cached order.
    again = false;
    QueryRunner::SQLOpenQuery(build, read, error);
    RequireRan(read, error);
    // restart is called only from the second attempt on, after its statement ran, so rows from the
    // earlier pass are dropped only once the new read has started.
    if (attempt > 0) restart();
    std::string now;
    bool any = false;
    // The collation column is the last field because build appends it after the selected columns.
    const int collationField = read->FieldCount() - 1;
    for (; !read->Eof(); read->MoveNext()) {
      // Only the last row's collation is kept for the comparison after the loop.
      now = read->Fields(collationField).Text();
      row(read);
      any = true;
    }
    // No row: none of the ranges' rows, and no other collation (or the condition holds no row).
    if (learned.empty() || !any || kv::UCase(now) == kv::UCase(learned)) return;
    connection->forgetTextOrders(table);
    // A table converted again meanwhile: every row of the fixed condition.
    whole = attempt > 0;
  }
}

bool RefuseTextsNotHeld(const std::string& table, const std::vector<std::pair<std::string, std::string>>& columnTexts,
                        const std::string& kind, const std::string& shown, const std::string& what) {
  // Pairs are checked in order; the first text that does not fit is the only one told, and later
  // pairs are not checked.
  for (const auto& [column, text] : columnTexts) {
    const std::optional<TextNotHeld> why = WhyTextNotHeld(table, column, text);
    if (!why) continue;
    if (why->character) TextRefusals::TellNotHeld(kind, shown, what, *why->character);
    else TextRefusals::TellTooLong(kind, shown, what, why->tooLong);
    return true;
  }
  return false;
}

std::unique_ptr<kv::Recordset> OpenWholeTable(const std::shared_ptr<kv::Connection>& connection,
                                              const std::string& table) {
  auto rs = std::make_unique<kv::Recordset>();
  // The properties are set before Open; the table name is passed as its source with a blank on
  // each side.
  rs->ActiveConnection = connection;
  rs->CursorLocation = 2;
  rs->CursorType = 1;
  rs->LockType = 2;
  rs->Open(" " + table + " ");
  return rs;
}

std::int32_t ReserveNextNo(const Reservation& t, std::int16_t year) {
  const std::shared_ptr<kv::Connection> connection = OwnConnection();
  if (!connection) return 0;  // the connection layer has told the user
  // entity is read once, so every restart of this call reserves for the same entity even if a wait
  // lets events change the current one.
  const std::int16_t entity = LedgerConnection::CurrentEntityNo();
  std::int32_t number = 0;
  // key is a lambda, so each trace line shows number as it stands then, 0 before one is chosen.
  auto key = [&] { return t.table + Str(entity) + Str(year) + Str(number); };
  std::optional<kv::RuntimeError> busy;
  BusyRetry ladder({.traceRetry =
                        [&](int retries) { trace(0, [&] { return Str(retries) + " Retry Insert " + key(); }); },
                    .traceAbort = [&] { trace(0, [&] { return "Abort Retry Insert " + key(); }); },
                    .ask =
                        [&] {
                          // number is cleared before the box, so the question shows 0 rather than
                          // the number that was about to be taken.
                          number = 0;
                          return kv::MsgBox(t.busyPhrase + Str(number) + ")" + CrLf + " Error" + Str(busy->number()) +
                                                CrLf + busy->description() + CrLf + CrLf + t.retryQuestion,
                                            kv::mb::YesNo) == kv::mb::Yes;
                        }});

  // Inside a caller's transaction the reservation needs no savepoint of its own: its one write is
  // a single statement, which a failure takes back whole, and its reads change nothing.
  const bool nested = connection->transactionDepth() > 0;
  for (;;) {  // restart point
    // A fresh level and recordset on each pass, so a restart carries nothing over from the failed
    // attempt.
    kv::TransactionLevel level(*connection);
    std::unique_ptr<kv::Recordset> rs;
    auto lockType = [&] { return static_cast<std::int16_t>(rs ? rs->LockType : 0); };
    busy.reset();
    bool leave = false;
    // Runs one step of the reservation; false when the reservation cannot go on from here.
    auto step = [&](const auto& run) {
      for (;;) {
        try {
          // A Retry from the box reruns run in place; a busy error returns false at once and
          // leaves the decision to the ladder.
          run();
          return true;
        } catch (const kv::RuntimeError& e) {
          trace(lockType(), [&] { return "Error: " + Str(e.number()) + " " + e.description(); });
          // A lost link is no busy database: it is not waited for, and the box leaves it out.
          if (!e.followOn() && IsReservationBusyError(e.number())) {
            busy = e;
            return false;
          }
          // The closing line names number as it stands, which is 0 when the failure came before a
          // number was chosen.
          const ErrorText text{t.title, {t.closingPhrase + Str(number)}};
          if (TableErrorBox(text, e) == kv::StepChoice::Retry) continue;
          leave = true;
          return false;
        }
      }
    };

    const bool reserved = [&] {
      trace(0, [&] { return ".BeginTrans " + t.table; });
      if (!nested && !step([&] { level.begin(); })) return false;
      if (!step([&] { rs = OpenWholeTable(connection, t.table); })) return false;
      const std::optional<std::int32_t> max = t.max();
      // nullopt leaves without a box of this step's own.
      if (!max) {
        leave = true;
        return false;
      }
      // The search starts after max and steps by one past each present number: with max 41 and 42
      // present, 43 is probed next.
      for (std::optional<std::int32_t> next = NumberAfter(*max, t.noun);; next = NumberAfter(number, t.noun)) {
        if (!next) {
          leave = true;
          return false;
        }
        number = *next;
        const Presence p = t.presence(number);
        if (p == Presence::Unknown) {
          leave = true;
          return false;
        }
        if (p == Presence::Absent) break;
        trace(0, [&] { return "Record Exist " + key(); });
      }
      trace(lockType(), [&] { return ".AddNew " + key(); });
      if (!step([&] {
            // An add left pending by an earlier Retry of this step is cancelled first, so a Retry
            // never stacks two new rows.
            if (rs->editMode() == kv::Recordset::EditMode::Adding) rs->CancelUpdate();
            rs->AddNew();
            rs->Fields("Entity_No") = kv::FieldValue(static_cast<int>(entity));
            rs->Fields(t.numberColumn) = kv::FieldValue(static_cast<long long>(number));
            rs->Fields("Yr") = kv::FieldValue(static_cast<int>(year));
            if (t.fill) t.fill(*rs);
          }))
        return false;
      trace(lockType(), [&] { return ".Update " + key(); });
      if (!step([&] { rs->Update(); })) return false;
      trace(0, [&] { return ".CommitTrans " + key(); });
      // A nested reservation returns true without committing; its row stands or falls with the
      // caller's transaction.
      return nested || step([&] { level.commit(); });
    }();

    if (reserved) return number;
    // Whatever stopped the reservation, its own level must not stay open; a caller's stays.
    if (rs && rs->editMode() == kv::Recordset::EditMode::Adding) rs->CancelUpdate();
    rs.reset();
    // Only a busy error goes on to the ladder; every other way out rolls back and gives 0.
    if (leave || !busy) {
      level.rollback();
      return 0;
    }
    trace(0, [&] { return ".RollbackTrans " + key(); });
    level.rollback();
    // The ladder is told whether this level is nested, so inside a caller's transaction it may
    // give up without waiting.
    if (!ladder.again(nested)) return 0;
  }
}

// A prefix test: "~Del~Rent" and "~Deleted" both count, while a name with "~Del" later in it does
// not.
bool IsDeletedName(const std::string& name) { return name.rfind("~Del", 0) == 0; }

std::string NameBeforeDeletion(const std::string& kept, std::int32_t number) {
  // Kept "~Del~Rent (12)  " with number 12: trimmed to "~Del~Rent (12)", prefix removed to "Rent
  // (12)", tag cut to "Rent ", trimmed to "Rent".
  std::string name = kv::RTrim(kept);
  // Only the five-character "~Del~" prefix is removed; a name starting "~Del" without the second
  // tilde keeps its prefix.
  if (name.rfind("~Del~", 0) == 0) name.erase(0, 5);
  const std::string tag = "(" + std::to_string(number) + ")";
  // The tag is cut only when it ends the name and carries this very number; otherwise the trimmed
  // name is returned as it stands.
  if (name.size() >= tag.size() && name.compare(name.size() - tag.size(), tag.size(), tag) == 0)
    name = kv::RTrim(name.substr(0, name.size() - tag.size()));
  return name;
}

std::optional<std::int32_t> NumberAfter(std::int32_t taken, const std::string& noun) {
  // 2147483646 gives 2147483647; 2147483647 itself gets the message and nullopt instead of an
  // overflowing addition.
  if (taken < std::numeric_limits<std::int32_t>::max()) return taken + 1;
  kv::MsgBox("No number is left for a new " + noun + ": a new number follows the largest in the ledger, and the ledger "
                 "already holds " + noun + " " + std::to_string(taken) + ", the largest there can be.",
             kv::mb::Exclamation);
  return std::nullopt;
}

void ReserveProposedNo(const ProposedReservation& t, std::int32_t& number) {
  const std::int16_t entity = LedgerConnection::CurrentEntityNo();
  std::string nameText;
  // Each value is preceded by a blank: names {Name: "Rent"} give " Rent", appended to the key in
  // trace lines.
  for (const auto& [column, value] : t.names) nameText += " " + value;
  auto keyText = [&] { return t.table + Str(entity) + Str(number); };
  auto rowText = [&] { return keyText() + nameText; };
  std::optional<kv::RuntimeError> busy;
  BusyRetry ladder(
      {.traceRetry = [&](int retries) { trace(0, [&] { return Str(retries) + " Retry Insert " + rowText(); }); },
       .traceAbort = [&] { trace(0, [&] { return "Abort Retry Insert " + rowText(); }); },
       .ask =
           [&] {
             const bool yes = kv::MsgBox("Database is currently busy. Trying to save new " + t.noun + ". (" +
                                             Str(number) + ")" + CrLf + " Error" + Str(busy->number()) + CrLf +
                                             busy->description() + CrLf + CrLf + "Retry saving " + t.noun + "? ",
                                         kv::mb::YesNo) == kv::mb::Yes;
             trace(0, [&] { return std::string("Retry? Add - ") + (yes ? "Yes " : "No ") + keyText(); });
             return yes;
           }});

  // The number after `taken`; none (0) when the ledger already holds the largest there can be.
  const auto stepPast = [&](std::int32_t taken) {
    // value_or(0) turns a refused step into number 0, the value every other way of giving up
    // leaves in the caller's variable.
    number = NumberAfter(taken, t.noun).value_or(0);
    return number != 0;
  };

  for (;;) {  // restart point: a new transaction, or a new savepoint in the caller's
    std::unique_ptr<kv::Recordset> rs;
    // The connection is fetched on every pass, so a restart after a wait can use a reopened one.
    const std::shared_ptr<kv::Connection> connection = OwnConnection();
    if (!connection) {
      number = 0;
      return;
    }
    kv::TransactionLevel level(*connection);
    try {
      trace(0, [&] { return ".BeginTrans " + t.table; });
      // begin is inside the try, so a busy error at BEGIN takes the same rollback and retry path
      // as one during the insert.
      level.begin();
      rs = OpenWholeTable(connection, t.table);
      bool first = true;
      // The proposed number is probed first; when it is taken, the search jumps to maximum() + 1
      // and then steps by one: proposed 5 taken, maximum 20, 21 taken, gives 22.
      for (Presence p; (p = t.presence(number)) != Presence::Absent;) {
        if (p == Presence::Unknown) {
          // The probe's query has told the user why it failed; nothing is reserved on a guess.
          trace(0, [&] { return ".RollbackTrans " + rowText(); });
          level.rollback();
          number = 0;
          return;
        }
        trace(0, [&] { return "Record Exist " + rowText(); });
        // A refused step has already set number to 0, so returning here gives the caller 0.
        if (!stepPast(first ? t.maximum() : number)) {
          level.rollback();
          return;
        }
        first = false;
      }
      const auto lockType = static_cast<std::int16_t>(rs->LockType);
      trace(lockType, [&] { return ".AddNew " + rowText(); });
      rs->AddNew();
      rs->Fields("Entity_No") = kv::FieldValue(static_cast<int>(entity));
      rs->Fields(t.keyColumn) = kv::FieldValue(static_cast<long long>(number));
      for (const auto& [column, value] : t.names) rs->Fields(column) = kv::FieldValue(value);
      trace(lockType, [&] { return ".Update " + rowText(); });
      rs->Update();
      trace(0, [&] { return ".CommitTrans " + rowText(); });
      level.commit();
      return;
    } catch (const kv::RuntimeError& e) {
      trace(static_cast<std::int16_t>(rs ? rs->LockType : 0),
            [&] { return "Error: " + Str(e.number()) + " " + e.description(); });
      // Any pending add or edit is cancelled before the rollback.
      if (rs && rs->editMode() != kv::Recordset::EditMode::None) rs->CancelUpdate();
      trace(0, [&] { return ".RollbackTrans " + rowText(); });
      // Every failure ends this level here, so nothing of a failed attempt stays behind.
      level.rollback();
      // A lost link is no busy database: it is not waited for, and the box leaves it out.
      if (e.followOn() || !IsReservationBusyError(e.number())) {
        // Retry restarts the whole reservation with the same number in a new level.
        if (TableErrorBox({"SQL Insert Error", {t.recordLine + Str(number)}}, e) == kv::StepChoice::Retry) continue;
        number = 0;
        return;
      }
      busy = e;
      // A rise in the count after again means a timed wait, which restarts from a fresh maximum;
      // after a Yes the count was reset to 0, so the number is kept.
      const int before = ladder.retries();
      if (!ladder.again(level.nested())) {
        number = 0;
        return;
      }
      // A lock retry starts from a fresh maximum; after the user's Yes, the same number again.
      if (ladder.retries() > before && !stepPast(t.maximum())) return;
    }
  }
}

}  // namespace TableSupport
