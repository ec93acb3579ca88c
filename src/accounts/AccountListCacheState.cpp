// The account-list cache's state (AccountLookup.h), apart from the look-ups: posting and the
// chart tell the cache what they changed without needing the pick list itself.
#include "accounts/AccountLookup.h"

#include "base/Session.h"

namespace AccountLookup {

std::int16_t& AccountListCacheState() { return Session::EntitySettings()[67]; }

void InvalidateAccountCache() { AccountListCacheState() = 1; }

void MarkAccountsAdded() {
  std::int16_t& cache = AccountListCacheState();
  cache = cache == 0 || cache == 3 ? 3 : 1;
}

}  // namespace AccountLookup
