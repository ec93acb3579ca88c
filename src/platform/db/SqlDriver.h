// The interface every database engine is reached through. A small core that each driver must
// give (open, close, run one statement, its capabilities) and defaults built on that core for the
// rest (transactions, primary keys). Capabilities are asked through an enum answered by a switch
// without a default, so a new capability shows up in every driver.
// A driver raises RuntimeError with the numbers of DbErrors.h, never an engine's own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/FieldValue.h"

namespace kv {

// The columns of a table or of a query's rows, with the positions of the names recordsets have
// asked for. Recordsets on one table inside a transaction share them (Connection::tableColumns),
// and so do the runs of one kept statement (QueryResult::columns), so a row added or read for every
// posted row finds its columns without a search.
struct ColumnNames {
  explicit ColumnNames(std::vector<std::string> columns) : names(std::move(columns)) {}
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<std::string> names;
  // A name as it was asked for, and the position it was found at (filled by Recordset).
  mutable std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> positions;
  // The INSERT a recordset made for a table and the set of these columns a new row gave (filled
  // by Recordset): a row added the same way again runs the same text without building it.
  struct Insert {
    std::string table;
    std::vector<bool> given;
    std::string statement;
  };
  mutable std::vector<Insert> inserts;
};

struct QueryResult {
  bool hasRows = false;  // the statement produced a result set (possibly empty)
  // The result set's columns (null when there is none). A driver that keeps its prepared
  // statements hands out the same object on every run of one.
  std::shared_ptr<const ColumnNames> columns;
  std::vector<std::vector<FieldValue>> rows;
  long rowsAffected = 0;
  // The value a MariaDB statement gave LAST_INSERT_ID(expr), which its answer carries (0 when
  // none, and on SQLite).
  std::int64_t lastInsertId = 0;
};

class SqlDriver {
 public:
  enum class Feature {
    Transactions,     // BEGIN / COMMIT / ROLLBACK
    RowLocks,         // SELECT ... FOR UPDATE
    DatabaseLocking,  // a write transaction locks the whole database
  };

  virtual ~SqlDriver() = default;

  virtual void open(const ConnectionSettings& settings) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Runs one statement; `sql` holds a "?" for each parameter.
  virtual QueryResult exec(const std::string& sql, const std::vector<FieldValue>& params) = 0;
  virtual bool hasFeature(Feature feature) const = 0;
  virtual Engine engine() const = 0;
  // The database the connection works in (a file name for SQLite).
  virtual std::string databaseName() const = 0;
  // Whether the engine still holds the transaction begun on this connection; asked after a
  // statement inside one failed, since some failures end the whole transaction (a deadlock
  // victim, an I/O error). False when it cannot be told.
  virtual bool inEngineTransaction() = 0;
  // Whether the link to the engine is gone (the server went away or ended the session), so no
  // statement can run on this connection again. False by default: an embedded engine has no link.
  virtual bool linkLost() const { return false; }
  // What the engine's last answer told of the open transaction: whether it has read or written a
  // table that takes nothing back (MariaDB's answers carry it at no cost). `answers` counts the
  // answers that told it, so a caller sees whether a statement's own answer did (one that returns
  // rows tells it with the next statement's). Not known on SQLite, nor where the server tells
  // nothing.
  struct TransactionTables {
    bool known = false;
    bool readTakesNothingBack = false, wroteTakesNothingBack = false;
    std::uint64_t answers = 0;
  };
  virtual TransactionTables transactionTables() const { return {}; }

  virtual void beginTransaction();
  virtual void commitTransaction();
  virtual void rollbackTransaction();
  virtual std::vector<std::string> primaryKey(const std::string& table);
};

std::unique_ptr<SqlDriver> CreateSqliteDriver();
std::unique_ptr<SqlDriver> CreateMariaDbDriver();
std::unique_ptr<SqlDriver> CreateDriver(Engine engine);

}  // namespace kv
