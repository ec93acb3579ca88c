/*
 * Places accounts newly added to the account index into the chart-of-accounts index.
 * PlaceNewAccounts acts only when the index's entry count grew past the caller's count: it makes
 * every index entry positive, then gives each account whose cached code is unplaced a chart entry
 * right after the last entry of that code, copying that entry's tax code and section. Each table
 * insert is mirrored in the in-memory chart arrays, so later searches in the same pass see it. The
 * per-account code cache is shared with the register; a placed account's code turns positive
 * there.
 */
#include "posting/ChartPlacement.h"

#include <cstdlib>
#include <string>

#include "ledger/OrderedIndex.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "register/DownloadContext.h"

namespace ChartPlacement {

namespace {

constexpr std::int32_t InvestmentCode = 2701;
constexpr std::int16_t AccountEntry = 4;
constexpr std::int16_t InvestmentTaxCode = 127;

std::int16_t FormatTypeOf(std::int32_t account) { return AccountsTable::ACTReadSummary(account).formatType; }

template <class T>
void InsertAt(std::vector<T>& v, std::size_t at, T value) {
  // Pads with default values when v is shorter than at, so the insert position is always valid.
  if (v.size() < at) v.resize(at);
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), value);
}

}  // namespace

Register::AccountValues& AccountCodeCache() { return Register::PerAccountValues(); }

// A negative cached code marks an account not yet placed; -32767 is excluded from that.
bool IsUnplacedCode(std::int32_t cached) { return cached < 0 && cached != -32767; }

void NormaliseAccountIndex(std::int32_t previousCount) {
  OrderedIndex::IndexArray& index = AccountIndexCache::AccountIndex();
  const std::int32_t n = OrderedIndex::EntryCount(index);
  if (n <= previousCount) return;
  // A negative entry would be skipped by InsertNewAccountsInChart, so each is made positive first.
  for (std::int32_t p = 1; p <= n; ++p) index[static_cast<std::size_t>(p)] = std::abs(index[static_cast<std::size_t>(p)]);
}

bool InsertNewAccountsInChart(std::int32_t& count) {
  const OrderedIndex::IndexArray& index = AccountIndexCache::AccountIndex();
  const std::int32_t n = OrderedIndex::EntryCount(index);
  if (n <= count) return true;
  ChartIndexTable::ChartArrays& chart = ChartIndexTable::COAIndexArrays();
  // The chart index held still before it is read, so the places read stay the places written.
  if (!ChartIndexTable::GRPIDXLockIndex()) return false;
  ChartIndexTable::GRPIDXReadAll(chart);
  Register::AccountValues& cache = AccountCodeCache();
  bool written = true;
  for (std::int32_t p = 1; p <= n; ++p) {
    const std::int32_t account = index[static_cast<std::size_t>(p)];
    const auto entry = account < 0 ? cache.end() : cache.find(account);
    if (entry == cache.end()) continue;
    std::int32_t& cached = entry->second;
    if (!IsUnplacedCode(cached)) continue;
    const std::int32_t code = -cached;
    // codes[0] holds the entry count and the search runs backward: codes [3, 1000, 2701, 2701]
    // with code 2701 stops at k=3, and the account is inserted at 4.
    std::int32_t k = chart.codes.empty() ? 0 : chart.codes[0];
    while (k >= 1 && chart.codes[static_cast<std::size_t>(k)] != code) --k;
    if (k < 1) continue;  // no entry of its code yet: a later placement tries again
    const auto at = static_cast<std::size_t>(k);
    std::int16_t taxCode = chart.taxCodes[at];
    if (code == InvestmentCode) {
      const std::int16_t format = FormatTypeOf(account);
      // Investment accounts get tax code 127 only for format types 11, 13 and 43; others get 0.
      taxCode = format == 11 || format == 13 || format == 43 ? InvestmentTaxCode : 0;
    }
    const std::int16_t section = chart.sections[at];
    if (!ChartIndexTable::GRPIDXInsertAt(k + 1, code, AccountEntry, taxCode, section, account)) {
      written = false;
      continue;
    }
    // Marked placed only after the table insert succeeded; a failed insert leaves the code
    // negative.
    cached = code;
    InsertAt(chart.codes, at + 1, code);
    InsertAt(chart.types, at + 1, AccountEntry);
    InsertAt(chart.groups, at + 1, account);
    InsertAt(chart.taxCodes, at + 1, taxCode);
    InsertAt(chart.sections, at + 1, section);
    // Keeps the count current so the next backward search starts at the true last entry.
    ++chart.codes[0];
  }
  count = n;
  return written;
}

bool PlaceNewAccounts(std::int32_t& previousCount) {
  const std::int32_t n = OrderedIndex::EntryCount(AccountIndexCache::AccountIndex());
  bool written = true;
  if (n > previousCount) {
    NormaliseAccountIndex(previousCount);
    written = InsertNewAccountsInChart(previousCount);
  }
  // previousCount becomes n even when the lock or a write failed.
  previousCount = n;
  return written;
}

}  // namespace ChartPlacement
