#include "platform/runtime/Text.h"

#include <gtest/gtest.h>

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

TEST(TextTest, Cp1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(TextTest, CharactersOutsideTheCodePageOverflow) {
  try {
    Utf8ToCp1252("\xE2\x98\x83");  // snowman
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
}

TEST(TextTest, FileTextDecoding) {
  EXPECT_EQ(DecodeFileText("\xEF\xBB\xBFok"), "ok");
  EXPECT_EQ(DecodeFileText("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeFileText("caf\xE9"), "caf\xC3\xA9");
  // Line by line: a Windows-1252 line leaves the UTF-8 lines and every line end as they are.
  EXPECT_EQ(DecodeFileText("caf\xE9\r\nNESTL\xC3\x89\n\r\nx\xE9\ry"), "caf\xC3\xA9\r\nNESTL\xC3\x89\n\r\nx\xC3\xA9\ry");
  EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF" "caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), "\xEF\xBB\xBF" "a");
}

TEST(TextTest, MidCountsCharacters) {
  const std::string text = "N\xC3\x89" "STL\xC3\x89 10";  // NÉSTLÉ 10
  EXPECT_EQ(MidChars(text, 2, 1), "\xC3\x89");
  EXPECT_EQ(MidChars(text, 6, 4), "\xC3\x89 10");
  EXPECT_EQ(MidChars(text, 8, 99), "10");
  EXPECT_EQ(MidChars(text, 10, 2), "");
  EXPECT_EQ(MidChars(text, 1, 0), "");
}

TEST(TextTest, TrimAndCase) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta "), "\ta");  // only blanks are trimmed
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(LCase("ABC \xC3\x89t\xC3\xA9"), "abc \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(UCase("abc\xC3\xA9"), "ABC\xC3\x89");
  // Plain ASCII, the letters' neighbours and a NUL included.
  EXPECT_EQ(LCase(std::string("@AZ[`az{\0x1", 12)), std::string("@az[`az{\0x1", 12));
  EXPECT_EQ(UCase(std::string("@AZ[`az{\0x1", 12)), std::string("@AZ[`AZ{\0X1", 12));
  EXPECT_EQ(CharCount("caf\xC3\xA9"), 4u);
  EXPECT_EQ(ToCodePoints("a\xFF"), (std::u32string{U'a', U'\uFFFD'}));
}

// The upper case of every letter that has one, in every alphabet; a letter whose upper case is two
// (ß), or an ASCII letter (ı), keeps its case. The lower case stays the earlier one, ASCII and Latin-1 alone: the keys it
// makes are kept in files an earlier version wrote.
TEST(TextTest, UpperCaseInEveryAlphabet) {
  const struct {
    const char *text, *upper, *lower;
  } cases[] = {
      {"Njego\xC5\xA1", "NJEGO\xC5\xA0", "njego\xC5\xA1"},                               // Njegoš
      {"D\xC5\xBE" "emal", "D\xC5\xBD" "EMAL", "d\xC5\xBE" "emal"},                     // Džemal
      {"\xC7\x85" "emal", "\xC7\x84" "EMAL", "\xC7\x85" "emal"},                        // ǅemal, one letter
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},  // Łódź
      {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", "\xCE\x9F\xCE\x94\xCE\x8C\xCE\xA3",
       "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82"},                                              // Οδός: final sigma
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D",
       "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},                                              // Иван
      {"\xC4\xB1pek", "\xC4\xB1PEK", "\xC4\xB1pek"},  // ıpek: an ASCII letter's other case is ASCII
      {"Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},                       // ß keeps its case
      {"\xC3\xBF \xC2\xB5", "\xC5\xB8 \xCE\x9C", "\xC3\xBF \xC2\xB5"},               // ÿ µ
      {"\xE2\xB1\xA5", "\xC8\xBA", "\xE2\xB1\xA5"},                                      // ⱥ: shorter in UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UCase(c.text), c.upper);
    EXPECT_EQ(LCase(c.text), c.lower);
  }
  EXPECT_EQ(LCase("\xC5\x81\xC3\x93" "D\xC5\xB9"), "\xC5\x81\xC3\xB3" "d\xC5\xB9");  // ŁÓDŹ as before
  EXPECT_EQ(std::u32string(SmallLettersOf(U'I').begin(), SmallLettersOf(U'I').end()), (std::u32string{U'i'}));
  EXPECT_EQ(std::u32string(SmallLettersOf(U'\u03A3').begin(), SmallLettersOf(U'\u03A3').end()),
            (std::u32string{U'\u03C2', U'\u03C3'}));
  EXPECT_TRUE(SmallLettersOf(U'\u00DF').empty());
  EXPECT_TRUE(SmallLettersOf(U'1').empty());
}

// Blanks of any kind around a text go, those inside stay, and a letter that merely sits beside a
// blank's bytes in the code (U+00A1 after the no-break space, U+200B after the last of the
// spaces) or a byte that is no UTF-8 stays.
TEST(TextTest, TrimBlanksOfAnyKind) {
  const struct {
    std::string text, trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"\tBaker ", "Baker"},
      {"Baker\xC2\xA0", "Baker"},                                // no-break space
      {"\xE3\x80\x80" "Baker\xE2\x80\xA8", "Baker"},              // ideographic space, line separator
      {"\xC2\x85\x7F\x0B" "Ba ker\xE2\x80\x8A", "Ba ker"},    // NEL, DEL, vertical tab, hair space
      {"\xC2\xA1" "Baker\xE2\x80\x8B", "\xC2\xA1" "Baker\xE2\x80\x8B"},  // inverted "!", zero-width space
      {"\xFF Baker \xC2", "\xFF Baker \xC2"},
      {std::string("\0Baker", 6), "Baker"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanksOfAnyKind(c.text), c.trimmed) << c.text;
  for (char32_t c : {U' ', U'\t', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(IsBlankOfAnyKind(c)) << static_cast<unsigned>(c);
  for (char32_t c : {U'!', U'\u00A1', U'\u200B', U'\uFEFF', U'\uFFFD'}) EXPECT_FALSE(IsBlankOfAnyKind(c)) << static_cast<unsigned>(c);
}

// Names compared in any case: the dotted and dotless i are an I, ß and ẞ are SS, every other
// letter its capital; the comparisons without the folded text agree with it, and a text that may
// fold otherwise than UCaseLatin1 holds it apart is told.
TEST(TextTest, NamesComparedInAnyCase) {
  struct Case {
    const char* text;
    const char* folded;
    bool foldsBeyondLatin1;
  };
  for (const Case& c : {Case{"istanbul", "ISTANBUL", true}, Case{"\xC4\xB0stanbul", "ISTANBUL", true},
                        Case{"\xC4\xB1\xC5\x9F\xC4\xB1k", "I\xC5\x9EIK", true}, Case{"Stra\xC3\x9F" "e", "STRASSE", true},
                        Case{"STRA\xE1\xBA\x9E" "E", "STRASSE", true}, Case{"strasse", "STRASSE", true},
                        Case{"Mas", "MAS", true}, Case{"Baker", "BAKER", false}, Case{"\xC3\xA9" "cole", "\xC3\x89" "COLE", false},
                        Case{"\xD0\xB8\xD0\xBF", "\xD0\x98\xD0\x9F", true},
                        Case{"\xCE\xBF\xCE\xB4\xCF\x8C\xCF\x82", "\xCE\x9F\xCE\x94\xCE\x8C\xCE\xA3", true},
                        Case{"Zed 42", "ZED 42", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldCase(c.text), c.folded);
    EXPECT_EQ(FoldsBeyondLatin1(c.text), c.foldsBeyondLatin1);
    EXPECT_TRUE(FoldedEquals(c.text, c.folded));
    EXPECT_FALSE(FoldedEquals(c.text, std::string(c.folded) + "X"));
    EXPECT_FALSE(FoldedEquals(std::string(c.text) + "x", c.folded));
    const std::string folded = c.folded;
    for (std::size_t n = 0; n <= folded.size(); ++n) EXPECT_TRUE(FoldedBeginsWith(c.text, folded.substr(0, n))) << n;
    EXPECT_FALSE(FoldedBeginsWith(c.text, folded + "X"));
  }
  // Half of the SS a ß folds into: the beginning of Maßband, never the whole of Ma.
  EXPECT_TRUE(FoldedBeginsWith("Ma\xC3\x9F" "band", "MAS"));
  EXPECT_FALSE(FoldedEquals("Ma\xC3\x9F", "MAS"));
}

}  // namespace
}  // namespace kv
