// The database errors the program tests, as the host's data access reported them, and the
// mapping of each engine's own codes onto them. Pure functions: no database needed to test them.
//   lock:   0x80004005 "Could not update; currently locked" (a locked row, a busy database)
//   login:  0x80040E4D (a refused login)
//   others: 0x80040E14 for a statement the engine refuses, 0x80040E37 for a missing table, the
//           recordset errors 3021, 3219, 3251, 3265, 3704, and for a database that cannot take a
//           write (read only, disk full, an I/O error, a damaged file) numbers of their own, so
//           no caller waits them out as a lock; 0x80004005 with the engine's text otherwise.
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RuntimeError.h"

namespace kv::dberr {

inline constexpr long CommandError = static_cast<int32_t>(0x80040E14u);
inline constexpr long NoSuchTable = static_cast<int32_t>(0x80040E37u);
// The database cannot take the write; the engine's text names the cause. Never a lock: waiting
// does not help.
inline constexpr long ReadOnly = static_cast<int32_t>(0x80040E09u);      // permission denied
inline constexpr long DiskFull = static_cast<int32_t>(0x80030070u);      // the medium is full
inline constexpr long StorageFault = static_cast<int32_t>(0x8003001Du);  // I/O error, damaged file
// The engine refused to store a value its column cannot hold (a character the column's character
// set lacks, a text longer than the column): nothing of the statement was kept. Never a lock nor a
// statement to repeat as it is: the value must change.
inline constexpr long ValueNotHeld = static_cast<int32_t>(0x80040E57u);
inline constexpr long TransactionActive = static_cast<int32_t>(0x8004D013u);
inline constexpr long NoTransaction = static_cast<int32_t>(0x8004D00Eu);
inline constexpr long NotAllowedInContext = 3219;
inline constexpr long NotUpdatable = 3251;
inline constexpr long ItemNotFound = 3265;
inline constexpr long ObjectClosed = 3704;
inline constexpr long ObjectOpen = 3705;

inline constexpr const char* LockedText = "Could not update; currently locked";

RuntimeError Locked();
// A locked row or a busy database: the lock error, which waiting may end (not a duplicate key nor
// any other failure that shares its number).
bool IsLocked(const RuntimeError& e);
RuntimeError DuplicateKey();
bool IsDuplicateKey(const RuntimeError& e);
RuntimeError LoginRefused(const std::string& engineText);
RuntimeError Recordset(long number);  // 3021, 3219, 3251, 3265, 3704, 3705 with their texts

// What a refusal of a value (ValueNotHeld) says of it, from the engine's text: the table (empty
// where the text names none) and the column, and, for a character the column's character set
// lacks, the value's bytes from that character on as the engine shows them (it cuts them after a
// few characters: `cut`). None for another error or a text that says neither.
struct RefusedValue {
  std::string table, column;
  std::string from;  // empty for a text too long for the column
  bool cut = false;
};
std::optional<RefusedValue> RefusedValueOf(const RuntimeError& e);

// SQLite's extended result code and message.
RuntimeError FromSqlite(int extendedCode, const std::string& message);
// MariaDB's error number and message (server errors and client errors 2xxx).
RuntimeError FromMariaDb(unsigned number, const std::string& message);

}  // namespace kv::dberr
