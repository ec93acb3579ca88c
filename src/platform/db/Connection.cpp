#include "platform/db/Connection.h"

#include <algorithm>
#include <cctype>

#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"
#include "platform/runtime/Text.h"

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
  linkLoss_.reset();
  ConnectionSettings settings = ParseConnectionString(connectionString, baseFolder);
  if (!user.empty()) settings.user = user;
  if (!password.empty()) settings.password = password;
  settings.lockWaitMs = LockWaitMs < 0 ? 0 : LockWaitMs;
  auto driver = CreateDriver(settings.engine);
  driver->open(settings);  // raises; nothing is kept on failure
  driver_ = std::move(driver);
  connectionString_ = connectionString;
  depth_ = 0;
  lost_ = false;
  linkLoss_.reset();
  primaryKeys_.clear();
  tableColumns_.clear();
  textOrders_.clear();
  textColumns_.clear();
  collationOrders_.clear();
}

void Connection::Close() {
  if (!driver_) {
    linkLoss_.reset();
    return;
  }
  if (depth_ > 0 && !lost_ && !linkLoss_ && driver_->isOpen()) {
    try {
      driver_->rollbackTransaction();
    } catch (...) {
    }
  }
  depth_ = 0;
  lost_ = false;
  linkLoss_.reset();
  driver_->close();
  driver_.reset();
}

std::string Connection::DefaultDatabase() const { return driver_ ? driver_->databaseName() : std::string(); }

Engine Connection::engine() const {
  requireOpen();
  return driver_->engine();
}

std::string Connection::savepointName(int depth) { return "kv" + std::to_string(depth); }

void Connection::injectFault(const std::string& sql) {
  if (!faultHook_) return;
  const std::optional<StatementFault> fault = faultHook_(sql);
  if (!fault) return;
  if (fault->endsTransaction && depth_ > 0 && !lost_) {
    try {
      driver_->rollbackTransaction();
    } catch (...) {
    }
    lost_ = true;
    lostToLock_ = dberr::IsLocked(fault->error);
  }
  throw fault->error;
}

template <class Run>
auto Connection::linked(Run run) -> decltype(run()) {
  try {
    return run();
  } catch (const RuntimeError& e) {
    if (linkLoss_ || !driver_->linkLost()) throw;
    linkLoss_ = e;
    if (!onLinkLost_) throw;
    onLinkLost_(e);
    RuntimeError told = e;
    throw told.markFollowOn();
  }
}

void Connection::requireLink() const {
  if (!linkLoss_) return;
  RuntimeError again = *linkLoss_;
  throw again.markFollowOn();
}

template <class Run>
auto Connection::watched(Run run) -> decltype(run()) {
  try {
    return run();
  } catch (const RuntimeError& e) {
    if (depth_ > 0 && !lost_ && !driver_->inEngineTransaction()) {
      lost_ = true;
      lostToLock_ = dberr::IsLocked(e);
    }
    throw;
  }
}

void Connection::BeginTrans() {
  requireOpen();
  requireLink();
  if (lost_) throw dberr::Locked();
  if (depth_ == 0) {
    injectFault(dialect::BeginTransaction(driver_->engine()));
    linked([&] { driver_->beginTransaction(); });
  } else {
    const std::string sql = dialect::Savepoint(savepointName(depth_));
    injectFault(sql);
    linked([&] { return watched([&] { return driver_->exec(sql, {}); }); });
  }
  ++depth_;
}

void Connection::CommitTrans() {
  requireOpen();
  if (depth_ == 0) throw RuntimeError(dberr::NoTransaction, "No transaction is active.");
  requireLink();
  if (lost_) throw dberr::Locked();
  if (depth_ == 1) {
    injectFault(dialect::Commit(driver_->engine()));
    linked([&] { watched([&] { driver_->commitTransaction(); }); });
  } else if (dialect::ReleasesSavepoints(driver_->engine())) {
    const std::string sql = dialect::ReleaseSavepoint(savepointName(depth_ - 1));
    injectFault(sql);
    linked([&] { return watched([&] { return driver_->exec(sql, {}); }); });
  }
  // Otherwise the savepoint stays until the next level of this depth sets its own of the same
  // name or the transaction ends: a later ROLLBACK TO of this depth always reaches the newest.
  --depth_;
}

