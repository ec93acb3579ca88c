#include "dialogs/Calendar.h"

#include <cmath>

#include "base/DateTexts.h"
#include "base/PackedDates.h"
#include "dialogs/CalendarWindow.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"

namespace Calendar {
namespace {

constexpr long kBackground = 0xFFFFFF;
constexpr long kSelection = 0x808080;
constexpr const char* kWeekdays = "SunMonTueWedThuFriSat";

CalendarState& state() {
  static CalendarState s;
  return s;
}

// Whole units of the grid's scale, as sizes are kept.
long Units(double v) { return static_cast<long>(std::lround(v)); }

void DrawTemplate(kv::PictureBox& p) {
  CalendarState& s = state();
  // Seven columns and seven rows (the headings and six weeks) closed on every side: lines drawn
  // to the drawing area's whole width and height would stand out as an eighth, empty column
  // beside Sat and leave the sixth week open.
  const long right = 7 * s.cellWidth, bottom = 7 * s.cellHeight;
  for (long x = 0; x <= right; x += s.cellWidth) p.Line(x, 0, x, bottom);
  for (long y = 0; y <= bottom; y += s.cellHeight) p.Line(0, y, right, y);
  long headingTop = (s.cellHeight - Units(p.TextHeight("M"))) / 2;
  for (int col = 0; col < 7; ++col) {
    std::string name(kWeekdays + col * 3, 3);
    // Centred in its column by its width as measured, not rounded to whole units: a unit is half a
    // column, and a heading moved by one would reach into the next column's.
    p.CurrentX = col * s.cellWidth + (s.cellWidth - p.TextWidth(name)) / 2;
    p.CurrentY = headingTop;
    p.Print(name);
  }
}

void PrintDayNumber(CalendarWindow& w, int day) {
  CalendarState& s = state();
  int k = day + s.firstColumn - 1;
  int row = k / 7 + 1, col = k % 7;
  std::string text = std::to_string(day);
  // Centred by its width as measured, as the headings are: rounded to whole units (half a
  // column), a two-digit day stood on its cell's left line and a one-digit day at its right.
  w.Picture2.CurrentX = col * s.cellWidth + (s.cellWidth - w.Picture2.TextWidth(text)) / 2;
  w.Picture2.CurrentY = row * s.cellHeight + s.digitOffset;
  w.Picture2.Print(text);
}

// Redraws the month after a change of month or year, keeping the selected day inside it.
void Redraw(CalendarWindow& w) { DrawMonth(w); }

}  // namespace

CalendarState& State() { return state(); }

int MonthLength(int month, int year) { return kv::DaysInMonthOf(year, month); }

int FirstColumnOf(int month, int year) {
  static constexpr int kOffsets[] = {0, 3, 3, 6, 8, 11, 13, 16, 19, 21, 24, 26};
  long long y = year;
  long long n = 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + 28LL * month + kOffsets[month - 1] + 2;
  if (kv::IsLeapYear(year) && month > 2) ++n;
  return static_cast<int>(((n % 7) + 5) % 7);
}

void LayoutGrid(CalendarWindow& w) {
  CalendarState& s = state();
  long width = Units(w.BlankPicture.ScaleWidth());
  long height = Units(w.BlankPicture.ScaleHeight());
  for (kv::PictureBox* p : {&w.BlankPicture, &w.Picture2}) {
    p->Scale(0, 0, width + 2, height + 5);
    p->BackColor = kBackground;
  }
  s.cellWidth = width / 7;
  s.cellHeight = height / 7;
  w.BlankPicture.Cls();
  DrawTemplate(w.BlankPicture);
}

void DrawMonth(CalendarWindow& w) {
  CalendarState& s = state();
  w.Caption = std::string(kv::MonthName(s.month)) + ", " + std::to_string(s.year);
  // The month starts from a copy of the template: the same lines and headings.
  w.Picture2.Cls();
  DrawTemplate(w.Picture2);
  if (!s.digitMeasured) {
    s.digitHeight = w.Picture2.TextHeight("9");
    s.digitOffset = (static_cast<double>(s.cellHeight) - s.digitHeight) / 2;
    s.digitMeasured = true;
  }
  int length = MonthLength(s.month, s.year);
  if (s.day > length) s.day = length;
  s.firstColumn = FirstColumnOf(s.month, s.year);
  s.cells = {};
  for (int d = 1; d <= length; ++d) {
    PrintDayNumber(w, d);
    int k = d + s.firstColumn - 1;
    int row = k / 7 + 1, col = k % 7;
    s.cells[d] = {row * s.cellHeight, col * s.cellWidth, (row + 1) * s.cellHeight - 1, (col + 1) * s.cellWidth - 1};
  }
  s.highlighted = {};
  for (int d = 1; d <= length; ++d) PaintDay(w, d);
}

void PaintDay(CalendarWindow& w, int day) {
  CalendarState& s = state();
  if (day < 1 || day > 31) return;
  long colour;
  if (day == s.day) {
    colour = kSelection;
    s.highlighted[day] = true;
  } else if (s.highlighted[day]) {
    colour = kBackground;
    s.highlighted[day] = false;
  } else {
    return;
  }
  const DayCell& c = s.cells[day];
  // Inside the grid lines of the cell.
  const double inset = 0.08;
  w.Picture2.Line(c.left + inset, c.top + inset, c.left + s.cellWidth - inset, c.top + s.cellHeight - inset, colour,
                  true, true);
  PrintDayNumber(w, day);
}

void SelectDay(CalendarWindow& w, int day) {
  CalendarState& s = state();
  if (day == s.day) return;
  int old = s.day;
  s.day = day;
  PaintDay(w, old);
  PaintDay(w, day);
}

void MoveSelection(CalendarWindow& w, int days) {
  CalendarState& s = state();
  int target = s.day + days;
  int length = MonthLength(s.month, s.year);
  if (target > length) {
    target -= length;
    NextMonth(w);
  } else if (target < 1) {
    PrevMonth(w);
    target += MonthLength(s.month, s.year);
  }
  SelectDay(w, target);
}

void FirstDay(CalendarWindow& w) { SelectDay(w, 1); }
void LastDay(CalendarWindow& w) { SelectDay(w, MonthLength(state().month, state().year)); }

void NextMonth(CalendarWindow& w) {
  CalendarState& s = state();
  if (++s.month > 12) {
    s.month = 1;
    ++s.year;
  }
  Redraw(w);
}

void PrevMonth(CalendarWindow& w) {
  CalendarState& s = state();
  if (--s.month < 1) {
    s.month = 12;
    --s.year;
  }
  Redraw(w);
}

void NextYear(CalendarWindow& w) {
  ++state().year;
  Redraw(w);
}

void PrevYear(CalendarWindow& w) {
  --state().year;
  Redraw(w);
}

void SetMonth(CalendarWindow& w, int month) {
  state().month = month;
  Redraw(w);
}

int HitTest(long x, long y) {
  const CalendarState& s = state();
  int length = MonthLength(s.month, s.year);
  for (int d = 1; d <= length; ++d) {
    const DayCell& c = s.cells[d];
    if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return d;
  }
  return 0;
}

void SetCancelled(bool cancelled) { state().cancelled = cancelled; }

bool PickDateFromCalendar(int& month, int& day, int& year) {
  CalendarState& s = state();
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) {
    kv::DateParts today = kv::SplitDate(kv::Today());
    s.month = today.month;
    s.day = today.day;
    s.year = today.year;
  } else {
    s.month = month;
    s.day = day;
    s.year = year < 100 ? PackedDates::ExpandYear(static_cast<std::int16_t>(year)) : year;
  }
  CalendarWindow w;
  w.Show(kv::vbModal);
  w.Unload();
  if (s.cancelled) return false;
  month = s.month;
  day = s.day;
  year = s.year;
  return true;
}

void CalendarForTextBox(kv::Control& box) {
  auto* text = dynamic_cast<kv::TextBox*>(&box);
  auto* combo = dynamic_cast<kv::ComboBox*>(&box);
  std::string shown = text ? text->Text() : combo ? combo->Text() : std::string();
  std::int16_t d = 0, m = 0, y = 0, packed = 0;
  try {
    PackedDates::DateTextToPacked(shown, d, m, y, packed);
  } catch (const kv::RuntimeError&) {
    m = 0;  // not a date: the calendar opens on today
  }
  int month = m, day = d, year = y;
  if (PickDateFromCalendar(month, day, year)) {
    auto two = [](int v) { return kv::Format(v, "00"); };
    std::string picked = DateTexts::MDYToMonDY(two(month) + "/" + two(day) + "/" + two(year % 100));
    if (text) text->Text = picked;
    if (combo) combo->Text = picked;
  }
  if (box.Enabled() && box.Visible()) box.SetFocus();
}

bool ShowCalendar() {
  int month = 0, day = 0, year = -1;
  return PickDateFromCalendar(month, day, year);
}

void reset() { state() = CalendarState(); }

}  // namespace Calendar
