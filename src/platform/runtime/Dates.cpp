/*
 * Implements the runtime's dates as serials: a double counting days from kEpoch, whose fraction is
 * the time of day. DaysFromCivil and CivilFromDays convert between calendar dates and day counts,
 * and each conversion offsets them by kEpoch. Date text is read by tokenizing it, taking out a
 * time part, then matching the three remaining items against a fixed set of orders. Now, Today and
 * Timer read the replaceable clock, so tests control them.
 */
#include "platform/runtime/Dates.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace kv {

namespace {

// English names, used both for output and, through LCase, for reading month and weekday words.
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kWeekdayAbbrev = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-calendar algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Serial 0 is the day kEpoch names; kFirstDay and kLastDay bound serials to years 100 through
// 9999.
const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const std::int64_t kFirstDay = DaysFromCivil(100, 1, 1) - DaysFromCivil(1899, 12, 30);
const std::int64_t kLastDay = DaysFromCivil(9999, 12, 31) - DaysFromCivil(1899, 12, 30);

// A serial from a day count and a time fraction (0 <= time < 1), keeping the runtime's rule for
// negative serials.
double ToSerial(std::int64_t days, double time) {
  // For a negative day count the time is subtracted, so the fraction's size is still the time: day
  // -1 at 06:00 is -1.25, not -0.75.
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

}  // namespace

DateValue FromTimePoint(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // to_time_t keeps whole seconds only; the microseconds are taken separately and made
  // non-negative for time points before 1970.
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  if (micros < 0) micros += 1000000;
  DateParts p;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  DateValue d = MakeDate(p);
  // The time of day is added as a fraction of 86400 seconds: 18:00:00 adds 0.75.
  const double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + micros / 1e6;
  d.serial += secs / 86400.0;
  return d;
}

namespace {

// --- date text reading -------------------------------------------------------------------

struct Token {
  enum Kind { Number, Word, Separator } kind;
  std::string text;
};

// Produces runs of digits, runs of ASCII letters and single separator characters; a run of blanks
// becomes one " " separator, and leading blanks produce none.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      std::size_t j = i;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      out.push_back({Token::Number, std::string(text.substr(i, j - i))});
      i = j;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      std::size_t j = i;
      while (j < text.size() && ((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z'))) ++j;
      out.push_back({Token::Word, std::string(text.substr(i, j - i))});
      i = j;
    } else if (c == ' ' || c == '\t') {
      ++i;  // blanks separate but carry no meaning
      if (!out.empty() && out.back().kind != Token::Separator) out.push_back({Token::Separator, " "});
    } else {
      out.push_back({Token::Separator, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

bool IsWeekdayWord(const std::string& w) {
  const std::string lw = LCase(w);
  for (int k = 0; k < 7; ++k) {
    if (lw == LCase(kWeekdayNames[k]) || lw == LCase(kWeekdayAbbrev[k])) return true;
  }
  return false;
}

// The value of a run of digits. A run too long for any part of a date gives -1, which every
// check of a date refuses: text from a file never makes the reading throw.
int DigitsValue(const std::string& digits) {
  // Nine digits still fit an int, so the loop below cannot overflow.
  if (digits.empty() || digits.size() > 9) return -1;
  int v = 0;
  for (const char c : digits) v = v * 10 + (c - '0');
  return v;
}

int YearOf(const std::string& digits) {
  const int v = DigitsValue(digits);
  // One or two digits are windowed, so "29" is 2029 and "30" is 1930; three or more digits stand
  // as written.
  if (digits.size() <= 2) return WindowTwoDigitYear(v);
  return v;
}

bool ParseDateText(std::string_view text, DateValue& out) {
  const std::vector<Token> toks = Tokenize(text);
  // Split into the date items (numbers and words) and the time items.
  std::vector<Token> items;
  std::vector<char> seps;  // separator kinds met in the date part
  int hour = -1, minute = 0, second = 0;
  int ampm = 0;  // 1 AM, 2 PM
  std::size_t i = 0;
  while (i < toks.size()) {
    const Token& t = toks[i];
    // A time starts at a number followed by ":" and another number, as in "10:30".
    const bool startsTime = t.kind == Token::Number && i + 2 < toks.size() && toks[i + 1].text == ":" &&
                            toks[i + 2].kind == Token::Number;
    // An hour may also stand alone before AM or PM, with one blank or none: "3 PM" or "3pm".
    const bool hourWithAmPm = t.kind == Token::Number && i + 1 < toks.size() &&
                              ((i + 2 < toks.size() && toks[i + 1].kind == Token::Separator &&
                                toks[i + 1].text == " " && toks[i + 2].kind == Token::Word) ||
                               toks[i + 1].kind == Token::Word) &&
                              [&] {
                                const Token& w = toks[i + 1].kind == Token::Word ? toks[i + 1] : toks[i + 2];
                                const std::string lw = LCase(w.text);
                                return lw == "am" || lw == "pm";
                              }();
    // Only the first time is read; hour < 0 means none has been read yet.
    if (hour < 0 && (startsTime || hourWithAmPm)) {
      if (t.text.size() > 2) return false;
      hour = DigitsValue(t.text);
      i += 1;
      if (startsTime) {
        if (toks[i + 1].text.size() > 2) return false;
        minute = DigitsValue(toks[i + 1].text);
        i += 2;
        // Seconds are optional: "10:30" and "10:30:15" both pass.
        if (i + 1 < toks.size() && toks[i].text == ":" && toks[i + 1].kind == Token::Number) {
          if (toks[i + 1].text.size() > 2) return false;
          second = DigitsValue(toks[i + 1].text);
          i += 2;
        }
      }
      if (i < toks.size() && toks[i].kind == Token::Separator && toks[i].text == " ") ++i;
      if (i < toks.size() && toks[i].kind == Token::Word) {
        const std::string lw = LCase(toks[i].text);
        if (lw == "am") ampm = 1;
        else if (lw == "pm") ampm = 2;
        else return false;
        ++i;
      }
      continue;
    }
    if (t.kind == Token::Separator) {
      const char s = t.text[0];
      // Only blank, slash, hyphen, period and comma may stand between date items.
      if (s != ' ' && s != '/' && s != '-' && s != '.' && s != ',') return false;
      if (s != ' ') seps.push_back(s);
    } else {
      if (hour >= 0) return false;  // nothing of the date may follow the time
      items.push_back(t);
    }
    ++i;
  }
  // A leading weekday word is dropped only when it leaves exactly three date items.
  if (!items.empty() && items.front().kind == Token::Word && IsWeekdayWord(items.front().text) &&
      items.size() == 4) {
    items.erase(items.begin());
  }

  double time = 0;
  if (hour >= 0) {
    if (ampm != 0) {
      if (hour < 1 || hour > 12) return false;
      // hour % 12 turns 12 into 0 before PM adds 12: 12 AM is 0, 12 PM is 12, 3 PM is 15.
      hour = hour % 12 + (ampm == 2 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
    time = (hour * 3600 + minute * 60 + second) / 86400.0;
  }
  // A time with no date gives just the fraction, on day 0.
  if (items.empty()) {
    if (hour < 0) return false;
    out.serial = time;
    return true;
  }
  if (items.size() != 3) return false;

  int y = 0, m = 0, d = 0;
  const auto isNum = [&](int k) { return items[k].kind == Token::Number; };
  const auto num = [&](int k) { return DigitsValue(items[k].text); };
  const auto len = [&](int k) { return items[k].text.size(); };
  if (isNum(0) && isNum(1) && isNum(2)) {
    // Three numbers: a first item of three or more digits is read year, month, day; otherwise
    // month, day, year.
    if (len(0) >= 3) {
      y = YearOf(items[0].text), m = num(1), d = num(2);
      if (len(1) > 2 || len(2) > 2) return false;
    } else {
      m = num(0), d = num(1), y = YearOf(items[2].text);
      if (len(1) > 2 || len(2) > 4) return false;
    }
  } else if (!isNum(0) && isNum(1) && isNum(2)) {  // Mon d yyyy
    m = MonthFromName(items[0].text);
    if (len(1) > 2 || len(2) > 4) return false;
    d = num(1), y = YearOf(items[2].text);
  } else if (isNum(0) && !isNum(1) && isNum(2)) {  // d Mon yyyy, or yyyy Mon d
    m = MonthFromName(items[1].text);
    if (len(0) >= 3) {
      if (len(2) > 2) return false;
      y = YearOf(items[0].text), d = num(2);
    } else {
      if (len(2) > 4) return false;
      d = num(0), y = YearOf(items[2].text);
    }
  } else {
    return false;
  }
  // Every order ends here: an unknown month name gives 0 and an overlong number -1, both refused,
  // and the day must exist in that month of that year.
  if (m < 1 || m > 12 || y < 100 || y > 9999 || d < 1 || d > DaysInMonthOf(y, m)) return false;
  out.serial = ToSerial(DaysFromCivil(y, m, d) - kEpoch, time);
  return true;
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonthOf(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12, as kDays is indexed by month - 1.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Years 00 to 29 fall in the 2000s, 30 to 99 in the 1900s.
int WindowTwoDigitYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

DateValue DateSerial(int year, int month, int day) {
  std::int64_t y = year;
  std::int64_t m0 = static_cast<std::int64_t>(month) - 1;  // months carry into years
  // Months outside 1 to 12 carry into the year: month 0 gives m0 = -1, so the year drops by -((11
  // + 1) / 12) = 1 and m0 becomes 11, month 12.
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  if (y < 100 || y > 9999) throw RuntimeError(err::InvalidProcedureCall);
  // Days carry across months as well: day 0 is the last day of the month before.
  const std::int64_t days = DaysFromCivil(y, static_cast<int>(m0 + 1), 1) - kEpoch + (day - 1);
  // Checked after carrying, so an in-range year can still fail when day moves the date past either
  // bound.
  if (days < kFirstDay || days > kLastDay) throw RuntimeError(err::InvalidProcedureCall);
  return {static_cast<double>(days)};
}

DateValue TimeSerial(int hour, int minute, int second) {
  // No range check: TimeSerial(25, 0, 0) gives 25/24, a fraction past one day.
  return {(hour * 3600.0 + minute * 60.0 + second) / 86400.0};
}

DateValue MakeDate(const DateParts& p) {
  const DateValue date = DateSerial(p.year, p.month, p.day);
  const double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
  // date.serial is whole, so the cast is exact; ToSerial applies the rule for negative serials.
  return {ToSerial(static_cast<std::int64_t>(date.serial), time)};
}

DateParts SplitDate(DateValue date) {
  double whole = std::trunc(date.serial);
  // The whole part is the day and the fraction's magnitude the time, the inverse of ToSerial.
  double frac = std::fabs(date.serial - whole);
  auto secs = static_cast<std::int64_t>(std::llround(frac * 86400.0));
  // Rounding to whole seconds can give 86400 when the fraction is just below one; that becomes
  // 00:00:00 of the next day, stepping away from zero for negative serials.
  if (secs >= 86400) {  // rounding reached midnight: the next day
    secs -= 86400;
    whole += date.serial < 0 ? -1 : 1;
  }
  DateParts p;
  const auto days = static_cast<std::int64_t>(whole);
  CivilFromDays(days + kEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  // The double modulo keeps earlier days in 0 to 6, so weekday runs from 1 for Sunday to 7 for
  // Saturday, as in kWeekdayNames.
  const std::int64_t wd = ((days + kEpoch + 4) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
  p.weekday = static_cast<int>(wd) + 1;
  return p;
}

DateValue DateOnly(DateValue date) { return {std::trunc(date.serial)}; }

bool IsDate(std::string_view text) {
  DateValue d;
  // The text is trimmed first, so blanks around a date are accepted.
  return ParseDateText(Trim(text), d);
}

DateValue CDate(std::string_view text) {
  DateValue d;
  if (!ParseDateText(Trim(text), d)) throw RuntimeError(err::TypeMismatch);
  return d;
}

// at() throws std::out_of_range for a month outside 1 to 12 or a weekday outside 1 to 7.
const char* MonthAbbreviation(int month) { return kMonthAbbrev.at(month - 1); }
const char* MonthName(int month) { return kMonthNames.at(month - 1); }
const char* WeekdayAbbreviation(int weekday) { return kWeekdayAbbrev.at(weekday - 1); }
const char* WeekdayName(int weekday) { return kWeekdayNames.at(weekday - 1); }

int MonthFromName(std::string_view name) {
  const std::string n = LCase(name);
  for (int k = 0; k < 12; ++k) {
    if (n == LCase(kMonthAbbrev[k]) || n == LCase(kMonthNames[k])) return k + 1;
  }
  // "sept" is accepted besides the three-letter abbreviation and the full name; an unknown name
  // gives 0.
  if (n == "sept") return 9;
  return 0;
}

DateValue Now() { return FromTimePoint(clock().now()); }
DateValue Today() { return DateOnly(Now()); }

double Timer() {
  const DateValue now = Now();
  // Seconds since local midnight, with the fraction kept from the clock's microseconds.
  return std::fabs(now.serial - std::trunc(now.serial)) * 86400.0;
}

double MonotonicSeconds() { return clock().monotonicSeconds(); }

}  // namespace kv
