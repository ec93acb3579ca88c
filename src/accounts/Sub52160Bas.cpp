#include "accounts/Sub52160Bas.h"

#include <algorithm>

#include "data/SubIACBas.h"

namespace Sub52160Bas {

void FindMaxAccountNumber(std::int32_t& largest) {
  largest = 1;
  const auto& index = SubIACBas::AccountIndex();
  if (index.empty()) return;
  // A damaged table can leave a count larger than the rows read: the search stops at the end of
  // the array rather than reading past it.
  const std::int64_t n = std::min<std::int64_t>(index[0], static_cast<std::int64_t>(index.size()) - 1);
  for (std::int64_t i = 1; i <= n; ++i) largest = std::max(largest, index[static_cast<size_t>(i)]);
}

std::int32_t MaxAccountNumber() {
  std::int32_t largest = 1;
  FindMaxAccountNumber(largest);
  return largest;
}

}  // namespace Sub52160Bas
