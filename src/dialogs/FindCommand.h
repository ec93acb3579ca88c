// Find and Find Next over a spreadsheet grid, and what the three find drivers share: the Find
// window's round trip and the matching rule. The caller keeps its find state (text, history,
// options, positions) and hands it by reference on every call; the drivers update it.
//
// Matching: unless match case is set both texts are upper-cased; with whole word set both get a
// blank before and after; the cell matches when it contains the find text. So the only word
// boundaries are blanks and the ends of the text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class SpreadGrid;
}

namespace FindCommand {

// A text prepared for the matching rule.
std::string PrepareMatchText(std::string_view text, bool wholeWord, bool matchCase);
// Whether a prepared candidate contains the prepared find text. An empty candidate contains
// nothing, not even the empty text, so an empty find text stops at the first non-empty cell.
bool ContainsPrepared(std::string_view candidate, std::string_view find);
// Whether the candidate matches the find text by the rule.
bool TextMatches(std::string_view findText, std::string_view candidate, bool wholeWord, bool matchCase);

// Shows the Find window filled from the caller's state ("Find" when the caption is empty). After
// Find Next the text, history (most recent first, case-sensitive) and options are taken back and
// the result is true; after Cancel nothing changes and the result is false.
bool AskFindText(std::string& findText, std::vector<std::string>& history, bool& wholeWord, bool& matchCase,
                 const std::string& caption);

// The question after a search that found nothing: true when the user wants to go on from the
// beginning.
bool AskContinueFromBeginning(const std::string& findText);

// Find: the Find window, then FindNextInGrid. Columns and rows count from 1; foundRow 0 = none.
void FindInGrid(kv::SpreadGrid& grid, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& startRow, long& lastRow,
                long& foundRow, const std::string& caption);
// Searches from the start row; on no match asks whether to go on from the beginning. A match
// becomes the active cell, is scrolled into view, and the next search starts on the following row.
void FindNextInGrid(kv::SpreadGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                    long firstCol, long lastCol, long& foundCol, long& startRow, long lastRow, long& foundRow);
// The search alone: rows from the start row, columns of positive width, first match wins.
void ScanGridForText(kv::SpreadGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                     long firstCol, long lastCol, long& foundCol, long startRow, long lastRow, long& foundRow);

// An error in a Find entry: the error box "Error in Find " with the error's text and advice.
// Returns true when the user asked to try again.
bool FindErrorRetry(long errorNumber);
// The Find entries' steps under their error box: the window (false: cancelled), then the search.
void RunFindSteps(const std::function<bool()>& ask, const std::function<void()>& search);

}  // namespace FindCommand
