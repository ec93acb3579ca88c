/*
 * Builds the chart of accounts tree and the window caches it is drawn from. ReloadChart reads the
 * account index and the chart index, then fills the group, account and year-balance caches in that
 * order. BuildChartTree then walks the chart index entries 1..count and adds each class, group,
 * category and account after the last node of its level or under the last node of the level above,
 * tagging each node with its index position. MarkQualifiedEntries first works out which entries
 * survive the qualifier in Custom view. When the ledger is lost, the arrays and tree in memory
 * stay as they were, and build errors are reported with the phase that failed.
 */
#include "accounts/ChartTree.h"

#include <algorithm>
#include <array>
#include <utility>

#include "accounts/AccountListFilters.h"
#include "accounts/AccountQualifier.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartWindow.h"
#include "accounts/QualifierMatch.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "dialogs/WindowCaptions.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/OrderedIndex.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/runtime/HeapReserve.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartTree {
namespace {

using ChartCaches::ChartLevel;
constexpr const char* CrLf = "\r\n";
constexpr const char* kRootTitle = "Chart of Accounts";
// Bytes reserved per entry counted in the account index; for example, 2,000 accounts reserve
// 3,072,000 bytes before the reads.
constexpr std::size_t kHeapPerAccount = 1536;

struct FolderImages {
  const char *closed, *open;
};
// Indexed by the account class 0 to 4 that AccountClassOfCode returns; each class has a closed and
// an open picture key in imlCOA.
constexpr FolderImages kFolderImages[] = {{"assetclsd", "assetopen"},
                                          {"liabclsd", "liabopen"},
                                          {"equityclsd", "equityopen"},
                                          {"incomeclsd", "incomeopen"},
                                          {"expenseclsd", "expenseopen"}};

// The folder images of a code; a code of no class says so and takes the asset images.
const FolderImages& folderImages(std::int32_t code) {
  const std::int16_t cls = AccountClasses::AccountClassOfCode(code);
  // A class outside 0..4 would index past the table, so it is reported and the asset images are
  // used instead.
  if (cls < 0 || cls > 4) {
    kv::MsgBox("Invalid Class" + kv::StrForm(cls) + " from account code " + kv::StrForm(static_cast<std::int64_t>(code)));
    return kFolderImages[0];
  }
  return kFolderImages[cls];
}

// An account name passes the current qualifier (always, when none is set).
bool passesQualifier(const std::string& name) {
  if (Session::QualifierExpression().empty()) return true;
  // The qualifier is matched against the current account record, so that record's Name is
  // overwritten here; pass is read back after the match.
  AccountRecords::CurrentAccount().Name = name;
  std::int16_t pass = 1;
  QualifierMatch::MatchAccountQualifier(pass);
  return pass > 0;
}

// Where the next node of a level goes: relative to this key, as its child or its next sibling.
struct Parent {
  // An empty key means no node of that level has a place yet, and the next node is then added at
  // the end of the tree's top level (see add below).
  std::string key;
  int relation = kv::tvw::Child;
};

// Names the entry type in the duplicate box; any type other than the three folder levels reads
// Account.
const char* kindWord(std::int16_t type) {
  switch (type) {
    case ChartCaches::ClassLevel: return "Class";
    case ChartCaches::GroupLevel: return "Group";
    case ChartCaches::CategoryLevel: return "Category";
    default: return "Account";
  }
}

}  // namespace

int ImageIndex(ChartWindow& w, const std::string& key) {
  // A key that is not in imlCOA gives 0 rather than failing.
  const kv::ListImage* image = w.imlCOA.ListImages.find(key);
  return image ? image->Index() : 0;
}

