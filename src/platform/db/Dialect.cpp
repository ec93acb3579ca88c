#include "platform/db/Dialect.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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