void Connection::RollbackTrans() {
  requireOpen();
  // Error handlers roll back on every way out, also when BeginTrans itself failed: nothing to do.
  if (depth_ == 0) return;
  --depth_;
  if (linkLoss_) {
    // The engine ended the transaction with the session: there is nothing to undo on it.
    if (depth_ == 0) lost_ = false;
    return;
  }
  if (lost_) {
    if (depth_ > 0) return;
    lost_ = false;
    // Only the driver's own idea of the transaction is left to end.
    try {
      driver_->rollbackTransaction();
    } catch (const RuntimeError&) {
    }
    return;
  }
  if (depth_ == 0) {
    // The transaction ends even when the engine reports a failure: MariaDB has already rolled
    // back a transaction that lost a deadlock.
    driver_->rollbackTransaction();
    return;
  }
  const std::string name = savepointName(depth_);
  try {
    driver_->exec(dialect::RollbackToSavepoint(name), {});
    if (dialect::ReleasesSavepoints(driver_->engine())) driver_->exec(dialect::ReleaseSavepoint(name), {});
  } catch (const RuntimeError&) {
    // The enclosing levels' state is unknown now: only ending the whole transaction is safe.
    lost_ = true;
    try {
      driver_->rollbackTransaction();
    } catch (const RuntimeError&) {
    }
    throw;
  }
}

bool Connection::canWaitInsideTransaction() const {
  requireOpen();
  return !lost_ && !linkLoss_ && !driver_->hasFeature(SqlDriver::Feature::DatabaseLocking);
}

QueryResult Connection::execute(const SqlText& statement) {
  return execute(statement.driverText(), statement.parameters());
}

QueryResult Connection::execute(const std::string& sql, const std::vector<FieldValue>& params) {
  requireOpen();
  requireLink();
  if (lost_) throw dberr::Locked();
  try {
    injectFault(sql);
    if (depth_ == 0) return linked([&] { return driver_->exec(sql, params); });
    return linked([&] { return watched([&] { return driver_->exec(sql, params); }); });
  } catch (const RuntimeError& e) {
    // A table may have changed under the statement: its columns, and the character sets and
    // collations of its texts, are asked again.
    tableColumns_.clear();
    textOrders_.clear();
    textColumns_.clear();
    refused_.reset();
    if (e.number() == dberr::ValueNotHeld && !e.followOn() && !noteRefusal(e, sql, params))
      throw RuntimeError(dberr::CommandError, e.description());
    throw;
  }
}

namespace {

// The table an INSERT, UPDATE or REPLACE writes, without its quotes; "" for another statement.
std::string TableWritten(const std::string& sql) {
  std::size_t at = 0;
  const auto word = [&](std::string_view w) {
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    if (sql.size() - at < w.size() || UCase(sql.substr(at, w.size())) != w) return false;
    at += w.size();
    return true;
  };
  if (word("INSERT") || word("REPLACE")) word("INTO");
  else if (!word("UPDATE")) return {};
  while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
  std::string table;
  for (; at < sql.size() && !std::isspace(static_cast<unsigned char>(sql[at])) && sql[at] != '('; ++at)
    if (sql[at] != '`' && sql[at] != '"' && sql[at] != '[' && sql[at] != ']') table += sql[at];
  return table;
}

}  // namespace

