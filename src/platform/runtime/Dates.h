// Dates as the language runtime keeps them: a serial number of days since 30 December 1899
// (day 0), the fraction being the time of day. A negative serial counts days before that date
// while its fraction still adds time forward (-1.25 is 29 December 1899, 06:00). This module
// builds and splits serials, reads date texts (IsDate, CDate), names months and weekdays in
// English whatever the locale, and reads the clock of Clock.h as dates (Now, Today, Timer).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct DateValue {
  double serial = 0;  // days since 1899-12-30; fraction = time of day
  friend bool operator==(DateValue a, DateValue b) { return a.serial == b.serial; }
};

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekday = 7;  // 1 Sunday .. 7 Saturday
};

// DateSerial: month and day outside their ranges carry into the neighbouring months and years
// (month 13 is January of the next year, day 0 the last day of the previous month). Raises 5
// when the result lies outside the years 100 to 9999.
DateValue DateSerial(int year, int month, int day);
DateValue TimeSerial(int hour, int minute, int second);
DateValue MakeDate(const DateParts& parts);
// The parts of a date, the time rounded to the nearest second.
DateParts SplitDate(DateValue date);
inline int Year(DateValue d) { return SplitDate(d).year; }
inline int Month(DateValue d) { return SplitDate(d).month; }
inline int Day(DateValue d) { return SplitDate(d).day; }
// The date without its time of day.
DateValue DateOnly(DateValue date);

bool IsLeapYear(int year);
int DaysInMonthOf(int year, int month);

// A two-digit year made four-digit by the runtime's window: 0 to 29 are 2000 to 2029, 30 to 99
// are 1930 to 1999.
int WindowTwoDigitYear(int yy);

// Date texts the runtime reads (IsDate, CDate), month before day:
//   m/d/yyyy, m/d/yy, m-d-yyyy, m-d-yy, m.d.yyyy, yyyy-m-d, yyyy/m/d,
//   Mon d yyyy, Mon d, yyyy, Mon-d-yy, d Mon yyyy, d-Mon-yy (English month names or their first
//   three letters, any letter case; a leading weekday name is skipped),
// each optionally followed by a time h:mm, h:mm:ss, with AM/PM or 24-hour; or a time alone.
// Two-digit years follow WindowTwoDigitYear; a day must exist in its month.
bool IsDate(std::string_view text);
// Raises 13 (Type mismatch) for a text that IsDate rejects.
DateValue CDate(std::string_view text);

// English names, whatever the locale. month 1..12, weekday 1 (Sunday) .. 7.
const char* MonthAbbreviation(int month);  // "Jan"
const char* MonthName(int month);          // "January"
const char* WeekdayAbbreviation(int weekday);
const char* WeekdayName(int weekday);
// The month of an English name or three-letter abbreviation, any letter case; 0 when none.
int MonthFromName(std::string_view name);

// The clock (Clock.h): Now() is the local date and time of the clock in force, so tests and
// the test backend fix it by installing their own ClockSource.
DateValue Now();
DateValue Today();
// Seconds since midnight of Now(), with fractions (the runtime's Timer).
double Timer();
// Seconds on the clock in force that never go back, for pauses and elapsed times.
double MonotonicSeconds();
// A wall-clock time as a local date serial.
DateValue FromTimePoint(std::chrono::system_clock::time_point t);

}  // namespace kv
