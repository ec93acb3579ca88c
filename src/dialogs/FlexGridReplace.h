// The replace run over a flexible grid: the Replace window is shown once per turn, and each turn
// the user chooses Find Next, Replace, Replace All or Cancel. Replace works in two presses: the
// first finds and shows a match, the next replaces the shown match and shows the following one.
// The run never passes over its range twice: meeting its first match again ends it.
//
// A run: hide the found lines --turn: show the window--> command --search--> a match (shown, or
// replaced and searched on) or the range's end (the count or "not found", and the question of
// going on) ... until Cancel, a declined question or the end message. Texts, options, histories
// and positions stay in the caller's state; the count and the shown cell belong to the run.
#pragma once

#include <string>
#include <vector>

namespace kv {
class FlexGrid;
}

namespace FlexGridReplace {

// changed is set when a cell's text really changed, and is never cleared here.
void ReplaceInFlexGrid(kv::FlexGrid& grid, std::string& findText, std::vector<std::string>& findHistory,
                       std::string& replacement, std::vector<std::string>& replacementHistory, bool& wholeWord,
                       bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& firstRow, long& lastRow,
                       long& foundRow, const std::string& caption, bool& changed, bool skipHidden);

}  // namespace FlexGridReplace
