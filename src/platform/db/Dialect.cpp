#include "platform/db/Dialect.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/runtime/Text.h"

namespace kv::dialect {

std::string BeginTransaction(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return "BEGIN IMMEDIATE";
    case Engine::MariaDB: return "START TRANSACTION";
  }
  return "BEGIN";
}

std::string Commit(Engine) { return "COMMIT"; }
std::string Rollback(Engine) { return "ROLLBACK"; }

std::string Savepoint(const std::string& name) { return "SAVEPOINT " + name; }
std::string ReleaseSavepoint(const std::string& name) { return "RELEASE SAVEPOINT " + name; }
std::string RollbackToSavepoint(const std::string& name) { return "ROLLBACK TO SAVEPOINT " + name; }

bool ReleasesSavepoints(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return true;
    case Engine::MariaDB: return false;
  }
  return true;
}

bool UpdateTakesOrderBy(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return false;
    case Engine::MariaDB: return true;
  }
  return false;
}

bool WritesAnswerRows(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return false;
    case Engine::MariaDB: return true;
  }
  return false;
}

std::string JoinInOrder(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: return "STRAIGHT_JOIN ";
  }
  return {};
}

std::string WithoutEndingSemicolon(const std::string& sql) {
  size_t end = sql.size();
  while (end > 0 && (sql[end - 1] == ' ' || sql[end - 1] == ';' || sql[end - 1] == '\t' ||
                     sql[end - 1] == '\r' || sql[end - 1] == '\n'))
    --end;
  return sql.substr(0, end);
}

std::string WithRowLocks(Engine engine, const std::string& select, bool inTransaction) {
  switch (engine) {
    case Engine::SQLite: return select;
    case Engine::MariaDB:
      // A union whose parts hold their own locks (UnionAllWithRowLocks) takes none at its end.
      if (!inTransaction || select.find_first_not_of(" \t\r\n") == select.find('(')) return select;
      return WithoutEndingSemicolon(select) + " FOR UPDATE";
  }
  return select;
}

SqlText UnionAllWithRowLocks(Engine engine, const std::vector<SqlText>& parts, bool inTransaction) {
  SqlText joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += " UNION ALL ";
    switch (engine) {
      case Engine::SQLite: joined += "SELECT * FROM (" + parts[i] + ")"; break;
      case Engine::MariaDB: joined += "(" + parts[i] + (inTransaction ? " FOR UPDATE)" : ")"); break;
    }
  }
  return joined;
}

SqlText TrimmedUpper(Engine engine, const SqlText& text) {
  switch (engine) {
    case Engine::SQLite: return "KV_TRIMUPPER(" + text + ")";
    case Engine::MariaDB: break;
  }
  // The same characters as kv::IsBlankOfAnyKind: separators (\p{Z}) and controls (\p{Cc}).
  static const std::string pattern = "^[\\p{Z}\\p{Cc}]+|[\\p{Z}\\p{Cc}]+$";
  return "UPPER(REGEXP_REPLACE(COALESCE(" + text + ", ''), " + SqlText::value(pattern) + ", ''))";
}

namespace {

// SQLite: one range of `column` joined with the fixed conditions: from (inclusive) up to
// (exclusive), in NOCASE's order whatever the column declares (a host's table may declare none:
// the range then reads every row of the fixed columns, and misses none).
SqlText RangeOf(const SqlText& fixed, const std::string& column, std::string from, std::string upTo) {
  const std::string folded = column + " COLLATE NOCASE";
  return "(" + fixed + " AND " + folded + " >= " + SqlText::value(std::move(from)) + " AND " + folded + " < " +
         SqlText::value(std::move(upTo)) + ")";
}

SqlText AnyOf(const std::vector<SqlText>& ranges) {
  SqlText any = "(";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) any += " OR ";
    any += ranges[i];
  }
  return any + ")";
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// SQLite: a range for each block of blanks after `before`, in byte order (UTF-8 keeps the order
// of code points): the texts that are `before` followed by a blank (or, for the first block, by
// nothing at all).
std::vector<SqlText> SqliteBlankRanges(const SqlText& fixed, const std::string& column, const std::string& before) {
  std::vector<SqlText> ranges;
  for (const CodePointRange& blanks : BlanksOfAnyKind())
    ranges.push_back(RangeOf(fixed, column, before + (blanks.first == 0 ? std::string() : Utf8Of(blanks.first)),
                             before + Utf8Of(blanks.last + 1)));
  return ranges;
}

// MariaDB: the most of a name's characters (255), and the blanks that weigh least and most.
constexpr std::size_t kLongestName = 255;
constexpr char32_t kLightestBlank = 0x09, kHeaviestBlank = 0x1680;

// MariaDB: `range` (a condition on the column's text as it is compared) for the rows of the fixed
// columns, in the collation the ranges are made for. Where the host made the column of another
// (utf8mb4_general_ci weighs a no-break space above '!', utf8mb4_bin a lower-case letter above
// every capital), its index holds no such order: the text is converted to that collation and
// compared row by row of the fixed columns, so that a name is never missed for its table's
// collation and only the range's rows reach the caller's other conditions (a trimming function
// costs several times that comparison on every row). The server knows the column's collation before
// it reads a row, and keeps only the index range where it is the one named here.
template <typename Range>
SqlText InTheRangesOrder(const SqlText& fixed, const std::string& column, const Range& range) {
  return "((" + fixed + " AND " + range(column) + ") OR (" + fixed + " AND COLLATION(" + column +
         ") <> 'utf8mb4_unicode_ci' AND " + range("CONVERT(" + column + " USING utf8mb4) COLLATE utf8mb4_unicode_ci") +
         "))";
}

}  // namespace

