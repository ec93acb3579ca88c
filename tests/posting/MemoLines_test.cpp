#include "posting/MemoLines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime/Text.h"

namespace {

using MemoLines::MemoLinesToWrite;
using MemoLines::SplitMemo;
using MemoLines::SplitMemoAtWords;
using Lines = std::vector<std::string>;

std::string Word(char c, std::size_t n) { return std::string(n, c); }
// n times the two-byte letter "é".
std::string Accented(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "\xc3\xa9";
  return s;
}
// Words of four letters with single blanks: "aaaa aaaa ..." of exactly n characters.
std::string Words(std::size_t n) {
  std::string s;
  while (s.size() < n) s += s.empty() || s.size() % 5 != 4 ? 'a' : ' ';
  return s;
}

struct Case {
  const char* name;
  std::string memo;
  std::int32_t maxLines;
  Lines lines;
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class MemoLinesCases : public testing::TestWithParam<Case> {};

TEST_P(MemoLinesCases, GiveTheirLines) {
  const Case& c = GetParam();
  const Lines got = MemoLinesToWrite(c.memo, c.maxLines);
  EXPECT_EQ(got, c.lines);
  for (const std::string& line : got) {
    EXPECT_LE(kv::CharCount(line), 255u) << c.name;
    EXPECT_TRUE(kv::IsValidUtf8(line)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, MemoLinesCases,
    testing::Values(
        Case{"Empty", "", 0, {}}, Case{"Blanks", "    ", 0, {}},
        Case{"Trimmed", "  Paint and brushes ", 0, {"Paint and brushes"}},
        Case{"Exactly255", Word('x', 255), 0, {Word('x', 255)}},
        // 258 characters of words: the first line ends before the last blank of its first 255.
        Case{"WordsOver255", Words(258), 0, {Words(254), Words(258).substr(255)}},
        Case{"CapOne", Words(258), 1, {Words(254)}},
        Case{"CapAboveCount", Words(258), 5, {Words(254), Words(258).substr(255)}},
        // Two blanks in a row are line breaks when every piece fits.
        Case{"DoubleBlanks", Word('a', 200) + "  " + Word('b', 100), 0, {Word('a', 200), Word('b', 100)}},
        Case{"LongRunOfBlanks", Word('a', 200) + "     " + Word('b', 100), 0, {Word('a', 200), Word('b', 100)}},
        // A quoted stretch keeps its double blanks and its quotes, and nothing before it is lost.
        Case{"Quoted", "said \"" + Word('a', 100) + "  " + Word('b', 100) + "\"  " + Word('e', 100), 0,
             {"said \"" + Word('a', 100) + "  " + Word('b', 100) + "\"", Word('e', 100)}},
        // A piece too long for a line sends the whole memo to the cut between words.
        Case{"PieceTooLong", "a  b  " + Word('c', 290), 0, {"a  b", Word('c', 255), Word('c', 35)}},
        // One word longer than a line is cut at 255 characters.
        Case{"LongWord", Word('w', 600), 0, {Word('w', 255), Word('w', 255), Word('w', 90)}},
        // Lengths count characters, never bytes: no line ends inside a character.
        Case{"Accented200", Accented(200), 0, {Accented(200)}},
        Case{"Accented300", Accented(300), 0, {Accented(255), Accented(45)}},
        Case{"AccentedWords", Accented(200) + " " + Accented(100), 0, {Accented(200), Accented(100)}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SplitMemoAtWords, CutAtABlankStartsTheNextLineAfterIt) {
  // The 256th character is a blank: the first 255 are a line and the rest starts after the blank.
  const std::string text = Word('a', 255) + " " + Word('b', 10);
  EXPECT_EQ(SplitMemoAtWords(text), (Lines{Word('a', 255), Word('b', 10)}));
  // A line that ends in blanks loses them, and the next starts at its first letter.
  const std::string spaced = Word('a', 250) + "      " + Word('b', 10);
  EXPECT_EQ(SplitMemoAtWords(spaced), (Lines{Word('a', 250), Word('b', 10)}));
}

}  // namespace
