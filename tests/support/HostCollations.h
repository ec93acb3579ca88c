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

// Every collation the server lists for the character sets a host may make its tables of (latin1,
// ascii, latin5, utf8mb3, utf8mb4), the character sets' defaults first.
inline std::vector<std::string> ServerCollations(kv::Connection& connection) {
  std::vector<std::string> collations;
  for (const auto& row :
       connection
           .execute("SELECT COLLATION_NAME FROM information_schema.COLLATIONS WHERE CHARACTER_SET_NAME IN ('latin1', "
                    "'ascii', 'latin5', 'utf8mb3', 'utf8mb4') ORDER BY IS_DEFAULT DESC, COLLATION_NAME",
                    {})
           .rows)
    collations.push_back(row.at(0).toText());
  return collations;
}

// The character set of a MariaDB collation: its first word.
inline std::string CharsetOf(const std::string& collation) { return collation.substr(0, collation.find('_')); }

// The first character of the text a column of the collation cannot hold (MariaDB's latin1 is
// Windows-1252, the five bytes it leaves out taken as the controls of their numbers; its latin5 is
// ISO-8859-9).
inline std::optional<char32_t> FirstNotHeld(const std::string& collation, const std::string& text) {
  const std::string charset = CharsetOf(collation);
  for (const char32_t c : kv::ToCodePoints(text)) {
    // latin5 is latin1 with six Icelandic letters given to Turkish ones.
    const bool turkish = c == 0x11E || c == 0x11F || c == 0x130 || c == 0x131 || c == 0x15E || c == 0x15F;
    const bool icelandic = c == 0xD0 || c == 0xDD || c == 0xDE || c == 0xF0 || c == 0xFD || c == 0xFE;
    if (charset == "latin5" && ((c > 0xFF && !turkish) || icelandic)) return c;
    // Windows-1252's characters at 0x80..0x9F (Š, Ž, Œ, €, ...), which latin1 holds there.
    static const std::u32string cp1252 = U"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
                                         U"\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
                                         U"\u0153\u017E\u0178";
    const bool latin1 = c < 0x80 || (c >= 0xA0 && c <= 0xFF) || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
                        c == 0x9D || cp1252.find(c) != std::u32string::npos;
    if ((charset == "ascii" && c > 0x7F) || (charset == "utf8mb3" && c > 0xFFFF) || (charset == "latin1" && !latin1))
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
