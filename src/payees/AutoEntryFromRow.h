// Saving a register row as its payee's automatic entry. Built with the automatic entries; declared
// here for the register: its new-payee prompt takes a new payee's type from the active row, and
// its "&Save Auto Entry" and "&Null Auto Entry" items write a row left as its payee's entry.
#pragma once

#include <cstdint>

namespace AutoEntryFromRow {

// The payee type that fits the register's active row: 3 in a journal-entry journal, else 2 for a
// deposit-side row and 1 for any other.
// Weak until it is built; the new-payee prompt then proposes type 1.
[[gnu::weak]] void ActiveRowEntryKind(std::int16_t& type);

// Mode 1 saves the row's distribution as the automatic-entry lines of the row's payee, mode 2
// clears them; action is the payee's line-0 action code. Weak until it is built; the register
// keeps both items disabled until then.
[[gnu::weak]] void WriteAutoEntryToPayee(std::int32_t row, std::int16_t mode, std::int16_t action);

}  // namespace AutoEntryFromRow