// Each key carries a level prefix, so a class, group, category and account with the same text can
// coexist. Folders are keyed by their number and accounts by their name (BuildChartTree).
std::string RootKey() { return std::string("R_") + kRootTitle; }
std::string ClassKey(std::string_view text) { return "F_" + std::string(text); }
std::string GroupKey(std::string_view text) { return "G_" + std::string(text); }
std::string CategoryKey(std::string_view text) { return "C_" + std::string(text); }
std::string AccountKey(std::string_view text) { return "A_" + std::string(text); }

std::string ClosedFolderImage(std::int32_t code) { return folderImages(code).closed; }
std::string OpenFolderImage(std::int32_t code) { return folderImages(code).open; }

void ReloadChart(ChartWindow& w) {
  // A chart that cannot be read again (the ledger lost, its loss told once) stays as it stands:
  // reads that fail quietly would leave an empty chart in its place.
  const auto keep = [&w] { w.sbrCOA.Style = kv::sbrstyle::Normal; };
  if (LedgerConnection::LedgerLost()) return keep();
  auto& arrays = ChartIndexTable::COAIndexArrays();
  auto& index = AccountIndexCache::AccountIndex();
  // The arrays are swapped for empty two-element arrays before the reads, and the old arrays,
  // index and groups are kept. A read that loses the ledger can then put all of them back.
  ChartIndexTable::ChartArrays arraysBefore = std::exchange(
      arrays, {std::vector<std::int32_t>(2), std::vector<std::int16_t>(2), std::vector<std::int32_t>(2),
               std::vector<std::int16_t>(2), std::vector<std::int16_t>(2)});
  const std::vector<std::int32_t> indexBefore = index;
  auto groupsBefore = std::exchange(w.Caches.groups, {});
  BusyPointer::PleaseWaitOn();
  // An index never read is given 101 zeroed slots for ACTIDXReadAll to fill.
  if (index.empty()) index.assign(101, 0);
  // The reads below, the caches and the tree take some 1.5 KB for each account: made ready at once.
  kv::ReserveHeap(kHeapPerAccount * static_cast<std::size_t>(std::max(OrderedIndex::EntryCount(index), 0)));
  AccountIndexTable::ACTIDXReadAll(index);
  ChartIndexTable::GRPIDXReadAll(arrays);
  BusyPointer::PleaseWaitOff();
  // A loss during the reads restores the arrays, index and groups as they were, so they still
  // match the tree on screen.
  if (LedgerConnection::LedgerLost()) {
    arrays = std::move(arraysBefore);
    index = indexBefore;
    w.Caches.groups = std::move(groupsBefore);
    return keep();
  }
  // Groups come first, then accounts, then balances. LoadYearBalanceCaches signs its figures by
  // the code LoadAccountCaches stored, and it overwrites several of that function's figures, so
  // the order matters.
  LoadGroupCaches(w);
  LoadAccountCaches(w);
  LoadYearBalanceCaches(w);
  // The tree is rebuilt only when the caches were read with the ledger still present.
  if (LedgerConnection::LedgerLost()) return keep();
  BuildChartTree(w);
}

void LoadGroupCaches(ChartWindow& w) {
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  ChartGroupsTable::GRPOpenAll(rs, more);
  while (more) {
    std::int32_t group = 0, code = 0;
    std::string name;
    std::int16_t kind = 0, formatType = 0, taxCode = 0;
    ChartGroupsTable::GRPReadNext(rs, group, code, name, kind, formatType, taxCode, more);
    // A read that clears more brings no row to cache, so the loop stops before touching the cache.
    if (!more) break;
    ChartCaches::CachedGroup& cached = w.Caches.group(group);
    cached.name = kv::RTrim(name);
    cached.formatType = formatType;
  }
  ChartGroupsTable::GRPCloseRange(rs);
}

void ReadFiguresAgain(ChartWindow& w) {
  if (LedgerConnection::LedgerLost()) return;
  // With figuresOnly, the names, codes, format types and active years of the last full load stay,
  // so node keys built from names keep matching.
  LoadAccountCaches(w, true);
  LoadYearBalanceCaches(w);
}

