// Moving accounts in the chart: Move Up and Move Down (menu, pop-up, toolbar, Ctrl+[ and Ctrl+])
// and dragging an account in the tree onto a category or another account. An account belongs to
// the category nearest above it, so a moved account takes that category's code, tax code and
// section, and its format type unless it has a sold format. The commands never leave the class;
// a drop never leaves the band of codes (liabilities and equity share one).
//
// Each move is one database transaction: the account's Accounts row, and its COAIdx row moved
// after a check that it still stands where this window saw it (another user may have moved it:
// "Account has been moved in the Chart of Accounts.", and the chart is read again). The chart
// index in memory, the caches and the tree follow only after the commit.
//
// Also the helpers that keep the chart index in memory and the tree nodes' positions in step
// when an entry is inserted, removed or moved (adding and deleting use them).
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/TreeView.h"

class ChartWindow;
namespace kv {
class Control;
}  // namespace kv

namespace ChartMoves {

using ChartArrays = ChartIndexTable::ChartArrays;

// The count of entries the arrays hold (element 0 of the codes).
std::int32_t EntryCount(const ChartArrays& a);
// The first category from the position down to 1; 0 when there is none.
std::int32_t CategoryAtOrAbove(const ChartArrays& a, std::int32_t position);
// The position takes the values of the nearest category above it (code, tax code, section), type
// 4 and the account. The category's position; 0 after "Did not find account in Group index."
// when there is none (the entry keeps its values but the type and number).
std::int32_t AssignAccountCategory(ChartArrays& a, std::int32_t position, std::int32_t account);
// Opens a place after the position for the account: position becomes position + 1, the new
// entry's, which takes its category's values.
void InsertChartSlot(ChartArrays& a, std::int32_t& position, std::int32_t account);
void RemoveChartSlot(ChartArrays& a, std::int32_t position);
// Moves the account at the old position to the new one (the others close up) and gives it its
// new category's values.
void MoveChartIndexEntry(ChartArrays& a, std::int32_t oldPosition, std::int32_t newPosition);

// Where an account's node goes in the tree: relative to a node, by a relationship.
struct TreePlace {
  kv::Node* relative = nullptr;
  int relationship = kv::tvw::Next;
};
// The place first under a category: in front of its first account, or as its only one.
TreePlace UnderCategory(kv::Node& category);

// Reads the account and writes it back with the code and format type, its price times the
// factor; true when written.
bool WriteAccountPlace(std::int32_t account, std::int32_t code, std::int16_t formatType, double priceFactor = 1);

// Every node at or above the first position has the delta added to its position.
void ShiftNodePositions(ChartWindow& w, std::int32_t first, std::int16_t delta);
// The node positions for a move from old to new: the moved entry's becomes new, those between
// close up. Nodes without a position keep none.
void RenumberNodesForMove(ChartWindow& w, std::int32_t oldPosition, std::int32_t newPosition);
// The position the node with the key holds; 0 without one.
std::int32_t NodePosition(ChartWindow& w, const std::string& key);

void MoveAccountUp(ChartWindow& w);
void MoveAccountDown(ChartWindow& w);

// The tree's drag events: feedback and the highlight while an account is dragged over it, and the
// drop, which moves the dragged account under the highlighted category or after the highlighted
// account.
void TreeDragOver(ChartWindow& w, kv::Control* source, float x, float y, int state);
void TreeDragDrop(ChartWindow& w, kv::Control* source, float x, float y);
// Scrolling the tree while an account is dragged: speed 1 half a page, any other one node, towards
// the edge nearer to y (twips in the frame fraCOA).
void DragScroll(ChartWindow& w, int speed, float y);
// One step from the node (an index of the tree's collection, in and out) in the direction (-1
// up, +1 down); the node reached is scrolled into view.
void ScrollTreeStep(ChartWindow& w, std::int32_t& node, int speed, int direction);
// Drags over the window's other controls: the frame, the labels over the tree and the status
// bar scroll the tree when the drag comes from it.
void FrameDragOver(ChartWindow& w, kv::Control* source, float y, int state);
void LabelDragOver(ChartWindow& w, kv::Control* source, int index, float y);
void StatusBarDragOver(ChartWindow& w, kv::Control* source, float y, int state);
// A left press on the selected account starts dragging it, when the user may change the chart.
void StartAccountDrag(ChartWindow& w, float x, float y);

}  // namespace ChartMoves
