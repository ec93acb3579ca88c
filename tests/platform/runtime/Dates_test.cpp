// Date serials, date text reading with the two-digit-year window, and the replaceable clocks.
#include "platform/runtime/Dates.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

// Serial 0 is 30 December 1899, so 1 January 1900 is two days on; dates before day zero get
// negative serials.
TEST(SerialTest, CountsDaysFrom30December1899) {
  EXPECT_EQ(DateSerial(1899, 12, 30).serial, 0);
  EXPECT_EQ(DateSerial(1900, 1, 1).serial, 2);
  EXPECT_EQ(DateSerial(1980, 1, 1).serial, 29221);
  EXPECT_EQ(DateSerial(2000, 2, 29).serial, 36585);
  EXPECT_EQ(DateSerial(1801, 1, 1).serial, -36157);
  // Months and days carry.
  EXPECT_EQ(DateSerial(2023, 13, 1), DateSerial(2024, 1, 1));
  EXPECT_EQ(DateSerial(2024, 3, 0), DateSerial(2024, 2, 29));
  EXPECT_EQ(DateSerial(2024, 0, 1), DateSerial(2023, 12, 1));
  // Year 10000 is beyond the range DateSerial accepts and raises a RuntimeError.
  EXPECT_THROW(DateSerial(10000, 1, 1), RuntimeError);
}

TEST(SerialTest, SplitsDateAndTimeOnBothSidesOfDayZero) {
  DateParts p = SplitDate(MakeDate({2024, 1, 5, 13, 4, 9}));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 1);
  EXPECT_EQ(p.day, 5);
  EXPECT_EQ(p.hour, 13);
  EXPECT_EQ(p.minute, 4);
  EXPECT_EQ(p.second, 9);
  // Friday as 6 puts Sunday at 1.
  EXPECT_EQ(p.weekday, 6);  // Friday
  // For a negative serial the whole part picks the day and the fraction still counts forward from
  // its midnight: -1.25 is 29 December plus a quarter day, 06:00, not 18:00 on the 28th.
  p = SplitDate(DateValue{-1.25});  // 29 December 1899, 06:00
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
  EXPECT_EQ(MakeDate({1899, 12, 29, 6, 0, 0}).serial, -1.25);
  // 23:59:59.9 rounds to the next midnight.
  p = SplitDate(DateValue{DateSerial(2024, 12, 31).serial + (86399.9 / 86400.0)});
  EXPECT_EQ(p.year, 2025);
  EXPECT_EQ(p.hour, 0);
}

// y to nn are the expected parts; they are zero and never read when isDate is false.
struct ParseCase {
  const char* name;
  const char* text;
  bool isDate;
  int y, m, d, hh, nn;
  friend std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }
};

class DateTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DateTextTest, ReadsOrRejects) {
  const ParseCase& c = GetParam();
  // IsDate and CDate must agree: a text IsDate rejects makes CDate raise, and ASSERT stops a
  // disagreeing case before its parts are read.
  ASSERT_EQ(IsDate(c.text), c.isDate);
  if (!c.isDate) {
    EXPECT_THROW(CDate(c.text), RuntimeError);
    return;
  }
  const DateParts p = SplitDate(CDate(c.text));
  EXPECT_EQ(p.year, c.y);
  EXPECT_EQ(p.month, c.m);
  EXPECT_EQ(p.day, c.d);
  EXPECT_EQ(p.hour, c.hh);
  EXPECT_EQ(p.minute, c.nn);
}

