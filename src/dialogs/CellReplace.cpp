/*
 * Replaces the first acceptable occurrence of a find text in a cell's text, and shows or hides the
 * Replace window's found lines.
 */
#include "dialogs/CellReplace.h"

#include "dialogs/ReplaceDialog.h"
#include "platform/runtime/Text.h"

namespace CellReplace {

void ShowReplaceFoundLabels(ReplaceDialog& window, bool visible, const std::string& found, const std::string& preview) {
  // Labels 2 to 5 are shown or hidden together, but only 3 and 5 get text.
  for (int i = 2; i <= 5; ++i) window.lblReplace(i).Visible = visible;
  if (!visible) return;
  window.lblReplace(3).Caption = found;
  window.lblReplace(5).Caption = preview;
}

std::string ReplaceFirstMatch(std::string_view text, std::string_view findText, std::string_view replacement,
                              bool wholeWord, bool matchCase) {
  std::u32string chars = kv::ToCodePoints(text), find = kv::ToCodePoints(findText);
  // An empty find text leaves the text as it is.
  if (find.empty()) return std::string(text);
  // Compared character by character, so positions stay those of the text itself.
  std::u32string hay = chars, needle = find;
  if (!matchCase) {
    for (char32_t& c : hay) c = kv::UpperChar(c);
    for (char32_t& c : needle) c = kv::UpperChar(c);
  }
  // After each rejected match the search restarts one place further on, so overlapping candidates
  // are tried. For example, "catalog cat" with "cat" and whole words rejects position 0, which is
  // followed by 'a', then takes 8, giving "catalog dog" for "dog".
  for (size_t at = hay.find(needle); at != std::u32string::npos; at = hay.find(needle, at + 1)) {
    size_t end = at + needle.size();
    if (wholeWord && ((at > 0 && hay[at - 1] != U' ') || (end < hay.size() && hay[end] != U' '))) continue;
    return kv::FromCodePoints(chars.substr(0, at)) + std::string(replacement) + kv::FromCodePoints(chars.substr(end));
  }
  return std::string(text);
}

std::string ReplaceFirstNoCase(std::string_view text, std::string_view findText, std::string_view replacement) {
  return ReplaceFirstMatch(text, findText, replacement, false, false);
}

}  // namespace CellReplace
