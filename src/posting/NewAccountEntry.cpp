/*
 * Finds where an account name stands in the in-memory AccountIndex and enters a new account there,
 * in memory and in the AccountIdx table, then marks its code in the account-code cache and places
 * it in the chart. Slot 0 of the index holds the entry count, and slots 1..count hold account
 * numbers in upper-cased name order. AccountStateSnapshot copies the index and the code cache so
 * that a caller can put both back after its transaction rolls back. The message functions only
 * tell the user why a new account was refused.
 */
#include "posting/NewAccountEntry.h"

#include <algorithm>
#include <cstdlib>

#include "base/MessageBoxes.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "posting/ChartPlacement.h"

namespace NewAccountEntry {

namespace {

constexpr const char* CrLf = "\r\n";

}  // namespace

namespace {

// The binary search of the account index for the name, each name upper-cased as the index is kept.
std::int32_t SearchNames(const std::string& name) {
  const OrderedIndex::IndexArray& index = AccountIndexCache::AccountIndex();
  const std::string wanted = kv::UCaseLatin1(kv::RTrim(name));
  // Only slots 1..count are searched, because slot 0 holds the count and not a name.
  std::int32_t low = 1, high = OrderedIndex::EntryCount(index);
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    std::string other;
    // An entry is read by its magnitude, so a negative entry names the same account.
    AccountsTable::ACTReadName(std::abs(index[static_cast<std::size_t>(middle)]), other);
    other = kv::UCaseLatin1(kv::RTrim(other));
    if (other == wanted) return middle;
    if (other < wanted)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // When the name is not found, low is the place where it belongs. With three entries and a name
  // after all of them, low ends at 4 and the result is -4.
  return -low;
}

// The first account of the index that carries the name compared whole in any case, as the payee
// look-up compares (AccountsTable::ACTReadByWholeName); 0 when none does.
std::int32_t CarrierPosition(const std::string& name) {
  const std::string whole = kv::FoldCase(kv::TrimBlanksOfAnyKind(name));
  std::vector<std::int32_t> carrying;
  for (const AccountsTable::NamedAccount& a : AccountsTable::ACTReadByWholeName(name))
    if (kv::FoldCase(kv::TrimBlanksOfAnyKind(a.name)) == whole) carrying.push_back(a.account);
  // When several accounts carry the name, the one with the earliest index position is returned.
  const auto found = OrderedIndex::PositionsOf(AccountIndexCache::AccountIndex(), carrying);
  return found.empty() ? 0 : found.front().first;
}

}  // namespace

std::int32_t ExactNamePosition(const std::string& name) {
  return OrderedIndex::FindNameInAnyCase(name, SearchNames, CarrierPosition);
}

bool HoldIndexes() { return AccountIndexTable::ACTIDXLockIndex() && ChartIndexTable::GRPIDXLockIndex(); }

bool EnterNewAccount(std::int32_t number, std::int32_t code, std::int32_t position, std::int32_t countBefore) {
  OrderedIndex::IndexArray& index = AccountIndexCache::AccountIndex();
  const std::int32_t count = OrderedIndex::EntryCount(index);
  // The array grows to at least count + 2 slots, so the insert and the trim below never drop a
  // live entry.
  index.resize(std::max<std::size_t>(index.size(), static_cast<std::size_t>(count) + 2), 0);
  index.insert(index.begin() + position, number);
  index.resize(index.size() - 1);
  index[0] = count + 1;
  if (!AccountIndexTable::ACTIDXInsertAccount(position, number)) return false;
  // The code is stored negative to mark the account unplaced until PlaceNewAccounts gives it its
  // chart entry.
  ChartPlacement::AccountCodeCache()[number] = -code;
  std::int32_t placed = countBefore;
  return ChartPlacement::PlaceNewAccounts(placed);
}

AccountStateSnapshot::AccountStateSnapshot()
    : index_(AccountIndexCache::AccountIndex()), codes_(ChartPlacement::AccountCodeCache()) {}

void AccountStateSnapshot::restore() const {
  AccountIndexCache::AccountIndex() = index_;
  ChartPlacement::AccountCodeCache() = codes_;
}

void AddAccountPermissionMessage() {
  kv::MsgBox(std::string("Permission does not allow this user to add new accounts.") + CrLf + CrLf +
             "Request user profile for this user to be changed by Administrator.");
}

void AllocationReachedMessage(const std::string& kind) {
  MessageBoxes::AlertInfo(kind + " Allocation Reached" + CrLf + "Select an existing " + kind + CrLf + "or" + CrLf +
                          "Select System Reconfiguration" + CrLf + "from the Utility menu" + CrLf +
                          "to increase file size.");
}

}  // namespace NewAccountEntry
