/*
 * Checks date-text helpers. ValidateDateEntry rewrites a typed date into the nine-character "Mon
 * dd yy" form, or refuses it with a message box. DateTexts converts between numeric and month-name
 * forms. DateBoxKeyPress steps a date box by a day or fixes letter case as keys arrive. Validation
 * reads the fiscal month tables, so tables are set before and reset after. A missing year comes
 * out as 99 under the calendar tables alone, and as 23 under the April 2023 order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "base/DateTexts.h"
#include "base/FiscalMonths.h"
#include "base/TypedDates.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "testui/TestBackend.h"

namespace {

// This hint follows the rejected text in every invalid-date message.
const char* const kHint = "\r\n\r\nEnter date such as\r\nJan 31 96 or 1/31/1996";

struct EntryCase {
  const char* name;
  const char* typed;
  const char* shown;
  bool valid;
  friend std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }
};

class ValidateDateEntryTest : public testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override { FiscalMonths::SetCalendarMonthTables(); }
  void TearDown() override { FiscalMonths::reset(); }
};

TEST_P(ValidateDateEntryTest, RewritesOrRefuses) {
  const EntryCase& c = GetParam();
  kv::test::TestBackend ui;
  // Only refused cases script a box, so a valid case that unexpectedly shows one fails against the
  // backend.
  if (!c.valid) ui.expectMsgBox(std::string("Invalid date:\r\n     ") + c.shown + kHint, kv::mb::OK, 48);
  std::string text = c.typed;
  // The text is rewritten in place even when it is refused: "feb 29 01" becomes "Feb 29 01" and is
  // then rejected, while Feb 29 96 passes as a leap day.
  EXPECT_EQ(TypedDates::ValidateDateEntry(text), c.valid);
  EXPECT_EQ(text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidateDateEntryTest,
    testing::Values(EntryCase{"blanks", "   ", "         ", true},
                    EntryCase{"empty", "", "         ", true},
                    EntryCase{"feb_29_01_refused", "feb 29 01", "Feb 29 01", false},
                    EntryCase{"feb_29_96", "Feb 29 96", "Feb 29 96", true},
                    EntryCase{"apr_31_refused", "Apr 31 24", "Apr 31 24", false},
                    EntryCase{"apr_30", "Apr 30 24", "Apr 30 24", true},
                    EntryCase{"month_alone", "Jan", "Jan 01 99", true},
                    EntryCase{"month_and_day", "jan5", "Jan  5 99", true},
                    EntryCase{"month_day_two_digits", "Jan15", "Jan 15 99", true},
                    EntryCase{"month_blank_day", "Jan 15", "Jan 15 99", true},
                    EntryCase{"month_day_year", "Jan524", "Jan  5 24", true},
                    EntryCase{"seven_characters", "Jan1524", "Jan 15 24", true},
                    EntryCase{"eight_characters", "Jan15 24", "Jan 15 24", true},
                    EntryCase{"unknown_month", "Xyz 12 24", "Xyz 12 24", false},
                    EntryCase{"slashes", "1/5/2024", "Jan  5 24", true},
                    EntryCase{"six_digits", "123124", "Dec 31 24", true},
                    EntryCase{"ten_characters_refused", "xYZ 1234567", "Xyz 1234567", false},
                    EntryCase{"day_zero_refused", "Mar 00 24", "Mar 00 24", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidateDateEntry, FiscalYearMonthsAndYear) {
  kv::test::TestBackend ui;
  FiscalMonths::SetCalendarMonthTables();
  FiscalMonths::ApplyEntityMonthOrder("AprMayJunJulAugSepOctNovDecJanFebMar2023");
  // Under the April 2023 order, June takes the year 23, and MonthAbbrev counts from 0 in fiscal
  // order, so 0 is Apr and 11 is Mar.
  std::string text = "Jun";
  EXPECT_TRUE(TypedDates::ValidateDateEntry(text));
  EXPECT_EQ(text, "Jun 01 23");
  text = "Jun 31";
  ui.expectMsgBox(std::string("Invalid date:\r\n     Jun 31 23") + kHint, kv::mb::OK);
  EXPECT_FALSE(TypedDates::ValidateDateEntry(text));
  EXPECT_EQ(TypedDates::MonthAbbrev(0), "Apr");
  EXPECT_EQ(TypedDates::MonthAbbrev(11), "Mar");
  FiscalMonths::reset();
}

TEST(DateTexts, Conversions) {
  EXPECT_EQ(DateTexts::MDYToMonDY("01/05/24"), "Jan  5 24");
  // A month number of 13 comes out as Jan rather than being refused.
  EXPECT_EQ(DateTexts::MDYToMonDY("13/05/24"), "Jan  5 24");
  EXPECT_EQ(DateTexts::MDYToMonDY("12/25/99"), "Dec 25 99");
  EXPECT_EQ(DateTexts::MDYToMonDY(""), "");
  EXPECT_EQ(DateTexts::MMDDYYToMonDY("010524"), "Jan  5 24");
  EXPECT_EQ(DateTexts::MMDDYYToMonDY(""), "");
  EXPECT_EQ(DateTexts::DateToMMDDYY("Feb  1 24"), "020124");
  // Text that cannot be read gives six blanks.
  EXPECT_EQ(DateTexts::DateToMMDDYY("nonsense"), "      ");
  // PadDateText zero-pads one-digit parts and keeps the separator; text with no separators is
  // returned unchanged.
  EXPECT_EQ(DateTexts::PadDateText("1/5/24"), "01/05/24");
  EXPECT_EQ(DateTexts::PadDateText("1/5/4"), "01/05/04");
  EXPECT_EQ(DateTexts::PadDateText("12/5/2024"), "12/05/2024");
  EXPECT_EQ(DateTexts::PadDateText("1-5-24"), "01-05-24");
  EXPECT_EQ(DateTexts::PadDateText("010524"), "010524");
  EXPECT_EQ(DateTexts::DateTextToMDY("01/16/2024"), "01/16/24");
  EXPECT_EQ(DateTexts::DateTextToMDY("1/16/2024"), "01/16/24");
  // The century is dropped from a four-digit year wherever it stands, so "2024/01/16" becomes
  // "24/01/16".
  EXPECT_EQ(DateTexts::DateTextToMDY("2024/01/16"), "24/01/16");
  EXPECT_EQ(DateTexts::ShortDateText("01/05/24"), "01/05/2024");
  // ShortDateText widens the year to four digits and returns empty for an impossible date such as
  // February 30.
  EXPECT_EQ(DateTexts::ShortDateText("02/30/24"), "");
  // A dashed date needs two-digit parts but may sit anywhere in the text.
  EXPECT_FALSE(DateTexts::IsDashedDate("1-5-24"));
  EXPECT_TRUE(DateTexts::IsDashedDate("01-05-24"));
  EXPECT_TRUE(DateTexts::IsDashedDate("stmt 01-05-24"));
}

class BoxForm : public kv::Form {
 public:
  BoxForm() : kv::Form("frmBox") {}
  kv::TextBox box{*this, "txtDate"};
};

TEST(DateBoxKeyPress, StepsDaysAcrossMonthEnds) {
  kv::test::TestBackend ui;
  BoxForm f;
  struct Case {
    const char* text;
    int key;
    const char* shown;
  } cases[] = {{"Jan 31 24", '+', "Feb  1 24"}, {"Mar  1 24", '-', "Feb 29 24"}, {"Dec 31 23", '>', "Jan  1 24"},
               {"Mar  1 23", ',', "Feb 28 23"}, {"Feb 28 24", '=', "Feb 29 24"}, {"Jan  1 24", '_', "Dec 31 23"},
               {"nonsense", '+', "nonsense"}};
  // '+', '=' and '>' step forward and '-', '_' and ',' step back, crossing month and year ends
  // with leap years applied; unreadable text is left as it is, but the key is still swallowed.
  for (const auto& c : cases) {
    f.box.Text = c.text;
    int key = c.key;
    DateTexts::DateBoxKeyPress(key, f.box);
    EXPECT_EQ(key, 0) << c.text;
    EXPECT_EQ(f.box.Text(), c.shown) << c.text << " " << char(c.key);
  }
  f.box.Text = "Feb  1 24";
  EXPECT_EQ(f.box.SelLength(), 0);
  // '.' selects the whole nine-character date.
  int key = '.';
  DateTexts::DateBoxKeyPress(key, f.box);
  EXPECT_EQ(f.box.SelStart(), 0);
  EXPECT_EQ(f.box.SelLength(), 9);
}

TEST(DateBoxKeyPress, LetterCaseAndPassingKeys) {
  kv::test::TestBackend ui;
  BoxForm f;
  auto press = [&](int key) {
    DateTexts::DateBoxKeyPress(key, f.box);
    return key;
  };
  f.box.Text = "";
  // Letter case follows the caret: the first letter is upper case, the next two are lower case,
  // and a letter at position 3 passes unchanged.
  EXPECT_EQ(press('j'), 'J');
  f.box.Text = "J";
  f.box.SelStart(1);
  EXPECT_EQ(press('A'), 'a');
  f.box.Text = "Ja";
  f.box.SelStart(2);
  EXPECT_EQ(press('N'), 'n');
  f.box.Text = "Jan";
  f.box.SelStart(3);
  EXPECT_EQ(press('X'), 'X');
  f.box.Text = "Jan 5 24";
  f.box.SelStart(0);
  f.box.SelLength(8);
  // With the whole text selected, the typed letter lands at position 0 and is upper-cased; '/',
  // backspace and Enter pass, while Esc is swallowed.
  EXPECT_EQ(press('m'), 'M');
  EXPECT_EQ(press('/'), '/');
  EXPECT_EQ(press(8), 8);
  EXPECT_EQ(press(13), 13);
  EXPECT_EQ(press(27), 0);
}

}  // namespace
