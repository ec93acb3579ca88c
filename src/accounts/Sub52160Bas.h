// The largest account number of the program-wide account index (AccountIndex), at least 1.
// Owns nothing; reads the index its owner (SubIACBas) keeps.
#pragma once

#include <cstdint>

namespace Sub52160Bas {

// The largest of elements 1 to n of AccountIndex (n = element 0, as far as the array reaches),
// compared as signed numbers, starting from 1.
void FindMaxAccountNumber(std::int32_t& largest);
std::int32_t MaxAccountNumber();

}  // namespace Sub52160Bas
