#include "accounts/ChartSelection.h"

#include <algorithm>

#include "accounts/ChartCommands.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartSelection {

bool CheckSelectionCurrent(ChartWindow& w) {
  kv::Node* selected = w.tvwCOA.SelectedItem();
  const std::string tag = selected ? selected->Tag() : std::string();
  const std::string text = selected ? selected->Text() : std::string();
  const std::string key = selected ? selected->Key() : std::string();
  const auto& codes = ChartIndexTable::COAIndexArrays().codes;
  if (ChartIndexTable::IsCOAIdxCountChanged(codes.empty() ? 0 : codes[0])) ChartCommands::Refresh(w);
  // An entry cannot be checked against a ledger that cannot be read; its loss has been told.
  if (LedgerConnection::LedgerLost()) return false;
  selected = w.tvwCOA.SelectedItem();
  if (selected && kv::Val(selected->Tag()) == kv::Val(tag)) return true;
  SelectNodeByKey(w, key);
  selected = w.tvwCOA.SelectedItem();
  if (selected && selected->Text() == text) return true;
  kv::MsgBox("Selected account has been changed.\r\n" + text + "\r\n\r\nPlease reselect account.");
  return false;
}

void SelectChartNode(ChartWindow& w, kv::Node& node) {
  w.tvwCOA.SelectedItem(&node);
  ChartCommands::SetCmdEnabled(w);
  ChartNavigation::ShowSelectedPath(w);
}

void SelectAndShowChartNode(ChartWindow& w, kv::Node& node) {
  SelectChartNode(w, node);
  node.EnsureVisible();
  ChartPropertyGrid::grdShowData(w);
}

void SelectNodeByKey(ChartWindow& w, const std::string& key) {
  kv::Node* node = w.tvwCOA.Nodes.find(key);
  if (!node) return;
  node->EnsureVisible();
  w.tvwCOA.SelectedItem(node);
}

void ExpandSelectedNode(ChartWindow& w) {
  if (kv::Node* node = w.tvwCOA.SelectedItem()) node->Expanded(true);
}

kv::Node* AddAccountNode(ChartWindow& w, kv::Node* relative, int relationship, const std::string& name,
                         std::int32_t position) {
  try {
    const std::string text = kv::RTrim(name);
    kv::Node& node = w.tvwCOA.Nodes.Add(relative, relationship, ChartTree::AccountKey(text), text,
                                        ChartTree::ImageIndex(w, "line"), ChartTree::ImageIndex(w, "acct"));
    node.Tag = std::to_string(position);
    SelectAndShowChartNode(w, node);
    return &node;
  } catch (const kv::RuntimeError& e) {
    kv::MsgBox("Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" + e.description() +
                   "\r\nAdding a new account.",
               kv::mb::OKCancel);
    return nullptr;
  }
}

bool NodeKeyExists(ChartWindow& w, const std::string& key) { return w.tvwCOA.Nodes.exists(key); }

namespace {

// The first position whose name, upper-cased as the index is kept, is not below the name, and
// whether it is the name: the binary search of the window's copy of the account index.
std::int32_t SearchNames(ChartWindow& w, const std::string& name) {
  const auto sortKey = [&](const std::string& text) { return kv::PaddedChars(kv::UCaseLatin1(kv::RTrim(text)), 255); };
  const std::string wanted = sortKey(name);
  const auto& index = AccountIndexCache::AccountIndex();
  const std::int32_t count = index.empty() ? 0 : std::min<std::int32_t>(index[0], static_cast<std::int32_t>(index.size()) - 1);
  std::int32_t low = 1, high = count + 1;  // the first position whose name is not below
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (sortKey(w.Caches.account(index[mid]).name) < wanted) low = mid + 1;
    else high = mid;
  }
  if (low <= count && sortKey(w.Caches.account(index[low]).name) == wanted) return low;
  return -low;
}

}  // namespace

std::int32_t FindAccountNamePosition(ChartWindow& w, const std::string& name) {
  // In any case, the window's names are compared as the ledger's are (the payee look-up's
  // comparison), each whole: the first account of the index carrying the name.
  const auto inAnyCase = [&](const std::string& text) -> std::int32_t {
    const std::string whole = kv::FoldCase(kv::TrimBlanksOfAnyKind(text));
    const auto& index = AccountIndexCache::AccountIndex();
    const std::int32_t count = OrderedIndex::EntryCount(index);
    for (std::int32_t i = 1; i <= count; ++i)
      if (kv::FoldCase(kv::TrimBlanksOfAnyKind(w.Caches.account(index[static_cast<std::size_t>(i)]).name)) == whole)
        return i;
    return 0;
  };
  return OrderedIndex::FindNameInAnyCase(name, [&](const std::string& text) { return SearchNames(w, text); }, inAnyCase);
}

namespace {

// The name order's rows relied on and their accounts' names, the account index held already.
std::optional<bool> nameOrderHolds(ChartWindow& w, const OrderedIndex::ReliedRows& relied) {
  const std::optional<bool> rows = AccountIndexTable::ACTIDXRowsHold(relied);
  if (!rows || !*rows) return rows;
  // The window's names are those of the chart's load: another user may have renamed a neighbour
  // in its place since.
  const auto sortKey = [](const std::string& text) { return kv::UCaseLatin1(kv::RTrim(text)); };
  for (const OrderedIndex::ReliedRow& r : relied) {
    if (r.entry == 0) continue;
    std::string stored;
    AccountsTable::ACTReadName(r.entry, stored);
    if (sortKey(stored) != sortKey(w.Caches.account(r.entry).name)) {
      kv::MsgBox(std::string(AccountIndexTable::MovedText) + "\r\n" + AccountIndexTable::ReselectText);
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<bool> PlacesHold(ChartWindow& w, const OrderedIndex::ReliedRows* nameRows,
                               const OrderedIndex::ReliedRows& chartRows) {
  // The chart writers' order (ChartEdits): the account index, the chart index, then the rows read,
  // the name order's first.
  if (nameRows && !AccountIndexTable::ACTIDXLockIndex()) return std::nullopt;
  if (!ChartIndexTable::GRPIDXLockIndex()) return std::nullopt;
  if (nameRows) {
    const std::optional<bool> names = nameOrderHolds(w, *nameRows);
    if (!names || !*names) return names;
  }
  return ChartIndexTable::GRPIDXRowsHold(chartRows);
}

}  // namespace ChartSelection
