// The MariaDB driver, through Connector/C (libmariadb). Every statement is a server-side
// prepared statement with its values bound, so no value is ever parsed as SQL. Sessions run
// in the strict sql_mode of dialect::SessionSqlMode whatever the server's default (Dialect.h).
//
// Waiting for another connection's lock is left to the server, which queues the waiters fairly
// and resolves a deadlock at once by rolling one transaction back. It counts that wait in whole
// seconds, so the connection's lock wait is rounded up to the next second (Dialect.h). A
// statement that was its own transaction and lost a deadlock is run again at once: nothing of
// it was kept.
//
// A transaction costs no round trip to begin: from the first one on, the session runs with
// autocommit off, so the first statement after BeginTrans begins the server's transaction and
// COMMIT or ROLLBACK ends it. A statement outside a transaction turns autocommit on again first
// (once, until the next transaction), so it is still its own transaction.
#include <mysql.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlDriver.h"

namespace kv {
namespace {

bool isIntegerType(enum_field_types t) {
  switch (t) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
      return true;
    default:
      return false;
  }
}

bool isRealType(enum_field_types t) {
  return t == MYSQL_TYPE_DECIMAL || t == MYSQL_TYPE_NEWDECIMAL || t == MYSQL_TYPE_FLOAT ||
         t == MYSQL_TYPE_DOUBLE;
}

constexpr unsigned Deadlock = 1213;
// Deadlocks one statement of its own may lose in a row before it is reported as locked.
constexpr int DeadlockReruns = 3;

// The failures after which the session is gone: the client lost the server (2006 gone away, 2013
// and 2055 lost during a query), or the server ended the session (1927 killed, 4031 idle too long).
bool endsLink(unsigned number) {
  return number == 2006 || number == 2013 || number == 2055 || number == 1927 || number == 4031;
}

class MariaDbDriver final : public SqlDriver {
 public:
  ~MariaDbDriver() override { close(); }

  void open(const ConnectionSettings& s) override {
    close();
    MYSQL* m = mysql_init(nullptr);
    if (!m) throw RuntimeError(err::OutOfMemory);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned timeout = 10;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const char* host = s.host.empty() ? nullptr : s.host.c_str();
    const char* socket = s.socket.empty() ? nullptr : s.socket.c_str();
    if (!mysql_real_connect(m, host, s.user.c_str(), s.password.c_str(),
                            s.database.empty() ? nullptr : s.database.c_str(), s.port, socket,
                            // An UPDATE counts the rows it matched, as SQLite does, so writing a
                            // row with the values it already holds still counts as a write.
                            CLIENT_FOUND_ROWS)) {
      RuntimeError e = dberr::FromMariaDb(mysql_errno(m), mysql_error(m));
      mysql_close(m);
      throw e;
    }
    db_ = m;
    database_ = s.database;
    autocommitOff_ = false;
    linkLost_ = false;
    try {
      for (const auto& sql : dialect::SessionSetup(Engine::MariaDB, s.lockWaitMs)) exec(sql, {});
    } catch (...) {
      close();
      throw;
    }
    // Each answer then tells whether the transaction touched a table that takes nothing back. A
    // server without it tells nothing, which the connection then asks itself.
    tables_ = {};
    try {
      run("SET SESSION session_track_transaction_info = 'STATE'", {});
      tables_.known = true;
    } catch (const RuntimeError&) {
      if (linkLost_) {
        close();
        throw;
      }
    }
    inTransaction_ = false;
  }

  void close() override {
    for (auto& [sql, st] : prepared_)
      if (st) mysql_stmt_close(st);
    prepared_.clear();
    if (db_) mysql_close(db_);
    db_ = nullptr;
  }

  bool isOpen() const override { return db_ != nullptr; }

  QueryResult exec(const std::string& sqlIn, const std::vector<FieldValue>& params) override {
    if (!db_) throw dberr::Recordset(dberr::ObjectClosed);
    const std::string sql = dialect::WithoutEndingSemicolon(sqlIn);
    if (!inTransaction_ && autocommitOff_) {
      run("SET autocommit = 1", {});
      autocommitOff_ = false;
    }
    for (int reruns = 0;; ++reruns) {
      try {
        return run(sql, params);
      } catch (const RuntimeError&) {
        if (lastError_ != Deadlock || inTransaction_ || reruns == DeadlockReruns) throw;
      }
    }
  }

