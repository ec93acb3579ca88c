#include "posting/MemoLines.h"

#include "base/TextEdits.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace MemoLines {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Pieces between runs of two blanks; a double-quoted stretch with its closing quote is never split.
// Every character but the separating blanks stays in a piece (quotes included), so no memo text is
// lost.
std::vector<std::string> SplitAtDoubleBlanks(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && (quoted || text.find('"', i + 1) != std::string_view::npos)) quoted = !quoted;
    if (!quoted && c == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
      pieces.emplace_back(Trim(piece));
      piece.clear();
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      continue;
    }
    piece += c;
  }
  pieces.emplace_back(Trim(piece));
  return pieces;
}

}  // namespace

std::vector<std::string> SplitMemoAtWords(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view rest = Trim(text);
  // Lengths count characters: a line never ends inside a character, and a line of accented
  // letters holds as many as a plain one (the ledger column counts characters).
  while (kv::CharCount(rest) > kMaxLineLength) {
    const std::size_t lineBytes = kv::CharPrefixBytes(rest, kMaxLineLength);
    std::string_view cut = rest.substr(0, lineBytes);
    while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
    std::string line(cut);
    std::size_t next = lineBytes;
    if (rest[lineBytes] != ' ' && line.size() == lineBytes && line.find(' ') != std::string::npos) {
      line = TextEdits::TextBeforeLastSpace(line);
      next = line.size();
      while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    lines.push_back(std::move(line));
    rest = Trim(rest.substr(next));
  }
  lines.emplace_back(rest);
  return lines;
}

std::vector<std::string> SplitMemo(std::string_view memo) {
  const std::string_view text = Trim(memo);
  const std::vector<std::string> pieces = SplitAtDoubleBlanks(text);
  // Two blanks are the user's own line breaks; they are kept only when each piece fits, or the
  // ledger would cut the rest of a long piece off.
  const bool allFit =
      std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) { return kv::CharCount(p) <= kMaxLineLength; });
  if (allFit) return pieces;
  return SplitMemoAtWords(text);
}

std::vector<std::string> MemoLinesToWrite(std::string_view memo, std::int32_t maxLines) {
  const std::string_view text = Trim(memo);
  if (text.empty()) return {};
  if (kv::CharCount(text) <= kMaxLineLength) return {std::string(text)};
  std::vector<std::string> lines = SplitMemo(text);
  if (maxLines > 0 && static_cast<std::size_t>(maxLines) < lines.size()) lines.resize(static_cast<std::size_t>(maxLines));
  return lines;
}

}  // namespace MemoLines
