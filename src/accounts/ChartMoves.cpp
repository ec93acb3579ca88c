/*
 * Moves an account to another place in the chart: up or down a step from a command, or onto a
 * category or account by dragging it in the tree. The chart index is held as parallel arrays whose
 * element 0 of codes is the entry count, with entries at positions 1 to that count; each tree
 * node's Tag holds its entry's position. A move is worked out on a copy of the arrays, written in
 * one transaction, and only after the commit copied into memory, with the tree node re-added and
 * every node's Tag renumbered the way the arrays shifted. The dragging handlers share
 * DragScrollState, so repeated drag-over events keep scrolling from where the last one stopped.
 */
#include "accounts/ChartMoves.h"

#include <algorithm>
#include <cmath>

#include "accounts/ChartCommands.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartNavigation.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartWindow.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/runtime/Values.h"

namespace ChartMoves {

namespace {

std::size_t at(std::int32_t position) { return static_cast<std::size_t>(position); }

// A node without a Tag, or a null node, gives position 0, which every caller treats as out of
// range.
std::int32_t positionOf(const kv::Node* node) { return node ? static_cast<std::int32_t>(kv::Val(node->Tag())) : 0; }

void copyEntry(ChartArrays& a, std::int32_t to, std::int32_t from) {
  a.codes[at(to)] = a.codes[at(from)];
  a.sections[at(to)] = a.sections[at(from)];
  a.groups[at(to)] = a.groups[at(from)];
  a.taxCodes[at(to)] = a.taxCodes[at(from)];
  a.types[at(to)] = a.types[at(from)];
}

bool isCategory(const kv::Node* node) { return node && ChartNavigation::NodeKeyPrefix(node->Key()) == "C_"; }
bool isAccountNode(const kv::Node* node) { return node && ChartNavigation::NodeKeyPrefix(node->Key()) == "A_"; }

// The account's new position when it is put right after the node at the position before (the
// category itself when it becomes the category's first account).
std::int32_t newPositionAfter(std::int32_t before, std::int32_t oldPosition) {
  // Taking the account out first shifts the entries after it down by one. Old 5 after 2 gives 3,
  // but old 5 after 8 gives 8, since entry 8 becomes 7 once 5 is out.
  return before < oldPosition ? before + 1 : before;
}

// The account's Accounts row as its new category gives it: the category's code, and its format
// type unless the account's is a sold format. An account reordered within its own category keeps
// its format: the holdings of one category differ in kind (stocks, funds), and the category's
// format (often "(none)") would erase that by a change of order alone.
struct AccountPlace {
  std::int32_t account = 0, code = 0;
  std::int16_t formatType = 0;
};

AccountPlace placeAt(ChartWindow& w, const ChartArrays& a, std::int32_t position, std::int32_t formerCategory) {
  AccountPlace place;
  place.account = a.groups[at(position)];
  place.code = a.codes[at(position)];
  place.formatType = w.Caches.account(place.account).formatType;
  // Searched from position - 1 because the entry at the new position is the account itself.
  const std::int32_t category = CategoryAtOrAbove(a, position - 1);
  // formerCategory is a group number, not a position, so it is compared with the category's group
  // number.
  if (category > 0 && a.groups[at(category)] != formerCategory && !AccountFormats::IsSoldFormat(place.formatType))
    place.formatType = w.Caches.group(a.groups[at(category)]).formatType;
  return place;
}

// Moves the selected account's entry from old to new and puts its node at the place: one
// transaction for the account's row and its chart index row; memory and tree after the commit.
void moveSelectedAccount(ChartWindow& w, std::int32_t oldPosition, std::int32_t newPosition, const TreePlace& place) {
  kv::Node* node = w.tvwCOA.SelectedItem();
  // Without a relative node the tree could not show the account at its new place, so nothing is
  // written.
  if (!node || !place.relative) return;
  ChartArrays moved = ChartIndexTable::COAIndexArrays();
  // The entry at oldPosition must be an account.
  if (oldPosition < 1 || oldPosition > EntryCount(moved) || moved.types[at(oldPosition)] != ChartCaches::AccountLevel) return;
  // The new place lies between the entries this window's copy shows there.
  const OrderedIndex::ReliedRows relied = ChartIndexTable::ChartNeighboursOfMove(moved, oldPosition, newPosition);
  const std::int32_t formerCategory = CategoryAtOrAbove(moved, oldPosition - 1);
  const std::int32_t formerGroup = formerCategory > 0 ? moved.groups[at(formerCategory)] : 0;
  MoveChartIndexEntry(moved, oldPosition, newPosition);
  const AccountPlace account = placeAt(w, moved, newPosition, formerGroup);
  bool movedElsewhere = false;
  // Another user moved the account, or held what the move needs: the chart is read again.
  if (ChartEdits::WriteChartEdit(w, movedElsewhere, [&] {
        if (!OrderedIndex::Held(ChartIndexTable::GRPIDXRowsHold(relied), movedElsewhere)) return false;
        if (!WriteAccountPlace(account.account, account.code, account.formatType)) return false;
        std::int16_t result = 0;
        const bool ok = ChartIndexTable::GRPIDXMoveEntry(oldPosition, newPosition, account.code,
                                                         ChartCaches::AccountLevel, moved.taxCodes[at(newPosition)],
                                                         moved.sections[at(newPosition)], account.account, result);
        // A result of -1 reports that the ledger's index no longer matches, so WriteChartEdit
        // reads the chart again rather than saving.
        movedElsewhere = result == -1;
        return ok && !movedElsewhere;
      }) != ChartEdits::Ending::Saved)
    return;
  // Memory changes only after the save; a refused move leaves arrays, caches and tree as they
  // were.
  ChartIndexTable::COAIndexArrays() = std::move(moved);
  ChartCaches::CachedAccount& cached = w.Caches.account(account.account);
  cached.code = account.code;
  cached.formatType = account.formatType;

  const std::string key = node->Key(), text = node->Text();
  const int image = node->Image(), selectedImage = node->SelectedImage();
  // The node is removed and added again at the place because its parent may change, and it keeps
  // its key, text and images.
  w.tvwCOA.Nodes.Remove(*node);
  kv::Node& added = w.tvwCOA.Nodes.Add(place.relative, place.relationship, key, text, image, selectedImage);
  RenumberNodesForMove(w, oldPosition, newPosition);
  // The Tag is set after the renumbering, so it holds newPosition whatever the renumbering did to
  // the re-added node.
  added.Tag = std::to_string(newPosition);
  ChartSelection::SelectAndShowChartNode(w, added);
}

// The move commands' common start: the selected account node and its category, when the user
// may change the chart.
kv::Node* selectedAccount(ChartWindow& w) {
  if (!w.Rights.name || ChartNavigation::SelectedNodeLevel(w) != ChartCaches::AccountLevel) return nullptr;
  // The check may read the chart again: the account is the one the selection shows then.
  if (!ChartSelection::CheckSelectionCurrent(w)) return nullptr;
  kv::Node* node = w.tvwCOA.SelectedItem();
  // An account whose parent is not a category is not moved.
  return node && isCategory(node->Parent()) ? node : nullptr;
}

void cannotMove() { kv::MsgBox("Cannot move account across classes."); }

// Whether the node is among the rows the tree shows now.
bool inView(const kv::TreeView& tree, const kv::Node& node) {
  const auto rows = tree.outline();
  const kv::Node* top = tree.firstShown();
  const auto first = std::find(rows.begin(), rows.end(), top);
  const auto at = std::find(rows.begin(), rows.end(), &node);
  if (first == rows.end() || at == rows.end()) return false;
  // The node must lie within the visible count of rows below the first row shown; at least one row
  // counts even when GetVisibleCount is 0.
  return at >= first && at - first < std::max(tree.GetVisibleCount(), 1);
}

}  // namespace

TreePlace UnderCategory(kv::Node& category) {
  // With children the account goes before the first one, otherwise it becomes the category's only
  // child.
  if (kv::Node* first = category.Child()) return {first, kv::tvw::First};
  return {&category, kv::tvw::Child};
}

bool WriteAccountPlace(std::int32_t account, std::int32_t code, std::int16_t formatType, double priceFactor) {
  AccountRecords::AccountRecord& record = AccountRecords::CurrentAccount();
  record.AccountNo = account;
  record.MonthFrom = 0;
  record.MonthTo = 12;
  // The balances and budgets are read with the record so that writing it back keeps them.
  record.ReadMode = 4;  // balances and budgets, written back as read
  AccountRecords::ReadAccountRecord();
  record.Code = code;
  record.FormatType = formatType;
  record.BudgetOrAL[2] *= priceFactor;  // the price
  return AccountRecords::WriteAccountRecord();
}

std::int32_t EntryCount(const ChartArrays& a) {
  if (a.codes.empty()) return 0;
  const std::int32_t n = a.codes[0];
  const auto held = static_cast<std::int32_t>(
      std::min({a.codes.size(), a.sections.size(), a.groups.size(), a.taxCodes.size(), a.types.size()})) - 1;
  // The count is clamped to what the shortest array can hold. codes[0] = 10 with arrays of size 8
  // gives 7, and a negative count gives 0.
  return std::clamp(n, 0, std::max(held, 0));
}

std::int32_t CategoryAtOrAbove(const ChartArrays& a, std::int32_t position) {
  // Position 0 holds the count, not an entry, so the scan stops at 1.
  for (std::int32_t i = std::min(position, EntryCount(a)); i >= 1; --i)
    if (a.types[at(i)] == ChartCaches::CategoryLevel) return i;
  return 0;
}

std::int32_t AssignAccountCategory(ChartArrays& a, std::int32_t position, std::int32_t account) {
  const std::int32_t category = CategoryAtOrAbove(a, position - 1);
  if (category == 0) {
    // Without a category the account keeps the codes its slot held, but it still becomes an
    // account of that number.
    kv::MsgBox("Did not find account in Group index.");
  } else {
    a.codes[at(position)] = a.codes[at(category)];
    a.taxCodes[at(position)] = a.taxCodes[at(category)];
    a.sections[at(position)] = a.sections[at(category)];
  }
  a.types[at(position)] = ChartCaches::AccountLevel;
  a.groups[at(position)] = account;
  return category;
}

void InsertChartSlot(ChartArrays& a, std::int32_t& position, std::int32_t account) {
  // The new slot is the one after the given position, and position is left naming it for the
  // caller.
  ++position;
  const std::int32_t n = EntryCount(a);
  const std::size_t size = at(n) + 2;
  for (auto* v : {&a.codes, &a.groups}) if (v->size() < size) v->resize(size);
  for (auto* v : {&a.sections, &a.taxCodes, &a.types}) if (v->size() < size) v->resize(size);
  // Walking down from the last entry keeps each entry from being overwritten before it is copied.
  // With n = 10 and slot 5, entries 5 to 10 move to 6 to 11 and the arrays grow to 12.
  for (std::int32_t i = n; i >= position; --i) copyEntry(a, i + 1, i);
  a.codes[0] = n + 1;
  AssignAccountCategory(a, position, account);
}

void RemoveChartSlot(ChartArrays& a, std::int32_t position) {
  const std::int32_t n = EntryCount(a) - 1;
  // An empty chart stays as it is.
  if (n < 0) return;
  a.codes[0] = n;
  // The entry at position is overwritten by the one after it, and so on up to the old last entry.
  for (std::int32_t i = position; i <= n; ++i) copyEntry(a, i, i + 1);
}

void MoveChartIndexEntry(ChartArrays& a, std::int32_t oldPosition, std::int32_t newPosition) {
  const std::int32_t account = a.groups[at(oldPosition)];
  // Old 3 and new 6 move entries 4 to 6 down to 3 to 5. Old 6 and new 3 move 3 to 5 up to 4 to 6.
  // Either way the slot at newPosition then takes the account.
  if (oldPosition < newPosition)
    for (std::int32_t i = oldPosition; i < newPosition; ++i) copyEntry(a, i, i + 1);
  else
    for (std::int32_t i = oldPosition; i > newPosition; --i) copyEntry(a, i, i - 1);
  // The account takes the code, tax code and section of the category it now falls under.
  AssignAccountCategory(a, newPosition, account);
}

void ShiftNodePositions(ChartWindow& w, std::int32_t first, std::int16_t delta) {
  for (const auto& node : w.tvwCOA.Nodes) {
    // Untagged nodes name no chart entry and are left alone.
    if (node->Tag().empty()) continue;
    const std::int32_t p = positionOf(node.get());
    if (p >= first) node->Tag.setQuietly(std::to_string(p + delta));
  }
}

void RenumberNodesForMove(ChartWindow& w, std::int32_t oldPosition, std::int32_t newPosition) {
  for (const auto& node : w.tvwCOA.Nodes) {
    if (node->Tag().empty()) continue;
    const std::int32_t p = positionOf(node.get());
    std::int32_t q = p;
    // This mirrors MoveChartIndexEntry. Old 3 and new 6 turn Tag 3 into 6 and 4 to 6 into 3 to 5.
    // Old 6 and new 3 turn 6 into 3 and 3 to 5 into 4 to 6.
    if (p == oldPosition) q = newPosition;
    else if (oldPosition < newPosition && p > oldPosition && p <= newPosition) q = p - 1;
    else if (oldPosition >= newPosition && p >= newPosition && p < oldPosition) q = p + 1;
    if (q != p) node->Tag.setQuietly(std::to_string(q));
  }
}

std::int32_t NodePosition(ChartWindow& w, const std::string& key) { return positionOf(w.tvwCOA.Nodes.find(key)); }

void MoveAccountDown(ChartWindow& w) {
  kv::Node* node = selectedAccount(w);
  if (!node) return;
  const std::int32_t old = positionOf(node);
  // The next sibling sits at old + 1, so the account takes its position and the tree puts it after
  // that sibling.
  if (kv::Node* next = node->Next()) return moveSelectedAccount(w, old, newPositionAfter(positionOf(next), old), {next, kv::tvw::Next});
  // The last account of a category goes to the first place of the next category, or to the first
  // child of the next group when its category is the group's last.
  kv::Node* category = node->Parent()->Next();
  if (!category) {
    kv::Node* group = node->Parent()->Parent();
    kv::Node* nextGroup = group ? group->Next() : nullptr;
    category = nextGroup ? nextGroup->Child() : nullptr;
  }
  if (!isCategory(category)) return cannotMove();
  // The category lies after the account, so the new position is the category's own; after the
  // shift the account is its first entry.
  moveSelectedAccount(w, old, newPositionAfter(positionOf(category), old), UnderCategory(*category));
}

void MoveAccountUp(ChartWindow& w) {
  kv::Node* node = selectedAccount(w);
  if (!node) return;
  const std::int32_t old = positionOf(node);
  if (kv::Node* previous = node->Previous()) {
    // The account goes after the node before its previous sibling, or after the category when that
    // sibling is first, and so takes the previous sibling's position.
    const kv::Node* before = previous->Previous() ? previous->Previous() : node->Parent();
    return moveSelectedAccount(w, old, newPositionAfter(positionOf(before), old), {previous, kv::tvw::Previous});
  }
  // The first account of a category goes to the end of the previous category, or of the last
  // category of the previous group.
  kv::Node* category = node->Parent()->Previous();
  if (!category) {
    kv::Node* group = node->Parent()->Parent();
    kv::Node* previousGroup = group ? group->Previous() : nullptr;
    category = previousGroup && previousGroup->Child() ? previousGroup->Child()->LastSibling() : nullptr;
  }
  if (!isCategory(category)) return cannotMove();
  kv::Node* last = category->Child() ? category->Child()->LastSibling() : nullptr;
  // The account goes after that category's last account, or right after the category when it has
  // none, and becomes the category's last child.
  moveSelectedAccount(w, old, newPositionAfter(positionOf(last ? last : category), old), {category, kv::tvw::Child});
}

void TreeDragOver(ChartWindow& w, kv::Control* source, float x, float y, int state) {
  (void)source, (void)state;
  kv::TreeView& tree = w.tvwCOA;
  kv::Node* target = tree.HitTest(x, y);
  tree.DropHighlight(target);
  if (!target) return ChartCommands::SetDragIcon(w, 0);
  const std::string prefix = ChartNavigation::NodeKeyPrefix(target->Key());
  // Without the rename right the icon over a category or account is left as it was.
  if (prefix != "C_" && prefix != "A_") ChartCommands::SetDragIcon(w, 0);
  else if (w.Rights.name) ChartCommands::SetDragIcon(w, 1);
  // Near the top or the bottom edge the tree scrolls by one node.
  const float top = static_cast<float>(tree.Top()), height = static_cast<float>(tree.Height());
  const float rows = static_cast<float>(std::max(tree.GetVisibleCount(), 1));
  // The top zone is half a row high and the bottom zone seven rows high, counted in rows of height
  // divided by visible count.
  if (y < (height * 0.5F) / rows || y > height - (height * 7) / rows) DragScroll(w, 0, top + y);
}

void DragScroll(ChartWindow& w, int speed, float y) {
  kv::TreeView& tree = w.tvwCOA;
  const kv::Node* selected = tree.SelectedItem();
  if (!selected || tree.Nodes.Count() == 0) return;
  auto& s = w.DragScrollState;
  // Points above the tree's middle scroll up and points below it scroll down.
  const int direction = static_cast<float>(tree.Top()) + static_cast<float>(tree.Height()) / 2 > y ? -1 : 1;
  // The run restarts only when the selected node changes; until then later calls go on from
  // ScrollNode.
  if (selected->Index() != s.StartNode) {
    // A new run: the scan finds the edge of the rows shown, the first scrolling up, the last down.
    s.ScanNode = direction < 0 ? 1 : tree.Nodes.Count();
    s.ScrollNode = s.ScanNode;
    s.StartNode = selected->Index();
    bool found = false;
    // Scrolling up scans downward from node 1, and scrolling down scans upward from the last node,
    // stopping at the selected node. Finding no shown node before it means no scroll.
    while (direction * s.StartNode < direction * s.ScanNode) {
      if (inView(tree, tree.Nodes(s.ScanNode))) {
        s.ScrollNode = s.ScanNode;
        found = true;
        break;
      }
      s.ScanNode -= direction;
    }
    if (!found) return;
  }
  ScrollTreeStep(w, s.ScrollNode, speed, direction);
}

void ScrollTreeStep(ChartWindow& w, std::int32_t& node, int speed, int direction) {
  kv::TreeView& tree = w.tvwCOA;
  const std::int32_t from = node;
  if (speed == 1)
    node = static_cast<std::int32_t>(std::nearbyint(node + static_cast<double>(tree.GetVisibleCount()) * direction / 2));
  else
    node += direction;
  // The node is kept within 1 and the node count, and the tree scrolls only when it changed.
  node = node > 0 ? std::min(node, tree.Nodes.Count()) : 1;
  if (node != from) tree.ScrollIntoView(tree.Nodes(node));
}

void FrameDragOver(ChartWindow& w, kv::Control* source, float y, int state) {
  ChartCommands::SetDragIcon(w, state);
  if (source == &w.tvwCOA) DragScroll(w, 0, y);
}

void LabelDragOver(ChartWindow& w, kv::Control* source, int index, float y) {
  // The label's index is the speed, so index 1 jumps half a page and index 2 steps one node.
  if (source == &w.tvwCOA && (index == 1 || index == 2)) DragScroll(w, index, y);
}

void StatusBarDragOver(ChartWindow& w, kv::Control* source, float y, int state) {
  ChartCommands::SetDragIcon(w, state);
  // The status bar lies below the frame whatever its own Top says (the desktop may place it).
  if (source == &w.tvwCOA) DragScroll(w, 1, static_cast<float>(w.fraCOA.Height()) + y);
}

void TreeDragDrop(ChartWindow& w, kv::Control* source, float x, float y) {
  // A dragged splitter is dropped by resizing at the tree's left edge, not by moving an account.
  if (source == &w.picSplit) return w.MoveSplitter(w.tvwCOA.Left(), x);
  (void)y;
  kv::Node* target = w.tvwCOA.DropHighlight();
  kv::Node* dragged = w.tvwCOA.SelectedItem();
  if (source != &w.tvwCOA || !target) return;
  // The highlight is cleared once the drop is known to come from the tree, even when the move is
  // refused below.
  w.tvwCOA.DropHighlight(nullptr);
  if (!w.Rights.name || !isAccountNode(dragged) || target == dragged) return;
  if (!isCategory(target) && !isAccountNode(target)) return;
  const std::int32_t old = positionOf(dragged), onto = positionOf(target);
  const auto& a = ChartIndexTable::COAIndexArrays();
  if (old < 1 || onto < 1 || old > EntryCount(a) || onto > EntryCount(a)) return;
  // An account moves only within its own band of account codes.
  if (AccountClasses::AccountCodeBand(a.codes[at(old)]) != AccountClasses::AccountCodeBand(a.codes[at(onto)])) {
    kv::MsgBox("Cannot move accounts across classes.", kv::mb::Exclamation);
    return;
  }
  // On a category the account becomes its first child; on an account it goes right after that
  // account.
  const TreePlace place = isCategory(target) ? UnderCategory(*target) : TreePlace{target, kv::tvw::Next};
  moveSelectedAccount(w, old, newPositionAfter(onto, old), place);
}

void StartAccountDrag(ChartWindow& w, float x, float y) {
  kv::Node* node = w.tvwCOA.SelectedItem();
  // The drag starts only when the pointer is over the selected account itself, so pressing on
  // another node does not drag the selection.
  if (!w.Rights.name || !isAccountNode(node) || w.tvwCOA.HitTest(x, y) != node) return;
  if (const kv::ListImage* image = w.imlDragdrop.ListImages.find("drag")) w.tvwCOA.DragIcon = image->Picture();
  w.tvwCOA.Drag(kv::dragaction::BeginDrag);
}

}  // namespace ChartMoves
