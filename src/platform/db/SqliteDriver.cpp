// The SQLite driver: the embedded ledger database in one file.
// - The database must exist: the host creates its tables, the program never does.
// - WAL journal, so readers never wait for a writer. A writer waits for another connection's
//   write lock up to the connection's lock wait (SQLite's busy timeout) before the database is
//   reported busy; the program's own lock retry handles longer locks.
// - While open, the file and its companions are held (DatabaseFiles.h): no file primitive of the
//   runtime opens them, since closing any descriptor of them would drop the engine's locks.
// - LEFT(text, n) and RIGHT(text, n) are provided (as KV_LEFT and KV_RIGHT, Dialect.h), so the
//   statements run unchanged on both engines; KV_FOLDEQUALS(text, whole) serves
//   dialect::SameWholeText, KV_FOLDBEGINS(text, beginning) dialect::TextsBeginningWith.
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlDriver.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/HeapReserve.h"
#include "platform/runtime/Text.h"

namespace kv {
namespace {

// The engine counts every allocation under a process-wide mutex, for statistics the program never
// asks for: a hundred lock pairs per posted row. The setting must come before the library starts,
// so it is made when the program is loaded (refused harmlessly when the library started already).
[[maybe_unused]] const bool kAllocationsUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// Characters, not bytes: the text is UTF-8.
size_t utf8Offset(const unsigned char* s, size_t bytes, long long chars) {
  size_t i = 0;
  while (i < bytes && chars > 0) {
    ++i;
    while (i < bytes && (s[i] & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

size_t utf8Length(const unsigned char* s, size_t bytes) {
  size_t n = 0;
  for (size_t i = 0; i < bytes; ++i)
    if ((s[i] & 0xC0) != 0x80) ++n;
  return n;
}

void sqlLeftRight(sqlite3_context* ctx, int, sqlite3_value** argv, bool left) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* s = sqlite3_value_text(argv[0]);
  const size_t bytes = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
  const long long n = std::max<long long>(0, sqlite3_value_int64(argv[1]));
  size_t from = 0, to = bytes;
  if (left) {
    to = utf8Offset(s, bytes, n);
  } else {
    const size_t len = utf8Length(s, bytes);
    from = n >= static_cast<long long>(len) ? 0 : utf8Offset(s, bytes, static_cast<long long>(len) - n);
  }
  sqlite3_result_text(ctx, reinterpret_cast<const char*>(s) + from, static_cast<int>(to - from),
                      SQLITE_TRANSIENT);
}

// 1 where the text, as the program compares names (kv::FoldCase), begins with the second text (a
// name so folded), else 0; NULL begins with nothing but the empty text.
void sqlFoldBegins(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  const std::string_view prefix = p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(argv[1]))) : "";
  const std::string_view text = s ? std::string_view(s, static_cast<size_t>(sqlite3_value_bytes(argv[0]))) : "";
  sqlite3_result_int(ctx, FoldedBeginsWith(text, prefix) ? 1 : 0);
}

// 1 where the text without the blanks of any kind around it is, as the program compares names
// (kv::FoldCase), the second text (a name so folded and trimmed), else 0, told without making the
// folded text.
void sqlFoldEquals(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto* w = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  const std::string_view whole = w ? std::string_view(w, static_cast<size_t>(sqlite3_value_bytes(argv[1]))) : "";
  const std::string_view text = s ? std::string_view(s, static_cast<size_t>(sqlite3_value_bytes(argv[0]))) : "";
  sqlite3_result_int(ctx, FoldedEquals(TrimBlanksOfAnyKind(text), whole) ? 1 : 0);
}

class SqliteDriver final : public SqlDriver {
 public:
  ~SqliteDriver() override { close(); }

  void open(const ConnectionSettings& settings) override {
    // Each write inside a transaction takes a statement journal of some 64 KiB from the heap and
    // frees it when it ends. glibc would hand that back to the kernel every time, a system call
    // and a page-table flush per statement (half of a posted row's time); freed heap is kept.
    KeepFreedHeap();
    close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(settings.file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string message = rc == SQLITE_CANTOPEN
                                ? "Could not find file '" + settings.file + "'."
                                : std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      sqlite3_close(db);
      throw RuntimeError(err::DbLocked, message);
    }
    db_ = db;
    file_ = settings.file;
    held_.emplace(settings.file);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, settings.lockWaitMs);
    sqlite3_create_function(db_, "KV_LEFT", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context* c, int n, sqlite3_value** v) { sqlLeftRight(c, n, v, true); },
                            nullptr, nullptr);
    sqlite3_create_function(db_, "KV_RIGHT", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context* c, int n, sqlite3_value** v) { sqlLeftRight(c, n, v, false); },
                            nullptr, nullptr);
    sqlite3_create_function(db_, "KV_FOLDBEGINS", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFoldBegins,
                            nullptr, nullptr);
    sqlite3_create_function(db_, "KV_FOLDEQUALS", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFoldEquals,
                            nullptr, nullptr);
    try {
      // Reading the schema proves the file is a database; a file of another kind fails here.
      exec("PRAGMA journal_mode=WAL", {});
      // Every commit waits for the disk: a row the user saw posted survives a power cut or a
      // system crash (NORMAL in WAL mode could roll such commits back).
      exec("PRAGMA synchronous=FULL", {});
      // A ledger's pages stay in memory between reads (up to 64 MB), so the chart's and the pick
      // lists' reads of every account and balance are not read from the file again each time.
      exec("PRAGMA cache_size=-65536", {});
    } catch (const RuntimeError& e) {
      const bool notADatabase = (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_NOTADB;
      close();
      // Said plainly, with the file: the settings name a file, but not a ledger database.
      if (notADatabase) throw RuntimeError(dberr::StorageFault, "The file '" + settings.file + "' is not a database.");
      throw;
    } catch (...) {
      close();
      throw;
    }
  }

