// The search for a free account number: the lowest number from 2 up that the program-wide
// AccountIndex does not hold, for an account the chart window or posting is about to create.
// Owns nothing; may reload AccountIndex (AccountIndexCache) when the stored index has another count.
#pragma once

#include <cstdint>

namespace FreeAccountNumber {

// The free number, or 0 when the index already holds MaxAccounts (30000) accounts. Number 1 is
// never given out; a gap below the largest number is given out before a number above it. In test
// mode a live-account count above the largest number in the index shows a warning first.
void FindFreeAcctIndex(std::int32_t& result);

}  // namespace FreeAccountNumber
