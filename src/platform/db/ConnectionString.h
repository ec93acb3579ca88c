// ADO-style connection strings ("Key=Value;Key=Value", a value may stand in braces or quotes):
// what they name, which driver opens them, and their form with passwords masked for the trace
// and for every message that shows one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

enum class Engine { SQLite, MariaDB };

// How long a statement waits for another connection's lock before the driver reports the
// database busy (0x80004005 "Could not update; currently locked"): long enough to ride out the
// short locks of another user's posting, short enough that a lock held for longer reaches the
// program's own retry and its question soon.
inline constexpr int DefaultLockWaitMs = 300;

struct ConnectionSettings {
  Engine engine = Engine::SQLite;
  std::string file;      // SQLite: the database file
  std::string host;      // MariaDB
  unsigned port = 0;     // 0: the client's default
  std::string socket;    // MariaDB: a Unix socket instead of host and port
  std::string user;
  std::string password;
  std::string database;  // MariaDB: the default database
  int lockWaitMs = DefaultLockWaitMs;  // 0: a lock is reported at once
};

// The key/value pairs in order; keys with blanks around them removed, values unquoted.
std::vector<std::pair<std::string, std::string>> ParseConnectionPairs(std::string_view text);

// The value of the first key equal to `key`, ignoring letter case.
std::optional<std::string> ConnectionValue(std::string_view text, std::string_view key);

// Chooses the driver: DRIVER= or Server= opens MariaDB; otherwise Data Source= or Database=
// names an SQLite file (a relative path is taken in `baseFolder`). Raises 0x80004005 when the
// string names neither.
ConnectionSettings ParseConnectionString(std::string_view text, const std::string& baseFolder);

// A value as a connection string holds it: as it stands when nothing in it could end or quote
// it; otherwise in braces, a "}" written twice.
std::string QuoteConnectionValue(std::string_view value);

// The text with the value of every password key (PWD, Password, Jet OLEDB:Database Password, ...)
// replaced by "****"; everything else is kept as written.
std::string MaskPasswords(std::string_view text);

}  // namespace kv
