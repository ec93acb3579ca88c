#include "platform/db/Connection.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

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
  journal_.clear();
  takesBack_.reset();
  journalTables_.clear();
}

void Connection::Close() {
  if (!driver_) {
    linkLoss_.reset();
    return;
  }
  if (depth_ > 0 && !lost_ && !linkLoss_ && driver_->isOpen()) {
    forgetWhatTheEngineTakesBack();
    try {
      driver_->rollbackTransaction();
    } catch (...) {
    }
  }
  if (!linkLoss_ && driver_->isOpen()) takeBackAbove(0);
  journal_.clear();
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
    learnedInTransaction_ = false;
    tablesTold_ = driver_->transactionTables();
    unansweredWrites_.clear();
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
    journal_.clear();
  } else if (dialect::ReleasesSavepoints(driver_->engine())) {
    const std::string sql = dialect::ReleaseSavepoint(savepointName(depth_ - 1));
    injectFault(sql);
    linked([&] { return watched([&] { return driver_->exec(sql, {}); }); });
  }
  if (depth_ > 1) journal_.released(depth_);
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
    // The engine ended the transaction with the session: there is nothing to undo on it, nor can
    // what a table that takes nothing back holds of it be taken back.
    if (depth_ == 0) {
      lost_ = false;
      journal_.clear();
    }
    return;
  }
  if (lost_) {
    if (depth_ > 0) return;
    lost_ = false;
    forgetWhatTheEngineTakesBack();
    // Only the driver's own idea of the transaction is left to end.
    try {
      driver_->rollbackTransaction();
    } catch (const RuntimeError&) {
    }
    takeBackAbove(0);
    return;
  }
  if (depth_ == 0) {
    forgetWhatTheEngineTakesBack();
    // The transaction ends even when the engine reports a failure: MariaDB has already rolled
    // back a transaction that lost a deadlock.
    try {
      driver_->rollbackTransaction();
    } catch (const RuntimeError&) {
      takeBackAbove(0);
      throw;
    }
    takeBackAbove(0);
    return;
  }
  const std::string name = savepointName(depth_);
  forgetWhatTheEngineTakesBack();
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
    takeBackAbove(0);
    throw;
  }
  takeBackAbove(depth_);
}

bool Connection::canWaitInsideTransaction() const {
  requireOpen();
  return !lost_ && !linkLoss_ && !driver_->hasFeature(SqlDriver::Feature::DatabaseLocking);
}

namespace {

// The table an INSERT, UPDATE, REPLACE or DELETE writes, without its quotes; "" for another
// statement.
std::string TableWritten(const std::string& sql) {
  std::size_t at = 0;
  const auto word = [&](std::string_view w) {
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    if (sql.size() - at < w.size() || UCase(sql.substr(at, w.size())) != w) return false;
    at += w.size();
    return true;
  };
  if (word("INSERT") || word("REPLACE")) word("INTO");
  else if (word("DELETE")) word("FROM");
  else if (!word("UPDATE")) return {};
  while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
  std::string table;
  for (; at < sql.size() && !std::isspace(static_cast<unsigned char>(sql[at])) && sql[at] != '('; ++at)
    if (sql[at] != '`' && sql[at] != '"' && sql[at] != '[' && sql[at] != ']') table += sql[at];
  return table;
}

}  // namespace

QueryResult Connection::execute(const SqlText& statement) {
  return execute(statement.driverText(), statement.parameters());
}

QueryResult Connection::execute(const std::string& sql, const std::vector<FieldValue>& params) {
  requireOpen();
  requireLink();
  if (lost_) throw dberr::Locked();
  std::optional<UndoJournal::Plan> plan;
  const UndoJournal::Run journalRun = [this](const std::string& s, const std::vector<FieldValue>& v) {
    return driver_->exec(s, v);
  };
  try {
    injectFault(sql);
    if (depth_ == 0) return linked([&] { return driver_->exec(sql, params); });
    std::string written;
    plan = planWrite(sql, params, written);
    const std::uint64_t answers = driver_->transactionTables().answers;
    QueryResult result = linked([&] { return watched([&] { return driver_->exec(sql, params); }); });
    if (plan) journal_.after(*std::exchange(plan, std::nullopt), true, journalRun);
    noticeTablesTouched(sql, params, written, driver_->transactionTables().answers != answers);
    return result;
  } catch (const RuntimeError& e) {
    // What a write that failed part-way changed of a table that takes nothing back is known first.
    if (plan && !linkLoss_) journal_.after(*std::exchange(plan, std::nullopt), false, journalRun);
    // A table may have changed under the statement: its columns, and the character sets and
    // collations of its texts, are asked again.
    tableColumns_.clear();
    textOrders_.clear();
    textColumns_.clear();
    takesBack_.reset();
    journalTables_.clear();
    refused_.reset();
    bool textRefused = false;
    if (e.number() == dberr::ValueNotHeld && !e.followOn()) {
      // What the column is, read whatever the engine did to the transaction (a transaction that
      // wrote only tables that take nothing back is none to the engine).
      const bool wasLost = std::exchange(lost_, false);
      textRefused = noteRefusal(e, sql, params);
      lost_ = wasLost || lost_;
    }
    // The engine ended the transaction: what it cannot take back is taken back now.
    if (lost_ && !linkLoss_) {
      forgetWhatTheEngineTakesBack();
      takeBackAbove(0);
    }
    if (e.number() == dberr::ValueNotHeld && !e.followOn()) {
      if (!textRefused) throw RuntimeError(dberr::CommandError, e.description());
      endTransactionNow();
    }
    throw;
  }
}

