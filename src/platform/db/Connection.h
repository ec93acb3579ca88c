// A connection to the ledger database, in the shape the program's data access was written for:
// Open with a connection string, a default database, one level of transactions.
//
// States and moves:
//   Closed --Open ok--> Open            (a failed Open leaves it Closed)
//   Open --BeginTrans--> InTransaction  (a second BeginTrans is refused: one level only)
//   InTransaction --CommitTrans / RollbackTrans--> Open
//   Open / InTransaction --Close--> Closed (an open transaction is rolled back)
// Every operation but Open raises 3704 on a closed connection. RollbackTrans outside a
// transaction does nothing, so error handlers may roll back on every way out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/SqlDriver.h"
#include "platform/db/SqlText.h"

namespace kv {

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
  bool inTransaction() const { return inTransaction_; }

  // Runs one statement, its values bound.
  QueryResult execute(const SqlText& statement);
  QueryResult execute(const std::string& sql, const std::vector<FieldValue>& params);

  // The primary-key columns of a table (remembered for the life of the connection).
  const std::vector<std::string>& primaryKey(const std::string& table);

  SqlDriver& driver();

 private:
  void requireOpen() const;

  std::unique_ptr<SqlDriver> driver_;
  std::string connectionString_;
  bool inTransaction_ = false;
  std::map<std::string, std::vector<std::string>> primaryKeys_;
};

}  // namespace kv
