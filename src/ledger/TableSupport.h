// What every ledger table module shares, in one place: the two number forms, key values,
// cents read from the database, the table error box, the box of a field number outside a table,
// the existence test, the write runner and the reservation of a new key number inside a
// database transaction. A table module (TransactionsTable, AccountsTable, PayeesTable, ...) supplies its table
// name, its texts and its recordset; this module runs the steps. It owns no table and no
// program-wide value.
//
// Every write answers whether it reached the database: a statement that failed (the query
// runner's Abort or Ignore, No to its busy question) or an UPDATE that matched no row is a
// failed write, never a silent success.
//
// The reservation of a new number (ReserveNextNo), one database transaction (a savepoint inside
// the caller's, when it has one open; the busy retry then follows BusyRetry):
//   restart --BeginTrans--> in transaction --MAX + 1, skip numbers in use--> number chosen
//   in transaction --MAX is the largest number a key can hold--> rolled back, the user told (0)
//   number chosen --add the key-only row, CommitTrans--> reserved (the number is returned)
//   any step --busy error--> rolled back, wait 1, 2, 3 s, restart; then the user is asked:
//                            Yes restarts with a fresh count, No leaves with 0
//   any step --other error--> the table error box; Retry repeats the step, Abort and Ignore
//                             roll back and leave with 0 (a number whose row was not stored is
//                             never handed out)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/QueryRunner.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"

