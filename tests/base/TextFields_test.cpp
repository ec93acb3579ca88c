/*
 * Tests TextFields: whitespace splitting with quoted stretches, delimiter splitting with quoted
 * fields, first-field and count helpers that must agree with the full split, and the Like pattern
 * matchers. A fixture resets the module before and after each test, because the invalid-pattern
 * warning keeps state.
 */
#include "base/TextFields.h"

#include <gtest/gtest.h>

#include "platform/runtime/RuntimeError.h"
#include "testui/TestBackend.h"

namespace {

using TextFields::LikeAnyPattern;
using TextFields::LikeMatch;

class TextFieldsTest : public testing::Test {
 protected:
  // The reset also brings back the invalid-pattern box, which a No answer in one test would
  // otherwise silence for the next.
  void SetUp() override { TextFields::reset(); }
  void TearDown() override { TextFields::reset(); }
  kv::test::TestBackend ui;
};

TEST_F(TextFieldsTest, ParseFieldsKeepsQuotedStretches) {
  std::vector<std::string> f;
  std::int16_t n = 0;
  // Fields land from index 1 and n counts them. Blanks separate fields and are trimmed away, and
  // the quotes around a stretch are removed.
  TextFields::ParseFields("  12  3 \"John Smith\" ", n, f);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(f[1], "12");
  EXPECT_EQ(f[2], "3");
  EXPECT_EQ(f[3], "John Smith");
  // A quote groups words only where a field begins.
  TextFields::ParseFields("a\"b c\" d", n, f);  // opening quote inside a word stays
  ASSERT_EQ(n, 2);
  EXPECT_EQ(f[1], "a\"b c");
  EXPECT_EQ(f[2], "d");
  EXPECT_EQ(f[3], "John Smith");  // beyond the last field the old contents stay
  TextFields::ParseFields("x \"open", n, f);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(f[2], "\"open");
  TextFields::ParseFields("   ", n, f);
  EXPECT_EQ(n, 0);
  // The vector keeps its size, and every slot is set to "".
  EXPECT_EQ(f, (std::vector<std::string>{"", "", "", ""}));  // the array is cleared, not shrunk
}

TEST_F(TextFieldsTest, ParseFieldsOverflowsPastTheSixteenBitCount) {
  std::string text;
  // 32767 fields is the most the int16 count holds.
  for (int i = 0; i < 32767; ++i) text += "a ";
  std::vector<std::string> f;
  std::int16_t n = 0;
  TextFields::ParseFields(text, n, f);
  EXPECT_EQ(n, 32767);
  EXPECT_EQ(f[32767], "a");
  try {
    // One more field raises Overflow instead of wrapping the count.
    TextFields::ParseFields(text + "b", n, f);
    ADD_FAILURE() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::Overflow);
  }
}

TEST_F(TextFieldsTest, ParseFieldsDelimitedKeepsQuotedCommas) {
  std::vector<std::string> f;
  std::int32_t n = 0;
  TextFields::ParseFieldsDelimited("01/05/2024,\"Smith, John\",-12.50", n, f, ",");
  ASSERT_EQ(n, 3);
  EXPECT_EQ(f[1], "01/05/2024");
  EXPECT_EQ(f[2], "Smith, John");
  EXPECT_EQ(f[3], "-12.50");
  // A delimiter of several characters is matched whole.
  TextFields::ParseFieldsDelimited("a;;b", n, f, ";;");
  ASSERT_EQ(n, 2);
  EXPECT_EQ(f[2], "b");
  TextFields::ParseFieldsDelimited("a, ,c", n, f, ",");
  ASSERT_EQ(n, 3);
  // A field of only blanks is trimmed to "".
  EXPECT_EQ(f[2], "");
  // Several quoted fields; a quote without a partner is an ordinary character.
  TextFields::ParseFieldsDelimited("a,\"b,c\",d,\"e\",f,\"g,h", n, f, ",");
  EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.begin() + 1 + n),
            (std::vector<std::string>{"a", "b,c", "d", "e", "f", "\"g", "h"}));
}

// Field 1 alone, and the count alone, are what the whole split gives, quotes and blanks and all.
TEST_F(TextFieldsTest, FirstFieldAndCountAreTheSplitsOwn) {
  for (const char* text : {"ACC1,ACME,,", "  ACC1 ,x", "\"ACC, 1\",x", "AC\"C1,x", "\"ACC1", "\"12345\",\"DEBIT\"", "ACC1",
                           "   ", "", ",a", "\"\",b", "a\"b\"c,d"}) {
    SCOPED_TRACE(text);
    std::int32_t n = 0;
    std::vector<std::string> f;
    TextFields::ParseFieldsDelimited(text, n, f, ",");
    EXPECT_EQ(TextFields::FirstFieldDelimited(text, ","), n >= 1 ? f[1] : std::string());
    EXPECT_EQ(TextFields::CountFieldsDelimited(text, ","), n);
  }
}

TEST_F(TextFieldsTest, LikeIgnoresCaseAndTrimsTheText) {
  // Matching ignores case and trims the text; # stands for one digit, so "12a4" fails.
  EXPECT_TRUE(LikeMatch("  AMAZON Mktp  ", "amazon*"));
  EXPECT_TRUE(LikeMatch("Check 1234", "CHECK ####"));
  EXPECT_FALSE(LikeMatch("Check 12a4", "check ####"));
  // A list splits at commas or blanks and matches if any pattern does, but a bracketed pattern is
  // kept whole and quotes are stripped only from list items.
  EXPECT_TRUE(LikeAnyPattern("Walmart #12", "target*, walmart*"));
  EXPECT_TRUE(LikeAnyPattern("Target", "target*,walmart*"));
  EXPECT_FALSE(LikeAnyPattern("Costco", "target* walmart*"));
  EXPECT_TRUE(LikeAnyPattern("b 1", "[ab] #"));  // bracketed: tried whole, not split at the blank
  EXPECT_TRUE(LikeAnyPattern("shell oil", "'bp*', 'shell*'"));
  EXPECT_FALSE(LikeAnyPattern("shell oil", "'shell*'"));  // no list: tried whole, quotes and all
}

TEST_F(TextFieldsTest, InvalidPatternWarnsUntilDeclined) {
  const std::string first = "Error:Invalid pattern string 93 with Like function for strings(abc [ab)";
  // Each bad pattern shows the box and returns false. Yes keeps the boxes coming, and No silences
  // them until the next reset.
  ui.expectMsgBox(first + "\r\n\r\nContinue to receive messages?", kv::mb::Yes)
      .expectMsgBox(first + "\r\n\r\nContinue to receive messages?", kv::mb::No);
  EXPECT_FALSE(LikeMatch("abc", "[ab"));
  EXPECT_FALSE(LikeMatch("abc", "[ab"));
  EXPECT_FALSE(LikeMatch("abc", "[ab"));  // silent now
  EXPECT_TRUE(ui.allAnswered());
}

}  // namespace
