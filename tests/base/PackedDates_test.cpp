// Packed dates (PackedDates, PackedDates), day numbers (DayNumbers) and holding periods
// (HoldingPeriod). Dates are written as y/m/d helpers so each case reads as a calendar date.
#include <gtest/gtest.h>

#include <ostream>

#include "base/DayNumbers.h"
#include "base/HoldingPeriod.h"
#include "base/PackedDates.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"
#include "testui/TestBackend.h"

namespace {

using namespace PackedDates;
using namespace PackedDates;
using DayNumbers::DayNumberYY;

// Builds a calendar date with kv::DateSerial and packs it, so a year outside the packable range
// raises error 6 here.
std::int16_t Packed(int y, int m, int d) { return DateToPackedDate(kv::DateSerial(y, m, d)); }

// Returns the kv::RuntimeError number f throws, or 0 if f finishes. Any other exception type
// passes through to the test.
long ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(PackDate, ArithmeticOfTheYearField) {
  // The fields sit as day + month×32 + year field×512, so 1/1/80 is 1 + 32 + 0 = 33 and 31/12/99
  // is 31 + 384 + 19×512 = 10143.
  EXPECT_EQ(PackDate(1, 1, 80), 33);
  EXPECT_EQ(PackDate(31, 12, 99), 10143);
  EXPECT_EQ(PackDate(1, 1, 0), 10273);
  // As unsigned, -17887 is 47649 = 33 + 93×512: years before 1980 use year fields high enough to
  // set the sign bit of the int16.
  EXPECT_EQ(PackDate(1, 1, 79), -17887);
  // An all-zero date packs to 0, which other functions treat as "no date".
  EXPECT_EQ(PackDate(0, 0, 80), 0);
  std::int16_t d = 0, m = 0, y = 0;
  std::string text;
  UnpackDate(-17887, d, m, y, text);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(y, 79);
  // The text is a month abbreviation, the day padded to two places with a blank, and a two-digit
  // year.
  EXPECT_EQ(text, "Jan  1 79");
}

TEST(PackDate, RefusesWhatSixteenBitsCannotHold) {
  // Year 44 would read back as 80: refused instead of becoming another date.
  EXPECT_EQ(ErrorOf([] { PackDate(1, 1, 44); }), 6);
  // Day 32, month 13, year 100 and a negative day are refused with error 6 just as year 44 is.
  EXPECT_EQ(ErrorOf([] { PackDate(32, 1, 80); }), 6);
  EXPECT_EQ(ErrorOf([] { PackDate(1, 13, 80); }), 6);
  EXPECT_EQ(ErrorOf([] { PackDate(1, 1, 100); }), 6);
  EXPECT_EQ(ErrorOf([] { PackDate(-1, 1, 80); }), 6);
  try {
    PackDate(1, 1, 44);
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.description(),
              "Date outside the years a packed date holds (1940 to 2039, except 1944): day 1, month 1, year 44");
  }
}

struct RangeCase {
  const char* name;
  int y, m, d;
  std::int16_t packed;
  friend std::ostream& operator<<(std::ostream& os, const RangeCase& c) { return os << c.name; }
};

class PackedRoundTrip : public testing::TestWithParam<RangeCase> {};

// Packs the date, checks the packed number, then formats it back as yyyy-mm-dd, so each case
// proves the round trip as well as the bits.
TEST_P(PackedRoundTrip, DateToPackedAndBack) {
  const RangeCase& c = GetParam();
  const std::int16_t p = Packed(c.y, c.m, c.d);
  EXPECT_EQ(p, c.packed);
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", c.y, c.m, c.d);
  EXPECT_EQ(FormatPackedDate(p, "yyyy-mm-dd"), iso);
}

