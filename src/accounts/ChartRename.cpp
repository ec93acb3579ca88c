#include "accounts/ChartRename.h"

#include <algorithm>
#include <cstdlib>

#include "accounts/AccountLookup.h"
#include "accounts/ChartDelete.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/NameCharacters.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartGroupCache.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartRename {

namespace {

constexpr const char* CrLf = "\r\n";

std::int32_t selectedPosition(ChartWindow& w) {
  const kv::Node* node = w.tvwCOA.SelectedItem();
  return node ? static_cast<std::int32_t>(kv::Val(node->Tag())) : 0;
}

// The entry's type at the position; 0 for a position outside the chart.
std::int16_t typeAt(std::int32_t position) {
  const auto& a = ChartIndexTable::COAIndexArrays();
  const std::int32_t n = a.codes.empty() ? 0 : a.codes[0];
  if (position < 1 || position > n || position >= static_cast<std::int32_t>(a.types.size())) return 0;
  return a.types[position];
}

bool renameFolder(ChartWindow& w, std::int32_t group, const std::string& name, const OrderedIndex::ReliedRows& chartRows) {
  bool stale = false;
  if (ChartEdits::WriteChartEdit(w, stale, [&] {
        // The chart index held still before the folder's row, from the tree (no rows relied on)
        // as from the grid: the chart writers' order (ChartEdits).
        return OrderedIndex::Held(ChartIndexTable::GRPIDXRowsHold(chartRows), stale) &&
               ChartGroupsTable::GRPUpdateName(group, name);
      }) != ChartEdits::Ending::Saved)
    return false;
  w.Caches.group(group).name = name;
  ChartGroupCache::ResetGroupCache();
  return true;
}

// Writes the account's new name and moves it to its place in name order. False when the rename
// is refused or did not reach the database; the chart is then as it was (reloaded when another
// user had moved the account in the index).
bool renameAccount(ChartWindow& w, const std::string& name, const OrderedIndex::ReliedRows& chartRows) {
  if (!ChartSelection::CheckSelectionCurrent(w)) return false;
  // The check may have reloaded the chart: the entry is the one the selection shows now.
  const std::int32_t position = selectedPosition(w);
  if (typeAt(position) != ChartCaches::AccountLevel) return false;
  const std::int32_t account = ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(position)];
  if (name == w.Caches.account(account).name) return true;  // its own name: nothing to write

  auto& index = AccountIndexCache::AccountIndex();
  AccountRecords::AccountRecord& current = AccountRecords::CurrentAccount();
  current.AccountNo = account;
  std::int32_t from = 0;
  AccountRecords::FindAccountIndex(from);
  const std::int32_t found = ChartSelection::FindAccountNamePosition(w, name);
  std::int32_t to = std::abs(found);
  if (found > 0 && to != from) {
    MessageBoxes::AlertInfo(std::string("Account:") + CrLf + "     " + name + CrLf + "already exists.");
    return false;
  }
  if (from > 0 && to > from) --to;  // the account leaves its own place above the new one
  const bool moves = from > 0 && to != from;
  // The new name goes between the neighbours this window's copy of the name order shows.
  const OrderedIndex::ReliedRows relied = from < 1 ? OrderedIndex::ReliedRows{}
                                          : moves  ? OrderedIndex::NeighboursOfMove(index, from, to)
                                                   : OrderedIndex::EntryAndNeighbours(index, from);
  bool movedElsewhere = false;
  // Another user changed the name order, or held what the rename needs: the chart is read again.
  if (ChartEdits::WriteChartEdit(w, movedElsewhere, [&] {
        if (!OrderedIndex::Held(ChartSelection::PlacesHold(w, &relied, chartRows), movedElsewhere)) return false;
        if (moves) {
          std::int16_t moved = 0;
          const bool ok = AccountIndexTable::ACTIDXMoveAccount(from, to, account, moved);
          movedElsewhere = moved == -1;
          if (!ok || movedElsewhere) return false;
        }
        return AccountsTable::ACTUpdateName(account, name);
      }) != ChartEdits::Ending::Saved)
    return false;
  if (moves) {
    const std::int32_t step = to < from ? -1 : 1;
    for (std::int32_t i = from; i != to; i += step) index[static_cast<std::size_t>(i)] = index[static_cast<std::size_t>(i + step)];
    index[static_cast<std::size_t>(to)] = account;
  }
  w.Caches.account(account).name = name;
  current.AccountNo = account;
  current.Name = kv::PaddedChars(name, MaxNameLength);
  AccountLookup::AccountListCacheState() = 1;  // the account list is built again before its next use
  return true;
}

// The renamed entry takes its name at once, and the status bar shows its path by it: the label
// would take the name only after the edit, and the status path kept the old one.
void showRenamed(ChartWindow& w, const std::string& name) {
  if (kv::Node* node = w.tvwCOA.SelectedItem()) node->Text = name;
  ChartNavigation::ShowSelectedPath(w);
}

}  // namespace

std::string ConverttoClassName(const std::string& name) { return name; }
std::string ConverttoGroupName(const std::string& name) { return name; }
std::string ConverttoCatName(const std::string& name) {
  return !name.empty() && name.back() == ':' ? name : name + ":";
}
std::string ConverttoActName(const std::string& name) { return NameCase::UpperCaseUnlessKeepCase(name); }

