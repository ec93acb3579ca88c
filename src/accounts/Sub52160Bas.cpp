/*
 * Finds the largest account number among the entries of the program-wide AccountIndex.
 */
#include "accounts/Sub52160Bas.h"

#include <algorithm>

#include "data/SubIACBas.h"

namespace Sub52160Bas {

void FindMaxAccountNumber(std::int32_t& largest) {
  // Starting at 1 means an empty index, or one holding only numbers below 1, yields 1.
  largest = 1;
  const auto& index = SubIACBas::AccountIndex();
  const std::int32_t n = SQLIndexBas::EntryCount(index);
  for (std::int32_t i = 1; i <= n; ++i) largest = std::max(largest, index[static_cast<size_t>(i)]);
}

std::int32_t MaxAccountNumber() {
  std::int32_t largest = 1;
  FindMaxAccountNumber(largest);
  return largest;
}

}  // namespace Sub52160Bas