// The cases sit at the ends of each stretch of years the packing holds, 1940–1943, 1945–1979,
// 1980–1999 and 2000–2039. For 29 Feb 2000 that is 29 + 2×32 + 20×512 = 10333.
INSTANTIATE_TEST_SUITE_P(
    RangeEnds, PackedRoundTrip,
    testing::Values(RangeCase{"first_day_1940", 1940, 1, 1, 30753}, RangeCase{"last_day_1943", 1943, 12, 31, 32671},
                    RangeCase{"first_day_1945", 1945, 1, 1, -479}, RangeCase{"last_day_1979", 1979, 12, 31, -17505},
                    RangeCase{"first_day_1980", 1980, 1, 1, 33}, RangeCase{"last_day_1999", 1999, 12, 31, 10143},
                    RangeCase{"first_day_2000", 2000, 1, 1, 10273}, RangeCase{"leap_day_2000", 2000, 2, 29, 10333},
                    RangeCase{"a_2035_date_stays_2035", 2035, 6, 15, 28367},
                    RangeCase{"last_day_2039", 2039, 12, 31, 30623}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackedRange, DatesOutsideTheRangeAreRefused) {
  for (auto [y, m, d] : {std::tuple{1939, 12, 31}, {1944, 6, 1}, {2040, 1, 1}, {2080, 1, 5}, {1899, 12, 30}}) {
    EXPECT_EQ(ErrorOf([&] { Packed(y, m, d); }), 6) << y;
  }
  std::int16_t d = 0, m = 0, y = 0, p = 0;
  // Four-digit years in date text are checked against the same range rather than folded into it,
  // so 2080 and 2044 both give error 6.
  EXPECT_EQ(ErrorOf([&] { DateTextToPacked("Jan 05 2080", d, m, y, p); }), 6);
  EXPECT_EQ(ErrorOf([&] { DateTextToPacked("Jan 05 2044", d, m, y, p); }), 6);
}

TEST(DateTextToPacked, ReadsTwoAndFourDigitYears) {
  std::int16_t d = 9, m = 9, y = 9, p = 9;
  // Blank text yields the empty date: day and month 0, year 80 (the year whose field is 0) and
  // packed 0.
  DateTextToPacked("         ", d, m, y, p);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(y, 80);
  EXPECT_EQ(p, 0);
  DateTextToPacked("Feb 29 2000", d, m, y, p);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(m, 2);
  // A four-digit year comes back as its two-digit form.
  EXPECT_EQ(y, 0);
  EXPECT_EQ(p, PackDate(29, 2, 0));
  DateTextToPacked("Dec  5 05", d, m, y, p);
  EXPECT_EQ(p, Packed(2005, 12, 5));
  // Month abbreviations match whatever their letter case.
  DateTextToPacked("FEB 29 2000", d, m, y, p);
  EXPECT_EQ(m, 2);
  // A text without a month abbreviation is refused rather than taken as January.
  EXPECT_EQ(ErrorOf([&] { DateTextToPacked("01/05/2024", d, m, y, p); }), 13);
  // DateToPackedDate accepts the numeric form that DateTextToPacked refuses with error 13.
  EXPECT_EQ(DateToPackedDate("12/31/1999"), 10143);
  EXPECT_EQ(DateToPackedDate("Dec 31 1999"), 10143);
}

TEST(ExpandYear, Window) {
  // Two-digit years 40–99 fall in the 1900s and 0–39 in the 2000s; four-digit years pass
  // unchanged.
  EXPECT_EQ(ExpandYear(39), 2039);
  EXPECT_EQ(ExpandYear(40), 1940);
  EXPECT_EQ(ExpandYear(99), 1999);
  EXPECT_EQ(ExpandYear(2004), 2004);
}

TEST(UnpackDate, EmptyAndPartialDates) {
  std::int16_t d = 7, m = 7, y = 7;
  std::string text = "x";
  UnpackDate(0, d, m, y, text);
  // A packed 0 gives nine blanks and leaves the day, month and year outputs untouched.
  EXPECT_EQ(text, "         ");
  EXPECT_EQ(d, 7);
  EXPECT_EQ(m, 7);
  EXPECT_EQ(y, 7);
  UnpackDate(static_cast<std::int16_t>(5 * 512 + 3 * 32), d, m, y, text);  // day 0
  EXPECT_EQ(text, "         ");
  // With day 0 the text is blank, yet the year output has been set to the raw field, here 5
  // instead of the earlier 7.
  EXPECT_EQ(y, 5);  // the raw year field
  EXPECT_EQ(PackedDateText(Packed(2005, 1, 5)), "Jan  5 05");
  EXPECT_EQ(PackedDateText(Packed(1996, 10, 31)), "Oct 31 96");
}

TEST(FormatPackedDate, PatternsAndEmptyDate) {
  const std::int16_t p = Packed(2009, 12, 31);
  EXPECT_EQ(FormatPackedDate(p, "mm/dd/yyyy"), "12/31/2009");
  // The named format "Short Date" gives the same text as mm/dd/yyyy in this test setup.
  EXPECT_EQ(FormatPackedDate(p, "Short Date"), "12/31/2009");
  EXPECT_EQ(FormatPackedDate(0, "yyyy-mm-dd"), "         ");
}

TEST(FormatPackedDate, FailuresGoThroughTheErrorBox) {
  kv::test::TestBackend ui;
  // 31 February: the bits hold it, the calendar does not.
  const std::int16_t feb31 = PackDate(31, 2, 5);
  const std::string feb31Box = "Error Converting Date:\r\n" + kv::StrForm(feb31) +
                               "\r\nusing format yyyy-mm-dd\r\nError: 13\r\nType mismatch";
  // Retry repeats the same box; only the Ignore that follows lets the call return.
  ui.expectMsgBox(feb31Box, kv::mb::Retry, 514).expectMsgBox(feb31Box, kv::mb::Ignore, 514);
  EXPECT_EQ(FormatPackedDate(feb31, "yyyy-mm-dd"), "");
  // A month field of 13: unpacking fails; Ignore goes on to the formatting of an empty text.
  const std::int16_t month13 = static_cast<std::int16_t>(1 + 13 * 32 + 25 * 512);
  ui.expectMsgBox("Error Converting Date:\r\n 13217\r\nusing format yyyy-mm-dd\r\nError: 5\r\n"
                  "Invalid procedure call or argument",
                  kv::mb::Ignore);
  EXPECT_EQ(FormatPackedDate(month13, "yyyy-mm-dd"), "");
  ui.expectMsgBox("Error Converting Date:\r\n 13217\r\nusing format yyyy-mm-dd\r\nError: 5\r\n"
                  "Invalid procedure call or argument",
                  kv::mb::Abort);
  // Abort, like Ignore, makes the call return an empty text.
  EXPECT_EQ(FormatPackedDate(month13, "yyyy-mm-dd"), "");
  // Fails if any scripted box was never shown.
  EXPECT_TRUE(ui.allAnswered());
}

TEST(DayNumber, CountsFrom1January1980) {
  EXPECT_EQ(DayNumberYY(1, 1, 80), 1);
  // 1980 is a leap year, so 1 March is 31 + 29 + 1 = 61.
  EXPECT_EQ(DayNumberYY(1, 3, 80), 61);
  // Twenty years 1980–1999 are 20×365 + 5 leap days = 7305; January and February 2000 add 60, and
  // the first of March makes 7366.
  EXPECT_EQ(DayNumberYY(1, 3, 0), 7366);
  EXPECT_EQ(DayNumberYY(31, 12, 76), -1095);
  EXPECT_EQ(DayNumberYY(1, 1, 77), -1094);
  // Day 0 is 31 Dec 1979, and earlier dates count down into negatives.
  EXPECT_EQ(DayNumberYY(31, 12, 79), 0);
  // The comparison dates of the holding-period rules.
  EXPECT_EQ(DayNumberYY(7, 5, 97), 6337);
  EXPECT_EQ(DayNumberYY(22, 6, 84), 1635);
  EXPECT_EQ(DayNumberYY(1, 1, 88), 2923);
  EXPECT_EQ(DayNumberYY(1, 1, 98), 6576);
  // Consecutive across the whole window, and a day past the month's end counts on.
  std::int32_t previous = DayNumberYY(1, 1, 40) - 1;
  for (int y = 1940; y <= 2039; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= kv::DaysInMonthOf(y, m); ++d) {
        const std::int32_t n = DayNumberYY(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m),
                                           static_cast<std::int16_t>(y % 100));
        ASSERT_EQ(n, previous + 1) << y << "-" << m << "-" << d;
        previous = n;
      }
    }
  }
  // 2001 is not a leap year, so "31 February" runs three days into March.
  EXPECT_EQ(DayNumberYY(31, 2, 1), DayNumberYY(3, 3, 1));
  std::int16_t r = -80;  // two-digit year 0 relative to 1980
  DayNumbers::DayNumber(1, 1, r);
  // The year is passed by reference and rewritten as an offset from 1980: two-digit year 0 becomes
  // 20, meaning 2000.
  EXPECT_EQ(r, 20);
}