  void beginTransaction() override {
    if (!db_) throw dberr::Recordset(dberr::ObjectClosed);
    if (!autocommitOff_) {
      run("SET autocommit = 0", {});
      autocommitOff_ = true;
    }
    inTransaction_ = true;
  }
  void commitTransaction() override {
    SqlDriver::commitTransaction();
    inTransaction_ = false;
  }
  void rollbackTransaction() override {
    // Still inside the transaction while its ROLLBACK runs: turning autocommit on first would
    // commit it.
    try {
      SqlDriver::rollbackTransaction();
    } catch (...) {
      inTransaction_ = false;
      throw;
    }
    inTransaction_ = false;
  }

  bool hasFeature(Feature feature) const override {
    switch (feature) {
      case Feature::Transactions: return true;
      case Feature::RowLocks: return true;
      case Feature::DatabaseLocking: return false;
    }
    return false;
  }

  Engine engine() const override { return Engine::MariaDB; }

  // The server rolls a deadlock victim's whole transaction back; a lock wait that timed out
  // undoes only its statement. The session says which.
  bool inEngineTransaction() override {
    if (!db_) return false;
    try {
      const QueryResult r = run("SELECT @@in_transaction", {});
      return !r.rows.empty() && !r.rows[0].empty() && r.rows[0][0].toInteger() != 0;
    } catch (const RuntimeError&) {
      return false;
    }
  }

  std::string databaseName() const override { return database_; }

  bool linkLost() const override { return linkLost_; }

  TransactionTables transactionTables() const override { return tables_; }

 private:
  QueryResult run(const std::string& sql, const std::vector<FieldValue>& params) {
    lastError_ = 0;
    CachedStatement st(*this, sql);
    if (mysql_stmt_param_count(st.get()) != params.size())
      throw RuntimeError(dberr::CommandError, "The statement's values do not match its text.");

    // Parameter storage must outlive the execute call.
    std::vector<MYSQL_BIND> binds(params.size());
    std::vector<long long> ints(params.size());
    std::vector<double> reals(params.size());
    std::vector<unsigned long> lengths(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      MYSQL_BIND& b = binds[i];
      std::memset(&b, 0, sizeof b);
      const FieldValue& p = params[i];
      switch (p.kind()) {
        case FieldValue::Kind::Null: b.buffer_type = MYSQL_TYPE_NULL; break;
        case FieldValue::Kind::Integer:
          ints[i] = p.toInteger();
          b.buffer_type = MYSQL_TYPE_LONGLONG;
          b.buffer = &ints[i];
          break;
        case FieldValue::Kind::Double:
          reals[i] = p.toDouble();
          b.buffer_type = MYSQL_TYPE_DOUBLE;
          b.buffer = &reals[i];
          break;
        case FieldValue::Kind::Text:
          lengths[i] = p.text().size();
          b.buffer_type = MYSQL_TYPE_STRING;
          b.buffer = const_cast<char*>(p.text().data());
          b.buffer_length = lengths[i];
          b.length = &lengths[i];
          break;
      }
    }
    if (!binds.empty() && mysql_stmt_bind_param(st.get(), binds.data())) throw failStatement(st.get());
    if (mysql_stmt_execute(st.get())) throw failStatement(st.get());

    QueryResult result;
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(st.get()),
                                                                  &mysql_free_result);
    if (!meta) {
      result.rowsAffected = static_cast<long>(mysql_stmt_affected_rows(st.get()));
      result.lastInsertId = static_cast<std::int64_t>(mysql_stmt_insert_id(st.get()));
      noteTransactionState();
      st.ranWell();
      return result;
    }
    result.hasRows = true;
    my_bool updateMax = 1;
    mysql_stmt_attr_set(st.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
    if (mysql_stmt_store_result(st.get())) throw failStatement(st.get());

    const unsigned columns = mysql_num_fields(meta.get());
    MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    std::vector<MYSQL_BIND> out(columns);
    std::vector<std::string> buffers(columns);
    std::vector<unsigned long> outLengths(columns);
    std::vector<my_bool> nulls(columns);
    std::vector<std::string> names;
    names.reserve(columns);
    for (unsigned c = 0; c < columns; ++c) {
      names.emplace_back(fields[c].name);
      buffers[c].resize(fields[c].max_length + 1);
      MYSQL_BIND& b = out[c];
      std::memset(&b, 0, sizeof b);
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = buffers[c].data();
      b.buffer_length = buffers[c].size();
      b.length = &outLengths[c];
      b.is_null = &nulls[c];
    }
    result.columns = std::make_shared<const ColumnNames>(std::move(names));
    if (columns && mysql_stmt_bind_result(st.get(), out.data())) throw failStatement(st.get());
    int rc;
    while ((rc = mysql_stmt_fetch(st.get())) == 0 || rc == MYSQL_DATA_TRUNCATED) {
      std::vector<FieldValue> row;
      row.reserve(columns);
      for (unsigned c = 0; c < columns; ++c) {
        if (nulls[c]) {
          row.emplace_back();
          continue;
        }
        std::string text(buffers[c].data(), outLengths[c]);
        if (isIntegerType(fields[c].type)) row.emplace_back(static_cast<std::int64_t>(std::stoll(text)));
        else if (isRealType(fields[c].type)) row.emplace_back(FieldValue(text).toDouble());
        else row.emplace_back(std::move(text));
      }
      result.rows.push_back(std::move(row));
    }
    if (rc == 1) throw failStatement(st.get());
    st.ranWell();
    return result;
  }

