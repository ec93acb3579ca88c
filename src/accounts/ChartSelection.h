// Selecting nodes of the chart tree from the program, and the check that the selected node still
// shows the entry it showed when the user chose it (another user may have changed the chart).
// Selecting from the program runs none of the node-click steps; these helpers set the command
// states and the status path themselves where the window expects them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ledger/OrderedIndex.h"

class ChartWindow;
namespace kv {
class Node;
}

namespace ChartSelection {

// Before a change of the selected entry: reloads the chart when the stored chart index has
// another count than the one in memory, then finds the entry again. False (after "Selected
// account has been changed.") when the selection no longer shows it.
bool CheckSelectionCurrent(ChartWindow& w);
// Selects the node, sets the command states for its level and shows its path.
void SelectChartNode(ChartWindow& w, kv::Node& node);
// SelectChartNode, scrolls the node into view and fills the grid for it.
void SelectAndShowChartNode(ChartWindow& w, kv::Node& node);
// The first node whose key equals the key exactly is scrolled into view and selected; no such
// node changes nothing.
void SelectNodeByKey(ChartWindow& w, const std::string& key);
void ExpandSelectedNode(ChartWindow& w);
// Adds an account's node (key "A_" and the name) relative to a node, with the account pictures
// and the chart position, then selects and shows it. nullptr after the "Adding a new account."
// box when the tree refuses the node (another node has its key).
kv::Node* AddAccountNode(ChartWindow& w, kv::Node* relative, int relationship, const std::string& name,
                         std::int32_t position);
bool NodeKeyExists(ChartWindow& w, const std::string& key);
// Where the name stands in AccountIndex by the window's name cache (upper case, blank-padded,
// by character code): the position of the account holding it, or minus the position where it
// belongs (count + 1 after the last). A name the cache holds in another case of a letter beyond
// Latin-1, or with İ or ı for its i, ß for its SS, is that account's (kv::FoldCase, the ledger's
// look-ups' comparison), whole: Add and rename refuse its twin.
std::int32_t FindAccountNamePosition(ChartWindow& w, const std::string& name);
// Inside an edit's transaction: whether the places in which the window found an account's entry
// are still the stored ones. The indexes are held still in the chart writers' order (ChartEdits):
// the account index when the edit relies on the name order (nameRows given), then the chart
// index. The chart rows relied on must hold the same entries (GRPIDXRowsHold); the name rows (of
// AccountIndex) the same accounts, and those accounts the names the window's cache holds. false
// after the index's "has been moved" box (the caller reads the chart and the index again once the
// edit is rolled back); nullopt when they could not be read (the user has been told).
std::optional<bool> PlacesHold(ChartWindow& w, const OrderedIndex::ReliedRows* nameRows,
                               const OrderedIndex::ReliedRows& chartRows);

}  // namespace ChartSelection
