// A connection to the ledger database, in the shape the program's data access was written for:
// Open with a connection string, a default database, transactions that nest.
//
// One user action that writes the ledger is one transaction; the table modules' own transactions
// (number reservations, index renumbering) run inside it as savepoints. The depth counts the
// BeginTrans not yet ended. States and moves:
//   Closed --Open ok--> Open, depth 0            (a failed Open leaves it Closed)
//   Open --BeginTrans--> InTransaction, depth 1   the engine's transaction: SQLite's BEGIN IMMEDIATE
//                                                 takes the write lock at once, MariaDB's START
//                                                 TRANSACTION locks rows as they are read or written
//   depth d >= 1 --BeginTrans--> InSavepoint, depth d + 1       SAVEPOINT kv<d>
//   InSavepoint --CommitTrans--> depth d - 1      RELEASE (SQLite; MariaDB keeps the savepoint until
//                                                 one of its name is set again): its work joins the
//                                                 enclosing level and is kept only when the
//                                                 outermost level commits
//   InSavepoint --RollbackTrans--> depth d - 1    ROLLBACK TO (and RELEASE on SQLite): its work is
//                                                 undone, the enclosing levels' work and locks are
//                                                 kept
//   InTransaction --CommitTrans / RollbackTrans--> Open
//   depth >= 1 --a statement fails and the engine has ended the whole transaction on its own (a
//               MariaDB deadlock victim, an SQLite I/O error)--> Lost, depth unchanged
//   Lost: statements, BeginTrans and CommitTrans raise the lock error (0x80004005 "Could not
//         update; currently locked") without reaching the engine, which would otherwise commit
//         each statement on its own; RollbackTrans steps out one level without SQL and reaches
//         Open at depth 0. So a nested operation cannot go on as if the caller's work were there.
//   any --a statement fails and the driver's link is gone (the server went away, the session was
//         killed)--> LinkLost: the link-lost handler, when one is set, tells the failure and it is
//         raised as a follow-on failure (RuntimeError::followOn); without a handler it is raised
//         as it is. From then on every statement and transaction step raises a follow-on copy of
//         it without reaching the engine, so one lost link is told once, whichever caller met it
//         first; RollbackTrans steps out one level without SQL. Only Close and Open leave
//         LinkLost.
//   Closed --Open fails, the caller tells the failure and goes on without the database
//           (OpenFailureTold)--> NeverLinked: every operation raises a follow-on copy of that
//           failure, as in LinkLost, so a ledger that did not open is told once too. Only Close
//           and Open leave NeverLinked.
//   any --Close--> Closed (an open transaction is rolled back)
// A MariaDB table that takes nothing back (MyISAM) keeps what a rolled-back level wrote to it: the
// connection journals those writes (UndoJournal) and takes them back whenever the level's work is
// undone: at its RollbackTrans, and at once when the engine ends the transaction (Lost) or refuses
// a value a column cannot hold part-way through it (a refusal ends the transaction then, Lost, so
// that what the caller tells the user comes after the ledger is as it was). On InnoDB nothing of
// this runs. Which tables take nothing back is learned once and asked again after a failure; the
// host may change a table's engine while the program runs, so it is also asked again where the
// engine's answer tells that the transaction touched such a table the tables learned do not foresee
// (free on a ledger of InnoDB tables), before the first write of each outermost transaction on a
// ledger that has tables of both kinds, and before a rollback takes the journal back.
// Every operation but Open raises 3704 on a closed connection (in NeverLinked, the follow-on copy). RollbackTrans outside a
// transaction does nothing. An error path must roll back only a level it opened itself
// (TransactionLevel does this), never its caller's.
//
// Tests may make statements fail (SetFaultHook): the hook is asked before each statement,
// transaction statements included, and costs nothing while unset.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/SqlDriver.h"
#include "platform/db/SqlText.h"
#include "platform/db/TextOrder.h"
#include "platform/db/UndoJournal.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {

