// The posting run's entry point, as the register window calls it: the rows of a range of the
// register grid that are marked for posting go into the ledger (new transactions, or the status
// of a matched ledger transaction). The register window asks the user first; this runs the work.
//
// The posting run itself is not part of this program yet: until it is, the entry point writes
// nothing to the ledger and says so, and every row keeps its marks.
#pragma once

#include <cstdint>

namespace KVTrnBas {

// first, last: 1-based rows of the register grid, first not above last for any work.
void PostTransactions(std::int32_t first, std::int32_t last);

// The text shown while posting is not available.
inline constexpr const char* kPostingNotBuiltText =
    "Posting is not available in this version.\r\nNo transaction was posted; the rows keep their marks.";

}  // namespace KVTrnBas
