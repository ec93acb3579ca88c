#include "platform/db/Connection.h"

#include "platform/db/DbErrors.h"

namespace kv {

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
  }
}

void Connection::Open(const std::string& connectionString, const std::string& user,
                      const std::string& password, const std::string& baseFolder) {
  if (isOpen()) throw dberr::Recordset(dberr::ObjectOpen);
  ConnectionSettings settings = ParseConnectionString(connectionString, baseFolder);
  if (!user.empty()) settings.user = user;
  if (!password.empty()) settings.password = password;
  settings.lockWaitMs = LockWaitMs < 0 ? 0 : LockWaitMs;
  auto driver = CreateDriver(settings.engine);
  driver->open(settings);  // raises; nothing is kept on failure
  driver_ = std::move(driver);
  connectionString_ = connectionString;
  inTransaction_ = false;
  primaryKeys_.clear();
}

void Connection::Close() {
  if (!driver_) return;
  if (inTransaction_ && driver_->isOpen()) {
    try {
      driver_->rollbackTransaction();
    } catch (...) {
    }
  }
  inTransaction_ = false;
  driver_->close();
  driver_.reset();
}

std::string Connection::DefaultDatabase() const { return driver_ ? driver_->databaseName() : std::string(); }

Engine Connection::engine() const {
  requireOpen();
  return driver_->engine();
}

void Connection::BeginTrans() {
  requireOpen();
  if (inTransaction_)
    throw RuntimeError(dberr::TransactionActive, "Only one transaction can be active on this session.");
  driver_->beginTransaction();
  inTransaction_ = true;
}

void Connection::CommitTrans() {
  requireOpen();
  if (!inTransaction_) throw RuntimeError(dberr::NoTransaction, "No transaction is active.");
  driver_->commitTransaction();
  inTransaction_ = false;
}

void Connection::RollbackTrans() {
  requireOpen();
  // Error handlers roll back on every way out, also when BeginTrans itself failed: nothing to do.
  if (!inTransaction_) return;
  // The transaction ends even when the engine reports a failure: MariaDB has already rolled
  // back a transaction that lost a deadlock.
  inTransaction_ = false;
  driver_->rollbackTransaction();
}

QueryResult Connection::execute(const SqlText& statement) {
  return execute(statement.driverText(), statement.parameters());
}

QueryResult Connection::execute(const std::string& sql, const std::vector<FieldValue>& params) {
  requireOpen();
  return driver_->exec(sql, params);
}

const std::vector<std::string>& Connection::primaryKey(const std::string& table) {
  requireOpen();
  auto it = primaryKeys_.find(table);
  if (it == primaryKeys_.end()) it = primaryKeys_.emplace(table, driver_->primaryKey(table)).first;
  return it->second;
}

SqlDriver& Connection::driver() {
  requireOpen();
  return *driver_;
}

void Connection::requireOpen() const {
  if (!isOpen()) throw dberr::Recordset(dberr::ObjectClosed);
}

}  // namespace kv
