#include "base/NameCharacters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace {

struct BlankCase {
  const char* name;
  std::string text;
  const char* blanked;
  friend std::ostream& operator<<(std::ostream& os, const BlankCase& c) { return os << c.name; }
};

// Each control character a name may not hold becomes one blank (a CR LF one as well); letters of
// any length stay whole.
TEST(NameCharacters, ControlCharactersOfAFilesTextBecomeBlanks) {
  const BlankCase cases[] = {
      {"plain", "O'Neil's Hardware", "O'Neil's Hardware"},
      {"tab", "ACME\tCORP", "ACME CORP"},
      {"line feed", "line\none", "line one"},
      {"cr lf is one line end", "line\r\none", "line one"},
      {"lone cr", "a\rb", "a b"},
      {"two tabs", "a\t\tb", "a  b"},
      {"nul and del", std::string("a\0b\x7F" "c", 5), "a b c"},
      {"next line U+0085", "Pay\xC2\x85" "ee", "Pay ee"},
      {"line separator U+2028", "a\xE2\x80\xA8" "b", "a b"},
      {"paragraph separator U+2029 at the end", "a\xE2\x80\xA9", "a "},
      {"letters of two and three bytes stay", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"no-break space U+00A0 stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"a lone lead byte at the end stays", "a\xC2", "a\xC2"},
  };
  for (const BlankCase& c : cases) {
    EXPECT_EQ(NameCharacters::BlankControlCharacters(c.text), c.blanked) << c;
    EXPECT_EQ(NameCharacters::HoldsControlCharacter(c.text), c.text != c.blanked) << c;
  }
}

// A text is looked at eight bytes at a time: a control character is found at any place of it, one
// of several bytes across two words too, and no other character is taken for one.
TEST(NameCharacters, AControlCharacterIsFoundAtAnyPlaceOfAText) {
  const std::string controls[] = {std::string(1, '\0'), "\t", "\x1F", "\x7F", "\xC2\x80", "\xC2\x9F",
                                  "\xE2\x80\xA8", "\xE2\x80\xA9"};
  const std::string others[] = {" ", "~", "\xC2\xA0", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x80\xA7"};
  for (std::size_t length = 0; length <= 24; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      const std::string before(at, 'a'), after(length - at, 'z');
      for (const std::string& c : controls)
        EXPECT_TRUE(NameCharacters::HoldsControlCharacter(before + c + after)) << length << " " << at;
      for (const std::string& o : others)
        EXPECT_FALSE(NameCharacters::HoldsControlCharacter(before + o + after)) << length << " " << at;
    }
  }
  std::string printable;
  for (char c = ' '; c < 0x7F; ++c) printable += c;
  EXPECT_FALSE(NameCharacters::HoldsControlCharacter(printable));
}

}  // namespace
