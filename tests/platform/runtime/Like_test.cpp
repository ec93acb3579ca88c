/*
 * Checks Like against a table of text and pattern rows and the error it raises for malformed
 * patterns. Each LikeCase row feeds one run of a parameterized test, which compares Like's result
 * with the row's expected match. The rows cover case sensitivity, the ?, *, # and bracket forms,
 * and a two-byte UTF-8 character taken by a single ?. A separate plain test requires each
 * malformed pattern to throw RuntimeError 93.
 */
#include "platform/runtime/Like.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

struct LikeCase {
  const char* name;
  const char* text;
  const char* pattern;
  bool matches;
  // Printing only the name makes gtest report a failing row by its name rather than as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const LikeCase& c) { return os << c.name; }
};

class LikeTest : public testing::TestWithParam<LikeCase> {};

TEST_P(LikeTest, Matches) { EXPECT_EQ(Like(GetParam().text, GetParam().pattern), GetParam().matches); }

// The lambda makes each row's name its test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikeTest,
    testing::Values(LikeCase{"exact", "abc", "abc", true}, LikeCase{"case_counts", "ABC", "abc", false},
                    LikeCase{"question", "abc", "a?c", true}, LikeCase{"question_needs_char", "ac", "a?c", false},
                    LikeCase{"star_empty", "ac", "a*c", true}, LikeCase{"star_run", "axxxc", "a*c", true},
                    LikeCase{"star_backtracks", "abcbc", "*bc", true}, LikeCase{"star_only", "", "*", true},
                    LikeCase{"digit", "a1", "a#", true}, LikeCase{"digit_rejects_letter", "ab", "a#", false},
                    LikeCase{"list", "b", "[abc]", true}, LikeCase{"range", "m", "[a-z]", true},
                    LikeCase{"not_list", "d", "[!abc]", true}, LikeCase{"not_list_rejects", "a", "[!abc]", false},
                    LikeCase{"bracketed_star_literal", "*", "[*]", true},
                    LikeCase{"bracketed_star_not_wild", "x", "[*]", false},
                    LikeCase{"empty_brackets", "ab", "a[]b", true},
                    LikeCase{"trailing_dash_literal", "-", "[a-]", true},
                    LikeCase{"accented_one_char", "caf\xC3\xA9", "caf?", true},
                    LikeCase{"prefix", "amazon mktp", "amazon*", true},
                    LikeCase{"text_longer", "abcd", "abc", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LikeTest, InvalidPatternsRaise93) {
  for (const char* pattern : {"[abc", "a[", "[z-a]"}) {
    try {
      Like("abc", pattern);
      // Reached only if Like returned; ADD_FAILURE records the failure without leaving the loop,
      // so the remaining patterns are still checked.
      ADD_FAILURE() << pattern;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 93) << pattern;
      EXPECT_EQ(e.description(), "Invalid pattern string");
    }
  }
}

}  // namespace
}  // namespace kv