bool Connection::noteRefusal(const RuntimeError& e, const std::string& sql, const std::vector<FieldValue>& params) {
  RefusedText refused;
  const std::optional<dberr::RefusedValue> value = dberr::RefusedValueOf(e);
  if (value) {
    refused.table = value->table;
    refused.column = value->column;
  }
  if (refused.table.empty()) refused.table = TableWritten(sql);
  ColumnFacts facts;
  try {
    if (!refused.table.empty() && !refused.column.empty()) facts = columnFacts(refused.table, refused.column);
  } catch (const RuntimeError&) {
    // The refusal is told without what the column is.
  }
  // A value refused for a column of numbers or dates ('' for a number) is no text the user
  // corrects: the statement's error as any other.
  if (facts.found && facts.charset.empty()) return false;
  refused.length = facts.length;
  if (value && !value->from.empty()) {
    // The engine shows the value from the character its column lacks on.
    const std::u32string from = ToCodePoints(value->from);
    if (!from.empty()) refused.character = from.front();
    refused.text = value->from;
    for (const FieldValue& p : params)
      if (p.kind() == FieldValue::Kind::Text && p.text().find(value->from) != std::string::npos) {
        refused.text = p.text();
        break;
      }
  } else if (IsCollationName(facts.charset) && facts.charset != "utf8mb4") {
    // The engine's words not read (another language): the first text bound that the column's
    // character set cannot hold, asked of the server.
    for (const FieldValue& p : params) {
      if (p.kind() != FieldValue::Kind::Text || p.text().empty()) continue;
      try {
        const std::vector<std::vector<FieldValue>> rows =
            execute("SELECT CONVERT(CONVERT(" + SqlText::value(p.text()) + " USING " + facts.charset + ") USING utf8mb4)")
                .rows;
        const std::u32string asked = ToCodePoints(p.text());
        const std::u32string back =
            rows.empty() || rows[0].empty() ? std::u32string() : ToCodePoints(rows[0][0].toText());
        for (std::size_t i = 0; i < asked.size() && !refused.character; ++i)
          if (i >= back.size() || back[i] != asked[i]) refused.character = asked[i];
      } catch (const RuntimeError&) {
        break;
      }
      if (refused.character) {
        refused.text = p.text();
        break;
      }
    }
  }
  if (!refused.character) {
    // Too long: the first text longer than the column holds.
    for (const FieldValue& p : params)
      if (p.kind() == FieldValue::Kind::Text && refused.length > 0 &&
          ToCodePoints(p.text()).size() > static_cast<std::size_t>(refused.length)) {
        refused.text = p.text();
        break;
      }
  }
  refused_ = std::move(refused);
  return true;
}

Connection::ColumnFacts Connection::columnFacts(const std::string& table, const std::string& column) {
  ColumnFacts facts;
  auto columns = textColumns_.find(table);
  if (columns == textColumns_.end()) columns = textColumns_.emplace(table, execute(TextColumnsQuery(table)).rows).first;
  for (const auto& row : columns->second) {
    // Column names are the same in any letter case.
    if (row.size() < 4 || UCase(row[0].toText()) != UCase(column)) continue;
    facts.found = true;
    facts.charset = row[1].toText();
    facts.collation = row[2].toText();
    if (!row[3].isNull()) facts.length = static_cast<int>(std::min<std::int64_t>(row[3].toInteger(), 65535));
  }
  return facts;
}

const std::vector<std::string>& Connection::primaryKey(const std::string& table) {
  requireOpen();
  auto it = primaryKeys_.find(table);
  if (it == primaryKeys_.end()) {
    requireLink();
    it = primaryKeys_.emplace(table, linked([&] { return driver_->primaryKey(table); })).first;
  }
  return it->second;
}

std::shared_ptr<const ColumnNames> Connection::tableColumns(const std::string& table) {
  requireOpen();
  auto probe = [&] { return execute("SELECT * FROM " + table + " WHERE 1 = 0", {}).columns; };
  if (depth_ == 0 || lost_) return probe();
  auto it = tableColumns_.find(table);
  if (it == tableColumns_.end()) it = tableColumns_.emplace(table, probe()).first;
  return it->second;
}

const TextOrder& Connection::textOrder(const std::string& table, const std::string& column) {
  requireOpen();
  const std::string key = table + "." + column;
  if (const auto it = textOrders_.find(key); it != textOrders_.end()) return it->second;
  TextOrder order;
  order.engine = engine();
  if (order.engine == Engine::SQLite)
    order = SqliteOrderFromIndexes(table, execute(SqliteOrderingIndexesQuery(table, column)).rows);
  if (order.engine == Engine::MariaDB) {
    const auto [found, charset, collation, length] = columnFacts(table, column);
    if (IsCollationName(charset) && IsCollationName(collation)) {
      auto learned = collationOrders_.find(charset + "." + collation);
      if (learned == collationOrders_.end())
        learned = collationOrders_
                      .emplace(charset + "." + collation,
                               CollationOrderFromProbe(charset, collation, 255,
                                                       execute(CollationProbeQuery(charset, collation)).rows))
                      .first;
      order = learned->second;
      order.length = std::max(length, 1);
    }
  }
  return textOrders_.emplace(key, std::move(order)).first->second;
}

