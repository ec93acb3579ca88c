#include "accounts/ChartCaches.h"

namespace ChartCaches {

CachedAccount& Caches::account(std::int32_t number) {
  if (number < 0 || number > AccountNumberLimit) {
    none_ = {};
    return none_;
  }
  return accounts[number];
}

CachedGroup& Caches::group(std::int32_t number) {
  if (number < 0 || number > AccountNumberLimit) {
    noGroup_ = {};
    return noGroup_;
  }
  if (static_cast<std::size_t>(number) >= groups.size()) groups.resize(static_cast<std::size_t>(number) + 1);
  return groups[static_cast<std::size_t>(number)];
}

}  // namespace ChartCaches