struct TermCase {
  const char* name;
  int acqY, acqM, acqD;  // acqY 0: no acquisition date
  int saleY, saleM, saleD;
  std::int16_t taxCode;
  std::int16_t expected;
  friend std::ostream& operator<<(std::ostream& os, const TermCase& c) { return os << c.name; }
};

class CapitalGainTermTest : public testing::TestWithParam<TermCase> {};

TEST_P(CapitalGainTermTest, Classifies) {
  const TermCase& c = GetParam();
  const std::int16_t acq = c.acqY ? Packed(c.acqY, c.acqM, c.acqD) : 0;
  const std::int16_t sale = c.saleY ? Packed(c.saleY, c.saleM, c.saleD) : 0;
  // The outputs start at -1 so the checks show the call wrote them.
  std::int16_t cls = -1;
  std::int32_t acqNo = -1, saleNo = -1;
  std::string acqText, saleText;
  HoldingPeriod::CapitalGainTerm(acq, sale, cls, acqNo, saleNo, acqText, saleText, c.taxCode);
  EXPECT_EQ(cls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapitalGainTermTest,
    testing::Values(TermCase{"six_month_rule_212_days", 1985, 8, 1, 1986, 3, 1, 0, 2},
                    TermCase{"year_rule_213_days", 1983, 8, 1, 1984, 3, 1, 0, 1},
                    TermCase{"mid_term_1997", 1996, 6, 1, 1997, 10, 1, 0, 3},
                    TermCase{"long_term_1997", 1996, 3, 1, 1997, 10, 1, 0, 2},
                    TermCase{"short_term_1997", 1996, 12, 1, 1997, 10, 1, 0, 1},
                    TermCase{"one_year_and_a_day", 1998, 1, 1, 1999, 1, 2, 0, 2},
                    TermCase{"exactly_one_year", 1998, 1, 1, 1999, 1, 1, 0, 1},
                    TermCase{"tax_code_128", 2020, 1, 1, 2020, 1, 2, 128, 2},
                    TermCase{"no_sale_date", 2020, 1, 1, 0, 0, 0, 0, 0},
                    TermCase{"no_acquisition_1997", 0, 0, 0, 1997, 10, 1, 0, 2},
                    TermCase{"no_acquisition_2005", 0, 0, 0, 2005, 1, 1, 0, 2},
                    TermCase{"no_acquisition_1990", 0, 0, 0, 1990, 1, 1, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapitalGainTermTest, NoAcquisitionDateIgnoresThePreviousCall) {
  std::int16_t cls = 0;
  std::int32_t acqNo = 0, saleNo = 0;
  std::string acqText, saleText;
  // A recent acquisition first, then a holding without one, sold one month later.
  HoldingPeriod::CapitalGainTerm(Packed(2005, 1, 1), Packed(2005, 2, 1), cls, acqNo, saleNo, acqText, saleText, 0);
  EXPECT_EQ(cls, 1);
  HoldingPeriod::CapitalGainTerm(0, Packed(2005, 2, 1), cls, acqNo, saleNo, acqText, saleText, 0);
  EXPECT_EQ(cls, 2);
  EXPECT_EQ(acqNo, 0);
  // An absent date gives seven blanks here, against nine from UnpackDate, and day number 0.
  EXPECT_EQ(acqText, "       ");
  EXPECT_EQ(saleText, "Feb  1 05");
  EXPECT_EQ(saleNo, DayNumberYY(1, 2, 5));
  HoldingPeriod::CapitalGainTerm(Packed(2005, 1, 1), 0, cls, acqNo, saleNo, acqText, saleText, 0);
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(saleNo, 0);
  EXPECT_EQ(saleText, "       ");
  EXPECT_EQ(acqText, "Jan  1 05");
}

}  // namespace
