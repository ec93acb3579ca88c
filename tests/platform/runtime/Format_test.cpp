// Format patterns as the program uses them, compared as exact texts. US separators unless a
// case says otherwise.
#include "platform/runtime/Format.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kv {
namespace {

struct NumCase {
  const char* name;
  double value;
  const char* pattern;
  const char* expected;
  // Lets gtest print a failing parameter by its name rather than as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const NumCase& c) { return os << c.name; }
};

class NumberPatternTest : public testing::TestWithParam<NumCase> {};

TEST_P(NumberPatternTest, FormatsExactly) {
  const NumCase& c = GetParam();
  // Separators are passed explicitly, so these cases do not depend on regional separators another
  // test may set.
  EXPECT_EQ(Format(c.value, c.pattern, NumberSeparators{}), c.expected);
}

// Worked cases: in "#,##0," each trailing comma divides by 1,000, so 1234567 becomes 1234.567 and
// rounds to 1,235. A value of -0.001 rounds to 0.00 and loses its sign. "#" prints nothing for
// zero. 2.675 must give 2.68 although the nearest double lies just below 2.675. The name printer
// turns each case into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberPatternTest,
    testing::Values(
        NumCase{"cents_zero", 0, "##,###,###,###.00", ".00"},
        NumCase{"cents_five", 0.05, "##,###,###,###.00", ".05"},
        NumCase{"cents_negative", -1234.56, "##,###,###,###.00", "-1,234.56"},
        NumCase{"cents_max", 9000000000009.99, "##,###,###,###.00", "9,000,000,000,009.99"},
        NumCase{"cents_more_digits_than_places", 123456789012345.0, "##,###.00", "123,456,789,012,345.00"},
        NumCase{"plain_width", 1234567.89, "###############.00", "1234567.89"},
        NumCase{"qty_whole_keeps_point", 1234, "#,##0.####", "1,234."},
        NumCase{"qty_rounds_half_up", 0.12345, "#,##0.####", "0.1235"},
        NumCase{"qty_trailing_zeros", 2.5, "#,##0.####", "2.5"},
        NumCase{"int_grouped", 1500, "#,##0", "1,500"},
        NumCase{"int_grouped_negative", -2000, "#,##0", "-2,000"},
        NumCase{"int_zero", 0, "#,##0", "0"},
        NumCase{"fixed2", 1234.5, "#,##0.00", "1,234.50"},
        NumCase{"fixed2_round", 2.675, "#,##0.00", "2.68"},
        NumCase{"fixed2_small_negative_no_sign", -0.001, "#,##0.00", "0.00"},
        NumCase{"two_digits", 5, "0#", "05"},
        NumCase{"two_digits_wide", 100, "0#", "100"},
        NumCase{"three_digits", 5, "000", "005"},
        NumCase{"zero_hash_hash", 7, "0##", "007"},
        NumCase{"hash_grouped_zero", 0, "#,###.00", ".00"},
        NumCase{"hash_grouped", 1234567.891, "#,###.00", "1,234,567.89"},
        NumCase{"hash_zero_is_empty", 0, "#", ""},
        NumCase{"hash_whole", 42.6, "#", "43"},
        NumCase{"four_decimals", 1.5, "#,##0.0000", "1.5000"},
        NumCase{"many_decimals", 0.125, "#,###.#########", ".125"},
        NumCase{"literals", 123456789, "000-00-0000", "123-45-6789"},
        NumCase{"percent", 0.256, "0.0%", "25.6%"},
        NumCase{"scaling_comma", 1234567, "#,##0,", "1,235"},
        NumCase{"sections_negative", -5, "0.00;(0.00)", "(5.00)"},
        NumCase{"sections_zero", 0, "0.00;(0.00);\"nil\"", "nil"},
        NumCase{"named_standard", 1234.5, "Standard", "1,234.50"},
        NumCase{"named_currency_negative", -1234.5, "Currency", "($1,234.50)"},
        NumCase{"price_nine_places", 12.3456, "#,###.#########", "12.3456"},
        NumCase{"price_whole", 12, "#.#########", "12."},
        NumCase{"four_digits", 7, "0000", "0007"},
        NumCase{"empty_pattern_general", 0.5, "", "0.5"},
        NumCase{"carry_into_new_digit", 999.996, "#,##0.00", "1,000.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberPatternTest, RegionalAndInvariantSeparators) {
  // The fields run decimal point, thousands separator, then currency symbol, as 1234.5 becoming
  // "1.234,50" shows.
  const NumberSeparators de{",", ".", "€"};
  EXPECT_EQ(Format(1234.5, "#,##0.00", de), "1.234,50");
  // A pattern read once still takes each call's separators, the currency symbol included.
  EXPECT_EQ(Format(-1234.5, "Currency", NumberSeparators{}), "($1,234.50)");
  EXPECT_EQ(Format(-1234.5, "Currency", de), "(€1.234,50)");
  // Regional separators are process-wide: the two-argument Format follows them, while
  // FormatInvariant keeps the US ones.
  SetRegionalSeparators(de);
  // With no separators given, Format uses the regional ones just set.
  EXPECT_EQ(Format(1234.5, "#,##0.00"), "1.234,50");
  EXPECT_EQ(FormatInvariant(1234.5, "#,##0.00"), "1,234.50");
  // Without a grouping comma in the pattern, no thousands separator is inserted, even in the
  // invariant form.
  EXPECT_EQ(FormatInvariant(1234.5, "0.00"), "1234.50");
  // Puts back the default separators so that later tests in the process see US formatting.
  SetRegionalSeparators({});
}

struct DateCase {
  const char* name;
  // The date and time fields come in the order MakeDate takes them: year, month, day, hour,
  // minute, second.
  int y, m, d, hh, nn, ss;
  const char* pattern;
  const char* expected;
  friend std::ostream& operator<<(std::ostream& os, const DateCase& c) { return os << c.name; }
};

class DatePatternTest : public testing::TestWithParam<DateCase> {};

TEST_P(DatePatternTest, FormatsExactly) {
  const DateCase& c = GetParam();
  EXPECT_EQ(Format(MakeDate({c.y, c.m, c.d, c.hh, c.nn, c.ss}), c.pattern), c.expected);
}

// In these patterns "nn" is minutes, and "mm" right after an hour is minutes too, as in "2:07 PM";
// elsewhere "mm" is the month. Named forms match in any letter case, with blanks around them
// ignored. Years before 1900 format like any other year.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatePatternTest,
    testing::Values(DateCase{"mmm_dd_yyyy", 2005, 1, 5, 0, 0, 0, "mmm dd yyyy", "Jan 05 2005"},
                    DateCase{"iso", 2005, 1, 5, 0, 0, 0, "yyyy-mm-dd", "2005-01-05"},
                    DateCase{"mmddyyyy", 2009, 12, 31, 0, 0, 0, "mmddyyyy", "12312009"},
                    DateCase{"slashes", 2009, 3, 7, 0, 0, 0, "mm/dd/yyyy", "03/07/2009"},
                    DateCase{"capital_mmm", 1996, 1, 31, 0, 0, 0, "Mmm dd yy", "Jan 31 96"},
                    DateCase{"dashes", 2024, 2, 29, 0, 0, 0, "mm-dd-yyyy", "02-29-2024"},
                    DateCase{"mmddyy", 2001, 9, 4, 0, 0, 0, "mmddyy", "090401"},
                    DateCase{"yyyymmdd", 2024, 1, 5, 0, 0, 0, "yyyymmdd", "20240105"},
                    DateCase{"yymmdd", 2024, 1, 5, 0, 0, 0, "yymmdd", "240105"},
                    DateCase{"mm_dd_yy", 2024, 1, 5, 0, 0, 0, "mm-dd-yy", "01-05-24"},
                    DateCase{"stamp", 2024, 1, 5, 13, 4, 9, "yyyymmddhhnnss", "20240105130409"},
                    DateCase{"short_date", 2024, 1, 5, 0, 0, 0, "Short Date", "1/5/2024"},
                    DateCase{"long_date", 2024, 1, 5, 0, 0, 0, "Long Date", "Friday, January 5, 2024"},
                    DateCase{"long_time", 2024, 1, 5, 0, 5, 0, "Long Time", "12:05:00 AM"},
                    DateCase{"minutes_after_hour", 2024, 1, 5, 14, 7, 0, "h:mm AM/PM", "2:07 PM"},
                    // The AM/PM markers and the named forms are told in any case.
                    DateCase{"lower_am_pm", 2024, 1, 5, 14, 7, 0, "h:nn am/pm", "2:07 pm"},
                    DateCase{"a_p", 2024, 1, 5, 9, 7, 0, "h:nn A/p", "9:07 A"},
                    DateCase{"ampm", 2024, 1, 5, 14, 7, 0, "hh:nn aMpM", "02:07 PM"},
                    DateCase{"named_in_capitals", 2024, 1, 5, 0, 0, 0, "SHORT DATE", "1/5/2024"},
                    DateCase{"general_in_lower_case", 2024, 1, 5, 0, 0, 0, " general date ", "1/5/2024"},
                    DateCase{"full_names", 1999, 9, 1, 0, 0, 0, "dddd mmmm d", "Wednesday September 1"},
                    DateCase{"general_with_time", 2024, 1, 5, 15, 30, 1, "", "1/5/2024 3:30:01 PM"},
                    DateCase{"quoted_literal", 2024, 1, 5, 0, 0, 0, "\"Day\" d", "Day 5"},
                    DateCase{"early_year", 1900, 1, 1, 0, 0, 0, "yyyy-mm-dd", "1900-01-01"},
                    DateCase{"before_epoch", 1801, 1, 1, 0, 0, 0, "yyyy-mm-dd", "1801-01-01"}),
    [](const auto& info) { return std::string(info.param.name); });

// FormatText reads the text as a date or a number when it can: "Jan  5 05" gives 2005-01-05, and
// "Feb 29 00" gives the leap day of 2000. Text that reads as neither, blanks included, comes back
// unchanged.
TEST(FormatTextTest, DatesNumbersAndOtherTexts) {
  EXPECT_EQ(FormatText("Jan  5 05", "yyyy-mm-dd"), "2005-01-05");
  EXPECT_EQ(FormatText("Feb 29 00", "mm/dd/yyyy"), "02/29/2000");
  EXPECT_EQ(FormatText("1234.5", "#,##0.00"), "1,234.50");
  EXPECT_EQ(FormatText("         ", "yyyy-mm-dd"), "         ");
  EXPECT_EQ(FormatText("abc", "#,##0"), "abc");
}

// Named number forms must not be taken for dates, so a date value under "Fixed" prints its serial
// number, 2.5 as "2.50", whatever the letter case of the name.
TEST(FormatTextTest, NamedNumberFormsAreNoDates) {
  // "Standard" names a number form, so it is not a date pattern even though it is a plain word.
  EXPECT_FALSE(IsDatePattern("Standard"));
  EXPECT_FALSE(IsDatePattern("#,##0.00"));
  EXPECT_TRUE(IsDatePattern("Short Date"));
  EXPECT_TRUE(IsDatePattern("Mmm dd yy"));
  EXPECT_EQ(Format(DateValue{2.5}, "Fixed"), "2.50");
  EXPECT_EQ(Format(DateValue{2.5}, "fIXED"), "2.50");
}

TEST(FormatTextTest, GeneralDate) {
  // A whole-day serial prints the date alone, and a time serial alone prints no date.
  EXPECT_EQ(GeneralDate(DateSerial(2024, 1, 5)), "1/5/2024");
  // A time prints on a 12-hour clock with seconds and no leading zero on the hour.
  EXPECT_EQ(GeneralDate(TimeSerial(9, 0, 0)), "9:00:00 AM");
}

}  // namespace
}  // namespace kv
