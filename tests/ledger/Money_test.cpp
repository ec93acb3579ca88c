// Money display, rounding and limits. Separators are the US ones unless a test sets others.
#include "ledger/Money.h"

#include <gtest/gtest.h>

#include "base/Session.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Values.h"
#include "testui/TestBackend.h"

namespace {

using namespace Money;

// Separators and the entity table are reset before and after each test, so euro separators or a
// sound setting set by one test cannot reach the next.
class MoneyTest : public testing::Test {
 protected:
  void SetUp() override {
    kv::SetRegionalSeparators({});
    EntityTable::reset();
  }
  void TearDown() override {
    kv::SetRegionalSeparators({});
    EntityTable::reset();
  }
};

TEST_F(MoneyTest, FormatCents) {
  // A zero amount shows no digit before the point.
  EXPECT_EQ(FormatCents(0), ".00");
  EXPECT_EQ(FormatCents(5), ".05");
  EXPECT_EQ(FormatCents(-123456), "-1,234.56");
  EXPECT_EQ(FormatCents(MaxAmount()), "9,000,000,000,009.99");
  // With these separators, the same -123456 cents reads -1.234,56.
  kv::SetRegionalSeparators({",", ".", "€"});
  EXPECT_EQ(FormatCents(-123456), "-1.234,56");
}

TEST_F(MoneyTest, WidthFormsPadAndNeverCut) {
  EXPECT_EQ(FormatCentsWidth(123456, 5), "1,234.56");
  // An amount that fits in the grouped form is padded on the left.
  EXPECT_EQ(FormatCentsWidth(1234, 5), "   12.34");
  // Wider than the column: the plain form, whole.
  EXPECT_EQ(FormatCentsWidth(123456789, 5), "1234567.89");
  EXPECT_EQ(FormatCentsWidth(-123456789, 5), "-1234567.89");
  EXPECT_EQ(FormatCentsPlainWidth(123456, 7), "   1234.56");
  EXPECT_EQ(PadLeftInteger(5, 3), "  5");
  EXPECT_EQ(PadLeftInteger(-5, 3), " -5");
  EXPECT_EQ(PadLeftInteger(123, 3), "123");    // the Str form's blank gives way
  EXPECT_EQ(PadLeftInteger(12345, 3), "12345");  // digits are never cut
  EXPECT_EQ(PadLeftInteger(-123, 3), "-123");
  EXPECT_EQ(PadLeftLong(1001, 8), "    1001");
  EXPECT_EQ(PadLeftLong(-2147483647, 4), "-2147483647");
}

TEST_F(MoneyTest, RoundingAndZero) {
  // Less than half a cent either way counts as zero, and -0.5 does not.
  EXPECT_TRUE(IsZeroCents(0.49));
  EXPECT_TRUE(IsZeroCents(-0.49));
  EXPECT_FALSE(IsZeroCents(-0.5));
  EXPECT_EQ(RoundCents(1234.56), 1235);
  EXPECT_EQ(RoundCents(1234.45), 1234);
  EXPECT_EQ(RoundCents(-1234.56), -1235);
  // RoundCents takes halves away from zero: 0.5 becomes 1 and 12.5 becomes 13, while 12.45 stays
  // 12.
  EXPECT_EQ(RoundCents(0.5), 1);
  EXPECT_EQ(RoundCents(12.45), 12);
  EXPECT_EQ(RoundCents(12.5), 13);
  EXPECT_EQ(RoundCents(0), 0);
  // Database amounts to cents: halves to the even neighbour.
  EXPECT_EQ(kv::RoundHalfEven(0.125 * 100), 12);
  EXPECT_EQ(kv::RoundHalfEven(0.135 * 100), 14);
  EXPECT_EQ(kv::RoundHalfEven(-0.125 * 100), -12);
  EXPECT_EQ(kv::RoundHalfEven(19.99 * 100), 1999);
  // In these cases the result is 1 when the first value is not above the second and -1 when it is.
  EXPECT_EQ(StepDirection(5, 5), 1);
  EXPECT_EQ(StepDirection(6, 5), -1);
  EXPECT_EQ(StepDirection(1, 5), 1);
}

TEST_F(MoneyTest, Quantities) {
  EXPECT_EQ(FormatQuantity(1.5, 8), "1,500");
  EXPECT_EQ(FormatQuantity(-2, 45), "-2,000");
  EXPECT_EQ(FormatQuantity(0.0005, 8), "1");  // halves away from zero
  EXPECT_EQ(FormatQuantity(1234, 7), "1,234");
  EXPECT_EQ(FormatQuantity(0.12345, 7), "0.1235");
  EXPECT_EQ(FormatQuantity(100.25, 46), "100.25");
  // A trailing " qty" is dropped in any letter case. A bare "QTY" and a word that only starts with
  // QTY are kept.
  EXPECT_EQ(StripQtySuffix("IBM qty"), "IBM");
  EXPECT_EQ(StripQtySuffix("QTY"), "QTY");
  EXPECT_EQ(StripQtySuffix("IBM QTYX"), "IBM QTYX");
}

TEST_F(MoneyTest, BeepsFollowTheSoundSetting) {
  kv::test::TestBackend ui;
  BeepIfSoundOn();
  BeepTwiceIfSoundOn();
  // With the setting off, neither call beeps.
  EXPECT_EQ(ui.beeps(), 0);
  Session::EntitySettings()[19] = 1;
  BeepIfSoundOn();
  BeepTwiceIfSoundOn();
  // With setting 19 on, one beep plus two gives three.
  EXPECT_EQ(ui.beeps(), 3);
}

TEST_F(MoneyTest, Limits) {
  EXPECT_EQ(MaxBalance(), 900000000000999.0);
  EXPECT_EQ(MaxAccounts(), 30000);
  EXPECT_EQ(MaxPayees(), 32000);
  // The limit message is built from FormatCents(MaxAmount()), so it follows any change to that
  // limit.
  EXPECT_EQ("The change in account balance will exceed transaction limits of " + FormatCents(MaxAmount()),
            "The change in account balance will exceed transaction limits of 9,000,000,000,009.99");
}

}  // namespace