std::int16_t ShownMonth() {
  const std::int16_t month = Session::CurrentMonth();
  // A session month outside 0..12 shows month 0.
  return month >= 0 && month <= 12 ? month : std::int16_t{0};
}

void LoadAccountCaches(ChartWindow& w, bool figuresOnly) {
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  AccountsTable::ACTReadRange(rs, more);
  while (more) {
    std::int32_t account = 0, code = 0;
    std::string name, description, from, to;
    std::array<std::int32_t, 4> checkNumbers{};
    std::array<std::int16_t, 4> alDates{};
    std::array<double, 6> alAmounts{};
    std::int16_t formatType = 0, cashFlow = 0;
    AccountsTable::ACTReadNextWithYears(rs, account, name, code, checkNumbers, alDates, alAmounts, description,
                                        formatType, cashFlow, from, to, more);
    if (!more) break;
    ChartCaches::CachedAccount& a = w.Caches.account(account);
    if (!figuresOnly) {
      a.name = kv::RTrim(name);
      a.code = code;
      a.formatType = formatType;
      a.activeFrom = from;
      a.activeTo = to;
    }
    // The sign comes from a.code. On a full read this is the code just stored; on a figures-only
    // read it is the code from the last full load.
    const double sign = AccountRecords::NormalBalanceSign(a.code);
    a.checkNo = checkNumbers[0];
    a.alDate = alDates[1];
    a.acquired = alDates[2];
    a.sold = alDates[3];
    a.taxBasis = sign * alAmounts[0];
    a.proceeds = sign * alAmounts[1];
    a.price = sign * alAmounts[2];
    a.quantity = sign * alAmounts[3];
    a.costBasis = sign * alAmounts[5];
    a.description = description;
  }
  AccountsTable::ACTCloseRange(rs);
}

void LoadYearBalanceCaches(ChartWindow& w) {
  // Every account starts at zero, so one with no balance row this year shows zeros rather than
  // figures from an earlier read.
  for (auto& [number, a] : w.Caches.accounts) a.startBalance = a.currentBalance = a.payment = 0;
  const std::int16_t month = ShownMonth();
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  // Only the opening balance and the journal month of each row are shown: read just those.
  BalancesTable::BALReadYearMonth(rs, LedgerConnection::CurrentYear(), month, more);
  while (more) {
    BalancesTable::MonthValues row;
    BalancesTable::BALReadNextMonth(rs, month, row, more);
    if (!more) break;
    // Only accounts have balances here: the deleted-account row (-1) is passed over.
    if (row.account < 0) continue;
    // For accounts with a row this year, these fields replace the price, date, cost, tax basis and
    // quantity that LoadAccountCaches set.
    ChartCaches::CachedAccount& a = w.Caches.account(row.account);
    const double sign = AccountRecords::NormalBalanceSign(a.code);
    a.currentBalance = sign * row.balance;
    a.startBalance = sign * row.opening;
    a.payment = sign * row.payment;
    a.price = sign * row.price;
    a.alDate = row.evaluationDate;
    a.costBasis = sign * row.cost;
    a.taxBasis = sign * row.tax;
    a.quantity = sign * row.quantity;
  }
  BalancesTable::BALCloseRange(rs);
}

