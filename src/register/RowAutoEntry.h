// The deposit-side test of a register row, which the automatic entries and the subtotals share.
#pragma once

#include <cstdint>

namespace Register {

// True when the row's ID (column 19), trimmed, is the deposit word of the register heading, or
// when the ID is a number above 0 in an invoice-number journal.
bool IsRowIdDepositOrCheck(std::int32_t row);

}  // namespace Register
