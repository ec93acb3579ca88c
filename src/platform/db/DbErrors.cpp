#include "platform/db/DbErrors.h"

#include <sqlite3.h>

#include <string_view>
#include <vector>

namespace kv::dberr {

RuntimeError Locked() { return RuntimeError(err::DbLocked, LockedText); }

bool IsLocked(const RuntimeError& e) {
  return e.number() == err::DbLocked && e.description().find(LockedText) != std::string::npos;
}

// A second row with a key that exists is refused with the number of a failed update, so the
// numbering procedures treat it like a busy database: they roll back and take a fresh number.
RuntimeError DuplicateKey() {
  return RuntimeError(err::DbLocked,
                      "The changes you requested to the table were not successful because they would "
                      "create duplicate values in the index, primary key, or relationship.");
}

bool IsDuplicateKey(const RuntimeError& e) {
  return e.number() == err::DbLocked && e.description() == DuplicateKey().description();
}

RuntimeError LoginRefused(const std::string& engineText) {
  return RuntimeError(err::DbLoginRefused, engineText.empty() ? "Login failed." : engineText);
}

RuntimeError Recordset(long number) {
  switch (number) {
    case err::NoCurrentRecord:
      return RuntimeError(number, ErrorDescription(number));
    case NotAllowedInContext:
      return RuntimeError(number, "Operation is not allowed in this context.");
    case NotUpdatable:
      return RuntimeError(number,
                          "Current Recordset does not support updating. This may be a limitation of "
                          "the provider, or of the selected locktype.");
    case ItemNotFound:
      return RuntimeError(number,
                          "Item cannot be found in the collection corresponding to the requested name "
                          "or ordinal.");
    case ObjectClosed:
      return RuntimeError(number, "Operation is not allowed when the object is closed.");
    case ObjectOpen:
      return RuntimeError(number, "Operation is not allowed when the object is open.");
  }
  return RuntimeError(number);
}

RuntimeError FromSqlite(int extendedCode, const std::string& message) {
  switch (extendedCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Locked();
    case SQLITE_CONSTRAINT:
      if (extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY || extendedCode == SQLITE_CONSTRAINT_UNIQUE)
        return DuplicateKey();
      return RuntimeError(CommandError, message);
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return RuntimeError(CommandError, message);
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return RuntimeError(ReadOnly, message);
    case SQLITE_FULL:
      return RuntimeError(DiskFull, message);
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
      return RuntimeError(StorageFault, message);
    case SQLITE_ERROR:
      if (message.rfind("no such table", 0) == 0) return RuntimeError(NoSuchTable, message);
      return RuntimeError(CommandError, message);
    case SQLITE_AUTH:
      return LoginRefused(message);
  }
  return RuntimeError(err::DbLocked, message);
}

RuntimeError FromMariaDb(unsigned number, const std::string& message) {
  switch (number) {
    case 1205:  // lock wait timeout
    case 1213:  // deadlock; the transaction was rolled back
      return Locked();
    case 1044:  // access denied to the database
    case 1045:  // access denied for the user
    case 1698:
      return LoginRefused(message);
    case 1062:
    case 1586:
      return DuplicateKey();
    case 1146:
      return RuntimeError(NoSuchTable, message);
    case 1054:  // unknown column
    case 1064:  // syntax
    case 1149:
      return RuntimeError(CommandError, message);
    case 1366:  // incorrect string value: a character the column's character set lacks
    case 1406:  // data too long
      return RuntimeError(ValueNotHeld, message);
    case 1036:  // table is read only
    case 1290:  // the server runs read only
    case 1792:  // a read-only transaction
      return RuntimeError(ReadOnly, message);
    case 1021:  // disk full
    case 1114:  // table is full
      return RuntimeError(DiskFull, message);
    case 3:     // error writing a file
    case 1030:  // the storage engine's error
      return RuntimeError(StorageFault, message);
  }
  return RuntimeError(err::DbLocked, message);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The identifiers the engine's text quotes: between backticks (`db`.`table`.`column`, in some
// languages run together as `db`table`column`), else between single quotes ('column', which is
// how every language names the column of a text too long). The value refused is quoted too, and
// before them: it is never the last.
std::vector<std::string> QuotedNames(std::string_view text) {
  std::vector<std::string> names;
  const std::size_t first = text.find('`');
  if (first != std::string_view::npos) {
    std::string_view rest = text.substr(first);
    const std::size_t last = rest.rfind('`');
    rest = rest.substr(1, last == 0 ? 0 : last - 1);
    for (std::size_t at = 0; at <= rest.size();) {
      const std::size_t tick = std::min(rest.find('`', at), rest.size());
      const std::string_view name = rest.substr(at, tick - at);
      if (!name.empty() && name != ".") names.emplace_back(name);
      at = tick + 1;
    }
    return names;
  }
  const std::size_t close = text.rfind('\'');
  if (close == std::string_view::npos || close == 0) return names;
  const std::size_t open = text.rfind('\'', close - 1);
  if (open == std::string_view::npos) return names;
  names.emplace_back(text.substr(open + 1, close - open - 1));
  return names;
}

}  // namespace

std::optional<RefusedValue> RefusedValueOf(const RuntimeError& e) {
  if (e.number() != ValueNotHeld) return std::nullopt;
  // The engine's text is in the server's language (lc_messages): only the quoted names and value
  // are read, never its words, and nothing of it is taken for more than it may be.
  const std::string& text = e.description();
  const std::vector<std::string> names = QuotedNames(text);
  if (names.empty()) return std::nullopt;
  RefusedValue refused;
  refused.column = names.back();
  if (names.size() >= 2 && text.find('`') != std::string::npos) refused.table = names[names.size() - 2];
  const std::size_t at = text.find("for column ");
  // "Incorrect string value: '\xC4\xB0stan...' for column ...": the bytes from the character on,
  // each byte the engine would not show as \xNN.
  const std::string_view head = "Incorrect string value: '";
  if (text.rfind(head, 0) == 0 && at != std::string::npos) {
    std::string_view shown = std::string_view(text).substr(head.size(), at - head.size());
    if (const std::size_t close = shown.rfind("' "); close != std::string_view::npos) shown = shown.substr(0, close);
    if (shown.size() >= 3 && shown.substr(shown.size() - 3) == "...") {
      refused.cut = true;
      shown.remove_suffix(3);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x' && HexDigit(shown[i + 2]) >= 0 &&
          HexDigit(shown[i + 3]) >= 0) {
        refused.from += static_cast<char>(HexDigit(shown[i + 2]) * 16 + HexDigit(shown[i + 3]));
        i += 3;
      } else {
        refused.from += shown[i];
      }
    }
  }
  return refused;
}

}  // namespace kv::dberr
