/*
 * Converts dates between their text forms by fixed character positions, and calls the runtime
 * (IsDate, CDate, Format) only where a text must be read as a real date. BuildMonDY is the shared
 * builder behind both "Mon dd yy" conversions. PadDateText widens one-digit fields so that the
 * fixed slicing in DateTextToMDY lines up. DateBoxKeyPress filters a date box's keys and uses
 * AddDaysToDateBox to step the date.
 */
#include "base/DateTexts.h"

#include "platform/forms/Controls.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace DateTexts {
namespace {

constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Characters from..from+count-1 (1-based) of the text, as far as it has them.
std::string Mid(std::string_view text, size_t from, size_t count) {
  // Positions are 1-based; a start outside the text gives "" and a count past the end is cut
  // short.
  if (from < 1 || from > text.size()) return {};
  return std::string(text.substr(from - 1, count));
}

// Builds "Mon dd yy" from a month text, the day's two characters and the year's text.
std::string BuildMonDY(std::string_view monthText, std::string day, std::string_view text) {
  // Nine blanks; positions 3 and 6 stay blank between month, day and year.
  std::string out(9, ' ');
  int month = 1;
  try {
    double m = kv::Val(monthText);
    // A month that cannot be read, is not whole, or is outside 1..12 leaves January.
    if (m >= 1 && m <= 12 && m == static_cast<int>(m)) month = static_cast<int>(m);
  } catch (const kv::RuntimeError&) {
  }
  out.replace(0, 3, kMonths.substr((month - 1) * 3, 3));
  day.resize(2, ' ');
  out.replace(4, 2, day);
  // A leading zero of the day becomes a blank: "05" shows as " 5".
  if (out[4] == '0') out[4] = ' ';
  // The year is the whole text's last two characters, so "01/05/2024" gives "24".
  std::string year = kv::RightOf(text, 2);
  year.resize(2, ' ');
  out.replace(7, 2, year);
  return out;
}

char SeparatorOf(std::string_view text) {
  // The first of "/", "-" and blank found in the text is the separator, checked in that order.
  for (char c : {'/', '-', ' '})
    if (text.find(c) != std::string_view::npos) return c;
  return 0;
}

}  // namespace

std::string MDYToMonDY(std::string_view text) {
  if (text.empty()) return {};
  return BuildMonDY(Mid(text, 1, 2), Mid(text, 4, 2), text);
}

std::string MMDDYYToMonDY(std::string_view text) {
  if (text.empty()) return {};
  return BuildMonDY(Mid(text, 1, 2), Mid(text, 3, 2), text);
}

std::string DateToMMDDYY(std::string_view text) {
  if (!kv::IsDate(text)) return std::string(6, ' ');
  return kv::Format(kv::CDate(text), "mmddyy");
}

std::string PadDateText(std::string_view input) {
  std::string text(input);
  char sep = SeparatorOf(text);
  if (!sep) return text;
  size_t first = text.find(sep);
  // Worked example for "1/5/4": the separator at 1 gives "01/5/4", the next one at 4 gives
  // "01/05/4", and a length of 7 gives "01/05/04".
  if (first == 1) {
    text.insert(0, 1, '0');
    first = 2;
  }
  size_t next = text.find(sep, first + 1);
  if (next == 4) text.insert(3, 1, '0');
  if (text.size() == 7) text.insert(6, 1, '0');
  return text;
}

std::string DateTextToMDY(std::string_view input) {
  std::string text = PadDateText(input);
  // Only a ten-character text is cut: "01/16/2024" gives "01/16/" plus "24".
  if (text.size() != 10) return text;
  char sep = SeparatorOf(text);
  // A separator at position 4 means the year comes first: "2024-01-16" gives "24-01-16".
  if (sep && text.find(sep) == 4) return text.substr(2);  // year first
  return text.substr(0, 6) + text.substr(8);
}

std::string ShortDateText(std::string_view text) {
  try {
    std::string monDY = MDYToMonDY(text);
    if (!kv::IsDate(monDY)) return {};
    return PadDateText(kv::Format(kv::CDate(monDY), "Short Date"));
  } catch (const kv::RuntimeError&) {
    return {};
  }
}

bool IsDashedDate(std::string_view text) {
  size_t n = text.size();
  return n > 6 && text[n - 3] == '-' && text[n - 6] == '-';
}

void AddDaysToDateBox(int days, kv::TextBox& box) {
  std::string text = box.Text();
  if (!kv::IsDate(text)) return;
  // The date is moved by adding the days to its serial number.
  kv::DateValue moved{kv::CDate(text).serial + days};
  // The moved date goes through the short date and mm/dd/yy forms to reach "Mon dd yy".
  std::string shown = MDYToMonDY(DateTextToMDY(kv::Format(moved, "Short Date")));
  box.Text = shown;
  box.SelStart(0);
  box.SelLength(static_cast<int>(kv::CharCount(shown)));
}

void DateBoxKeyPress(int& keyAscii, kv::TextBox& box) {
  switch (keyAscii) {
    // Backspace (8) and Enter (13) pass untouched, and Esc (27) is swallowed by setting the key to
    // 0.
    case 8:
    case 13:
      return;
    case 27:
      keyAscii = 0;
      return;
    case '+':
    case '=':
    case '>':
    case '.':
      AddDaysToDateBox(1, box);
      keyAscii = 0;
      return;
    case '-':
    case '_':
    case '<':
    case ',':
      AddDaysToDateBox(-1, box);
      keyAscii = 0;
      return;
  }
  int length = static_cast<int>(kv::CharCount(box.Text()));
  // The first letter of a fresh entry is upper-cased and the next two are lower-cased, so "jAN"
  // typed reads "Jan".
  if (length == 0 || box.SelLength() == length) {
    keyAscii = static_cast<int>(kv::UpperCharLatin1(static_cast<char32_t>(keyAscii)));
  } else if (length <= 2) {
    keyAscii = static_cast<int>(kv::LowerChar(static_cast<char32_t>(keyAscii)));
  }
}

}  // namespace DateTexts