  void close() override {
    for (auto& [sql, kept] : prepared_) sqlite3_finalize(kept.st);
    prepared_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    held_.reset();
  }

  bool isOpen() const override { return db_ != nullptr; }

  QueryResult exec(const std::string& sqlIn, const std::vector<FieldValue>& params) override {
    if (!db_) throw dberr::Recordset(dberr::ObjectClosed);
    QueryResult result;
    CachedStatement cached(*this, sqlIn);
    sqlite3_stmt* st = cached.get();
    if (!st) return result;  // nothing but blanks and comments
    bind(st, params);
    int rc = sqlite3_step(st);
    // The columns are asked for after the first step: a kept statement over a table that has
    // changed since is compiled again there, and a "SELECT *" then has the table's columns of now.
    const int columns = sqlite3_column_count(st);
    result.hasRows = columns > 0;
    if (result.hasRows) result.columns = cached.columnNames();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
      std::vector<FieldValue> row;
      row.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) row.push_back(column(st, c));
      result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw fail(rc);
    if (!result.hasRows) result.rowsAffected = sqlite3_changes(db_);
    cached.ranWell();
    return result;
  }

  bool hasFeature(Feature feature) const override {
    switch (feature) {
      case Feature::Transactions: return true;
      case Feature::RowLocks: return false;
      case Feature::DatabaseLocking: return true;
    }
    return false;
  }

  Engine engine() const override { return Engine::SQLite; }

  bool inEngineTransaction() override { return db_ && sqlite3_get_autocommit(db_) == 0; }

  std::string databaseName() const override {
    auto slash = file_.rfind('/');
    return slash == std::string::npos ? file_ : file_.substr(slash + 1);
  }

 private:
  RuntimeError fail(int rc) const {
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    return dberr::FromSqlite(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  }

  void bind(sqlite3_stmt* st, const std::vector<FieldValue>& params) const {
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(params.size()))
      throw RuntimeError(dberr::CommandError, "The statement's values do not match its text.");
    for (size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      const FieldValue& p = params[i];
      switch (p.kind()) {
        case FieldValue::Kind::Null: sqlite3_bind_null(st, at); break;
        case FieldValue::Kind::Integer: sqlite3_bind_int64(st, at, p.toInteger()); break;
        case FieldValue::Kind::Double: sqlite3_bind_double(st, at, p.toDouble()); break;
        case FieldValue::Kind::Text:
          sqlite3_bind_text(st, at, p.text().data(), static_cast<int>(p.text().size()), SQLITE_TRANSIENT);
          break;
      }
    }
  }

