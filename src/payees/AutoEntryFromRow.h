// Saving a register row as its payee's automatic entry. Built with the automatic entries; declared
// here for the register's new-payee prompt, which takes a new payee's type from the active row.
#pragma once

#include <cstdint>

namespace AutoEntryFromRow {

// The payee type that fits the register's active row: 3 in a journal-entry journal, else 2 for a
// deposit-side row and 1 for any other.
void ActiveRowEntryKind(std::int16_t& type);

}  // namespace AutoEntryFromRow
