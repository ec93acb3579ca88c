/*
 * Tests NumberText::ParseNumberText against a table of typed amounts, each row giving the text,
 * the value it must yield and, where parsing must complain, the exact message box text. Regional
 * separators are set before each parse, and the TestBackend scripts the expected box and answers
 * it with OK.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/runtime/Values.h"
#include "testui/TestBackend.h"

namespace {

struct NumberCase {
  const char* name;
  const char* text;
  double value;
  const char* message;  // nullptr: no message box
  friend std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.name; }
};

class ParseNumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTextTest, ReadsTypedNumbers) {
  const NumberCase& c = GetParam();
  kv::test::TestBackend ui;
  // The order is decimal point, thousands separator, currency sign, as the "$1,234.50" row reading
  // 1234.5 shows.
  kv::SetRegionalSeparators({".", ",", "$"});
  if (c.message) ui.expectMsgBox(c.message, kv::mb::OK, kv::mb::OKOnly, std::string("Korvane"));
  // Both quiet and complained-about failures give 0. The "50%%" row shows one percent sign is
  // dropped and the second makes the text invalid.
  EXPECT_EQ(NumberText::ParseNumberText(c.text), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberTextTest,
    testing::Values(NumberCase{"dollars_with_thousands", "$1,234.50", 1234.5, nullptr},
                    NumberCase{"parentheses_negative", "(12.50)", -12.5, nullptr},
                    NumberCase{"percent", "15%", 15, nullptr},
                    NumberCase{"empty", "", 0, nullptr},
                    NumberCase{"letters", "abc", 0, nullptr},
                    NumberCase{"zero", "0.00", 0, nullptr},
                    NumberCase{"leading_comma", ",5", 0, nullptr},
                    NumberCase{"second_percent_stays", "50%%", 0, "Invalid number\r\n50%"},
                    NumberCase{"trailing_letters", "12abc", 0, "Invalid number\r\n12abc"},
                    NumberCase{"dollar_in_parentheses", "($5.25)", -5.25, nullptr},
                    NumberCase{"plain_negative", "-3", -3, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