std::string NewNodeKeyForName(ChartWindow& w, const std::string& name) {
  switch (ChartNavigation::SelectedNodeLevel(w)) {
    case ChartCaches::RootLevel: return ChartTree::RootKey();
    case ChartCaches::ClassLevel: return "F_" + name;
    case ChartCaches::GroupLevel: return "G_" + name;
    case ChartCaches::CategoryLevel: return "C_" + name;
    case ChartCaches::AccountLevel: return ChartTree::AccountKey(name);
    default:
      kv::MsgBox("Invalid level for Newkey for newName:" + name);
      return "__" + name;
  }
}

void ShowNameTooLongMessage(const std::string& name) {
  kv::MsgBox(name + CrLf + "is too long. Name is limited to " + TableSupport::Str(MaxNameLength) + " characters.");
}

void ShowNameExistsMessage(const std::string& name) {
  kv::MsgBox(std::string("Name:") + CrLf + "     " + name + CrLf + "already exists." + CrLf + CrLf +
             "Enter a different name.");
}

void StartRenameSelected(ChartWindow& w) {
  if (ChartNavigation::SelectedNodeLevel(w) >= ChartCaches::ClassLevel) w.tvwCOA.StartLabelEdit();
}

void BeforeLabelEdit(ChartWindow& w, int& cancel) {
  const std::int16_t level = ChartNavigation::SelectedNodeLevel(w);
  if (level < ChartCaches::ClassLevel || level > ChartCaches::AccountLevel || !w.Rights.name) cancel = 1;
}

void AfterLabelEdit(ChartWindow& w, int& cancel, std::string& newString, const OrderedIndex::ReliedRows& chartRows) {
  cancel = 1;
  if (!w.Rights.name) return;
  const std::string name = kv::Trim(newString);
  // An empty label deletes the account; a folder's label is restored.
  if (name.empty()) {
    if (ChartNavigation::SelectedNodeLevel(w) == ChartCaches::AccountLevel && ChartDelete::DeleteSelectedAccount(w))
      cancel = 0;
    return;
  }
  // Pasted text can bring them.
  if (NameCharacters::RefuseControlCharacters(name)) return;
  if (kv::CharCount(name) > MaxNameLength) {
    ShowNameTooLongMessage(newString);
    return;
  }
  const std::int32_t position = selectedPosition(w);
  const std::int16_t type = typeAt(position);
  const auto& a = ChartIndexTable::COAIndexArrays();
  switch (type) {
    case ChartCaches::ClassLevel:
    case ChartCaches::GroupLevel:
    case ChartCaches::CategoryLevel: {
      const std::string folder = type == ChartCaches::ClassLevel   ? ConverttoClassName(name)
                                 : type == ChartCaches::GroupLevel ? ConverttoGroupName(name)
                                                                   : ConverttoCatName(name);
      if (!renameFolder(w, a.groups[static_cast<std::size_t>(position)], folder, chartRows)) return;
      newString = folder;
      showRenamed(w, folder);
      // The grid's caption and its Class, Group and Category cells name the folder as the tree does.
      ChartGridColumns::StartGridRefreshTimer(w);
      cancel = 0;
      return;
    }
    case ChartCaches::AccountLevel: {
      const std::string account = ConverttoActName(name);
      const std::string key = NewNodeKeyForName(w, account);
      kv::Node* node = w.tvwCOA.SelectedItem();
      if (node && node->Key() != key && ChartSelection::NodeKeyExists(w, key)) {
        ShowNameExistsMessage(name);
        return;
      }
      if (AccountRecords::RefuseNameNotHeld(account)) return;
      if (!renameAccount(w, account, chartRows)) return;
      // The selection may have been found again in a reloaded tree.
      node = w.tvwCOA.SelectedItem();
      if (node) node->Key(ChartTree::AccountKey(account));
      newString = account;
      showRenamed(w, account);
      ChartGridColumns::StartGridRefreshTimer(w);
      cancel = 0;
      return;
    }
    default:
      kv::MsgBox("Invalid type in AfterLabelEdit" + TableSupport::Str(type));
      return;
  }
}

void RestoreSelectedLabel(ChartWindow& w) {
  // The entry's own name, as stored: the text the node showed when last clicked may be another
  // entry's (a node the Add or a find selected from code) or a name renamed since.
  kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node || node->Tag().empty()) return;
  const auto& chart = ChartIndexTable::COAIndexArrays();
  const auto p = static_cast<std::int32_t>(kv::Val(node->Tag()));
  if (p < 1 || p > ChartMoves::EntryCount(chart)) return;
  const std::int32_t number = chart.groups[static_cast<std::size_t>(p)];
  switch (chart.types[static_cast<std::size_t>(p)]) {
    case ChartCaches::ClassLevel:
    case ChartCaches::GroupLevel:
    case ChartCaches::CategoryLevel: node->Text = w.Caches.group(number).name; return;
    case ChartCaches::AccountLevel: node->Text = w.Caches.account(number).name; return;
    default: return;
  }
}

}  // namespace ChartRename
