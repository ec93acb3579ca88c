/*
 * Handles the chart tree's navigation events and menu commands, reading the selected node's level
 * from the two-character prefix of its key. Expanding and collapsing go through walk, whose
 * callback decides whether to descend. The multi-node commands hide the tree while walking and
 * then call TreeExpandedOrCollapsed, which updates nothing while the tree is hidden, so the tree
 * must be shown again first. Class jumps scan the in-memory chart index arrays, and keys and mouse
 * buttons are passed on to the rename, delete, add, move and command modules.
 */
#include "accounts/ChartNavigation.h"

#include <functional>

#include "accounts/ChartAdd.h"
#include "accounts/ChartCommands.h"
#include "accounts/ChartDelete.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartMoves.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartSelection.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "ledger/AccountClasses.h"
#include "ledger/ClosedPeriod.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/runtime/Values.h"

namespace ChartNavigation {
namespace {

constexpr const char* CrLf = "\r\n";

void focusTree(ChartWindow& w) {
  if (w.Visible() && w.tvwCOA.isShown() && w.tvwCOA.isEnabledInChain()) w.tvwCOA.SetFocus();
}

bool isAccount(const kv::Node& node) { return NodeKeyPrefix(node.Key()) == "A_"; }

// Visits the children of the node, depth first, with their depth below it (1 for a child). A run
// of siblings that begins with an account is left at once, its members' children too.
void walk(kv::Node& node, int depth, const std::function<bool(kv::Node&, int)>& visit) {
  const auto& children = node.children();
  // Only the first child is checked: a category's children are its accounts, so the walk stops at
  // category level and never visits an account. A visit returning false keeps the walk out of that
  // child's subtree.
  if (children.empty() || isAccount(*children.front())) return;
  for (kv::Node* child : children)
    if (visit(*child, depth)) walk(*child, depth + 1, visit);
}

// The walks of the multi-node commands: hidden tree, busy pointer, then the selection in view and
// the tree focused.
void hiddenWalk(ChartWindow& w, kv::Node& node, const std::function<void()>& walkIt) {
  // A node without children has nothing to walk, so the tree and pointer are left alone, but the
  // selection is still scrolled into view and the tree focused.
  if (node.Children() > 0) {
    BusyPointer::PleaseWaitOn();
    w.tvwCOA.Visible = false;
    walkIt();
    w.tvwCOA.Visible = true;
    BusyPointer::PleaseWaitOff();
  }
  if (kv::Node* selected = w.tvwCOA.SelectedItem()) selected->EnsureVisible();
  focusTree(w);
}

// The program expanded or collapsed nodes: the commands follow the selected node's state, as
// the tree's own Expand and Collapse events would have them.
void stateChanged(ChartWindow& w) { TreeExpandedOrCollapsed(w); }

void selectFromCode(ChartWindow& w, kv::Node& node) {
  node.EnsureVisible();
  w.tvwCOA.SelectedItem(&node);
  focusTree(w);
}

std::int32_t positionOf(const kv::Node* node) { return node ? static_cast<std::int32_t>(kv::Val(node->Tag())) : 0; }

}  // namespace

std::string NodeKeyPrefix(std::string_view key) { return std::string(key.substr(0, 2)); }

std::int16_t SelectedNodeLevel(ChartWindow& w) {
  const kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return ChartCaches::RootLevel;
  const std::string prefix = NodeKeyPrefix(node->Key());
  if (prefix == "R_") return ChartCaches::RootLevel;
  if (prefix == "F_") return ChartCaches::ClassLevel;
  if (prefix == "G_") return ChartCaches::GroupLevel;
  if (prefix == "C_") return ChartCaches::CategoryLevel;
  if (prefix == "A_") return ChartCaches::AccountLevel;
  kv::MsgBox("Invalid level selected");
  return ChartCaches::RootLevel;
}

void ShowSelectedPath(ChartWindow& w) {
  const kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return;
  // Indexed directly by the level, so the levels must fall within these five entries, the root
  // first with no prefix; e.g. a category "Cash" with three accounts ends with ten blanks and " 3
  // Account(s)".
  static const char* const kPrefixes[] = {"", "Class: ", "Group: ", "Category: ", "Account: "};
  const std::int16_t level = SelectedNodeLevel(w);
  std::string path = std::string(kPrefixes[level]) + node->Text() + std::string(10, ' ') + " Path: " + node->FullPath();
  if (level == ChartCaches::CategoryLevel)
    path += std::string(10, ' ') + " " + std::to_string(node->Children()) + " Account(s)";
  if (w.sbrCOA.Panels.Count() >= 1) w.sbrCOA.Panels(1).Text = path;
}

bool StartBalanceEditable(ChartWindow& w) {
  if (ClosedPeriod::IsMonthClosed(1)) return false;
  return w.Rights.startBalance;
}

void GotoClass(ChartWindow& w, std::int16_t accountClass) {
  const auto& a = ChartIndexTable::COAIndexArrays();
  // The count in codes[0] is capped at the last index of types, and empty codes give 0, so the
  // loop never reads past types.
  const std::int32_t n = a.codes.empty() ? 0 : std::min<std::int32_t>(a.codes[0], static_cast<std::int32_t>(a.types.size()) - 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    // The first class-level entry in chart order whose code has the class wins; the search ends
    // there even when its node is missing from the tree.
    if (a.types[i] != ChartCaches::ClassLevel || AccountClasses::AccountClassOfCode(a.codes[i]) != accountClass) continue;
    if (kv::Node* node = w.tvwCOA.Nodes.find(ChartTree::ClassKey(kv::StrForm(static_cast<std::int64_t>(a.groups[i])))))
      selectFromCode(w, *node);
    return;
  }
}

void GotoAdjacentClass(ChartWindow& w, std::int32_t position, std::int16_t direction) {
  const auto& codes = ChartIndexTable::COAIndexArrays().codes;
  // The root holds no chart position: no class to start from.
  if (position < 1 || position >= static_cast<std::int32_t>(codes.size())) return;
  // E.g. a code of class 4 with direction +1 gives 5, rejected below, so there is no wrap to class
  // 0.
  const std::int16_t next = static_cast<std::int16_t>(AccountClasses::AccountClassOfCode(codes[position]) + direction);
  if (next < 0 || next > 4) return;
  GotoClass(w, next);
}

void ExpandAllBelow(ChartWindow& w) {
  kv::TreeView& tree = w.tvwCOA;
  // Errors use the box with Abort as default and no beforeBox; the text names the phase reached,
  // e.g. "phase:4".
  ChartPhases::PhaseRunner phases(
      [](const kv::RuntimeError& e, const std::string& phase) {
        return ChartPhases::ErrorLine(e) + CrLf + "while Expanding Chart of Accounts in phase:" + phase +
               ChartPhases::FormsLoadedNote();
      });
  // Needed only after Abort, since phases 8 and 9, which show the tree and clear the busy pointer,
  // were then skipped.
  const auto abort = [&] {
    tree.Visible = true;
    BusyPointer::PleaseWaitOff();
  };
  kv::Node* selected = tree.SelectedItem();
  // The && chain stops at the first phase the user aborts; Ignore moves on to the next phase.
  const bool done =
      phases.run("1", [] { BusyPointer::PleaseWaitOn(); }) && phases.run("2", [&] { tree.Visible = false; }) &&
      phases.run("3", [&] {
        if (!selected || selected->Text().empty()) kv::MsgBox("No Item selected");
      }) &&
      phases.run("3a", [&] {
        if (selected) selected->Expanded(true);
      }) &&
      phases.run("4", [&] {
        if (!selected || selected->Children() == 0) return;
        // Set inside phase 4 so that an error during the walk names phase 5, and one after it
        // phase 6.
        phases.set("5");
        walk(*selected, 1, [](kv::Node& node, int) {
          if (node.Children() > 0) node.Expanded(true);
          return true;
        });
        phases.set("6");
      }) &&
      phases.run("7", [&] {
        if (selected) selected->EnsureVisible();
      }) &&
      phases.run("8", [&] { tree.Visible = true; }) && phases.run("9", [] { BusyPointer::PleaseWaitOff(); });
  if (!done) abort();
  phases.set("10");
  stateChanged(w);
}

void CollapseAllBelow(ChartWindow& w) {
  kv::TreeView& tree = w.tvwCOA;
  kv::Node* selected = tree.SelectedItem();
  BusyPointer::PleaseWaitOn();
  tree.Visible = false;
  if (selected) {
    selected->Expanded(false);
    walk(*selected, 1, [](kv::Node& node, int) {
      if (node.Children() > 0) node.Expanded(false);
      return true;
    });
    selected->EnsureVisible();
    // The classes stay in view.
    if (selected->Key() == ChartTree::RootKey()) selected->Expanded(true);
  }
  tree.Visible = true;
  // Must follow the tree being shown again: focusTree does nothing while the tree is hidden.
  focusTree(w);
  BusyPointer::PleaseWaitOff();
  stateChanged(w);
}

void ExpandToDepth(ChartWindow& w, kv::Node& node, std::int16_t depth) {
  hiddenWalk(w, node, [&] {
    // Expands every node up to depth + 1 below the start, descending only while above that. E.g.
    // depth 0 expands the start's children alone; depth 1 its children and grandchildren. The
    // start itself is not expanded here.
    walk(node, 1, [depth](kv::Node& n, int below) {
      if (below > depth + 1) return false;
      n.Expanded(true);
      return below < depth + 1;
    });
  });
}

void CollapseToDepth(ChartWindow& w, kv::Node& node, std::int16_t depth) {
  hiddenWalk(w, node, [&] {
    walk(node, 1, [depth](kv::Node& n, int below) {
      // The walk goes through every level; only nodes at depth or deeper are collapsed. E.g. depth
      // 2 leaves the children as they are and collapses the grandchildren and below.
      if (below >= depth) n.Expanded(false);
      return true;
    });
  });
}

void ExpandSelected(ChartWindow& w) {
  ChartSelection::ExpandSelectedNode(w);
  stateChanged(w);
}

void CollapseSelected(ChartWindow& w) {
  if (kv::Node* node = w.tvwCOA.SelectedItem()) node->Expanded(false);
  stateChanged(w);
}

void ExpandToLevel(ChartWindow& w, int item) {
  kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return;
  const std::int16_t level = SelectedNodeLevel(w);
  if (item == 4) {
    ExpandAllBelow(w);
    focusTree(w);
    return;
  }
  // At the root, item 1 only expands it, item 2 expands the classes too, item 3 the groups as
  // well. At a class item 2 shows its groups, item 3 its categories; at a group only item 3 acts;
  // otherwise nothing changes.
  if (level == ChartCaches::RootLevel) {
    node->Expanded(true);
    if (item == 2) ExpandToDepth(w, *node, 0);
    if (item == 3) ExpandToDepth(w, *node, 1);
  } else if (level == ChartCaches::ClassLevel) {
    if (item == 2) node->Expanded(true);
    if (item == 3) ExpandToDepth(w, *node, 0);
  } else if (level == ChartCaches::GroupLevel && item == 3) {
    node->Expanded(true);
  }
  stateChanged(w);
}

void CollapseToLevel(ChartWindow& w, int item) {
  kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return;
  if (item == 1) {
    CollapseAllBelow(w);
    return;
  }
  const std::int16_t level = SelectedNodeLevel(w);
  if (level == ChartCaches::CategoryLevel) {
    if (item == 3) node->Expanded(false);
  } else if (level < ChartCaches::CategoryLevel) {
    // Collapse to Group leaves the levels above groups alone, Collapse to Category those above
    // categories: the depth counts from the selected level.
    const int target = item == 2 ? ChartCaches::GroupLevel : ChartCaches::CategoryLevel;
    // E.g. with the levels numbered as kPrefixes indexes them, a class with Collapse to Category
    // gives depth 2: its groups keep their state and the categories beneath them collapse.
    CollapseToDepth(w, *node, static_cast<std::int16_t>(target - level));
  }
  stateChanged(w);
}

void NodeClick(ChartWindow& w, kv::Node& node) {
  // The selection check comes first; then the tree's selected node, not the clicked one, is
  // recorded, the clicked node standing in only when none is selected.
  ChartSelection::CheckSelectionCurrent(w);
  kv::Node* selected = w.tvwCOA.SelectedItem();
  if (!selected) selected = &node;
  w.LastNodeIndex = selected->Index();
  w.LastNodeText = selected->Text();
  w.LastNodeKey = selected->Key();
  ChartCommands::SetCmdEnabled(w);
  ShowSelectedPath(w);
  ChartGridColumns::StartGridRefreshTimer(w);
}

void TreeKeyDown(ChartWindow& w, int& keyCode, int shift) {
  const bool ctrl = shift == kv::shiftmask::Ctrl;
  // A character typed while the grid waits for a node selected by typing keeps it waiting: the
  // tree's type-ahead goes on from the characters before, and may select another node yet.
  if (w.Timer1.running() && TypeAheadKey(keyCode, shift)) ChartGridColumns::StartGridRefreshTimer(w);
  switch (keyCode) {
    case kv::key::F2:
      ChartRename::StartRenameSelected(w);
      return;
    case kv::key::Escape:
      ChartRename::RestoreSelectedLabel(w);
      return;
    // Ctrl+Z restores the label and becomes Escape in keyCode; a plain Z, like [ and ] without
    // Ctrl, returns here without reaching the form's KeyDown.
    case 'Z':
      if (ctrl) {
        ChartRename::RestoreSelectedLabel(w);
        keyCode = kv::key::Escape;
      }
      return;
    case kv::key::Delete:
      keyCode = 0;
      ChartDelete::DeleteSelectedAccount(w);
      return;
    case kv::key::Insert:
      ChartAdd::AddAccountAtSelection(w);
      return;
    case kv::key::Return: {
      // Enter on the tree's last node adds after it.
      const auto& nodes = w.tvwCOA.outline();
      if (!nodes.empty() && nodes.back() == w.tvwCOA.SelectedItem()) ChartAdd::AddAccountAtSelection(w);
      return;
    }
    case 219:  // Ctrl+[
    case 221:  // Ctrl+]
      if (ctrl) {
        const bool up = keyCode == 219;
        keyCode = 0;
        if (up) ChartMoves::MoveAccountUp(w);
        else ChartMoves::MoveAccountDown(w);
      }
      return;
    // Plain PageUp and PageDown are kept from the form; with Ctrl they jump classes in TreeKeyUp.
    case kv::key::PageDown:
    case kv::key::PageUp:
      return;
    case 93:
      ChartCommands::ShowChartPopupMenu(w);
      return;
    default:
      w.Form_KeyDown(keyCode, shift);
      return;
  }
}

bool TypeAheadKey(int keyCode, int shift) {
  // No modifier or Shift alone: with Ctrl or Alt held there is no type-ahead. E.g. 'A' with shift
  // 0 is true, with Ctrl false.
  if (shift != 0 && shift != kv::shiftmask::Shift) return false;
  // Letters, digits, the space bar and the punctuation keys (code 186 to 192 and 219 to 222).
  return (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9') || keyCode == kv::key::Space ||
         (keyCode >= 186 && keyCode <= 192) || (keyCode >= 219 && keyCode <= 222);
}

void TreeKeyUp(ChartWindow& w, int& keyCode, int shift) {
  if (shift != kv::shiftmask::Ctrl || (keyCode != kv::key::PageDown && keyCode != kv::key::PageUp)) return;
  // Ctrl+PageDown goes to the next class, Ctrl+PageUp the one before, from the selected node's
  // chart position; keyCode is cleared whether or not a jump happens.
  GotoAdjacentClass(w, positionOf(w.tvwCOA.SelectedItem()), keyCode == kv::key::PageDown ? 1 : -1);
  keyCode = 0;
}

void TreeMouseDown(ChartWindow& w, int button, int shift, float x, float y) {
  (void)shift;
  if (button == kv::mousebutton::Right) ChartCommands::ShowChartPopupMenu(w);
  if (button == kv::mousebutton::Left) ChartMoves::StartAccountDrag(w, x, y);
}

void TreeMouseUp(ChartWindow& w, int button, int shift, float x, float y) {
  (void)shift, (void)x, (void)y;
  if (button == kv::mousebutton::Left && kv::DraggedControl() == &w.tvwCOA) w.tvwCOA.Drag(kv::dragaction::EndDrag);
}

void TreeGotFocus(ChartWindow& w) {
  FocusStyle::LabelBoldOn(w.lblCOA(1));
  ShowSelectedPath(w);
}

void TreeLostFocus(ChartWindow& w) { FocusStyle::LabelBoldOff(w.lblCOA(1)); }

void TreeExpandedOrCollapsed(ChartWindow& w) {
  // While a walk keeps the tree hidden nothing is updated; each command calls stateChanged once
  // the tree is visible again.
  if (w.tvwCOA.Visible()) ChartCommands::SetCmdEnabled(w);
}

}  // namespace ChartNavigation