void MarkQualifiedEntries(ChartWindow& w) {
  const auto& arrays = ChartIndexTable::COAIndexArrays();
  const std::int32_t n = arrays.codes.empty() ? 0 : arrays.codes[0];
  // Indexed like the chart arrays, from 1; sized to the arrays so every visited i is in range.
  w.QualifiedEntries.assign(std::max<std::size_t>(arrays.codes.size(), 1), false);
  bool accountSeen = false, categorySeen = false;
  // Walks from the last entry back, so the accounts after a category are seen before the category
  // itself. A category is marked when an account after it passed, and a group when a category
  // after it was marked. For example, Class, Group, Category, Account(pass), Account(fail) marks
  // every entry except the failing account. A stored count beyond the arrays stops at their end.
  for (std::int32_t i = std::min<std::int32_t>(n, static_cast<std::int32_t>(arrays.types.size()) - 1); i >= 1; --i) {
    switch (arrays.types[i]) {
      case ChartCaches::ClassLevel: w.QualifiedEntries[i] = true; break;
      case ChartCaches::AccountLevel:
        if (passesQualifier(w.Caches.account(arrays.groups[i]).name)) {
          w.QualifiedEntries[i] = true;
          accountSeen = true;
        }
        break;
      case ChartCaches::CategoryLevel:
        if (accountSeen) {
          // Reset at each category, so the next category up needs a passing account of its own.
          accountSeen = false;
          w.QualifiedEntries[i] = true;
          categorySeen = true;
        }
        break;
      case ChartCaches::GroupLevel:
        if (categorySeen) {
          categorySeen = false;
          w.QualifiedEntries[i] = true;
        }
        break;
      default: break;
    }
  }
}

