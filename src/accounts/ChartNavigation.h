// Moving about the chart tree: what a node click does, the selected node's level and its path in
// the status bar, the tree's keys and mouse buttons, the jumps between the five classes, and
// expanding and collapsing one node, a whole branch or down to a level. Also whether starting
// balances may be edited at all (month 1 of the year closed, or no right).
//
// Selecting a node by the user (a click, the arrow keys) runs the node-click steps: the
// selection check, the remembered node, the command states, the status path and, 100 ms later,
// the grid. Selecting from the program (class jumps, find, go to) only selects, scrolls and
// focuses the tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ChartWindow;
namespace kv {
class Node;
}

namespace ChartNavigation {

// The ChartLevel of the selected node by its key's prefix; 0 when nothing is selected, and after
// "Invalid level selected" for a prefix of no level.
std::int16_t SelectedNodeLevel(ChartWindow& w);
std::string NodeKeyPrefix(std::string_view key);
// "Class: " (by level) and the node's text, ten blanks, " Path: " and its full path; for a
// category also its number of accounts in the tree.
void ShowSelectedPath(ChartWindow& w);
bool StartBalanceEditable(ChartWindow& w);

// Selects the first class of the chart order whose code has this class (0 asset .. 4 expense).
void GotoClass(ChartWindow& w, std::int16_t accountClass);
// The class before (-1) or after (+1) that of the chart position; no wrap-around.
void GotoAdjacentClass(ChartWindow& w, std::int32_t position, std::int16_t direction);
void ExpandAllBelow(ChartWindow& w);
void CollapseAllBelow(ChartWindow& w);
// Sets expanded every node at most depth + 1 levels below the node (accounts' runs left alone).
void ExpandToDepth(ChartWindow& w, kv::Node& node, std::int16_t depth);
// Sets collapsed every node depth or more levels below the node (0 and 1: all of them).
void CollapseToDepth(ChartWindow& w, kv::Node& node, std::int16_t depth);

// The Chart menu's commands: Expand, Collapse, Expand to (1 class .. 4 account), Collapse to
// (1 class .. 3 category).
void ExpandSelected(ChartWindow& w);
void CollapseSelected(ChartWindow& w);
void ExpandToLevel(ChartWindow& w, int item);
void CollapseToLevel(ChartWindow& w, int item);

// The tree's events.
void NodeClick(ChartWindow& w, kv::Node& node);
void TreeKeyDown(ChartWindow& w, int& keyCode, int shift);
// A key the tree's type-ahead takes as a character of the name typed (Shift alone allowed).
bool TypeAheadKey(int keyCode, int shift);
void TreeKeyUp(ChartWindow& w, int& keyCode, int shift);
void TreeMouseDown(ChartWindow& w, int button, int shift, float x, float y);
void TreeMouseUp(ChartWindow& w, int button, int shift, float x, float y);
void TreeGotFocus(ChartWindow& w);
void TreeLostFocus(ChartWindow& w);
// Expand and Collapse of a node, by the user or the program.
void TreeExpandedOrCollapsed(ChartWindow& w);

}  // namespace ChartNavigation
