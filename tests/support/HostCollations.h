// The character sets and collations a host may make its MariaDB tables of (a server whose default
// is latin1 makes latin1 tables when the host's script names none), and what each can hold: the
// tests lay the ledger's tables in them and keep out of them the names they cannot hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/runtime/Text.h"

namespace kvtest {

// The collations of the host tables the tests try beside the schema's.
inline const std::vector<std::string>& HostCollations() {
  static const std::vector<std::string> collations{"latin1_swedish_ci", "ascii_general_ci", "utf8mb3_general_ci",
                                                   "utf8mb4_general_ci", "utf8mb4_bin"};
  return collations;
}

// The character set of a MariaDB collation: its first word.
inline std::string CharsetOf(const std::string& collation) { return collation.substr(0, collation.find('_')); }

// The first character of the text a column of the collation cannot hold (MariaDB's latin1 is
// Windows-1252, the five bytes it leaves out taken as the controls of their numbers).
inline std::optional<char32_t> FirstNotHeld(const std::string& collation, const std::string& text) {
  const std::string charset = CharsetOf(collation);
  for (const char32_t c : kv::ToCodePoints(text)) {
    if ((charset == "ascii" && c > 0x7F) || (charset == "utf8mb3" && c > 0xFFFF) ||
        (charset == "latin1" &&
         (c > 0xFF || (c >= 0x80 && c <= 0x9F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D))))
      return c;
  }
  return std::nullopt;
}
inline bool Holds(const std::string& collation, const std::string& text) { return !FirstNotHeld(collation, text); }

// The tables made again in the collation, their rows converted (empty: left as the schema made them).
inline void ConvertTables(kv::Connection& connection, const std::vector<std::string>& tables,
                          const std::string& collation) {
  if (collation.empty()) return;
  for (const std::string& table : tables)
    connection.execute("ALTER TABLE " + table + " CONVERT TO CHARACTER SET " + CharsetOf(collation) + " COLLATE " +
                           collation,
                       {});
}

}  // namespace kvtest
