// The recurrence rules of payees' periodic data: month ends, the due-date day rules, the count
// ranges and the reading back of code and count from a window's options and count boxes.
#include "payees/RecurrenceRules.h"

#include <gtest/gtest.h>

#include <ostream>

#include "dialogs/DialogFixture.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Values.h"

namespace {

using namespace RecurrenceRules;

// The second argument is the date's two-digit year: 0 and 24 give a 29-day February, 1 gives 28; a
// month outside 1 to 12, as an empty date yields, counts as 30 days.
TEST(RecurrenceRulesTest, LastDayOfMonth) {
  EXPECT_EQ(LastDayOfMonth(2, 0), 29);
  EXPECT_EQ(LastDayOfMonth(2, 24), 29);
  EXPECT_EQ(LastDayOfMonth(2, 1), 28);
  EXPECT_EQ(LastDayOfMonth(4, 25), 30);
  EXPECT_EQ(LastDayOfMonth(12, 25), 31);
  EXPECT_EQ(LastDayOfMonth(0, 0), 30) << "an empty date";
  EXPECT_EQ(LastDayOfMonth(13, 0), 30);
  EXPECT_EQ(LastDayOfMonth(-1, 0), 30);
  // Codes 1, 2, 5, 6 and 7 take a count; 0, 3 and 4 do not, matching the five count boxes of
  // HowOftenBoxesTest.
  for (std::int16_t code = 0; code <= 7; ++code)
    EXPECT_EQ(HowOftenTakesCount(code), code == 1 || code == 2 || code >= 5) << code;
}

struct DueCase {
  const char* name;
  const char* date;
  std::int16_t code;
  const char* refusal;  // the message's last line; empty when the date passes
  friend std::ostream& operator<<(std::ostream& os, const DueCase& c) { return os << c.name; }
};

// Code 4 wants the 15th or the month's last day, so Feb 28 passes in year 25 but is refused in
// year 24, whose month ends on the 29th; an empty date reads as a 30-day month, and codes 0, 1, 2,
// 5 and 7 accept any date, empty or not.
constexpr DueCase kDueCases[] = {
    {.name = "FifteenthOrEnd15Feb25", .date = "Feb 15 25", .code = 4, .refusal = ""},
    {.name = "FifteenthOrEnd28Feb25", .date = "Feb 28 25", .code = 4, .refusal = ""},
    {.name = "FifteenthOrEndLeapYear", .date = "Feb 28 24", .code = 4, .refusal = "is not 15th or end of month( 29)!"},
    {.name = "EndOfMonthsEmpty", .date = "         ", .code = 6, .refusal = "is not end of month( 30)!"},
    {.name = "EndOfMonthsApril", .date = "Apr 30 25", .code = 6, .refusal = ""},
    {.name = "FirstOr15thFirst", .date = "Mar  1 25", .code = 3, .refusal = ""},
    {.name = "FirstOr15th15th", .date = "Mar 15 25", .code = 3, .refusal = ""},
    {.name = "FirstOr15thSecond", .date = "Mar  2 25", .code = 3, .refusal = "is not 1st or 15th!"},
    {.name = "FirstOr15thEmpty", .date = "", .code = 3, .refusal = "is not 1st or 15th!"},
    {.name = "IrregularEmpty", .date = "", .code = 0, .refusal = ""},
    {.name = "DaysEmpty", .date = "", .code = 1, .refusal = ""},
    {.name = "WeeksAnyDay", .date = "Mar  2 25", .code = 2, .refusal = ""},
    {.name = "MonthsEmpty", .date = "", .code = 5, .refusal = ""},
    {.name = "YearsEmpty", .date = "         ", .code = 7, .refusal = ""},
};

class DueDateTest : public kvtest::DialogTest, public testing::WithParamInterface<DueCase> {};

TEST_P(DueDateTest, DayRule) {
  const DueCase& c = GetParam();
  const std::string refusal = c.refusal;
  // The box shows the date under a five-blank indent, then the rule it breaks; a passing date
  // shows no box.
  if (!refusal.empty())
    ui.expectMsgBox(std::string("Next Due Date:\r\n     ") + c.date + "\r\n" + refusal, kv::mb::OK);
  EXPECT_EQ(CheckDueDateDay(c.date, c.code), refusal.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DueDateTest, testing::ValuesIn(kDueCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  std::int16_t code, count, after;
  const char* refusal;  // the message's last line; empty when the count passes
  friend std::ostream& operator<<(std::ostream& os, const CountCase& c) { return os << c.name; }
};

// Yearly counts run 1 to 127, all others 1 to 255; a refused count is left as given, while a code
// without a count (0 or 4) has its count set to 1 whatever came in, 40 or 0.
constexpr CountCase kCountCases[] = {
    {.name = "NoDays", .code = 1, .count = 0, .after = 0, .refusal = "must be between 1 and 255!"},
    {.name = "OneDay", .code = 1, .count = 1, .after = 1, .refusal = ""},
    {.name = "YearsAtLimit", .code = 7, .count = 127, .after = 127, .refusal = ""},
    {.name = "YearsBeyond", .code = 7, .count = 128, .after = 128, .refusal = "must be between 1 and 127 years!"},
    {.name = "EndOfMonthsAtLimit", .code = 6, .count = 255, .after = 255, .refusal = ""},
    {.name = "WeeksBeyond", .code = 2, .count = 256, .after = 256, .refusal = "must be between 1 and 255!"},
    {.name = "NegativeMonths", .code = 5, .count = -3, .after = -3, .refusal = "must be between 1 and 255!"},
    {.name = "IrregularTakesOne", .code = 0, .count = 40, .after = 1, .refusal = ""},
    {.name = "FifteenthOrEndTakesOne", .code = 4, .count = 0, .after = 1, .refusal = ""},
};

class CountTest : public kvtest::DialogTest, public testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, Range) {
  const CountCase& c = GetParam();
  const std::string refusal = c.refusal;
  if (!refusal.empty())
    ui.expectMsgBox("How Often:\r\n     " + kv::StrForm(c.count) + "\r\n" + refusal, kv::mb::OK);
  std::int16_t count = c.count;
  EXPECT_EQ(CheckHowOftenCount(c.code, count), refusal.empty());
  EXPECT_EQ(count, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountTest, testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window with the option array and the five count boxes.
class HowOftenBoxesTest : public kvtest::DialogTest {
 protected:
  HowOftenBoxesTest() {
    for (int c = 0; c <= 7; ++c) options.add(c);
    // Count boxes exist only for the codes that take a count, and each is indexed by its code.
    for (int c : {1, 2, 5, 6, 7}) counts.add(c);
  }
  kv::Form window{"frmPerTrans"};
  kv::ControlArray<kv::OptionButton> options{window, "optHowOften"};
  kv::ControlArray<kv::TextBox> counts{window, "txtHowOften"};
};

TEST_F(HowOftenBoxesTest, CodeAndCountReadBack) {
  // 9 matches no option, so a read with none on leaves it in place.
  std::int16_t code = 9, count = 0;
  ReadHowOftenFromForm(options, counts, code, count);
  EXPECT_EQ(code, 9) << "no option on: the code stays";
  options(5).Value = true;
  counts(5).Text = "3";
  // Box 2 also holds a number, but only the box of the chosen code is read, giving 3.
  counts(2).Text = "8";
  ReadHowOftenFromForm(options, counts, code, count);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(count, 3);
  options(4).Value = true;
  // Code 4 has no count box, so the count becomes 1 instead of keeping the 3 read before.
  ReadHowOftenFromForm(options, counts, code, count);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(count, 1) << "a code without a count";
  options(7).Value = true;
  counts(7).Text = "200";
  ReadHowOftenFromForm(options, counts, code, count);
  EXPECT_EQ(count, 200) << "the range is checked before the window closes, not here";
}

TEST_F(HowOftenBoxesTest, TheCountBoxChecked) {
  // Code 3 takes no count, so no box is read and it passes.
  EXPECT_TRUE(ValidateHowOftenCount(3, counts));
  // An empty box reads as 0, below the range.
  counts(1).Text = "";
  ui.expectMsgBox("How Often:\r\n      0\r\nmust be between 1 and 255!", kv::mb::OK);
  EXPECT_FALSE(ValidateHowOftenCount(1, counts));
  // 99999 does not fit 16 bits and is read as 32767, the largest value that does, then refused by
  // the 1-to-127 years rule.
  counts(7).Text = "99999";
  ui.expectMsgBox("How Often:\r\n      32767\r\nmust be between 1 and 127 years!", kv::mb::OK);
  EXPECT_FALSE(ValidateHowOftenCount(7, counts)) << "a count beyond 16 bits is refused, not fatal";
  counts(2).Text = "12";
  EXPECT_TRUE(ValidateHowOftenCount(2, counts));
}

}  // namespace
