// The PayeeAE table module (tag PAYAE): a payee's automatic-entry lines, numbered 0 to 99, each
// an action code, an account, an amount and a memo. Only the payee table module writes them,
// after each insert and update of a payee; the payee windows give the action codes their
// meaning. Knows nothing of windows.
//
// A payee's lines are kept gapless: the write stores the used lines (action code not 0) one
// after the other from line 0 and deletes every stored row after them, so no used line is ever
// lost behind an empty one. A read takes every stored row in line order, so rows that another
// program left behind a gap are read too, moved up to close it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace AutoEntryLinesTable {

inline constexpr int LineCount = 100;

// A payee's lines, element i belonging to line i. Amounts in whole cents.
struct AutoEntryLines {
  std::array<std::int16_t, LineCount> Action{};   // 0 marks an empty line
  std::array<std::int32_t, LineCount> Account{};
  std::array<double, LineCount> Amount{};         // cents: 1234 is 12.34
  std::array<std::string, LineCount> Memo{};

  // Whose lines these are. A payee is written with its lines only when they are its own or
  // fresh (cleared for a record being built); lines of another payee, or lines left over when a
  // payee was read without them, leave the stored lines untouched.
  enum class Owner { Fresh, Payee, NotLoaded };
  Owner owner = Owner::Fresh;
  std::int32_t ownerPayee = 0;
  bool belongTo(std::int32_t payee) const {
    return owner == Owner::Fresh || (owner == Owner::Payee && ownerPayee == payee);
  }
};

// Column of field 1..7; any other number shows "invalid Index" and gives "".
std::string PAYAEFieldName(std::int16_t field);
// Entity_No = e AND Pay_No = n AND Line_No = l
kv::SqlText PAYAEKeyWhere(std::int16_t entity, std::int32_t payee, std::int16_t line);

void PAYAEOpenRead();
void PAYAECloseRead();
void PAYAEOpen();
void PAYAEClose();

// Reads the payee's lines of the current entity into all 100 elements; the lines then belong
// to the payee. Amounts are rounded to whole cents, a half to the even neighbour.
void PAYAESQLRead(std::int32_t payee, AutoEntryLines& lines);
// Stores the used lines gapless from line 0 and deletes the payee's rows after them. True when
// every line reached the database; the write stops at the first line that did not (its
// statement failed, its UPDATE matched no row, or its row's existence could not be told).
[[nodiscard]] bool PAYAESQLWrite(std::int32_t payee, const AutoEntryLines& lines);
// Unknown when the test could not be made (its query did not run, or its count failed).
TableSupport::Presence PAYAERecPresence(std::int32_t payee, std::int16_t line);
// True when the row exists, and also when the test could not be made.
bool PAYAERecExist(std::int32_t payee, std::int16_t line);
// Write line `line` of the arrays as row `row` of the table; true when written.
[[nodiscard]] bool PAYAESQLInsert(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row);
[[nodiscard]] bool PAYAESQLUpdate(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row);
// Deletes the payee's rows from line `fromLine` on (none to delete is no failure).
[[nodiscard]] bool PAYAESQLDelete(std::int32_t payee, std::int16_t fromLine);
// Lines fromLine..99 empty: action 0, account 0, amount 0, memo "".
void PAYAEClearFrom(AutoEntryLines& lines, std::int16_t fromLine);

// The module recordset closed (test fixtures).
void reset();

}  // namespace AutoEntryLinesTable
