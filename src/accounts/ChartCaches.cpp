/*
 * Number lookups into the chart caches. A non-negative number gets its map entry, created empty on
 * first use. A negative number gets a scratch entry that is emptied on each call.
 */
#include "accounts/ChartCaches.h"

namespace ChartCaches {

CachedAccount& Caches::account(std::int32_t number) {
  if (number < 0) {
    none_ = {};
    return none_;
  }
  return accounts[number];
}

CachedGroup& Caches::group(std::int32_t number) {
  if (number < 0) {
    noGroup_ = {};
    return noGroup_;
  }
  return groups[number];
}

}  // namespace ChartCaches