void Connection::noteRowMade(const std::string& table, const std::vector<std::pair<std::string, FieldValue>>& key) {
  if (depth_ == 0 || lost_ || linkLoss_ || !driver_ || driver_->engine() != Engine::MariaDB) return;
  try {
    if (takesBack(table)) return;
    const std::shared_ptr<const UndoJournal::Table> t = journalTable(table);
    std::vector<FieldValue> values;
    for (const std::string& k : t->key)
      for (const auto& [column, value] : key)
        if (UCase(column) == UCase(k)) values.push_back(value);
    journal_.noteMade(t, values, depth_);
  } catch (const RuntimeError&) {
    journal_.lostTrack();
  }
}

bool Connection::takesBack(const std::string& table) {
  if (!takesBack_) {
    std::map<std::string, bool> learned;
    const QueryResult r = linked([&] {
      return driver_->exec(
          "SELECT t.TABLE_NAME, e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e ON "
          "e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE()",
          {});
    });
    anyTakesNothingBack_ = anyTakesBack_ = false;
    for (const auto& row : r.rows) {
      if (row.size() < 2) continue;
      const bool back = UCase(row[1].toText()) == "YES";
      learned[row[0].toText()] = back;
      anyTakesNothingBack_ = anyTakesNothingBack_ || !back;
      anyTakesBack_ = anyTakesBack_ || back;
    }
    takesBack_ = std::move(learned);
    learnedInTransaction_ = depth_ > 0;
  }
  if (const auto it = takesBack_->find(table); it != takesBack_->end()) return it->second;
  for (const auto& [name, back] : *takesBack_)
    if (UCase(name) == UCase(table)) return back;
  return true;  // no table of the database (a view): the engine answers for it
}

std::shared_ptr<const UndoJournal::Table> Connection::journalTable(const std::string& table) {
  if (const auto it = journalTables_.find(table); it != journalTables_.end()) return it->second;
  auto columns = textColumns_.find(table);
  if (columns == textColumns_.end()) {
    const SqlText query = TextColumnsQuery(table);
    columns = textColumns_
                  .emplace(table, linked([&] { return driver_->exec(query.driverText(), query.parameters()); }).rows)
                  .first;
  }
  auto t = std::make_shared<UndoJournal::Table>();
  t->name = table;
  for (const auto& row : columns->second) {
    if (row.empty()) continue;
    t->columns.push_back(row[0].toText());
    static const std::set<std::string> numbers{"tinyint", "smallint", "mediumint", "int",   "integer",
                                               "bigint",  "decimal",  "numeric",   "float", "double", "real"};
    t->numeric.push_back(row.size() > 4 && numbers.contains(LCase(row[4].toText())));
    t->types.push_back(row.size() > 7 ? row[7].toText() : std::string());
  }
  t->key = primaryKey(table);
  return journalTables_.emplace(table, std::move(t)).first->second;
}

std::optional<UndoJournal::Plan> Connection::planWrite(const std::string& sql, const std::vector<FieldValue>& params,
                                                       std::string& written) {
  if (driver_->engine() != Engine::MariaDB) return std::nullopt;
  std::string table = TableWritten(sql);
  if (table.empty()) return std::nullopt;
  // The host may have changed a table's engine since it was learned. Where the engine's answers
  // tell when a transaction touches a table that takes nothing back, a ledger of tables that take
  // everything back needs no asking (noticeTablesTouched); nor does one of tables that take nothing
  // back, where a table made InnoDB meanwhile is only journaled for nothing (and forgotten before
  // the rollback). Elsewhere each outermost transaction asks again before its first write, which
  // the tables it touches cannot change under.
  if (takesBack_ && !learnedInTransaction_ && anyTakesBack_ &&
      (anyTakesNothingBack_ || !driver_->transactionTables().known))
    takesBack_.reset();
  if (takesBack(table)) {
    written = std::move(table);
    return std::nullopt;
  }
  const std::optional<WriteStatement> statement = ReadWriteStatement(sql);
  if (!statement) {
    journal_.lostTrack();
    return std::nullopt;
  }
  return journal_.before(*statement, params, journalTable(statement->table), depth_,
                         [this](const std::string& s, const std::vector<FieldValue>& v) {
                           return linked([&] { return driver_->exec(s, v); });
                         });
}