  static FieldValue column(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: return FieldValue(static_cast<std::int64_t>(sqlite3_column_int64(st, c)));
      case SQLITE_FLOAT: return FieldValue(sqlite3_column_double(st, c));
      case SQLITE_NULL: return FieldValue();
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return FieldValue(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
      }
    }
  }

  // A statement kept for the connection's life with the names of its columns, so a statement
  // that runs again is not compiled again and its rows' readers find their columns as before.
  struct Kept {
    sqlite3_stmt* st = nullptr;  // null while the statement runs
    std::shared_ptr<const ColumnNames> names;
  };

  // A statement prepared once per text and kept. Out of the cache while it runs; reset (which
  // ends its read) and given back afterwards, finalized when its run failed.
  class CachedStatement {
   public:
    // Kept under the text as the caller gave it: only a statement prepared anew is put into the
    // engine's form.
    CachedStatement(SqliteDriver& driver, const std::string& given) : driver_(driver), sql_(given) {
      // The entry stays, empty while its statement runs: taking and giving back cost no
      // allocation and no second search (only the run that took an entry's statement erases it).
      if (auto it = driver.prepared_.find(given); it != driver.prepared_.end() && it->second.st) {
        kept_ = &it->second;
        st_ = std::exchange(kept_->st, nullptr);
        return;
      }
      const std::string sql =
          dialect::WithPortableFunctions(Engine::SQLite, dialect::WithoutEndingSemicolon(given));
      const char* tail = nullptr;
      const int rc = sqlite3_prepare_v2(driver.db_, sql.c_str(), static_cast<int>(sql.size()), &st_, &tail);
      if (rc != SQLITE_OK) throw driver.fail(rc);
      if (st_ && tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw RuntimeError(dberr::CommandError, "Only one statement can be run at a time.");
      }
    }
    ~CachedStatement() {
      if (!st_) return;
      // Its values stay bound: every run binds each of them again (exec checks their count).
      const bool reusable = sqlite3_reset(st_) == SQLITE_OK || ranWell_;
      if (kept_) {
        // A copy prepared while this one ran may have been given back already.
        if (ranWell_ && reusable && !kept_->st) kept_->st = st_;
        else sqlite3_finalize(st_);
        if (!kept_->st) driver_.prepared_.erase(sql_);
        return;
      }
      auto it = driver_.prepared_.find(sql_);
      if (!ranWell_ || !reusable) {
        // An entry without its statement belongs to the run that took it, which ends it.
        sqlite3_finalize(st_);
      } else if (it != driver_.prepared_.end()) {
        // A copy prepared while the cached one ran is not kept twice.
        if (it->second.st) sqlite3_finalize(st_);
        else it->second.st = st_;
      } else if (driver_.prepared_.size() >= kCachedStatements) {
        sqlite3_finalize(st_);
      } else {
        driver_.prepared_.emplace(sql_, Kept{st_, std::move(names_)});
      }
    }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    sqlite3_stmt* get() const { return st_; }
    void ranWell() { ranWell_ = true; }

    // The statement's columns: those kept with it while the engine still names them alike (a
    // changed table changes the columns of a "SELECT *").
    std::shared_ptr<const ColumnNames> columnNames() {
      std::shared_ptr<const ColumnNames>& names = kept_ ? kept_->names : names_;
      const int count = sqlite3_column_count(st_);
      bool same = names && names->names.size() == static_cast<size_t>(count);
      // Columns the statement names itself keep their names: only a "*" takes a table's columns.
      if (same && sql_.find('*') == std::string::npos) return names;
      for (int c = 0; same && c < count; ++c) same = names->names[static_cast<size_t>(c)] == sqlite3_column_name(st_, c);
      if (!same) {
        std::vector<std::string> columns;
        columns.reserve(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) columns.emplace_back(sqlite3_column_name(st_, c));
        names = std::make_shared<const ColumnNames>(std::move(columns));
      }
      return names;
    }

   private:
    SqliteDriver& driver_;
    const std::string& sql_;
    sqlite3_stmt* st_ = nullptr;
    Kept* kept_ = nullptr;  // the cache's entry this statement was taken from
    std::shared_ptr<const ColumnNames> names_;  // of a statement prepared anew
    bool ranWell_ = false;
  };
  static constexpr std::size_t kCachedStatements = 128;

  sqlite3* db_ = nullptr;
  std::string file_;
  std::optional<DatabaseFileHold> held_;
  std::unordered_map<std::string, Kept> prepared_;
};

}  // namespace

std::unique_ptr<SqlDriver> CreateSqliteDriver() { return std::make_unique<SqliteDriver>(); }

}  // namespace kv
