/*
 * Keeps the program-wide account index array and reads its stored count, retrying through the
 * file-error prompt. It reports an account missing from the index once per flag. It finds the
 * largest account number in the array.
 */
#include "ledger/records/AccountIndexCache.h"

#include "ledger/RecordErrorPrompt.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountIndexTable.h"
#include "platform/forms/Backend.h"
#include <algorithm>

namespace AccountIndexCache {

OrderedIndex::IndexArray& AccountIndex() {
  static OrderedIndex::IndexArray index;
  return index;
}

std::int32_t AccountIndexCount() {
  // Each failed read asks the user; a retry reads again, and a refusal gives 0.
  for (;;) {
    try {
      return AccountIndexTable::ACTIDXReadCount();
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, 1)) return 0;
    }
  }
}

void ReportAccountNotInIndex(std::int32_t account, std::int16_t& shown) {
  // -1 marks the report as already shown, so a caller's flag yields at most one box.
  if (shown == -1) return;
  kv::MsgBox("Account (" + TableSupport::Str(account) + ") not in index." + TableSupport::CrLf + TableSupport::CrLf +
                 "Run Rebuild Account Index.",
             kv::mb::OKOnly + kv::mb::Exclamation);
  shown = -1;
}

void reset() { AccountIndex().clear(); }

void FindMaxAccountNumber(std::int32_t& largest) {
  largest = 1;
  const auto& index = AccountIndexCache::AccountIndex();
  const std::int32_t n = OrderedIndex::EntryCount(index);
  // Starting from 1 makes an empty index give 1; entries 5, 12 and 3 give 12.
  for (std::int32_t i = 1; i <= n; ++i) largest = std::max(largest, index[static_cast<size_t>(i)]);
}

std::int32_t MaxAccountNumber() {
  std::int32_t largest = 1;
  FindMaxAccountNumber(largest);
  return largest;
}

}  // namespace AccountIndexCache