namespace TableSupport {

inline constexpr const char* CrLf = "\r\n";

// Message form (Str): one blank before a value that is not negative (" 5", "-3").
std::string Str(std::int64_t n);

// A number in a key condition or WHERE clause, or an amount in a statement: bound as a number,
// traced in plain decimal without quotes (Entity_No = 5, 12.34).
kv::SqlText Plain(std::int64_t n);
kv::SqlText PlainDouble(double n);
// column='5': bound as a number, traced as SQLAssign shows a number given as text.
kv::SqlText AssignNumber(const std::string& column, std::int64_t n);
kv::SqlText AssignNumber(const std::string& column, double n);
// The numbers as lists "(1, 2, 3)" of at most 500 each, well below the fewest values a statement
// of either engine may bind: a caller reading rows under many numbers runs one statement a list.
std::vector<kv::SqlText> NumberLists(const std::vector<std::int32_t>& numbers);

// Cents of a database amount in currency units: times 100, a half going to the even neighbour
// (0.125 gives 12, 0.375 gives 38).
double CentsFromDb(double amount);

// The texts of one operation's table error box: its title and its closing lines, each a phrase
// already joined to its value in message form ("for transaction: 118").
struct ErrorText {
  std::string title;
  std::vector<std::string> closing;
  bool description = true;  // a few tables' boxes leave the error's description out
};
// Title, number in message form, CR LF, description, CR LF, the closing lines joined by CR LF.
std::string TableErrorText(const ErrorText& text, const kv::RuntimeError& error);
// The table error box: Abort, Retry and Ignore, Abort the default, the program's title. A
// follow-on failure (RuntimeError::followOn), and a statement's after the engine ended the
// transaction (QueryRunner::TransactionEnded), are answered Abort without a box.
kv::StepChoice TableErrorBox(const ErrorText& text, const kv::RuntimeError& error);
// The same box as the step runner's question.
kv::StepAsk ErrorAsk(ErrorText text);

// Shows "invalid Index" + the number in Str form + " for " + function + "()" (OK only) and
// returns the empty column name.
std::string InvalidFieldIndex(std::int16_t field, const std::string& functionName);

// True when the statement last run into rs ran to its end.
bool StatementRan(const QueryRunner::RecordsetVar& rs);
// Raises, when the statement last run into rs did not run, its error number (3704 when none was
// given), for the record procedures' prompt. After a lost link it is a follow-on failure
// (RuntimeError::followOn): the loss has been told, and nothing asks again.
void RequireRan(const QueryRunner::RecordsetVar& rs, std::int32_t errorNumber);
// The record count of the statement last run into rs; 0 when it did not run (its error was
// reported by the query runner and answered there).
long RowCount(const QueryRunner::RecordsetVar& rs);

enum class Presence { Absent, Present, Unknown };

// The existence test: open for reading, run the SELECT, a row count of 1 or more is Present,
// close. A statement that did not run, or a row count that failed and was not retried, is
// Unknown: the caller must then neither insert nor update.
Presence RecordPresence(const std::string& table, QueryRunner::RecordsetVar& rs, const kv::SqlText& select,
                        const ErrorText& error);
// The presence a query just run into rs shows, for the modules whose existence test has no box of
// its own: Unknown when it did not run; an error of the count reaches the caller.
Presence RowPresence(const QueryRunner::RecordsetVar& rs);

// Insert and Bulk (an UPDATE of any number of rows, none included) are written when the
// statement ran; Update (of one row by its key) only when it also matched a row.
enum class WriteKind { Insert, Update, Bulk };
// Open for writing, run the statement, close. True when written; an Update that matched no row
// shows the table error box (Retry runs it again).
bool RunWrite(const std::string& table, QueryRunner::RecordsetVar& rs, const kv::SqlText& statement,
              WriteKind kind, const ErrorText& error);

// An UPDATE of any number of rows: open for writing, run, close. The number of rows it matched;
// nullopt when the statement did not run (its error was reported by the query runner).
std::optional<long> RunCountedUpdate(const std::string& table, QueryRunner::RecordsetVar& rs,
                                     const kv::SqlText& statement);

// Several UPDATEs on the table opened once, run one after the other: the ith statement is
// statement(i). True when each ran and matched exactly `matching` rows; the first that did not
// ends the run (the caller's transaction must then roll back).
bool RunCountedUpdates(const std::string& table, QueryRunner::RecordsetVar& rs, std::size_t count,
                       const std::function<kv::SqlText(std::size_t)>& statement, long matching);

// A statement a table module runs for every posted row, built once for each shape (its columns
// and how many values it names) and afterwards only given the call's values (kv::SqlText::rebound),
// so a row builds no statement text. values are the statement's values in their order; build
// makes the statement from the same inputs when the shape is new. A statement whose values do not
// come out as given is used once and not kept. Each call gets a statement of its own, so a call
// made while another waits (a lock retry lets events run) never changes the other's values.
class ReboundStatement {
 public:
  template <class Build>
  kv::SqlText with(std::size_t shape, std::vector<kv::FieldValue> values, const Build& build) {
    if (shape_ && *shape_ == shape) return text_.rebound(std::move(values));
    kv::SqlText built = build();
    keep(shape, values, built);
    return built;
  }

 private:
  void keep(std::size_t shape, const std::vector<kv::FieldValue>& values, const kv::SqlText& built);

  std::optional<std::size_t> shape_;
  kv::SqlText text_;
};

// The MAX query: open for reading, run, the first field of the first row through its text as a
// whole number (0 for no row or Null), close. nullopt when the query did not run or its value
// could not be taken (after Abort; Ignore gives 0 as the host's readers always did).
std::optional<std::int32_t> MaxNumber(const std::string& table, QueryRunner::RecordsetVar& rs,
                                      const kv::SqlText& select, const ErrorText& error);

// The busy retry of a table module's own transaction (a reservation, a renumbering), asked after
// a busy error has rolled that transaction's level back (kv::TransactionLevel):
//   at the outermost level: wait 1, 2 and 3 seconds, letting events run, each after its trace
//     line; then the abort line and the user's question, whose Yes counts from 0 again
//   nested in a caller's transaction where a lock can be waited out without ending the caller's
//     work (MariaDB, the transaction not lost): the same, each retry starting again from the
//     savepoint, so the caller's work stays
//   nested otherwise (SQLite, whose outermost level holds the whole database, so the error is no
//     lock of another user's; or the engine has ended the caller's transaction): the abort line,
//     and the operation gives up at once: only the transaction's owner can end it, wait and
//     start its work again
class BusyRetry {
 public:
  struct Steps {
    std::function<void(int retries)> traceRetry;  // before each wait
    std::function<void()> traceAbort;             // when the waits are over, or given up
    std::function<bool()> ask;                    // the question; true for Yes
  };
  explicit BusyRetry(Steps steps);
  // True when the operation should start again; nested: its level was opened inside a caller's
  // transaction.
  bool again(bool nested);
  int retries() const { return retries_; }