void Connection::noticeTablesTouched(const std::string& sql, const std::vector<FieldValue>& params,
                                     const std::string& written, bool answered) {
  const SqlDriver::TransactionTables told = driver_->transactionTables();
  if (!told.known) return;
  if (!answered) {
    // The statement's answer was its rows: what it wrote is told with the next answer.
    if (!written.empty()) unansweredWrites_.push_back(written);
    return;
  }
  const SqlDriver::TransactionTables seen = std::exchange(tablesTold_, told);
  const bool newRead = told.readTakesNothingBack && !seen.readTakesNothingBack;
  const bool newWrite = told.wroteTakesNothingBack && !seen.wroteTakesNothingBack;
  const bool notJournaled = !written.empty() || !unansweredWrites_.empty();
  // A table that takes nothing back was touched where none is known, or written by a write not
  // journaled: the host changed its engine after it was learned. The engines are learned again,
  // and what the writes not journaled did to such a table is kept where it can still be known.
  if (!(newRead || newWrite) || (anyTakesNothingBack_ && !(newWrite && notJournaled))) {
    unansweredWrites_.clear();
    return;
  }
  std::vector<std::string> unread = std::exchange(unansweredWrites_, {});
  if (!written.empty()) unread.push_back(written);
  takesBack_.reset();
  for (std::size_t i = 0; i < unread.size(); ++i) {
    try {
      if (takesBack(unread[i])) continue;
      const bool current = i + 1 == unread.size() && !written.empty();
      const std::optional<WriteStatement> statement = current ? ReadWriteStatement(sql) : std::nullopt;
      if (statement) journal_.ranUnread(*statement, params, journalTable(statement->table), depth_);
      else journal_.lostTrack();
    } catch (const RuntimeError&) {
      // The engines could not be asked (the link is gone): the write's changes are not known.
      journal_.lostTrack();
    }
  }
}

void Connection::forgetWhatTheEngineTakesBack() noexcept {
  if (journal_.empty() || !driver_ || linkLoss_) return;
  try {
    takesBack_.reset();
    journal_.forgetTables([this](const std::string& table) { return takesBack(table); });
  } catch (const RuntimeError&) {
    // Not asked: the journal is taken back as kept.
  }
}

void Connection::takeBackAbove(int level) noexcept {
  if (journal_.empty() || !driver_) return;
  journal_.takeBack(level, [this](const std::string& s, const std::vector<FieldValue>& v) {
    return driver_->exec(s, v);
  });
}

