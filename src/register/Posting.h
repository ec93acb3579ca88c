// The posting run's entry point, as the register window calls it: the rows of a range of the
// register grid that are marked for posting go into the ledger (new transactions, or the status
// of a matched ledger transaction). The register window asks the user first; the run
// (PostRunBas) does the work.
#pragma once

#include <cstdint>

namespace KVTrnBas {

// first, last: 1-based rows of the register grid, first not above last for any work.
void PostTransactions(std::int32_t first, std::int32_t last);

}  // namespace KVTrnBas
