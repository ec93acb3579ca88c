// What a transaction wrote to a host's tables that take nothing back (MyISAM, Aria, MEMORY), so
// that a rollback takes it back too: the ledger is then as it was on every engine, and an operation
// the server refused part-way can be run again once corrected without booking twice.
//
// The connection asks the journal before and after each write it runs inside a transaction on
// such a table. Before, the journal reads the rows the write may change (their key and every
// column, as exact text); after, it keeps each row's change: made, changed (the columns' values
// before and after) or removed. A rollback of a level takes back that level's changes, newest
// first: a row made is deleted by its key (where the journal read it whole and another user has
// written to it since, it stays, its numbers less the write's own: a balance row keeps another
// user's posting), a row removed is put back, and a changed column gets its value back where it
// still holds what the write left, or, for a number another user has changed since, loses only the
// write's own difference. Nothing but these rows and figures is touched.
//
// Levels: a change belongs to the transaction level (depth) that wrote it. A released savepoint's
// changes join the enclosing level; the outermost commit forgets them all.
//
// The statements read are the program's own: INSERT (VALUES, with ON DUPLICATE KEY UPDATE), REPLACE
// (VALUES), UPDATE and DELETE of one table. A statement of another shape (INSERT ... SELECT) is not
// read: its writer tells the journal the row it made (noteMade). Knows nothing of the ledger.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/FieldValue.h"
#include "platform/db/SqlDriver.h"

namespace kv {

// A part of a statement's text, with the statement's values ("?") it holds.
struct StatementPiece {
  std::string text;
  std::size_t firstValue = 0, values = 0;
};

// What a write statement touches, read from its text.
struct WriteStatement {
  enum class Kind { Insert, Replace, Update, Delete };
  Kind kind = Kind::Insert;
  std::string table;        // without quotes
  std::string tableClause;  // as written with an index hint: what a SELECT of its rows names
  // INSERT and REPLACE: the columns named and the rows of VALUES, one piece per value.
  std::vector<std::string> columns;
  std::vector<std::vector<StatementPiece>> rows;
  bool fromSelect = false;        // INSERT ... SELECT: rows not read from the text
  bool updatesDuplicates = false; // ON DUPLICATE KEY UPDATE
  // UPDATE: each column set and its expression; UPDATE and DELETE: what follows (WHERE ...,
  // ORDER BY ..., LIMIT ...), empty for every row.
  std::vector<std::pair<std::string, StatementPiece>> assignments;
  StatementPiece rest;
};
// None for a statement that writes nothing, or writes in a shape not read here.
std::optional<WriteStatement> ReadWriteStatement(const std::string& sql);

class UndoJournal {
 public:
  // Runs one statement of the journal's own on the connection, bypassing the journal.
  using Run = std::function<QueryResult(const std::string& sql, const std::vector<FieldValue>& values)>;
  // What the journal needs of a table: its columns in order, which of them hold numbers, each
  // one's type as the server names it ("decimal(19,4)", "" where not known), and the columns of
  // its primary key.
  struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<bool> numeric;
    std::vector<std::string> types;
    std::vector<std::string> key;
  };
  // A row as exact text by column (Null as none); numbers in plain decimal form.
  using Row = std::vector<std::optional<std::string>>;

  // The rows a write is about to change, read before it runs; given back to after().
  struct Plan {
    int level = 0;
    std::shared_ptr<const Table> table;
    WriteStatement statement;
    std::vector<FieldValue> values;
    bool readable = true;            // false: the write's changes cannot be known (see untracked)
    std::vector<Row> before;         // the rows as they are, each with its key
    std::vector<Row> predicted;      // UPDATE: the same rows as the write will leave them
    std::vector<Row> keys;           // INSERT and REPLACE: the keys of the rows written
    bool readAfter = false;          // UPDATE: an expression reads a column set before it
  };
  Plan before(const WriteStatement& statement, const std::vector<FieldValue>& values,
              std::shared_ptr<const Table> table, int level, const Run& read) const;
  // After the write ran (ran: it succeeded; otherwise it failed, perhaps part-way), keeps what it
  // changed, reading the rows again where that is not known.
  void after(Plan plan, bool ran, const Run& read);
  // A row the connection's caller made with a statement not read here, by its key's values.
  void noteMade(std::shared_ptr<const Table> table, const std::vector<FieldValue>& keyValues, int level);
  // A write that ran before its table was known to take nothing back (the host changed the table
  // meanwhile): a plain INSERT's rows, by the keys its values give, are kept as made (an INSERT ...
  // SELECT's writer tells its row); another shape's changes cannot be known now and count as
  // untracked.
  void ranUnread(const WriteStatement& statement, const std::vector<FieldValue>& values,
                 std::shared_ptr<const Table> table, int level);
  // Forgets the changes to tables that the engine takes back itself after all (the host changed
  // the table before this transaction first touched it): its rollback restores them.
  void forgetTables(const std::function<bool(const std::string& table)>& takenBackByEngine);

  // A write whose changes cannot be known (its table could not be read).
  void lostTrack() {
    ++writes_;
    ++untracked_;
  }
  // A level released into the one around it.
  void released(int level);
  // Takes back the changes of every level above `level` (0: all), newest first, and forgets them.
  // Never raises: a statement of its own that fails is counted (failures) and the rest go on.
  void takeBack(int level, const Run& write) noexcept;
  void clear() { changes_.clear(); }
  bool empty() const { return changes_.empty(); }
  // Writes whose changes could not be known (a shape not read, a table without a key), and
  // statements of the taking back that failed, since the start: neither is expected of the
  // program's own writes.
  std::size_t untracked() const { return untracked_; }
  std::size_t failures() const { return failures_; }

 private:
  struct Change {
    int level = 0;
    std::size_t write = 0;  // the write that made it: one write's changes are taken back together
    std::shared_ptr<const Table> table;
    std::optional<Row> before, after;  // none: the row was not there
    bool whole = true;  // after holds every column; else a row made, known by its key alone
  };
  void keep(int level, const std::shared_ptr<const Table>& table, std::optional<Row> before, std::optional<Row> after,
            bool whole = true);
  void keepChanges(const Plan& plan, bool ran, const Run& read);
  void takeBack(const Change& change, const Run& write) noexcept;
  std::vector<Change> changes_;
  std::size_t writes_ = 0, untracked_ = 0, failures_ = 0;
};

}  // namespace kv