// A failure a test makes a statement meet instead of running it.
struct StatementFault {
  RuntimeError error;
  // The engine's transaction is rolled back first, as the engine does to a deadlock victim.
  bool endsTransaction = false;
};
// Asked with the statement's text as the engine would get it (values as "?"); a fault it returns
// is raised instead of running the statement.
using FaultHook = std::function<std::optional<StatementFault>(const std::string& sql)>;

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Mode = 3;  // read/write; kept for the trace, the engines always open read/write
  // Milliseconds a statement waits for another connection's lock before it fails as locked;
  // taken when the connection opens.
  int LockWaitMs = DefaultLockWaitMs;

  // A relative SQLite file is taken in `baseFolder` (the program folder, when the caller gives
  // one). User and password, when given, stand in for UID and PWD of the string.
  void Open(const std::string& connectionString, const std::string& user = {},
            const std::string& password = {}, const std::string& baseFolder = {});
  void Close();
  bool isOpen() const { return driver_ && driver_->isOpen(); }

  const std::string& ConnectionString() const { return connectionString_; }
  // The connection string with its passwords shown as "****".
  std::string MaskedConnectionString() const { return MaskPasswords(connectionString_); }
  std::string DefaultDatabase() const;
  Engine engine() const;

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool inTransaction() const { return depth_ > 0; }
  int transactionDepth() const { return depth_; }
  // The engine ended the transaction on its own; only RollbackTrans is left to do.
  bool transactionLost() const { return lost_; }
  // It ended it over a lock: the transaction was a deadlock's victim, and another user's work won.
  bool transactionLostToLock() const { return lost_ && lostToLock_; }
  // The link to the engine is gone, or was never made and its failure was told (see the header).
  bool linkLost() const { return linkLoss_.has_value(); }
  // The caller has told the user why Open failed and goes on without the database (see the
  // header).
  void OpenFailureTold(const RuntimeError& failure);
  // Raises what a statement on this connection raises now: the follow-on copy of a failure told
  // (a lost link, an open that failed), 3704 when closed; nothing when open and linked.
  void requireUsable() const;
  // Whether a lock error met inside a savepoint may be waited out by rolling back to it: not when
  // the transaction is lost, nor when the outermost level holds the whole database (SQLite),
  // since then no other user can hold a lock this transaction waits for.
  bool canWaitInsideTransaction() const;

  // Runs one statement, its values bound.
  QueryResult execute(const SqlText& statement);
  QueryResult execute(const std::string& sql, const std::vector<FieldValue>& params);

  // The primary-key columns of a table (remembered for the life of the connection).
  const std::vector<std::string>& primaryKey(const std::string& table);
  // The columns of a table, which asking it for no rows proves to exist (a missing table raises).
  // Inside a transaction the answer of an earlier one inside a transaction is taken, so posted
  // rows open their tables without a round trip; a statement that fails makes every table be
  // asked again (the host may have changed it). Outside a transaction, and in a lost one, every
  // call asks, so a table that is gone is reported where it is opened.
  std::shared_ptr<const ColumnNames> tableColumns(const std::string& table);
  // How the engine orders the texts of a table's column (TextOrder): MariaDB learns it from the
  // server at the first call for the column, in two statements (the table's columns, then the
  // collation's order; none when both were learned for another column), and remembers it until a
  // statement fails (the host may have converted the table since: the next call learns it again;
  // a reference given before is then no longer valid); SQLite learns in one statement which of
  // the table's indexes order the column (TextOrder::orderedAfter). A column the server does not
  // name, or whose collation cannot be read, is not known.
  const TextOrder& textOrder(const std::string& table, const std::string& column);
  // Forgets what was learned of the table's texts (its columns' character sets, collations and
  // orders): a caller that saw the server name another collation than the one learned (the host
  // converted the table within its character set, which fails no statement) has the next
  // textOrder learn it again. References textOrder gave for the table are then no longer valid.
  void forgetTextOrders(const std::string& table);
  // The first character of the text that the column's character set cannot hold (a latin1 table
  // holds no İ), which the server would refuse to store or store as another; none where it holds
  // every one. Asks the server only where the column's character set is not Unicode's (utf8mb4). A
  // character the order learned before does not hold is asked again of the column as the server
  // names it now (the host may have converted the table into a larger character set since).
  std::optional<char32_t> firstNotHeld(const std::string& table, const std::string& column, const std::string& text);
  // A text longer than its column holds, in the unit the column's type counts: characters, or
  // bytes in the column's character set for the TEXT types (a TINYTEXT holds 255 bytes: 127
  // Cyrillic letters of utf8mb4, 255 of latin1).
  struct TooLong {
    int most = 0;            // the most characters, or bytes, the column holds
    bool bytes = false;      // the limit counts bytes
    std::size_t takes = 0;   // what the text takes, in that unit
  };
  // How the text is too long for the column (its trailing blanks aside, which the server drops
  // without refusing the text); none where it fits, on SQLite and where the column is not known.
  // Asks the server nothing but where the text is too long for what was learned (or its bytes
  // must be counted in a character set other than Unicode's and one byte a character): the column
  // is then read again (the host may have widened it since). Checked before the first write, so a
  // host's table that takes back nothing (MyISAM) is not left half-written.
  std::optional<TooLong> lengthExceeded(const std::string& table, const std::string& column, const std::string& text);

  // A value the engine refused to store because its column cannot hold it (dberr::ValueNotHeld):
  // the table and column, the text bound for it, and the first character the column's character
  // set lacks (none for a text longer than the column: how it is too long).
  struct RefusedText {
    std::string table, column, text;
    std::optional<char32_t> character;
    TooLong tooLong;
    // Neither a character nor a length of the column as it is now refuses the text: the host
    // changed the column again since the refusal (widened it). tooLong.most is its length now.
    bool changedSince = false;
  };
  // The refusal of the last statement that failed with dberr::ValueNotHeld, as the engine and the
  // column, learned afresh, tell it; none after any other failure.
  const std::optional<RefusedText>& lastRefusedText() const { return refused_; }

  // The row a write made with a statement the journal does not read (INSERT ... SELECT), by the
  // values of its key columns: taken back with the rest of its level where its table takes
  // nothing back. Does nothing elsewhere.
  void noteRowMade(const std::string& table, const std::vector<std::pair<std::string, FieldValue>>& key);
  const UndoJournal& undoJournal() const { return journal_; }

  SqlDriver& driver();

  // Test hook: see the header. An empty hook turns it off.
  void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
  // Tells the failure that lost the link, once (see the header).
  void SetLinkLostHandler(std::function<void(const RuntimeError&)> handler) { onLinkLost_ = std::move(handler); }

 private:
  // Raises 3704 on a closed connection, or the follow-on copy of the failure told (NeverLinked).
  void requireOpen() const;
  // Raises the follow-on copy of the failure that lost the link, once it is lost.
  void requireLink() const;
  // Runs a call into the driver; a failure after which the driver's link is gone makes the
  // connection LinkLost.
  template <class Run>
  auto linked(Run run) -> decltype(run());
  // Raises the test's fault for the statement, if it has one.
  void injectFault(const std::string& sql);
  // Runs a statement of the engine's own; a failure that ended the transaction makes it Lost.
  template <class Run>
  auto watched(Run run) -> decltype(run());
  static std::string savepointName(int depth);
  // The column's character set, collation and length as the server names them (TextColumnsQuery,
  // remembered with the table's columns); empty names where it names no such column.
  struct ColumnFacts {
    bool found = false;
    std::string charset, collation;  // empty for a column of numbers or dates
    int length = 255;
    int bytes = 0;  // TextOrder::bytes
  };
  ColumnFacts columnFacts(const std::string& table, const std::string& column);
  // The bytes the text takes in the character set (a text it holds): UTF-8's own for Unicode's
  // sets, one a character for a set of one byte, else as the server counts them.
  std::size_t bytesIn(const std::string& charset, const std::string& text);
  // How the text is too long for a column of these facts; none where it fits.
  std::optional<TooLong> tooLongFor(const std::string& charset, int length, int bytes, const std::string& text);
  // What the engine refused of the statement's values (lastRefusedText); false where the column
  // refused is no text column (a number refused ''), which is no text the user could correct.
  bool noteRefusal(const RuntimeError& e, const std::string& sql, const std::vector<FieldValue>& params);
  // The journal's side of a write inside a transaction: whether its table takes nothing back (learned
  // for every table at once, and again after a failure), the table's columns and key, the rows
  // the write is about to change.
  bool takesBack(const std::string& table);
  std::shared_ptr<const UndoJournal::Table> journalTable(const std::string& table);
  // The plan of a write to a table that takes nothing back; none elsewhere, `written` then naming
  // the table a write not journaled writes.
  std::optional<UndoJournal::Plan> planWrite(const std::string& sql, const std::vector<FieldValue>& params,
                                             std::string& written);
  // After a statement inside a transaction ran (answered: its own answer told the transaction's
  // tables, SqlDriver::transactionTables): a table that takes nothing back touched where the
  // tables learned do not foresee one has them learned again at once, and what the writes not
  // journaled (`written`: this one's table) did to it kept as far as it can still be known.
  void noticeTablesTouched(const std::string& sql, const std::vector<FieldValue>& params, const std::string& written,
                           bool answered);
  // Before a rollback takes back the journal: the tables' engines asked again, while the
  // transaction still holds the tables it wrote (their engines cannot change under it), and the
  // changes to tables the engine takes back itself forgotten, so nothing is taken back twice.
  void forgetWhatTheEngineTakesBack() noexcept;
  // Takes back what the levels above `level` wrote to tables that take nothing back.
  void takeBackAbove(int level) noexcept;
  // The engine's transaction ends now (a refusal part-way): rolled back, the journal taken back,
  // and the connection Lost until its levels are rolled back.
  void endTransactionNow() noexcept;

  std::unique_ptr<SqlDriver> driver_;
  std::string connectionString_;
  int depth_ = 0;
  bool lost_ = false;
  bool lostToLock_ = false;  // the failure that made it Lost was the lock error
  std::optional<RuntimeError> linkLoss_;  // the failure that lost the link, or that kept it from being made
  std::map<std::string, std::vector<std::string>> primaryKeys_;
  std::map<std::string, std::shared_ptr<const ColumnNames>> tableColumns_;
  std::map<std::string, TextOrder> textOrders_;       // by table and column
  std::map<std::string, std::vector<std::vector<FieldValue>>> textColumns_;  // by table (TextColumnsQuery)
  std::map<std::string, TextOrder> collationOrders_;  // by character set and collation
  std::optional<RefusedText> refused_;
  UndoJournal journal_;
  std::optional<std::map<std::string, bool>> takesBack_;  // by table
  bool anyTakesNothingBack_ = false;   // takesBack_ holds a table that takes nothing back
  bool anyTakesBack_ = false;          // and one that takes everything back
  bool learnedInTransaction_ = false;  // takesBack_ learned since the outermost transaction began
  SqlDriver::TransactionTables tablesTold_;     // what the engine last told of the transaction's tables
  std::vector<std::string> unansweredWrites_;  // tables of writes not journaled whose answers told nothing yet
  std::map<std::string, std::shared_ptr<const UndoJournal::Table>> journalTables_;
  FaultHook faultHook_;
  std::function<void(const RuntimeError&)> onLinkLost_;
};