 private:
  Steps steps_;
  int retries_ = 0;
};

// Opens an operation's own level of the connection's transactions (kv::TransactionLevel). The
// outermost level waits out another user's write lock held longer than the driver waits (SQLite
// takes the whole database's lock at BEGIN) as a statement's lock is waited out: 1, 2 and 3
// seconds, then the question "Database is currently busy." with the statement and "Retry? ";
// No raises the lock error. Any other error is raised as it came.
void BeginLevel(kv::TransactionLevel& level, kv::Connection& connection);

// SQLConnection, opened when it is not; null when it cannot be (the connection layer has told
// the user).
std::shared_ptr<kv::Connection> OwnConnection();

// The condition of a look-up by name: built from the order of the names' column, with the fixed
// part (the entity's condition) and the column as the statement names them.
using NameRanges =
    std::function<kv::SqlText(const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn)>;
// The rows of the table (the columns named, or every one where none is: SELECT *; on MariaDB one
// more after them) whose names the condition selects, among those of the fixed condition
// (fixedColumn's equality: "Entity_No = 7"),
// in one statement on a recordset of its own; row is called at each. The payee and account
// look-ups by name share it. MariaDB: the ranges are built for the collation learned before, and a
// host converting the table within its character set fails no statement; so the statement reads
// every row of the fixed condition where the column's collation is no longer the one learned (a
// condition the server settles before it reads a row, at no cost otherwise), and answers each
// row's collation: a look-up that meets another one forgets the learned one and reads again in the
// new one (restart is called first: the rows read so far are not the answer); a table converted
// again meanwhile is read whole (every row of the fixed condition, right in any order). A statement
// the server refuses is built again from the order learned afresh before anything is asked
// (QueryRunner::SQLOpenQuery). A statement that did not run raises its error to the caller.
void ReadByName(const std::string& table, const std::vector<std::string>& columns, const std::string& nameColumn,
                const std::string& fixedColumn, const kv::SqlText& fixed, const NameRanges& ranges,
                const std::function<void(QueryRunner::RecordsetVar&)>& row, const std::function<void()>& restart);
// Where one of the texts holds a character its column of the table cannot hold (the host may have
// made the table of a character set smaller than Unicode: latin1 holds no İ, ascii no é), tells
// the user, naming the record (kind and shown: "Payee/Payor:", "Ostrava/Home") and what it is
// ("payee names"), and answers true: the write would be refused or store another character.
// Likewise a text longer than its column holds. Both are told before anything is written. A
// connection that cannot be had refuses nothing here (the write reports it). Errors of its own
// statements reach the caller.
bool RefuseTextsNotHeld(const std::string& table, const std::vector<std::pair<std::string, std::string>>& columnTexts,
                        const std::string& kind, const std::string& shown, const std::string& what);
// Why the column of the table cannot hold the text, as RefuseTextsNotHeld judges it, told to
// nobody: the first character its character set lacks, or how the text is too long. None where it
// holds the text, and where no connection can be had.
struct TextNotHeld {
  std::optional<char32_t> character;
  kv::Connection::TooLong tooLong;  // where no character is named
};
std::optional<TextNotHeld> WhyTextNotHeld(const std::string& table, const std::string& column,
                                          const std::string& text);
// A working recordset of an operation's own on the whole table: server cursor, keyset,
// pessimistic locking.
std::unique_ptr<kv::Recordset> OpenWholeTable(const std::shared_ptr<kv::Connection>& connection,
                                              const std::string& table);

// The number after `taken`, the largest in use. None, after the user is told why, when `taken` is
// the largest number a key can hold: a new number follows the largest, and stepping past it would
// wrap round to a negative number (for a payee, a memo payee's), so nothing is numbered however
// many lower numbers are free. noun: "transaction", "payee", ...
std::optional<std::int32_t> NumberAfter(std::int32_t taken, const std::string& noun);

// A name a deletion (or a payee's merge into another) left on the row it keeps: its first four
// characters are "~Del".
bool IsDeletedName(const std::string& name);
// The name a deleted payee or account had, out of the name its row keeps: "~Del~", the name and
// "(number)" (a payee's after a blank), or the name cut so that "(number)" ends at character 255.
std::string NameBeforeDeletion(const std::string& kept, std::int32_t number);

// The four error numbers a reservation treats as a busy database (0x80040E21, 0x80004005,
// 0x8000FFFF, 3021).
bool IsReservationBusyError(long number);

// How one yearly table's numbers are reserved (Transactions, MemoPayees, Memos).
struct Reservation {
  std::string table;         // "Transactions"
  std::string noun;          // "transaction": what a refusal past the largest number names
  std::string numberColumn;  // "Trans_No"; the key is Entity_No, this column and Yr
  std::string busyPhrase;    // "Database is currently busy. Trying to save new transaction. ("
  std::string retryQuestion; // "Retry saving transaction? "
  std::string title;         // table error box of other errors: "SQL Insert Error"
  std::string closingPhrase; // "for transaction:"
  // The table's highest number (nullopt when it could not be read) and the existence test.
  std::function<std::optional<std::int32_t>()> max;
  std::function<Presence(std::int32_t number)> presence;
  // The new row's other columns, set after its key when the caller knows the whole row: it is
  // then stored whole in the one statement. Empty: the key-only row.
  std::function<void(kv::Recordset& row)> fill;
};

// Claims the next free number of the current entity in the year by inserting its key-only row
// inside a database transaction (see the states above). 0 when no number could be reserved.
std::int32_t ReserveNextNo(const Reservation& table, std::int16_t year);

// Reservation of a caller's proposed key number (Accounts and Payee), a lifecycle of its own (a
// savepoint inside the caller's transaction, when it has one open, as ReserveNextNo):
//   start --BeginTrans, probe, AddNew + Update--> CommitTrans: the number is reserved (a row
//           with the key and the name holds it until the caller writes the whole row)
//   busy error --RollbackTrans--> retry after 1, 2 and 3 seconds from a fresh maximum, then
//           the user's question: Yes starts again with the same number, No gives the number 0
//   any other error --RollbackTrans--> the "SQL Insert Error" box: Retry starts again, Abort
//           and Ignore give the number 0
//   a probe that cannot tell whether a number is in use (its query did not run) --RollbackTrans-->
//           the number 0: a number is never taken as free on a guess
// Every way out but the commit rolls back, so a given-up reservation leaves no row and no lock.
struct ProposedReservation {
  std::string table;       // "Accounts"
  std::string keyColumn;   // "Account_No"
  std::string noun;        // "account": "Trying to save new account. (" ... "Retry saving account? "
  std::string recordLine;  // "for account:" (the number follows in Str form)
  // Column and value of each name stored with the number; the trace shows the values after a
  // blank, joined by blanks.
  std::vector<std::pair<std::string, std::string>> names;
  std::function<Presence(std::int32_t number)> presence;
  std::function<std::int32_t()> maximum;
};

// Reserves a new key number: the proposed number when it is free, otherwise the entity's maximum
// + 1 stepped past numbers in use. On return the number is the reserved one, or 0 when nothing
// was reserved (the user gave up, or answered Abort or Ignore to an error).
void ReserveProposedNo(const ProposedReservation& table, std::int32_t& number);

}  // namespace TableSupport
