// Replacing text in a cell, and the Replace window's found lines.
#pragma once

#include <string>
#include <string_view>

class ReplaceDialog;

namespace CellReplace {

// Shows or hides the "Found:" and "Change to:" lines together, with the found cell's text and
// what it would become.
void ShowReplaceFoundLabels(ReplaceDialog& window, bool visible, const std::string& found, const std::string& preview);
// The text with its first occurrence of the find text, ignoring case, replaced; unchanged when
// there is none.
std::string ReplaceFirstNoCase(std::string_view text, std::string_view findText, std::string_view replacement);
// The text with the first occurrence that the Find matching rule accepts replaced: letter case
// counts when matchCase is set, and with wholeWord only an occurrence between blanks or the ends
// of the text is taken. Unchanged when there is none.
std::string ReplaceFirstMatch(std::string_view text, std::string_view findText, std::string_view replacement,
                              bool wholeWord, bool matchCase);

}  // namespace CellReplace
