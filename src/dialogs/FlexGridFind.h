// Find and Find Next over a flexible grid, continuing after the last match (two matches in one
// row take two Find Next), with the matching rule of FindCommand. A column with a display format is
// searched in its formatted text. Rows and columns count from 0 as the grid does; row 0 holds the
// headings in every calling window, and no row above 1 is searched.
#pragma once

#include <string>
#include <vector>

namespace kv {
class FlexGrid;
}

namespace FlexGridFind {

void FindInFlexGrid(kv::FlexGrid& grid, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                    bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& firstRow, long& lastRow,
                    long& foundRow, const std::string& caption, bool skipHidden);
// On a match the cell becomes the current cell, scrolled into view.
void FindNextInFlexGrid(kv::FlexGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                        long firstCol, long lastCol, long& foundCol, long firstRow, long lastRow, long& foundRow,
                        bool skipHidden);
// The search alone, from the cell after the found one (or the range's first cell); foundRow 0
// when nothing matches (foundCol then stays). skipHidden passes over hidden rows and columns;
// columns of width 0 are always passed over.
void ScanFlexForText(kv::FlexGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                     long firstCol, long lastCol, long& foundCol, long firstRow, long lastRow, long& foundRow,
                     bool skipHidden);
// The search range from the grid's selection: the whole grid (from the kept first row) for a
// single cell, else the selected block.
void FlexFindRange(long currentRow, long currentCol, long selEndRow, long selEndCol, long rowCount, long colCount,
                   long& firstRow, long& firstCol, long& lastRow, long& lastCol);
// The same from the grid's own selection (FlexGrid::SelectionCorners).
void FlexFindRange(kv::FlexGrid& grid, long& firstRow, long& firstCol, long& lastRow, long& lastCol);

}  // namespace FlexGridFind
