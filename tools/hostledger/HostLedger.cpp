/*
 * Creates ledger databases and their settings file. A SQLite file or a MariaDB database is made
 * first; then CreateTables reads the engine's DDL file from SchemaFolder, splits it into
 * statements and runs them in one transaction on a connection from Connect. MariaDB work uses a
 * server-only connect string and names limited to letters, digits and _, and the tool's MariaDB
 * sessions wait for locks. WriteHvsqlIni records the ledger's connect string and type in an
 * owner-only ini file.
 */
#include "HostLedger.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/db/Dialect.h"
#include "platform/runtime/Ini.h"

namespace hostledger {
namespace {

// Reads the whole file in binary mode, so the DDL's line endings reach statements() unchanged; a
// file that cannot be opened throws.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The statements of a DDL file: comment lines dropped, split at a ";" that ends a line.
std::vector<std::string> statements(const std::string& ddl) {
  std::vector<std::string> out;
  std::string current, line;
  std::istringstream in(ddl);
  while (std::getline(in, line)) {
    // Only lines starting with "--" in their first column are dropped; an indented comment stays
    // in the statement text.
    if (line.rfind("--", 0) == 0) continue;
    current += line + "\n";
    auto end = line.find_last_not_of(" \t\r");
    // A statement ends only where a line's last non-blank character is ';', so a ';' inside a line
    // does not split; for example "CREATE TABLE a (" and "  x INT);" give one statement.
    if (end != std::string::npos && line[end] == ';') {
      out.push_back(current);
      current.clear();
    }
  }
  if (current.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(current);
  return out;
}

// The server connection string without its Database= part.
std::string serverOnly(const std::string& connect) {
  std::string out;
  // Keys keep their case and order, but matching ignores case, so DATABASE= and Initial Catalog=
  // are both dropped. For "Server=h;Database=x;UID=u" the result is "Server=h;UID=u;", and its
  // trailing ';' lets a caller append "Database=" directly.
  for (const auto& [key, value] : kv::ParseConnectionPairs(connect)) {
    std::string k = key;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (k == "database" || k == "initial catalog") continue;
    out += key + "=" + value + ";";
  }
  return out;
}

void requireDatabaseName(const std::string& name) {
  if (name.empty()) throw std::runtime_error("empty database name");
  if (!IsDatabaseName(name)) throw std::runtime_error("database names hold letters, digits and _ only: " + name);
}

}  // namespace

bool IsDatabaseName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string SchemaFolder() { return KV_SCHEMA_DIR; }

void PatientSession(kv::Connection& connection) {
  if (connection.engine() != kv::Engine::MariaDB) return;
  // Both values are in seconds: the first covers InnoDB row locks, the second metadata locks such
  // as the ones CREATE and DROP DATABASE take.
  connection.execute("SET SESSION innodb_lock_wait_timeout = 50");
  connection.execute("SET SESSION lock_wait_timeout = 50");
}

void CreateTables(kv::Connection& connection) {
  const std::string file = SchemaFolder() + (connection.engine() == kv::Engine::SQLite
                                                 ? "/ledger-sqlite.sql"
                                                 : "/ledger-mariadb.sql");
  // One transaction: SQLite then writes the new tables to disk once, not once per statement.
  // (MariaDB commits each CREATE TABLE by itself.)
  PatientSession(connection);
  connection.BeginTrans();
  try {
    for (const auto& sql : statements(readFile(file))) connection.execute(sql);
    connection.CommitTrans();
  } catch (...) {
    // Any exception, including a failed read of the DDL file, rolls back and is rethrown.
    connection.RollbackTrans();
    throw;
  }
}

Ledger CreateSqliteLedger(const std::string& fileIn) {
  // Made absolute so the Data Source in the connect string does not depend on the working
  // directory.
  const std::string file = std::filesystem::absolute(fileIn).string();
  if (std::filesystem::exists(file)) throw std::runtime_error("the ledger file exists already: " + file);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The open only creates the empty file. The handle is closed at once, also after a failed open,
  // and the tables are made through Connect.
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot create " + file);
  Ledger ledger{"Data Source=" + file, "SQLITE", file, kv::Engine::SQLite};
  CreateTables(*Connect(ledger));
  return ledger;
}

Ledger CopySqliteLedger(const Ledger& from, const std::string& fileIn) {
  const std::string file = std::filesystem::absolute(fileIn).string();
  if (std::filesystem::exists(file)) throw std::runtime_error("the ledger file exists already: " + file);
  std::filesystem::copy_file(from.database, file);
  return Ledger{"Data Source=" + file, "SQLITE", file, kv::Engine::SQLite};
}

Ledger CreateMariaDbLedger(const std::string& serverConnect, const std::string& database) {
  requireDatabaseName(database);
  const std::string server = serverOnly(serverConnect);
  {
    kv::Connection admin;
    admin.Open(server);
    PatientSession(admin);
    // Without IF NOT EXISTS this fails on a database that exists, which is how the function
    // refuses one.
    admin.execute("CREATE DATABASE " + kv::dialect::QuoteIdentifier(kv::Engine::MariaDB, database) +
                  " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
  }
  Ledger ledger{server + "Database=" + database, "MYSQL", database, kv::Engine::MariaDB};
  CreateTables(*Connect(ledger));
  return ledger;
}

void DropMariaDbDatabase(const std::string& serverConnect, const std::string& database) {
  requireDatabaseName(database);
  kv::Connection admin;
  admin.Open(serverOnly(serverConnect));
  PatientSession(admin);
  admin.execute("DROP DATABASE IF EXISTS " + kv::dialect::QuoteIdentifier(kv::Engine::MariaDB, database));
}

std::shared_ptr<kv::Connection> Connect(const Ledger& ledger) {
  auto connection = std::make_shared<kv::Connection>();
  connection->Open(ledger.connect);
  // The host waits for locks as a server client does: creating tables while other ledgers of the
  // same server are created or dropped must not fail for a moment's lock.
  if (ledger.engine == kv::Engine::MariaDB) connection->execute("SET SESSION innodb_lock_wait_timeout = 20", {});
  return connection;
}

void WriteHvsqlIni(const std::string& path, const Ledger& ledger, const std::string& dbPassword) {
  // Created 0600 before anything is written; the atomic writes keep the mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  ::fchmod(fd, 0600);
  ::close(fd);
  const std::pair<const char*, std::string> keys[] = {
      {"Connect", ledger.connect}, {"DBType", ledger.dbType}, {"SQLLogON", "0"},
      {"SQLLogFile", ""},          {"DBPassword", dbPassword}};
  // Each key goes to the [SQL] section; a zero return from the write counts as failure.
  for (const auto& [key, value] : keys)
    if (!kv::WritePrivateProfileString("SQL", key, value, path))
      throw std::runtime_error("cannot write " + path);
}

}  // namespace hostledger
