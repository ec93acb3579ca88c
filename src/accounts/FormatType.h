// Account format types: the small number every account and chart folder carries to say what kind
// of holding or debt it records (bank account, bond, mutual fund, credit card ...), and the tests
// the whole program uses to reason about it.
#pragma once

#include <cstdint>

namespace FormatType {

// True for the bond format types: 8 (bonds) and 45 (sold bonds).
bool IsBondFormat(std::int16_t formatType);

}  // namespace FormatType
