#include "base/CheckNumbers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CheckCase {
  const char* name;
  const char* text;
  const char* digits;  // "": no check number
  friend std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }
};

class CheckNumberDigitsTest : public testing::TestWithParam<CheckCase> {};

// Digits are a check number as they stand (leading zeros and blanks around them dropped); a text
// that only begins with a number, or one no value holds, is none and never fails to read.
TEST_P(CheckNumberDigitsTest, TakesDigitsAloneAsTheCheckNumber) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckNumbers::CheckNumberDigits(c.text), c.digits);
  EXPECT_EQ(CheckNumbers::HoldsCheckNumber(c.text), *c.digits != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckNumberDigitsTest,
    testing::Values(CheckCase{"plain", "1004", "1004"}, CheckCase{"leading_zeros", "0001004", "1004"},
                    CheckCase{"blanks_around", " 1004  ", "1004"},
                    CheckCase{"longer_than_any_value", "123456789012345678901234", "123456789012345678901234"},
                    CheckCase{"zero", "000", ""}, CheckCase{"empty", "", ""}, CheckCase{"blank", "   ", ""},
                    CheckCase{"exponent", "1e3", ""}, CheckCase{"exponent_past_any_value", "1e309", ""},
                    CheckCase{"letters_after", "12abc", ""}, CheckCase{"ticker_with_digit", "3M", ""},
                    CheckCase{"negative", "-5", ""}, CheckCase{"plus", "+5", ""}, CheckCase{"decimals", "12.5", ""},
                    CheckCase{"grouped", "1,004", ""}, CheckCase{"blank_inside", "1 004", ""},
                    CheckCase{"tab_around", "\t1004", ""}, CheckCase{"hex", "&H10", ""},
                    CheckCase{"charge_word", "Chg", ""}, CheckCase{"full_width_digits", "\xEF\xBC\x91", ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

}  // namespace
