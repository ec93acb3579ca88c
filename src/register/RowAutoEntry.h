// The deposit-side test of a register row, which the automatic entries and the subtotals share.
#pragma once

#include <cstdint>

namespace kv {
class SpreadGrid;
}

namespace Register {

// The test on any grid of register rows (the register grid or the ledger grid).
bool IsGridRowIdDepositOrCheck(const kv::SpreadGrid& grid, std::int32_t row);

// True when the row's ID (column 19), trimmed, is the deposit word of the register heading, or
// when the ID is a number above 0 in an invoice-number journal.
bool IsRowIdDepositOrCheck(std::int32_t row);

}  // namespace Register