void Connection::forgetTextOrders(const std::string& table) {
  textColumns_.erase(table);
  const std::string prefix = table + ".";
  std::erase_if(textOrders_, [&](const auto& entry) { return entry.first.compare(0, prefix.size(), prefix) == 0; });
}

std::optional<char32_t> Connection::firstNotHeld(const std::string& table, const std::string& column,
                                                  const std::string& text) {
  const auto notHeld = [&]() -> std::optional<char32_t> {
    const TextOrder& order = textOrder(table, column);
    if (order.engine != Engine::MariaDB || order.charset == "utf8mb4" || !IsCollationName(order.charset) ||
        text.empty())
      return std::nullopt;
    // The text there and back: a character the set cannot hold comes back as another.
    const std::vector<std::vector<FieldValue>> rows =
        execute("SELECT CONVERT(CONVERT(" + SqlText::value(text) + " USING " + order.charset + ") USING utf8mb4)").rows;
    const std::u32string asked = ToCodePoints(text);
    const std::u32string back = rows.empty() || rows[0].empty() ? std::u32string() : ToCodePoints(rows[0][0].toText());
    for (std::size_t i = 0; i < asked.size(); ++i)
      if (i >= back.size() || back[i] != asked[i]) return asked[i];
    return std::nullopt;
  };
  if (!notHeld()) return std::nullopt;
  // What was learned may be older than the table: the host may have converted it into a larger
  // character set since, which fails no statement. A refusal goes by the table as it is now. (Into a
  // smaller one, the write itself is refused: the session is strict.)
  forgetTextOrders(table);
  return notHeld();
}

std::optional<int> Connection::lengthExceeded(const std::string& table, const std::string& column,
                                              const std::string& text) {
  const std::size_t kept = text.find_last_not_of(' ');
  if (kept == std::string::npos) return std::nullopt;
  const std::size_t chars = CharCount(std::string_view(text).substr(0, kept + 1));
  const auto over = [&]() -> std::optional<int> {
    const TextOrder& order = textOrder(table, column);
    if (order.engine != Engine::MariaDB || !IsCollationName(order.charset) ||
        chars <= static_cast<std::size_t>(order.length))
      return std::nullopt;
    return order.length;
  };
  if (!over()) return std::nullopt;
  forgetTextOrders(table);
  return over();
}

SqlDriver& Connection::driver() {
  requireOpen();
  return *driver_;
}

void Connection::OpenFailureTold(const RuntimeError& failure) {
  if (!isOpen()) linkLoss_ = failure;
}

void Connection::requireUsable() const {
  requireOpen();
  requireLink();
}

void Connection::requireOpen() const {
  if (isOpen()) return;
  requireLink();
  throw dberr::Recordset(dberr::ObjectClosed);
}

TransactionLevel::~TransactionLevel() { rollback(); }

void TransactionLevel::begin() {
  outerDepth_ = connection_.transactionDepth();
  connection_.BeginTrans();
  open_ = true;
}

void TransactionLevel::commit() {
  connection_.CommitTrans();
  open_ = false;
}

void TransactionLevel::rollback() noexcept {
  if (!open_) return;
  open_ = false;
  try {
    // Levels begun inside this one and left open end with it.
    while (connection_.isOpen() && connection_.transactionDepth() > outerDepth_) connection_.RollbackTrans();
  } catch (const RuntimeError&) {
  }
}

FaultHook FailNthWrite(int n, RuntimeError error, bool endsTransaction) {
  auto writes = std::make_shared<int>(0);
  return [=](const std::string& sql) -> std::optional<StatementFault> {
    if (!dialect::IsWrite(sql) || ++*writes != n) return std::nullopt;
    return StatementFault{error, endsTransaction};
  };
}

FaultHook FailWhere(std::function<bool(const std::string& sql)> matches, RuntimeError error, bool endsTransaction) {
  return [=](const std::string& sql) -> std::optional<StatementFault> {
    if (!matches(sql)) return std::nullopt;
    return StatementFault{error, endsTransaction};
  };
}

}  // namespace kv
