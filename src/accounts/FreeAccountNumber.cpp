#include "accounts/FreeAccountNumber.h"

#include <algorithm>
#include <vector>

#include "base/Session.h"
#include "ledger/Money.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace FreeAccountNumber {

void FindFreeAcctIndex(std::int32_t& result) {
  auto& index = AccountIndexCache::AccountIndex();
  if (index.empty() || AccountIndexTable::ACTIDXReadCount() != index[0]) AccountIndexTable::ACTIDXReadAll(index);

  std::int32_t largest = 1;
  AccountIndexCache::FindMaxAccountNumber(largest);
  // The count serves only the test mode's warning.
  if (Session::IsTestMode())
    if (const std::int32_t live = AccountsTable::ACTCountLive(); largest < live)
      kv::MsgBox("Count of Accounts(" + kv::StrForm(live) + ") greater than Account Index(" +
                     kv::StrForm(largest) + ")\r\n\r\nRecommend running Rebuild Account Index.",
                 kv::mb::OKOnly);

  const std::int32_t count = index.empty() ? 0 : index[0];
  if (count >= Money::MaxAccounts()) {
    result = 0;
    return;
  }
  // Of the n + 1 numbers 2 to n + 2 at least one is free, so the marks need reach no further than
  // that, however large a number a damaged index holds. Entries of 0 or below mark nothing.
  const std::int64_t entries = OrderedIndex::EntryCount(index);
  const std::int64_t highest = std::min<std::int64_t>(static_cast<std::int64_t>(largest) + 1, entries + 2);
  std::vector<bool> used(static_cast<std::size_t>(highest) + 1, false);
  for (std::int64_t i = 1; i <= entries; ++i) {
    const std::int32_t account = index[static_cast<std::size_t>(i)];
    if (account > 0 && account <= highest) used[static_cast<std::size_t>(account)] = true;
  }
  for (std::int64_t a = 2; a <= highest; ++a)
    if (!used[static_cast<std::size_t>(a)]) {
      result = static_cast<std::int32_t>(a);
      return;
    }
  result = static_cast<std::int32_t>(highest);  // not reached: the highest candidate is always free
}

}  // namespace FreeAccountNumber
