/*
 * Tests the calendar date picker. PickDateFromCalendar shows the modal "MhCal" window, and each
 * test's onModal script drives it with keys, clicks and buttons. When the window is accepted, the
 * chosen month, day and year come back through the caller's references. Calendar::State() holds
 * the shown day and highlight flags that the scripts inspect while the window is open, and
 * TearDown resets it between tests. CalendarForTextBox covers the same picker, reading and writing
 * the date as text in a text box.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/Calendar.h"
#include "dialogs/CalendarWindow.h"
#include "platform/runtime/Dates.h"
#include "testui/Drivers.h"

namespace {

// Month, day and year in the order PickDateFromCalendar takes them; operator<< lets gtest print
// failures.
struct Date {
  int month, day, year;
  bool operator==(const Date&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Date& d) { return os << d.month << "/" << d.day << "/" << d.year; }

class CalendarTest : public kvtest::DialogTest {
 protected:
  // Opens the calendar on the date, runs the keys (each with its shift state), and returns
  // whether it was accepted, the date handed back and the caption shown at the end.
  bool pick(Date& date, const std::vector<std::pair<int, int>>& keys, std::string* caption = nullptr) {
    // The script runs once the modal opens. If the keys left the window visible, Return accepts
    // it, so a plain call with no keys returns the opening date.
    ui.onModal("MhCal", [&](kv::Form& f) {
      for (auto [code, shift] : keys) kv::test::pressKey(f, code, shift);
      if (caption) *caption = f.Caption();
      if (f.Visible()) kv::test::pressKey(f, kv::key::Return);
    });
    return Calendar::PickDateFromCalendar(date.month, date.day, date.year);
  }
  // Resets the shared calendar state so one test's day or highlights don't leak into the next.
  void TearDown() override { Calendar::reset(); }
};

// Column 0 is Sunday, since SplitDate's weekday 1 is Sunday. The MonthLength checks cover the
// century rule: 1900 is not a leap year and 2000 is.
TEST(CalendarMath, FirstColumnIsTheWeekdayOfTheFirst) {
  for (int year : {100, 1900, 1999, 2000, 2023, 2024, 2100}) {
    for (int month = 1; month <= 12; ++month) {
      int weekday = kv::SplitDate(kv::DateSerial(year, month, 1)).weekday;  // 1 Sunday
      EXPECT_EQ(Calendar::FirstColumnOf(month, year), weekday - 1) << month << "/" << year;
    }
  }
  EXPECT_EQ(Calendar::MonthLength(2, 2024), 29);
  EXPECT_EQ(Calendar::MonthLength(2, 1900), 28);
  EXPECT_EQ(Calendar::MonthLength(2, 2000), 29);
}

TEST_F(CalendarTest, OpensOnTheDateWithTheDayCutToTheMonth) {
  // Year 24 widens to 2024, and day 30 is cut to February 2024's last day, the 29th.
  Date d{2, 30, 24};
  std::string caption;
  EXPECT_TRUE(pick(d, {}, &caption));
  EXPECT_EQ(caption, "February, 2024");
  EXPECT_EQ(d, (Date{2, 29, 2024}));
}

TEST_F(CalendarTest, OutOfRangeOpensOnTodayAndYearsWiden) {
  // Month 13, day 0 and year -1 are each out of range, and each opens on the fake clock's today.
  for (Date d : {Date{13, 1, 24}, Date{1, 0, 24}, Date{1, 1, -1}}) {
    EXPECT_TRUE(pick(d, {}));
    EXPECT_EQ(d, (Date{1, 15, 2024}));  // the fake clock's today
  }
  // Two-digit years up to 39 become 20xx and 40 becomes 1940. Year 100 is taken as written.
  Date y39{5, 1, 39}, y40{5, 1, 40}, y100{5, 1, 100};
  pick(y39, {});
  pick(y40, {});
  pick(y100, {});
  EXPECT_EQ(y39.year, 2039);
  EXPECT_EQ(y40.year, 1940);
  EXPECT_EQ(y100.year, 100);
}

struct MoveCase {
  const char* name;
  Date from;
  std::vector<std::pair<int, int>> keys;
  Date to;
};

TEST_F(CalendarTest, KeysMoveAcrossMonthAndYearEnds) {
  const int S = kv::shiftmask::Shift;
  // Up and Down move a week: March 3 to February 25, and January 28 to February 4. From March 1,
  // keypad minus goes to February 29, plus returns to March 1, and key 187 moves on to March 2.
  // Month and year steps cut the day to the target month, as in January 31 to February 28 in 2023
  // and February 29 to the 28th. The letter cases check only the net result: T, T, E move one year
  // forward, and R then Shift+G move June to August.
  const MoveCase cases[] = {
      {"right_on_new_years_eve", {12, 31, 2023}, {{kv::key::Right, 0}}, {1, 1, 2024}},
      {"up_from_march_3", {3, 3, 2024}, {{kv::key::Up, 0}}, {2, 25, 2024}},
      {"down_past_the_end", {1, 28, 2024}, {{kv::key::Down, 0}}, {2, 4, 2024}},
      {"left_on_the_first", {3, 1, 2023}, {{kv::key::Left, 0}}, {2, 28, 2023}},
      {"keypad_minus_and_plus", {3, 1, 2024}, {{kv::key::Subtract, 0}, {kv::key::Add, 0}, {187, 0}}, {3, 2, 2024}},
      {"next_month_from_jan_31_2023", {1, 31, 2023}, {{kv::key::PageDown, 0}}, {2, 28, 2023}},
      {"next_month_from_jan_31_2024", {1, 31, 2024}, {{'N', 0}}, {2, 29, 2024}},
      {"prev_month_in_january", {1, 10, 2024}, {{kv::key::PageUp, 0}}, {12, 10, 2023}},
      {"shift_page_up_on_leap_day", {2, 29, 2024}, {{kv::key::PageUp, S}}, {2, 28, 2023}},
      {"shift_page_down", {2, 29, 2024}, {{kv::key::PageDown, S}}, {2, 28, 2025}},
      {"year_letters", {6, 15, 2024}, {{'T', 0}, {'T', 0}, {'E', 0}}, {6, 15, 2025}},
      {"month_letters", {6, 15, 2024}, {{'R', 0}, {'G', S}}, {8, 15, 2024}},
      {"home_and_end", {6, 15, 2024}, {{kv::key::End, 0}}, {6, 30, 2024}},
      {"home", {6, 15, 2024}, {{kv::key::Home, 0}}, {6, 1, 2024}},
      {"ignored_keys", {6, 15, 2024}, {{kv::key::F5, 0}, {'5', 0}, {kv::key::Space, 0}, {'A', 0}}, {6, 15, 2024}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Date d = c.from;
    EXPECT_TRUE(pick(d, c.keys));
    EXPECT_EQ(d, c.to);
  }
}

TEST_F(CalendarTest, CancelLeavesTheDateAndTheCloseBoxCancelsToo) {
  Date d{6, 15, 24};
  // Escape discards the Right move. The date stays as given, still with its two-digit year, and
  // the picker returns false.
  ui.onModal("MhCal", [](kv::Form& f) {
    kv::test::pressKey(f, kv::key::Right);
    kv::test::pressKey(f, kv::key::Escape);
  });
  EXPECT_FALSE(Calendar::PickDateFromCalendar(d.month, d.day, d.year));
  EXPECT_EQ(d, (Date{6, 15, 24}));
  ui.onModal("MhCal", [](kv::Form& f) { kv::test::closeWindow(f); });
  EXPECT_FALSE(Calendar::PickDateFromCalendar(d.month, d.day, d.year));
  EXPECT_EQ(d, (Date{6, 15, 24}));
}

TEST_F(CalendarTest, ClicksSelectDaysAndADoubleClickAccepts) {
  // Clicks use Picture2's own scale, converted to twips for MouseDown. Clicks on the headings,
  // right of the grid and on the blank cells before the 1st leave the day at 5. The 4th sits in
  // row 2, column 1 because row 2 starts on Sunday the 3rd.
  Date d{3, 5, 2024};  // March 2024 begins on a Friday (column 5)
  ui.onModal("MhCal", [](kv::Form& f) {
    auto& w = static_cast<CalendarWindow&>(f);
    auto clickAt = [&](double x, double y) {
      w.Picture2.MouseDown(kv::mousebutton::Left, 0, static_cast<float>(w.Picture2.toTwipsX(x)),
                           static_cast<float>(w.Picture2.toTwipsY(y)));
      w.Picture2.Click();
    };
    clickAt(7.5, 0.6);  // the weekday headings
    clickAt(16, 5);     // right of the grid
    clickAt(1, 2.4);    // the empty cells before the 1st
    EXPECT_EQ(Calendar::State().day, 5);
    clickAt(10.6, 2.2);  // row 1, column 5: the 1st
    EXPECT_EQ(Calendar::State().day, 1);
    clickAt(2.4, 4.9);  // row 2, column 1: the 4th
    EXPECT_EQ(Calendar::State().day, 4);
    clickAt(11.8, 3.8);  // the right and bottom edge of the 1st's cell: still the 1st
    EXPECT_EQ(Calendar::State().day, 1);
    clickAt(4.2, 4.2);  // the 5th, then a double click on it accepts
    // The double click accepts the day that is currently selected, the 5th.
    w.Picture2.DblClick();
  });
  EXPECT_TRUE(Calendar::PickDateFromCalendar(d.month, d.day, d.year));
  EXPECT_EQ(d, (Date{3, 5, 2024}));
}

TEST_F(CalendarTest, TheSelectedDayIsFilledAndTheOldOneCleared) {
  Date d{3, 5, 2024};
  ui.onModal("MhCal", [](kv::Form& f) {
    auto& w = static_cast<CalendarWindow&>(f);
    auto fills = [&](long colour) {
      int n = 0;
      // Counts the filled boxes drawn in one colour, out of everything Picture2 has drawn so far.
      for (const auto& op : w.Picture2.drawing()) n += op.kind == kv::DrawOp::Kind::FilledBox && op.color == colour;
      return n;
    };
    EXPECT_EQ(fills(0x808080), 1);
    EXPECT_EQ(fills(0xFFFFFF), 0);
    kv::test::pressKey(f, kv::key::Right);
    // After Right, the new day gets a second grey fill and the old cell one white fill. The
    // highlight flag moves from entry 5 to entry 6, matching the old and new day.
    EXPECT_EQ(fills(0x808080), 2);
    EXPECT_EQ(fills(0xFFFFFF), 1);
    EXPECT_TRUE(Calendar::State().highlighted[6]);
    EXPECT_FALSE(Calendar::State().highlighted[5]);
    kv::test::pressKey(f, kv::key::Escape);
  });
  Calendar::PickDateFromCalendar(d.month, d.day, d.year);
}

class DateBoxForm : public kv::Form {
 public:
  DateBoxForm() : kv::Form("frmDates") {}
  kv::TextBox box{*this, "txtDate"};
  kv::CommandButton other{*this, "cmdOther"};
};

TEST_F(CalendarTest, ForATextBox) {
  DateBoxForm f;
  f.Show();
  f.other.SetFocus();
  // The text is parsed to open March 2024. After Left and cmdCalendar(1), the 14th is written back
  // in the same "Mon dd yy" form, and focus is placed on the box.
  f.box.Text = "Mar 15 24";
  ui.onModal("MhCal", [](kv::Form& w) {
    EXPECT_EQ(w.Caption(), "March, 2024");
    kv::test::pressKey(w, kv::key::Left);
    kv::test::click(static_cast<CalendarWindow&>(w).cmdCalendar(1));
  });
  Calendar::CalendarForTextBox(f.box);
  EXPECT_EQ(f.box.Text(), "Mar 14 24");
  EXPECT_EQ(f.ActiveControl(), &f.box);

  // Empty text opens on today. Escape leaves the text empty, and focus still goes to the box.
  f.box.Text = "";
  ui.onModal("MhCal", [](kv::Form& w) {
    EXPECT_EQ(w.Caption(), "January, 2024");  // today
    kv::test::pressKey(w, kv::key::Escape);
  });
  f.other.SetFocus();
  Calendar::CalendarForTextBox(f.box);
  EXPECT_EQ(f.box.Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.box);
  f.Unload();
}

// cmdCalendar(7) opens help, which the fixture serves as index.htm, and returns focus to
// cmdCalendar(1). Button 12 jumps to May and focuses the grid. Buttons 6 and 4 together step back
// to April 2023. Day 31 is then cut to April's 30th.
TEST_F(CalendarTest, HelpAndNavigationButtons) {
  Date d{1, 31, 2024};
  ui.onModal("MhCal", [this](kv::Form& f) {
    auto& w = static_cast<CalendarWindow&>(f);
    kv::test::click(w.cmdCalendar(7));
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"index.htm"});
    EXPECT_EQ(f.ActiveControl(), &w.cmdCalendar(1));
    kv::test::click(w.cmdCalendar(12));  // May
    EXPECT_EQ(f.Caption(), "May, 2024");
    EXPECT_EQ(f.ActiveControl(), &w.Picture2);
    kv::test::click(w.cmdCalendar(6));
    kv::test::click(w.cmdCalendar(4));
    EXPECT_EQ(f.Caption(), "April, 2023");
    kv::test::pressKey(f, kv::key::Return);
  });
  EXPECT_TRUE(Calendar::PickDateFromCalendar(d.month, d.day, d.year));
  EXPECT_EQ(d, (Date{4, 30, 2023}));
}

}  // namespace