SqlText TextsBeginningWithABlank(Engine engine, const SqlText& fixed, const std::string& column) {
  switch (engine) {
    case Engine::SQLite: return AnyOf(SqliteBlankRanges(fixed, column, {}));
    case Engine::MariaDB: break;
  }
  return InTheRangesOrder(fixed, column,
                          [](const std::string& text) { return text + " < " + SqlText::value(std::string("!")); });
}

SqlText TextAndBlanks(Engine engine, const SqlText& fixed, const std::string& column, std::string_view text) {
  switch (engine) {
    case Engine::SQLite: {
      // A text that is no UTF-8 has no order to go by: every row of the fixed columns.
      if (!IsValidUtf8(text)) return "(" + fixed + ")";
      // The characters before the first letter whose other case NOCASE does not fold.
      std::string plain;
      char32_t first = 0;
      for (const char32_t c : ToCodePoints(text)) {
        if (c >= 0x80 && (UpperChar(c) != c || LowerChar(c) != c)) {
          first = c;
          break;
        }
        AppendUtf8(plain, c);
      }
      if (first == 0) return AnyOf(SqliteBlankRanges(fixed, column, plain));
      const std::string after(1, '\xFF');  // above every byte of UTF-8: after every text of that beginning
      if (!plain.empty()) return AnyOf({RangeOf(fixed, column, plain, plain + after)});
      const std::string upper = Utf8Of(UpperChar(first)), lower = Utf8Of(LowerChar(first));
      return AnyOf({RangeOf(fixed, column, upper, upper + after), RangeOf(fixed, column, lower, lower + after)});
    }
    case Engine::MariaDB: break;
  }
  std::string lightest(text), heaviest(text);
  for (std::size_t i = 0; i < kLongestName; ++i) {
    AppendUtf8(lightest, kLightestBlank);
    AppendUtf8(heaviest, kHeaviestBlank);
  }
  return InTheRangesOrder(fixed, column, [&](const std::string& text) {
    return text + " BETWEEN " + SqlText::value(lightest) + " AND " + SqlText::value(heaviest);
  });
}

std::string PrimaryKeyOnly(Engine engine) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: return " FORCE INDEX (PRIMARY)";
  }
  return {};
}

std::string QuoteIdentifier(Engine engine, const std::string& name) {
  const char q = engine == Engine::MariaDB ? '`' : '"';
  std::string out(1, q);
  for (char c : name) {
    out += c;
    if (c == q) out += q;
  }
  return out + q;
}

std::string PrimaryKeyQuery(Engine engine) {
  switch (engine) {
    case Engine::SQLite:
      return "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk";
    case Engine::MariaDB:
      return "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = "
             "DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY "
             "ORDINAL_POSITION";
  }
  return {};
}

std::vector<std::string> SessionSetup(Engine engine, int lockWaitMs) {
  switch (engine) {
    case Engine::SQLite: return {};
    case Engine::MariaDB: {
      const int seconds = lockWaitMs <= 0 ? 0 : (lockWaitMs + 999) / 1000;
      return {"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')",
              "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED",
              "SET SESSION innodb_lock_wait_timeout = " + std::to_string(seconds)};
    }
  }
  return {};
}

namespace {

// Whether the text holds the word (lower-case ASCII letters) in any letter case, anywhere (a NUL
// in the text included). Run on every statement, so it compares bytes without a locale call:
// a byte with its 0x20 bit set equals a lower-case letter only when it is that letter in either case.
bool containsNoCase(const std::string& text, std::string_view word) {
  if (word.empty()) return true;
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && static_cast<char>(text[i + k] | 0x20) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

}  // namespace

std::string WithPortableFunctions(Engine engine, const std::string& sql) {
  if (engine != Engine::SQLite) return sql;
  // Most statements name neither function; they pass unchanged without a scan of their own.
  if (!containsNoCase(sql, "left") && !containsNoCase(sql, "right")) return sql;
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string out;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      size_t end = sql.find(close, i + 1);
      end = end == std::string::npos ? sql.size() : end + 1;
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
      size_t e = i;
      while (e < sql.size() && isWordChar(sql[e])) ++e;
      std::string word = sql.substr(i, e - i);
      std::string upperWord = word;
      for (char& w : upperWord) w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
      size_t next = sql.find_first_not_of(" \t", e);
      if ((upperWord == "LEFT" || upperWord == "RIGHT") && next != std::string::npos && sql[next] == '(')
        word = "KV_" + upperWord;
      out += word;
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

namespace {

// The statement's first word in capitals.
std::string firstWord(const std::string& sql) {
  size_t i = sql.find_first_not_of(" \t\r\n(");
  std::string word;
  for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  return word;
}

}  // namespace

bool IsSelect(const std::string& sql) { return firstWord(sql) == "SELECT"; }

bool IsWrite(const std::string& sql) {
  const std::string word = firstWord(sql);
  return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

}  // namespace kv::dialect