  // A statement prepared once per text and kept for the connection's life, so a statement that
  // runs again costs one round trip instead of three. A statement is out of the cache while it
  // runs; it goes back when its run ended well and is closed when it failed (its result may be
  // half read, or the server may have dropped it).
  class CachedStatement {
   public:
    CachedStatement(MariaDbDriver& driver, const std::string& sql) : driver_(driver), sql_(sql) {
      // The entry stays, empty while its statement runs: taking and giving back cost no allocation.
      if (auto it = driver.prepared_.find(sql); it != driver.prepared_.end() && it->second) {
        st_ = std::exchange(it->second, nullptr);
        return;
      }
      st_ = mysql_stmt_init(driver.db_);
      if (!st_) throw driver.failConnection();
      if (mysql_stmt_prepare(st_, sql.c_str(), sql.size())) {
        RuntimeError e = driver.failStatement(st_);
        mysql_stmt_close(st_);
        st_ = nullptr;
        throw e;
      }
    }
    ~CachedStatement() {
      if (!st_) return;
      auto it = driver_.prepared_.find(sql_);
      if (!ranWell_) {
        if (it != driver_.prepared_.end() && !it->second) driver_.prepared_.erase(it);
        mysql_stmt_close(st_);
      } else if (it != driver_.prepared_.end()) {
        // A copy prepared while the cached one ran is not kept twice.
        if (it->second) {
          mysql_stmt_close(st_);
        } else {
          mysql_stmt_free_result(st_);
          it->second = st_;
        }
      } else if (driver_.prepared_.size() >= kCachedStatements) {
        mysql_stmt_close(st_);
      } else {
        mysql_stmt_free_result(st_);
        driver_.prepared_.emplace(sql_, st_);
      }
    }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    MYSQL_STMT* get() const { return st_; }
    void ranWell() { ranWell_ = true; }

   private:
    MariaDbDriver& driver_;
    const std::string& sql_;
    MYSQL_STMT* st_ = nullptr;
    bool ranWell_ = false;
  };
  static constexpr std::size_t kCachedStatements = 128;

  // The transaction's state as the answer just read tells it, when it tells it (only a change is
  // told): "IrRwWsSL", r and w for a table that takes nothing back read and written.
  void noteTransactionState() {
    if (!tables_.known) return;
    ++tables_.answers;
    const char* state = nullptr;
    std::size_t length = 0;
    if (mysql_session_track_get_first(db_, SESSION_TRACK_TRANSACTION_STATE, &state, &length) != 0 || length < 4) return;
    tables_.readTakesNothingBack = state[1] == 'r';
    tables_.wroteTakesNothingBack = state[3] == 'w';
  }

  RuntimeError failConnection() {
    lastError_ = mysql_errno(db_);
    linkLost_ = linkLost_ || endsLink(lastError_);
    return dberr::FromMariaDb(lastError_, mysql_error(db_));
  }
  RuntimeError failStatement(MYSQL_STMT* st) {
    lastError_ = mysql_stmt_errno(st);
    linkLost_ = linkLost_ || endsLink(lastError_);
    return dberr::FromMariaDb(lastError_, mysql_stmt_error(st));
  }

  MYSQL* db_ = nullptr;
  std::string database_;
  bool inTransaction_ = false;
  bool autocommitOff_ = false;  // the session's autocommit is off (see the top of the file)
  unsigned lastError_ = 0;  // the server's number of the last failure
  bool linkLost_ = false;
  TransactionTables tables_;
  std::unordered_map<std::string, MYSQL_STMT*> prepared_;
};

}  // namespace

std::unique_ptr<SqlDriver> CreateMariaDbDriver() { return std::make_unique<MariaDbDriver>(); }

}  // namespace kv
