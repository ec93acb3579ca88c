// What the pick-list windows (accounts, qualifier tables, payees) do alike with their flexible
// grid: Find and Find Next with the settings kept between them, printing the list, and Ctrl+C of
// the cell at the selection's end. Owns nothing but the find settings a window keeps in a
// ListFind of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/grids/FlexGrid.h"

namespace ListGridCommands {

// A window's find settings, kept between Find and Find Next.
struct ListFind {
  std::string text;
  std::vector<std::string> history = std::vector<std::string>(10);  // the most recent first
  bool wholeWord = false, matchCase = false;
  long firstCol = 0, lastCol = 0, foundCol = 0, firstRow = 0, lastRow = 0, foundRow = 0;
};

// Find (the shared Find dialog over the selection's range, or the whole grid for a single cell);
// again: Find Next, which repeats the last search with its wrap-around question, and acts as Find
// when nothing was searched yet.
void FindInListGrid(kv::FlexGrid& grid, ListFind& find, bool again);
// Prints the grid after the printer dialog, under the busy pointer, with the caption as the
// document name; a failure shows the error number's advice.
void PrintListGrid(kv::FlexGrid& grid, const std::string& caption);
// Ctrl+C (on key release): the clipboard holds the text of the cell at the selection's end.
void CopySelectedCell(kv::FlexGrid& grid, int keyCode, int shift);
// After a sort by a click on a heading: the clicked column alone keeps an order, as the grid
// sorted it, and the current row stays in view.
void KeepClickedSort(kv::FlexGrid& grid, int column, int order);
// The scroll tip: the row's text in the first sorted column, else in `unsortedColumn`.
void ShowSortedColumnTip(kv::FlexGrid& grid, int row, int unsortedColumn);

}  // namespace ListGridCommands