// The window maps two-digit years 00 to 29 into 2000s and 30 to 99 into 1900s; a time alone falls
// on day zero, 12:00 AM is midnight, and impossible days, months and hours are rejected rather
// than carried as DateSerial does.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTextTest,
    testing::Values(ParseCase{"mdy_slash", "12/31/2009", true, 2009, 12, 31, 0, 0},
                    ParseCase{"mdy_short_year", "1/5/05", true, 2005, 1, 5, 0, 0},
                    ParseCase{"window_29", "1/1/29", true, 2029, 1, 1, 0, 0},
                    ParseCase{"window_30", "1/1/30", true, 1930, 1, 1, 0, 0},
                    ParseCase{"mdy_dash", "02-29-2024", true, 2024, 2, 29, 0, 0},
                    ParseCase{"iso", "2024-01-05", true, 2024, 1, 5, 0, 0},
                    ParseCase{"iso_time", "2024-01-05 13:04:09", true, 2024, 1, 5, 13, 4},
                    ParseCase{"mon_d_yy", "Jan 31 96", true, 1996, 1, 31, 0, 0},
                    ParseCase{"mon_padded", "Jan  5 05", true, 2005, 1, 5, 0, 0},
                    ParseCase{"mon_caps", "FEB 29 2000", true, 2000, 2, 29, 0, 0},
                    ParseCase{"mon_comma", "March 3, 2010", true, 2010, 3, 3, 0, 0},
                    ParseCase{"d_mon_y", "5-Jan-05", true, 2005, 1, 5, 0, 0},
                    ParseCase{"long_date", "Friday, January 5, 2024", true, 2024, 1, 5, 0, 0},
                    ParseCase{"with_pm", "1/5/2024 3:30 PM", true, 2024, 1, 5, 15, 30},
                    ParseCase{"noon_am_pm", "1/5/2024 12:00 AM", true, 2024, 1, 5, 0, 0},
                    ParseCase{"time_only", "10:15", true, 1899, 12, 30, 10, 15},
                    ParseCase{"bad_day", "2/30/2024", false, 0, 0, 0, 0, 0},
                    ParseCase{"not_leap", "Feb 29 2001", false, 0, 0, 0, 0, 0},
                    ParseCase{"bad_month", "13/1/2024", false, 0, 0, 0, 0, 0},
                    ParseCase{"ofx_digits", "20240105", false, 0, 0, 0, 0, 0},
                    ParseCase{"two_parts", "1/5", false, 0, 0, 0, 0, 0},
                    ParseCase{"blank", "         ", false, 0, 0, 0, 0, 0},
                    ParseCase{"words", "hello world 5", false, 0, 0, 0, 0, 0},
                    ParseCase{"bad_time", "1/5/2024 25:00", false, 0, 0, 0, 0, 0},
                    // Numbers too long for any part of a date are no date; reading them never throws.
                    ParseCase{"long_year", "99999999999/1/1", false, 0, 0, 0, 0, 0},
                    ParseCase{"long_day", "1/99999999999999999999/2024", false, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamesTest, EnglishWhateverTheLocale) {
  EXPECT_STREQ(MonthAbbreviation(9), "Sep");
  EXPECT_STREQ(MonthName(12), "December");
  // Month names match whole abbreviations or whole names in any case; anything else gives 0.
  EXPECT_EQ(MonthFromName("sep"), 9);
  EXPECT_EQ(MonthFromName("SEPTEMBER"), 9);
  EXPECT_EQ(MonthFromName("Sepx"), 0);
}

// A ClockSource whose wall time and monotonic seconds are fields the test sets directly.
class FixedClock final : public ClockSource {
 public:
  std::chrono::system_clock::time_point wall;
  double mono = 100;
  std::chrono::system_clock::time_point now() const override { return wall; }
  double monotonicSeconds() const override { return mono; }
};

TEST(ClockTest, NowTimerAndMonotonicFollowTheClockInForce) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 5;
  tm.tm_hour = 10;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  FixedClock fixed;
  // mktime reads the fields as local time, with tm_isdst -1 leaving daylight saving to it, so
  // Now() reports local 10:30:00.6.
  fixed.wall = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(600);
  // The clock in force is a pointer to fixed, so it must outlive its use until setClock(nullptr)
  // below.
  setClock(&fixed);
  EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), "2024-01-05 10:30:01");  // 10:30:00.6 rounds up
  EXPECT_EQ(Today(), DateSerial(2024, 1, 5));
  // Timer counts seconds since local midnight: 10*3600 + 30*60 = 37800, plus the 0.6.
  EXPECT_NEAR(Timer(), 37800.6, 1e-3);
  EXPECT_EQ(MonotonicSeconds(), 100);
  // A change to the field shows at once, with no second setClock call.
  fixed.mono = 101.5;
  EXPECT_EQ(MonotonicSeconds(), 101.5);
  // nullptr puts the system clock back, so only a plausible lower bound can be checked.
  setClock(nullptr);
  EXPECT_GT(Now().serial, DateSerial(2020, 1, 1).serial);
}

}  // namespace
}  // namespace kv