// One level of a connection's transactions, owned by one operation: begin opens it (the outermost
// transaction or a savepoint), commit and rollback end it. rollback does nothing unless this
// level is open, so an error path never ends a level its caller opened; a level still open when
// the object goes is rolled back.
class TransactionLevel {
 public:
  explicit TransactionLevel(Connection& connection) : connection_(connection) {}
  ~TransactionLevel();
  TransactionLevel(const TransactionLevel&) = delete;
  TransactionLevel& operator=(const TransactionLevel&) = delete;

  void begin();
  void commit();
  // Errors of the rollback itself are not raised: the level ends either way.
  void rollback() noexcept;
  bool open() const { return open_; }
  // Opened inside a transaction of the caller's.
  bool nested() const { return outerDepth_ > 0; }

 private:
  Connection& connection_;
  int outerDepth_ = 0;
  bool open_ = false;
};

// Fault hooks for tests. The nth statement that changes rows (INSERT, UPDATE, DELETE, REPLACE;
// 1 is the first from now on) fails with the error; the others run.
FaultHook FailNthWrite(int n, RuntimeError error, bool endsTransaction = false);
// Every statement the condition matches fails with the error.
FaultHook FailWhere(std::function<bool(const std::string& sql)> matches, RuntimeError error,
                    bool endsTransaction = false);

}  // namespace kv
