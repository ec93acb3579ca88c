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

// The names between backticks or quotes after "column ": `db`.`table`.`column` or 'column'.
std::vector<std::string> QuotedNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == '`' || text[i] == '\'')) {
    const char quote = text[i];
    const std::size_t end = text.find(quote, i + 1);
    if (end == std::string_view::npos) break;
    names.emplace_back(text.substr(i + 1, end - i - 1));
    i = end + 1;
    if (i >= text.size() || text[i] != '.') break;
    ++i;
  }
  return names;
}

}  // namespace

std::optional<RefusedValue> RefusedValueOf(const RuntimeError& e) {
  if (e.number() != ValueNotHeld) return std::nullopt;
  const std::string& text = e.description();
  const std::size_t at = text.find("for column ");
  if (at == std::string::npos) return std::nullopt;
  const std::vector<std::string> names = QuotedNames(std::string_view(text).substr(at + 11));
  if (names.empty()) return std::nullopt;
  RefusedValue refused;
  refused.column = names.back();
  if (names.size() >= 2) refused.table = names[names.size() - 2];
  // "Incorrect string value: '\xC4\xB0stan...' for column ...": the bytes from the character on,
  // each byte the engine would not show as \xNN.
  const std::string_view head = "Incorrect string value: '";
  if (text.rfind(head, 0) == 0) {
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
