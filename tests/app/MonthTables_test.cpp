// Fiscal month tables (MonthBas, SetNDayBas, Sub64180Bas), built as the start-up builds them:
// calendar order first, then the entity's month order.
#include <gtest/gtest.h>

#include "app/MonthBas.h"
#include "app/SetNDayBas.h"
#include "app/Sub64180Bas.h"
#include "platform/runtime/RuntimeError.h"

namespace {

using MonthBas::MonthTable;

// Each test starts from calendar-order tables, as start-up does, so the entity order it applies
// rotates from January; TearDown resets again so the module-wide tables never leak into the next
// test.
class MonthTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    MonthBas::reset();
    MonthBas::SetCalendarMonthTables();
  }
  void TearDown() override { MonthBas::reset(); }

  // FiscalMonthNames packs the twelve names into 12-character slots, 144 characters in all, and
  // slot i starts at 12*(i-1); for example, Slot(10) reads characters 108 to 119.
  static std::string Slot(int i) { return MonthBas::FiscalMonthNames().substr(12 * (i - 1), 12); }
};

TEST_F(MonthTablesTest, CalendarYear) {
  // The order text is twelve three-letter month abbreviations followed by the year; a January
  // start leaves every table in calendar order.
  MonthBas::ApplyEntityMonthOrder("JanFebMarAprMayJunJulAugSepOctNovDec2004");
  EXPECT_EQ(MonthBas::DaysInMonth(), (MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  // Cumulative days are rebuilt on demand here and run as a running sum: 334 at the end of fiscal
  // month 11, 365 after month 12.
  SetNDayBas::SetCumulativeMonthDays();
  EXPECT_EQ(MonthBas::CumulativeMonthDays()[11], 334);
  EXPECT_EQ(MonthBas::CumulativeMonthDays()[12], 365);
  for (std::int16_t m = 1; m <= 12; ++m) EXPECT_EQ(MonthBas::FiscalToCalendarMonth(m), m);
  EXPECT_EQ(Sub64180Bas::FiscalYearLabel(MonthBas::MonthOrder()), "2004");
  EXPECT_EQ(Slot(1), "January     ");
  EXPECT_EQ(Slot(5), "May         ");
  EXPECT_EQ(Slot(9), "September   ");
  EXPECT_EQ(MonthBas::FiscalMonthNames().size(), 144u);
}

TEST_F(MonthTablesTest, FiscalYearBeginningInApril) {
  // With an April start, index 1 holds April's 30 days and February's 28 falls at index 11; the
  // cumulative table sums them in that order, 30, 30+31=61, 61+30=91 and so on to 365.
  MonthBas::ApplyEntityMonthOrder("AprMayJunJulAugSepOctNovDecJanFebMar2004");
  EXPECT_EQ(MonthBas::DaysInMonth(), (MonthTable{0, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28, 31}));
  EXPECT_EQ(MonthBas::CumulativeMonthDays(),
            (MonthTable{0, 30, 61, 91, 122, 153, 183, 214, 244, 275, 306, 334, 365}));
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(1), 4);
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(9), 12);
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(10), 1);
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(12), 3);
  // A year that crosses January is labelled with two two-digit years, "04-05", while a January
  // start gives the plain four-digit year.
  EXPECT_EQ(Sub64180Bas::FiscalYearLabel(MonthBas::MonthOrder()), "04-05");
  EXPECT_EQ(Slot(1), "April       ");
  EXPECT_EQ(Slot(10), "January     ");
  EXPECT_EQ(Slot(12), "March       ");
  // A second order rotates from the first one: back to the calendar.
  MonthBas::ApplyEntityMonthOrder("JanFebMarAprMayJunJulAugSepOctNovDec2005");
  // The days table is back in calendar order, which shows that the second order was applied
  // relative to the April one rather than to the original calendar.
  EXPECT_EQ(MonthBas::DaysInMonth(), (MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(MonthBas::CumulativeMonthDays()[12], 365);
}

TEST_F(MonthTablesTest, FiscalYearsBeginningInOctoberAndFebruary) {
  MonthBas::ApplyEntityMonthOrder("OctNovDecJanFebMarAprMayJunJulAugSep1999");
  EXPECT_EQ(MonthBas::DaysInMonth()[1], 31);
  EXPECT_EQ(MonthBas::DaysInMonth()[2], 30);
  EXPECT_EQ(MonthBas::DaysInMonth()[3], 31);
  EXPECT_EQ(Slot(1), "October     ");
  EXPECT_EQ(Slot(4), "January     ");
  EXPECT_EQ(MonthBas::FiscalToCalendarMonth(4), 1);
  EXPECT_EQ(Sub64180Bas::FiscalYearLabel(MonthBas::MonthOrder()), "99-00");

  // Resetting and rebuilding the calendar tables here makes the February order rotate from January
  // rather than from the October order above.
  MonthBas::reset();
  MonthBas::SetCalendarMonthTables();
  MonthBas::ApplyEntityMonthOrder("FebMarAprMayJunJulAugSepOctNovDecJan2010");
  EXPECT_EQ(MonthBas::DaysInMonth()[1], 28);
  EXPECT_EQ(MonthBas::DaysInMonth()[12], 31);
  EXPECT_EQ(Slot(1), "February    ");
  EXPECT_EQ(Slot(12), "January     ");
}

TEST_F(MonthTablesTest, MonthNumbers) {
  // NormalizeMonth takes its argument by reference, so each out-of-range value is rewritten to 1
  // in the caller's variable as well as being returned.
  for (std::int16_t bad : {0, 13, -1}) {
    std::int16_t m = bad;
    EXPECT_EQ(MonthBas::NormalizeMonth(m), 1);
    EXPECT_EQ(m, 1);
  }
  std::int16_t m = 12;
  EXPECT_EQ(MonthBas::NormalizeMonth(m), 12);
  EXPECT_EQ(MonthBas::MonthOrDefault(13, 7), 7);
  EXPECT_EQ(MonthBas::MonthOrDefault(3, 7), 3);
  // The access key position depends on the name and on letter case, so "May" gives 3 while "may"
  // gives 1.
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("June        "), 2);
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("Sep"), 1);
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("may"), 1);
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("May"), 3);
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("Aug"), 3);
  EXPECT_EQ(MonthBas::MonthMenuAccessKeyPos("Jul"), 3);
}

TEST_F(MonthTablesTest, RotationAndBadMonthOrders) {
  MonthTable t{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Rotating by 0 leaves the table unchanged; rotating by 3 moves the last three months to the
  // front and keeps the unused index 0 at 0.
  SetNDayBas::RotateMonthTable(t, 0);
  EXPECT_EQ(t, (MonthTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  SetNDayBas::RotateMonthTable(t, 3);
  EXPECT_EQ(t, (MonthTable{0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::string names;
  // MonthOrder returns an assignable reference, so a test can plant any order text directly.
  MonthBas::MonthOrder() = "";
  Sub64180Bas::BuildFiscalMonthNames(names);  // empty counts as January: only the name rests
  EXPECT_EQ(names.substr(0, 12), "   uary     ");
  MonthBas::MonthOrder() = "Xyz";
  // A month abbreviation that matches no month makes the name builder throw kv::RuntimeError.
  EXPECT_THROW(Sub64180Bas::BuildFiscalMonthNames(names), kv::RuntimeError);
}

}  // namespace
