// The chart window's find, go-to, clipboard and print commands: Find and Find Next in the tree
// (node texts in the order the nodes were added) and in the property grid (the shown cells, row
// by row), Go to Chart from a grid row to its node, the Properties menu's jump from a node to
// its cell, Copy, Paste, Print Screen and Print Properties. Each find keeps its own text, options,
// history and next start for the life of the window object.
#pragma once

#include <cstdint>
#include <string>

class ChartWindow;

namespace ChartFind {

// next: Find Next (a Find while nothing was searched for yet).
void FindInChart(ChartWindow& w, bool next);
void FindInProperties(ChartWindow& w, bool next);
// The node of the grid's active row is selected (the group's node for a group row of the Folders
// view), and the tree gets the focus.
void GotoChart(ChartWindow& w);
// Properties item n: shows column n when it is hidden and makes its cell in the selected node's
// row (tree focused) or the active row the active cell.
void PropertiesItem(ChartWindow& w, int column);
// The first grid row that lists the selected node's entry; 0 when none does.
std::int32_t GridRowOfSelectedNode(ChartWindow& w);
// The tree focused: the selected node's name; else the grid's selected block or active cell.
void CopyCommand(ChartWindow& w);
// The clipboard's text, without a line end it ends in: the tree focused, as the selected node's
// new name (PasteIntoLabel); else into the grid's active cell as if typed. Nothing in a locked
// cell or from an empty clipboard.
void PasteCommand(ChartWindow& w);
// The text renamed the selected node as the label's editor would: refused for the root, without
// the change right, and for blanks alone.
void PasteIntoLabel(ChartWindow& w, const std::string& text);
void PrintScreen(ChartWindow& w);
void PrintProperties(ChartWindow& w);

}  // namespace ChartFind
