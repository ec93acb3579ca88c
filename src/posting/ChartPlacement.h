// Chart placement of new accounts: an account made by the register or by a partial sale gets its
// entry in the chart order index (COAIdx) right after the last entry of its chart code. An
// account waiting for its place has its negated chart code in the account-code cache.
#pragma once

#include <cstdint>

namespace ChartPlacement {

// When AccountIndex holds more accounts than previousCount: every index entry made positive, and
// every unplaced account given its chart entry. previousCount ends as the count of AccountIndex.
void PlaceNewAccounts(std::int32_t& previousCount);

}  // namespace ChartPlacement
