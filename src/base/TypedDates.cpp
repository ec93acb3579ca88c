/*
 * Checks and rewrites typed dates into the nine-character "Mon dd yy" form and gives the month
 * abbreviations. ValidateDateEntry trims the text. It converts anything the runtime reads as a
 * date through DateToMonDY, fixes the case of the month letters, pads short forms with Widen, and
 * then checks the month against MonthOrder and the day against DaysInMonth. Both tables come from
 * FiscalMonths.
 */
#include "base/TypedDates.h"

#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace TypedDates {
namespace {

// The digits at the start of the text, blanks ignored: " 5" and "5x" give 5, "" gives 0.
int LenientNumber(std::string_view text) {
  // Stops once the value passes 9999, so a long run of digits cannot overflow; "123456" gives
  // 12345.
  int value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 9999) break;
  }
  return value;
}

std::string Widen(const std::string& t) {
  // The year filled in for short forms is the last two characters of MonthOrder.
  const std::string year = kv::RightOf(FiscalMonths::MonthOrder(), 2);
  const std::string m = t.substr(0, 3);
  // Takes count characters from 1-based position pos, or gives "" when pos is past the end.
  auto c = [&](size_t pos, size_t count = 1) { return pos <= t.size() ? t.substr(pos - 1, count) : std::string(); };
  // Worked cases: "Jan" gives "Jan 01 yy", "Jan5" gives "Jan  5 yy", "Jan 31" gives "Jan 31 yy",
  // "Jan596" gives "Jan  5 96", "Jan3196" gives "Jan 31 96", and "Jan 5 96" gives "Jan  5 96".
  // Texts of nine or more characters are returned as they are.
  switch (t.size()) {
    case 1:
    case 2: return std::string(t).append(9 - t.size(), ' ');
    case 3: return m + " 01 " + year;
    case 4: return m + "  " + c(4) + " " + year;
    case 5: return m + " " + c(4, 2) + " " + year;
    case 6:
      if (t[3] == ' ') return m + " " + c(5, 2) + " " + year;
      return m + "  " + c(4) + " " + kv::RightOf(t, 2);
    case 7: return m + " " + c(4, 2) + " " + kv::RightOf(t, 2);
    case 8: return m + " " + kv::RightOf(t, 5);
    default: return t;
  }
}

}  // namespace

std::string MonthAbbrev(int n) {
  std::string abbrev;
  const std::string& order = FiscalMonths::MonthOrder();
  // An n outside MonthOrder leaves the text empty, and the resize then makes it three blanks.
  if (n >= 0 && static_cast<size_t>(3 * n) < order.size()) abbrev = order.substr(3 * n, 3);
  abbrev.resize(3, ' ');
  return abbrev;
}

std::string DateToMonDY(std::string_view text) {
  kv::DateParts d = kv::SplitDate(kv::CDate(text));
  // The day gets a leading blank and the year a leading zero: the 5th of 2005 gives " 5" and "05".
  std::string day = std::to_string(d.day);
  if (day.size() < 2) day = " " + day;
  std::string year = std::to_string(d.year % 100);
  if (year.size() < 2) year = "0" + year;
  return std::string(kv::MonthAbbreviation(d.month)) + " " + day + " " + year;
}

bool ValidateDateEntry(std::string& text) {
  text = kv::Trim(text);
  if (text.empty()) {
    text = std::string(9, ' ');
    return true;
  }
  if (kv::IsDate(text)) {
    text = DateToMonDY(text);
  } else if (text.size() == 6 && kv::IsNumeric(text)) {
    // Six digits such as "010596" become "01-05-96" and are tried once more as a date. If that
    // fails, the text goes on unchanged and fails the month check.
    std::string dashed = text.substr(0, 2) + "-" + text.substr(2, 2) + "-" + text.substr(4, 2);
    if (kv::IsDate(dashed)) text = DateToMonDY(dashed);
  }
  // The month's letters: a capital and two small ones.
  std::u32string chars = kv::ToCodePoints(text);
  for (size_t i = 0; i < chars.size() && i < 3; ++i) chars[i] = i == 0 ? kv::UpperChar(chars[i]) : kv::LowerChar(chars[i]);
  text = Widen(kv::FromCodePoints(chars));

  const std::string& order = FiscalMonths::MonthOrder();
  size_t pos = order.find(text.substr(0, 3));
  // Turns the match position into a 1-based month: "Mar" at position 6 gives (6+3)/3 = 3. No match
  // gives 0, which is refused.
  int month = pos == std::string::npos ? 0 : static_cast<int>((pos + 1 + 2) / 3);
  bool valid = false;
  if (text.size() <= 9 && month >= 1 && month <= 12) {
    int length = FiscalMonths::DaysInMonth()[month];
    // February's length comes from the year digits: a year divisible by 4 (including "00" or a
    // missing year, both read as 0) gives 29.
    if (text.compare(0, 3, "Feb") == 0) length = LenientNumber(text.size() >= 8 ? text.substr(7, 2) : "") % 4 == 0 ? 29 : 28;
    int day = LenientNumber(text.size() >= 5 ? text.substr(4, 2) : "");
    valid = day >= 1 && day <= length;
  }
  if (valid) return true;
  // The rewritten text is shown, not what the user typed.
  MessageBoxes::AlertExclamation("Invalid date:\r\n     " + text + "\r\n\r\nEnter date such as\r\nJan 31 96 or " +
                                kv::Format(kv::DateSerial(1996, 1, 31), "Short Date"));
  return false;
}

}  // namespace TypedDates