void BuildChartTree(ChartWindow& w) {
  kv::TreeView& tree = w.tvwCOA;
  std::string key;  // the key of the node being added, for the error box
  // The error text names the failing phase and the key of the node being added. The last callback
  // shows the tree again and clears the busy pointer.
  ChartPhases::PhaseRunner phases(
      [&](const kv::RuntimeError& e, const std::string& phase) {
        return ChartPhases::ErrorLine(e) + CrLf + "while Loading data for Chart of Accounts during phase:" + phase +
               CrLf + "Key:" + key;
      },
      0,
      [&] {
        tree.Visible = true;
        BusyPointer::PleaseWaitOff();
      });
  const auto& arrays = ChartIndexTable::COAIndexArrays();
  const std::int32_t count = arrays.codes.empty() ? 0 : arrays.codes[0];
  const std::int32_t n = std::min<std::int32_t>(count, static_cast<std::int32_t>(arrays.types.size()) - 1);
  Parent classParent, groupParent, categoryParent, accountParent;
  bool custom = false;
  int duplicates = 0;

  const auto finish = [&] {
    tree.Visible = true;
    BusyPointer::PleaseWaitOff();
    w.sbrCOA.Style = kv::sbrstyle::Normal;
  };
  // The set-up phases run in order, and the first that fails stops the build, leaving the tree
  // visible and the status bar back to normal.
  if (!phases.run("1", [&] {
        BusyPointer::PleaseWaitOn();
        MarkQualifiedEntries(w);
      }) ||
      !phases.run("2", [&] { tree.Nodes.Clear(); }) || !phases.run("3", [&] { tree.Visible = false; }) ||
      !phases.run("4 Add Root", [&] { AddRootNode(w); }) || !phases.run("5", [&] {
        w.sbrCOA.Style = kv::sbrstyle::Simple;
        w.sbrCOA.SimpleText = "Loading Chart of Accounts...";
        w.sbrCOA.Refresh();
      }) ||
      !phases.run("6", [&] {
        // The first class goes as a child of the root; each later class goes as the next sibling
        // of the one before it.
        classParent = {RootKey(), kv::tvw::Child};
        // Custom view (item 1) skips entries MarkQualifiedEntries left unmarked; otherwise every
        // folder entry is added.
        custom = w.mnuCustomMaster(1).Checked();
      })) {
    finish();
    return;
  }

  for (std::int32_t i = 1; i <= n; ++i) {
    if (custom && !w.QualifiedEntries[i]) continue;
    const std::int16_t type = arrays.types[i];
    const std::int32_t number = arrays.groups[i];
    const std::int32_t code = arrays.codes[i];
    Parent* parent = nullptr;
    std::string name, closed, open;
    std::string phase;
    switch (type) {
      case ChartCaches::ClassLevel:
      case ChartCaches::GroupLevel:
      case ChartCaches::CategoryLevel: {
        const std::string number_ = kv::StrForm(static_cast<std::int64_t>(number));
        // Folder keys use the entry's number, so folders of the same name do not collide.
        if (type == ChartCaches::ClassLevel) key = ClassKey(number_), parent = &classParent, phase = "8 Class";
        if (type == ChartCaches::GroupLevel) key = GroupKey(number_), parent = &groupParent, phase = "8 Group";
        if (type == ChartCaches::CategoryLevel)
          key = CategoryKey(number_), parent = &categoryParent, phase = "8 Category";
        name = w.Caches.group(number).name;
        closed = ClosedFolderImage(code);
        open = OpenFolderImage(code);
        break;
      }
      case ChartCaches::AccountLevel: {
        phase = "8 Account";
        name = w.Caches.account(number).name;
        // Accounts are also filtered one by one: by the qualifier, by format against Include Sold,
        // and by the active view.
        if (!passesQualifier(name)) continue;
        if (!AccountListFilters::IncludeRowByFormat(w.Caches.account(number).formatType,
                                                    w.mnuIncludeSold.Checked()))
          continue;
        if (!PassesActiveView(w, number)) continue;
        // Accounts are keyed by name, so two accounts with one name collide at the add below.
        key = AccountKey(name);
        parent = &accountParent;
        closed = "line";
        open = "acct";
        break;
      }
      default:
        kv::MsgBox("Invalid type in loading Chart of Accounts" + kv::StrForm(type));
        continue;
    }

    // Adds the node under the key; a key another node has already goes to the duplicate box.
    kv::Node* added = nullptr;
    const auto add = [&](const std::string& nodeKey) {
      // A level that has no node above it yet (empty key) adds at the end of the top level.
      kv::Node& node = tree.Nodes.Add(parent->key.empty() ? nullptr : tree.Nodes.find(parent->key),
                                      parent->key.empty() ? kv::tvw::Last : parent->relation, nodeKey, name,
                                      ImageIndex(w, closed), ImageIndex(w, open));
      // The tag holds the entry's chart index position i, which later code reads back from the
      // node.
      node.Tag.setQuietly(std::to_string(i));
      added = &node;
    };
    bool aborted = false;
    for (bool retry = true; retry && !aborted;) {
      retry = false;
      try {
        add(key);
      } catch (const kv::RuntimeError& e) {
        // Any error other than a duplicate key is tried once more inside the phase runner, which
        // reports it; a failure there ends the build.
        if (e.number() != kv::errKeyNotUnique) {
          if (!phases.run(phase, [&] { add(key); })) aborted = true;
          break;
        }
        int choice = kv::mb::Ignore;
        // After an Abort, later duplicates are taken as Ignore without asking.
        if (!w.IgnoreDuplicateKeys) {
          tree.Visible = true;
          BusyPointer::PleaseWaitOff();
          const std::string kind = kindWord(type);
          choice = kv::MsgBox("Duplicate " + kind + " Name:" + CrLf + "     " + name + CrLf + CrLf + "Change name for " +
                                  kind + " number " + std::to_string(number) + " with index: " + std::to_string(i) +
                                  CrLf + CrLf + "Run Test & Correct for Chart of Account Index to remove duplicates." +
                                  CrLf + CrLf + "Select Abort to Ignore All.",
                              kv::mb::AbortRetryIgnore + kv::mb::DefaultButton3);
          if (choice == kv::mb::Abort) {
            w.IgnoreDuplicateKeys = true;
            choice = kv::mb::Ignore;
          }
        }
        // Retry adds again under the same key.
        if (choice == kv::mb::Retry) {
          retry = true;
          continue;
        }
        // Ignore: the node goes in under a key of its own, with its own kind's prefix, so that
        // a folder stays at its level.
        ++duplicates;
        // For example, an account CASH numbered 17 as the first duplicate gets the key A_CASH171;
        // the next duplicate of any kind counts on to 2.
        key = key.substr(0, 2) + name + std::to_string(number) + std::to_string(duplicates);
        if (!phases.run(phase, [&] { add(key); })) aborted = true;
      }
    }
    if (aborted) {
      finish();
      return;
    }
    if (!added) continue;
    switch (type) {
      case ChartCaches::ClassLevel:
        // Each added node becomes the place for the next node of its own level (as sibling) and
        // for the level below (as child), so entries nest by their order in the chart index.
        classParent = {added->Key(), kv::tvw::Next};
        groupParent = {added->Key(), kv::tvw::Child};
        break;
      case ChartCaches::GroupLevel:
        groupParent = {added->Key(), kv::tvw::Next};
        categoryParent = {added->Key(), kv::tvw::Child};
        break;
      case ChartCaches::CategoryLevel:
        categoryParent = {added->Key(), kv::tvw::Next};
        accountParent = {added->Key(), kv::tvw::Child};
        break;
      default: accountParent = {added->Key(), kv::tvw::Next}; break;
    }
  }

  // The root is expanded only when it has children.
  phases.run("9", [&] {
    kv::Node* root = tree.Nodes.find(RootKey());
    if (root && root->Children() > 0) {
      phases.set("10");
      root->Expanded(true);
    }
  });
  phases.set("13");
  finish();
  phases.set("99");
}

