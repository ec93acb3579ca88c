// The shares of a split investment line: the rows the split editor made of one statement line of
// a broker row share its quantity, and only the rows that go to a holding take shares. A row
// given an account of another kind (a commission or a fee on an expense) takes none; its shares
// go back to the line's holding rows, which take them by their amounts among themselves. Owns
// nothing: the quantities are the register rows' (columns 9 and 29), and only rows not yet posted
// change. The broker edition's only; a bank row holds no quantity.
#pragma once

#include <cstdint>
#include <vector>

namespace Register {

// Whether a broker row posted into the account takes shares: an investment account (chart code
// 2701 or a holding format), or no account yet (0), whose row may still go to one.
bool AccountTakesShares(std::int32_t account);

// Each amount's part of `quantity` (ten-thousandths of a unit) by its part of the amounts' sum
// (cents), rounded to the ten-thousandth; the last amount that is not 0 takes what the others
// leave, so the parts add up to the quantity. An amount of 0 takes 0. Empty when the amounts sum
// to 0 (nothing to share by).
std::vector<std::int64_t> ShareByAmounts(std::int64_t quantity, const std::vector<std::int64_t>& amounts);

// The row's account changed from `before` to `after` (account numbers, 0 for none). When the row
// is one of a split line's and the change moves it between a holding and another kind of account,
// the line's rows still to post share the quantity they hold again: the rows going to a holding
// by their amounts, the others none. Nothing changes when no row of the line goes to a holding,
// or their amounts add up to 0.
void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after);

}  // namespace Register