void Connection::endTransactionNow() noexcept {
  if (depth_ == 0 || lost_ || linkLoss_ || journal_.empty()) return;
  forgetWhatTheEngineTakesBack();
  try {
    driver_->rollbackTransaction();
  } catch (...) {
  }
  lost_ = true;
  lostToLock_ = false;
  takeBackAbove(0);
}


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
    // A text longer than a column that counts bytes is cut at its last byte, inside a character
    // where that one takes more (a TINYTEXT of utf8mb4 and 200 Cyrillic letters): the engine
    // then names that character, which the column holds. The length is what refuses it.
    try {
      if (const std::optional<TooLong> over = tooLongFor(facts.charset, facts.length, facts.bytes, refused.text)) {
        refused.character.reset();
        refused.tooLong = *over;
      }
    } catch (const RuntimeError&) {
      // Told as the engine names it.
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
  if (!refused.character && refused.tooLong.takes == 0) {
    // Too long: the first text longer than the column holds, in the unit its type counts.
    refused.tooLong.most = facts.length;
    for (const FieldValue& p : params) {
      if (p.kind() != FieldValue::Kind::Text) continue;
      std::optional<TooLong> over;
      try {
        over = tooLongFor(facts.charset, facts.length, facts.bytes, std::string(p.text()));
      } catch (const RuntimeError&) {
        // Told without what the text takes.
      }
      if (!over) continue;
      refused.text = p.text();
      refused.tooLong = *over;
      break;
    }
  }
  if (!refused.character && refused.tooLong.takes == 0 && !refused.column.empty()) {
    // The column holds every text bound now: it was changed again since it refused one. That
    // text is the one the statement binds for the column.
    refused.changedSince = true;
    if (facts.bytes > 0) refused.tooLong = TooLong{.most = facts.bytes, .bytes = true, .takes = 0};
    if (const std::optional<WriteStatement> w = ReadWriteStatement(sql)) {
      const auto boundText = [&](const StatementPiece& piece) {
        if (Trim(piece.text) == "?" && piece.values == 1 && piece.firstValue < params.size() &&
            params[piece.firstValue].kind() == FieldValue::Kind::Text && refused.text.empty())
          refused.text = params[piece.firstValue].text();
      };
      for (std::size_t c = 0; c < w->columns.size(); ++c)
        if (UCase(w->columns[c]) == UCase(refused.column))
          for (const auto& row : w->rows) boundText(row[c]);
      for (const auto& [column, expression] : w->assignments)
        if (UCase(column) == UCase(refused.column)) boundText(expression);
    }
    // In the column's own character set (a GBK 中 takes two bytes, not UTF-8's three).
    if (refused.tooLong.bytes) {
      try {
        refused.tooLong.takes = bytesIn(facts.charset, refused.text);
      } catch (const RuntimeError&) {
        refused.tooLong.takes = refused.text.size();
      }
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
    // The TEXT types count bytes: where a character may take more than one, that is a limit of
    // its own (CHARACTER_MAXIMUM_LENGTH names the bytes for them).
    const std::string type = row.size() > 4 ? LCase(row[4].toText()) : std::string();
    const bool countsBytes = type.size() >= 4 && type.compare(type.size() - 4, 4, "text") == 0;
    if (countsBytes && row.size() > 6 && !row[5].isNull() && !row[6].isNull() && row[6].toInteger() > 1)
      facts.bytes = static_cast<int>(std::min<std::int64_t>(row[5].toInteger(), 0x7FFFFFFF));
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
    const ColumnFacts facts = columnFacts(table, column);
    const std::string& charset = facts.charset;
    const std::string& collation = facts.collation;
    if (IsCollationName(charset) && IsCollationName(collation)) {
      auto learned = collationOrders_.find(charset + "." + collation);
      if (learned == collationOrders_.end())
        learned = collationOrders_
                      .emplace(charset + "." + collation,
                               CollationOrderFromProbe(charset, collation, 255,
                                                       execute(CollationProbeQuery(charset, collation)).rows))
                      .first;
      order = learned->second;
      order.length = std::max(facts.length, 1);
      order.bytes = facts.bytes;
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

std::size_t Connection::bytesIn(const std::string& charset, const std::string& text) {
  if (charset.rfind("utf8", 0) == 0) return text.size();
  const std::vector<std::vector<FieldValue>> rows =
      execute("SELECT OCTET_LENGTH(CONVERT(" + SqlText::value(text) + " USING " + charset + "))").rows;
  return rows.empty() || rows[0].empty() ? text.size() : static_cast<std::size_t>(rows[0][0].toInteger());
}

std::optional<Connection::TooLong> Connection::tooLongFor(const std::string& charset, int length, int bytes,
                                                          const std::string& text) {
  const std::size_t kept = text.find_last_not_of(' ');
  if (kept == std::string::npos || !IsCollationName(charset)) return std::nullopt;
  const std::string_view shown = std::string_view(text).substr(0, kept + 1);
  if (bytes <= 0) {
    const std::size_t chars = CharCount(shown);
    if (chars <= static_cast<std::size_t>(length)) return std::nullopt;
    return TooLong{.most = length, .bytes = false, .takes = chars};
  }
  // Unicode's sets take UTF-8's own bytes, counted here; another is asked only of a text that
  // could pass the limit at all.
  const bool utf8 = charset.rfind("utf8", 0) == 0;
  if (shown.size() <= static_cast<std::size_t>(bytes) && (utf8 || CharCount(shown) * 4 <= static_cast<std::size_t>(bytes)))
    return std::nullopt;
  const std::size_t taken = utf8 ? shown.size() : bytesIn(charset, std::string(shown));
  if (taken <= static_cast<std::size_t>(bytes)) return std::nullopt;
  return TooLong{.most = bytes, .bytes = true, .takes = taken};
}

std::optional<Connection::TooLong> Connection::lengthExceeded(const std::string& table, const std::string& column,
                                                              const std::string& text) {
  const auto over = [&]() -> std::optional<TooLong> {
    const TextOrder& order = textOrder(table, column);
    if (order.engine != Engine::MariaDB) return std::nullopt;
    return tooLongFor(order.charset, order.length, order.bytes, text);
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
