// The month calendar's state and drawing: one calendar at a time, opened modally on a date, from
// which the user picks a day with the mouse or the keyboard. The window (CalendarWindow) calls these
// procedures from its events; callers use the three entry points at the bottom.
//
// Drawing: the grid is 7 columns by 7 rows (weekday headings, then six weeks) in a user scale of
// 17 x 19 units; each day's cell rectangle is kept for hit-testing clicks and rebuilt whenever a
// month is drawn. The selected day's cell is filled grey.
//
// Life of an opening: PickDateFromCalendar sets the shown month, day and year --modal show--> the
// user navigates (each change of month or year draws the month again, the selected day cut to
// the month's length) --OK: cancelled False / Cancel or the close box: cancelled True--> the
// window closes and the date is handed back unless cancelled.
#pragma once

#include <array>
#include <string>

namespace kv {
class Control;
}
class CalendarWindow;

namespace Calendar {

struct DayCell {
  long top = 0, left = 0, bottom = 0, right = 0;
};

struct CalendarState {
  int month = 1, day = 1, year = 2000;  // shown month, selected day, shown year (four digits)
  bool cancelled = false;
  int firstColumn = 0;  // column of day 1, 0 = Sunday
  long cellWidth = 0, cellHeight = 0;
  std::array<DayCell, 32> cells{};        // days 1..31
  std::array<bool, 32> highlighted{};     // days 0..31
  double digitHeight = 0, digitOffset = 0;
  bool digitMeasured = false;
};

CalendarState& State();
// Days of a month in the Gregorian calendar.
int MonthLength(int month, int year);
// Column (0 = Sunday) of the 1st of the month.
int FirstColumnOf(int month, int year);

// The window's operations.
void LayoutGrid(CalendarWindow& w);
void DrawMonth(CalendarWindow& w);
void PaintDay(CalendarWindow& w, int day);
void SelectDay(CalendarWindow& w, int day);
void MoveSelection(CalendarWindow& w, int days);  // +-1, +-7; across month ends
void FirstDay(CalendarWindow& w);
void LastDay(CalendarWindow& w);
void NextMonth(CalendarWindow& w);
void PrevMonth(CalendarWindow& w);
void NextYear(CalendarWindow& w);
void PrevYear(CalendarWindow& w);
void SetMonth(CalendarWindow& w, int month);
// The day whose cell holds the point (grid units, bounds included); 0 for none.
int HitTest(long x, long y);
void SetCancelled(bool cancelled);

// Opens on the date (today when month, day or year is out of range; a year below 100 is widened).
// True with the picked date (four-digit year) after OK; False, arguments unchanged, after Cancel.
bool PickDateFromCalendar(int& month, int& day, int& year);
// For a date box or a combo box holding a "Mon dd yy" date: a picked date replaces the text; the
// box gets the focus either way.
void CalendarForTextBox(kv::Control& box);
// The desk calendar on today's date.
bool ShowCalendar();

void reset();

}  // namespace Calendar
