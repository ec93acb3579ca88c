// Where the account of CurrentAccount stands in the program-wide AccountIndex. Owns nothing.
#pragma once

#include <cstdint>

namespace Sub52150Bas {

// The first position from 1 whose stored number equals CurrentAccount's number exactly (sign
// included); 0 when it is not in the index.
void FindAccountIndex(std::int32_t& position);

}  // namespace Sub52150Bas
