#include "import/StatementDates.h"

#include <algorithm>
#include <cmath>

#include "base/MessageBoxes.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/MatchEngine.h"

namespace StatementDates {

namespace {

// Characters from (1-based) and count, as Mid does: past the end gives what there is. A date text
// that holds a letter of several bytes is moved by characters, never cut inside one.
std::string_view mid(std::string_view text, std::size_t from, std::size_t count) {
  return kv::MidChars(text, from, count);
}

std::string rearranged(std::string_view text, std::string_view separator) {
  std::string out;
  out.append(mid(text, 5, 2)).append(separator).append(mid(text, 7, 2)).append(separator).append(mid(text, 1, 4));
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int number(std::string_view digits) {
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

// "mmddyyyy" digits of a day that exists, as nearly every statement line gives its date: the day
// number at once, as the runtime would read it. False for any other text.
bool plainDay(std::string_view text, int& year, int& month, int& day) {
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), isDigit)) return false;
  month = number(text.substr(0, 2)), day = number(text.substr(2, 2)), year = number(text.substr(4, 4));
  return month >= 1 && month <= 12 && day >= 1 && year >= 100 && day <= kv::DaysInMonthOf(year, month);
}
bool plainDay(std::string_view text, kv::DateValue& date) {
  int year, month, day;
  if (!plainDay(text, year, month, day)) return false;
  date = kv::DateValue{std::floor(kv::DateSerial(year, month, day).serial)};
  return true;
}

// A day that exists written "mmddyy" (a two-digit year by the runtime's window) or "mm/dd/yyyy", as
// record files and tab-separated statements write nearly every date: told at once. False for any
// other text, which the runtime's reading decides.
bool writtenDay(std::string_view text) {
  int year = 0;
  std::string_view monthDigits, dayDigits;
  if (text.size() == 6 && std::all_of(text.begin(), text.end(), isDigit)) {
    monthDigits = text.substr(0, 2), dayDigits = text.substr(2, 2);
    year = kv::WindowTwoDigitYear(number(text.substr(4, 2)));
  } else if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
    monthDigits = text.substr(0, 2), dayDigits = text.substr(3, 2);
    const std::string_view yearDigits = text.substr(6, 4);
    for (const std::string_view digits : {monthDigits, dayDigits, yearDigits})
      if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    year = number(yearDigits);
  } else {
    return false;
  }
  const int month = number(monthDigits), day = number(dayDigits);
  return month >= 1 && month <= 12 && day >= 1 && year >= 100 && day <= kv::DaysInMonthOf(year, month);
}

// A text that begins with a run of digits worth more than 9999 (an OFX date, "yyyymmdd" and on)
// never reads as a date: the runtime takes such a run for the year. The run is not read further.
bool beginsWithLongNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == '0') ++start;
  std::size_t end = start;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - start >= 5;
}

// The text DateTextToDate converts: 6 characters as "mm/dd/yy", 8 as "mm/dd/yyyy", 10 as they
// stand; "" for any other length.
std::string convertedForm(std::string_view text) {
  switch (text.size()) {
    case 6:
      return std::string(mid(text, 1, 2)) + "/" + std::string(mid(text, 3, 2)) + "/" + std::string(mid(text, 5, 2));
    case 8:
      return std::string(mid(text, 1, 2)) + "/" + std::string(mid(text, 3, 2)) + "/" + std::string(mid(text, 5, 4));
    case 10:
      return std::string(text);
    default:
      return {};
  }
}

// The date of dateText, or the error box ("Converting date" and the text as the line gave it):
// Retry converts again, Abort and Ignore give the zero date.
kv::DateValue convertWithBox(std::string_view text, const std::string& dateText) {
  kv::DateValue date{0};
  kv::RunStep("converting the date", [&] { date = kv::CDate(dateText); },
              [&](const kv::RuntimeError& e, std::string_view) {
                return kv::StepChoiceFromButton(MessageBoxes::AlertError(
                    "Error:" + e.description() + kv::StrForm(e.number()) + "\r\n" + "Converting date" +
                    std::string(text)));
              });
  return date;
}

}  // namespace

std::string OfxDateToMmddyyyy(std::string_view text) {
  // An OFX date as nearly every statement line gives it, eight digits first, the first no 0:
  // such a run is no date to the runtime, and its digits are moved at once.
  if (text.size() >= 8 && text[0] != '0' && std::all_of(text.begin(), text.begin() + 8, isDigit))
    return {text[4], text[5], text[6], text[7], text[0], text[1], text[2], text[3]};
  if (text.empty()) return {};
  if (!beginsWithLongNumber(text) && kv::IsDate(text))
    return kv::Format(kv::CDate(text), "mmddyyyy");
  if (text.size() == 6) return std::string(text);
  // An OFX date ("yyyymmdd" and on), as every statement line gives one: its eight characters moved.
  if (text.size() >= 8) return std::string(mid(text, 5, 4)) + std::string(mid(text, 1, 4));
  return rearranged(text, "");
}

std::string OfxDateToShortDate(std::string_view text) {
  if (text.empty()) return {};
  std::string dateText(text);
  if (!kv::IsDate(dateText)) dateText = rearranged(text, "/");
  return kv::Format(kv::CDate(dateText), "Short Date");
}

bool DateTextReads(std::string_view text) {
  int year, month, day;
  if (plainDay(text, year, month, day) || writtenDay(text)) return true;
  // A date the runtime reads ("1/4/2024", as a tab-separated statement may write one) passes: the
  // row's date cell reads it so, however DateTextToDate would cut it.
  if (!beginsWithLongNumber(text) && kv::IsDate(text)) return true;
  const std::string dateText = convertedForm(text);
  return !dateText.empty() && kv::IsDate(dateText);
}

bool NoDatePlaceholder(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() == 3 && (text[0] == 'N' || text[0] == 'n') && text[1] == '/' && (text[2] == 'A' || text[2] == 'a'))
    return true;
  return text.find('0') != std::string_view::npos && text.find_first_not_of("0/-.") == std::string_view::npos;
}

bool StatementDateReads(std::string_view text) {
  return text.empty() || kv::IsDate(text) || kv::IsDate(rearranged(text, "/"));
}

kv::DateValue DateTextToDate(std::string_view text) {
  if (kv::DateValue date; plainDay(text, date)) return date;
  const std::string dateText = convertedForm(text);
  if (dateText.empty()) return kv::DateValue{0};
  // Digits as "mm/dd/yyyy", as nearly every statement line gives them, are read at once; any other
  // text, and a day that does not exist, go through the runtime's reading and its error box.
  std::int32_t day = 0;
  if (dateText.size() == 10 && dateText[2] == '/' && dateText[5] == '/' &&
      std::all_of(dateText.begin(), dateText.end(), [](char c) { return c == '/' || isDigit(c); }) &&
      Register::MatchDayNumber(dateText, day))
    return kv::DateValue{static_cast<double>(day)};
  return convertWithBox(text, dateText);
}

}  // namespace StatementDates
