// Fiscal month tables (FiscalMonths, FiscalMonths, FiscalMonths), built as the start-up builds them:
// calendar order first, then the entity's month order.
#include <gtest/gtest.h>

#include "base/FiscalMonths.h"
#include "platform/runtime/RuntimeError.h"

namespace {

using FiscalMonths::MonthTable;

class MonthTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    FiscalMonths::reset();
    FiscalMonths::SetCalendarMonthTables();
  }
  void TearDown() override { FiscalMonths::reset(); }

  static std::string Slot(int i) { return FiscalMonths::FiscalMonthNames().substr(12 * (i - 1), 12); }
};

TEST_F(MonthTablesTest, CalendarYear) {
  FiscalMonths::ApplyEntityMonthOrder("JanFebMarAprMayJunJulAugSepOctNovDec2004");
  EXPECT_EQ(FiscalMonths::DaysInMonth(), (MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  FiscalMonths::SetCumulativeMonthDays();
  EXPECT_EQ(FiscalMonths::CumulativeMonthDays()[11], 334);
  EXPECT_EQ(FiscalMonths::CumulativeMonthDays()[12], 365);
  for (std::int16_t m = 1; m <= 12; ++m) EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(m), m);
  EXPECT_EQ(FiscalMonths::FiscalYearLabel(FiscalMonths::MonthOrder()), "2004");
  EXPECT_EQ(Slot(1), "January     ");
  EXPECT_EQ(Slot(5), "May         ");
  EXPECT_EQ(Slot(9), "September   ");
  EXPECT_EQ(FiscalMonths::FiscalMonthNames().size(), 144u);
}

TEST_F(MonthTablesTest, FiscalYearBeginningInApril) {
  FiscalMonths::ApplyEntityMonthOrder("AprMayJunJulAugSepOctNovDecJanFebMar2004");
  EXPECT_EQ(FiscalMonths::DaysInMonth(), (MonthTable{0, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28, 31}));
  EXPECT_EQ(FiscalMonths::CumulativeMonthDays(),
            (MonthTable{0, 30, 61, 91, 122, 153, 183, 214, 244, 275, 306, 334, 365}));
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(1), 4);
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(9), 12);
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(10), 1);
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(12), 3);
  EXPECT_EQ(FiscalMonths::FiscalYearLabel(FiscalMonths::MonthOrder()), "04-05");
  EXPECT_EQ(Slot(1), "April       ");
  EXPECT_EQ(Slot(10), "January     ");
  EXPECT_EQ(Slot(12), "March       ");
  // A second order rotates from the first one: back to the calendar.
  FiscalMonths::ApplyEntityMonthOrder("JanFebMarAprMayJunJulAugSepOctNovDec2005");
  EXPECT_EQ(FiscalMonths::DaysInMonth(), (MonthTable{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));
  EXPECT_EQ(FiscalMonths::CumulativeMonthDays()[12], 365);
}

TEST_F(MonthTablesTest, FiscalYearsBeginningInOctoberAndFebruary) {
  FiscalMonths::ApplyEntityMonthOrder("OctNovDecJanFebMarAprMayJunJulAugSep1999");
  EXPECT_EQ(FiscalMonths::DaysInMonth()[1], 31);
  EXPECT_EQ(FiscalMonths::DaysInMonth()[2], 30);
  EXPECT_EQ(FiscalMonths::DaysInMonth()[3], 31);
  EXPECT_EQ(Slot(1), "October     ");
  EXPECT_EQ(Slot(4), "January     ");
  EXPECT_EQ(FiscalMonths::FiscalToCalendarMonth(4), 1);
  EXPECT_EQ(FiscalMonths::FiscalYearLabel(FiscalMonths::MonthOrder()), "99-00");

  FiscalMonths::reset();
  FiscalMonths::SetCalendarMonthTables();
  FiscalMonths::ApplyEntityMonthOrder("FebMarAprMayJunJulAugSepOctNovDecJan2010");
  EXPECT_EQ(FiscalMonths::DaysInMonth()[1], 28);
  EXPECT_EQ(FiscalMonths::DaysInMonth()[12], 31);
  EXPECT_EQ(Slot(1), "February    ");
  EXPECT_EQ(Slot(12), "January     ");
}

TEST_F(MonthTablesTest, MonthNumbers) {
  for (std::int16_t bad : {0, 13, -1}) {
    std::int16_t m = bad;
    EXPECT_EQ(FiscalMonths::NormalizeMonth(m), 1);
    EXPECT_EQ(m, 1);
  }
  std::int16_t m = 12;
  EXPECT_EQ(FiscalMonths::NormalizeMonth(m), 12);
  EXPECT_EQ(FiscalMonths::MonthOrDefault(13, 7), 7);
  EXPECT_EQ(FiscalMonths::MonthOrDefault(3, 7), 3);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("June        "), 2);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("Sep"), 1);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("may"), 1);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("May"), 3);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("Aug"), 3);
  EXPECT_EQ(FiscalMonths::MonthMenuAccessKeyPos("Jul"), 3);
}

TEST_F(MonthTablesTest, RotationAndBadMonthOrders) {
  MonthTable t{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  FiscalMonths::RotateMonthTable(t, 0);
  EXPECT_EQ(t, (MonthTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  FiscalMonths::RotateMonthTable(t, 3);
  EXPECT_EQ(t, (MonthTable{0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::string names;
  FiscalMonths::MonthOrder() = "";
  FiscalMonths::BuildFiscalMonthNames(names);  // empty counts as January: only the name rests
  EXPECT_EQ(names.substr(0, 12), "   uary     ");
  FiscalMonths::MonthOrder() = "Xyz";
  EXPECT_THROW(FiscalMonths::BuildFiscalMonthNames(names), kv::RuntimeError);
}

}  // namespace