void AddRootNode(ChartWindow& w) {
  ChartPhases::PhaseRunner phases([](const kv::RuntimeError& e, const std::string& phase) {
    return ChartPhases::ErrorLine(e) + CrLf + "while Adding Root in Chart of Accounts in phase:" + phase +
           ChartPhases::FormsLoadedNote();
  });
  std::string title;
  kv::Node* root = nullptr;
  phases.run("1", [&] {
    // With item 1 checked, the title is the plain chart title; item 2 prefixes Master; neither
    // checked shows the box and uses the plain title.
    if (w.mnuCustomMaster(1).Checked()) {
      title = kRootTitle;
    } else if (w.mnuCustomMaster(2).Checked()) {
      title = std::string("Master ") + kRootTitle;
    } else {
      kv::MsgBox("Not Custom or Master checked");
      title = kRootTitle;
    }
  }) && phases.run("2", [&] { WindowCaptions::SetFormCaption(w, title); }) &&
      phases.run("3", [&] { title += AccountQualifier::CurrentQualifierText(); }) &&
      phases.run("4 Set Root Node", [&] {
        // The caption was set before the qualifier text was appended, so only the root's title
        // carries it.
        root = &w.tvwCOA.Nodes.Add(nullptr, kv::tvw::Last, RootKey(), title, ImageIndex(w, "coa"),
                                   ImageIndex(w, "coaopen"));
      }) &&
      phases.run("5", [&] {
        // The root is unsorted, so the nodes below it keep the chart index order.
        if (root) root->Sorted(false);
      }) &&
      phases.run("6", [&] {
        // SelectChartNode rather than a bare selection, so the command states and status path
        // match the root.
        if (root) ChartSelection::SelectChartNode(w, *root);
      });
  phases.set("9");
}

bool IsAccountInactive(ChartWindow& w, std::int32_t account) {
  const ChartCaches::CachedAccount& a = w.Caches.account(account);
  return AccountListFilters::IsInactiveInYear(a.activeFrom, a.activeTo);
}

bool PassesActiveView(ChartWindow& w, std::int32_t account) {
  // Item 1 shows active accounts, item 2 inactive ones and item 3 all of them; with none checked,
  // no account passes.
  if (w.mnuViewActive(1).Checked()) return !IsAccountInactive(w, account);
  if (w.mnuViewActive(2).Checked()) return IsAccountInactive(w, account);
  return w.mnuViewActive(3).Checked();
}

}  // namespace ChartTree
