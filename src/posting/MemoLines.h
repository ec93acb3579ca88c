// Cutting a register row's memo into the memo lines of its ledger transaction: at most 255
// characters a line, split first where the memo has two blanks in a row, else between words.
// Pure text work; the writing of the lines belongs to the row writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MemoLines {

inline constexpr std::size_t kMaxLineLength = 255;

// The lines of a memo, trimmed, in order: the pieces between runs of two blanks (double-quoted
// stretches stay whole, quotes kept) when every piece fits in a line; otherwise the memo is cut
// between words, since the ledger column holds no more than a line.
std::vector<std::string> SplitMemo(std::string_view memo);
// Lines of at most 255 characters, each cut before the last blank when the cut would fall inside a
// word; a word longer than a line is cut at 255 characters.
std::vector<std::string> SplitMemoAtWords(std::string_view text);
// The lines to write for a memo: one line up to 255 characters, else SplitMemo's lines, only the
// first maxLines of them when maxLines is above 0. Empty for an empty (or all-blank) memo.
std::vector<std::string> MemoLinesToWrite(std::string_view memo, std::int32_t maxLines);

}  // namespace MemoLines
