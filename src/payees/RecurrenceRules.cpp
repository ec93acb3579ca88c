/*
 * Checks and reads the How Often recurrence that payee maintenance edits. Codes run 0 to 7, and
 * five of them (1, 2, 5, 6 and 7) take a count. CheckDueDateDay ties the due date's day to codes
 * 3, 4 and 6. CheckHowOftenCount and ValidateHowOftenCount keep a count to 1..255, or to 1..127
 * for code 7, and show a message on refusal. ReadHowOftenFromForm takes the checked option and its
 * count from the boxes, and no state is kept between calls.
 */
#include "payees/RecurrenceRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/MessageBoxes.h"
#include "base/NumberText.h"
#include "base/PackedDates.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace RecurrenceRules {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::int16_t kMaxCount = 255;
constexpr std::int16_t kMaxYears = 127;
constexpr std::int16_t kYearly = 7;

// A number held at the nearest 16-bit value: a count pasted beyond the range is refused by the
// count check instead of ending the program.
std::int16_t Nearest16(double value) {
  // NaN becomes 0, which the count check refuses as below 1; a pasted 40000 clamps to 32767 and is
  // refused as beyond 255; RoundHalfEven makes 2.5 into 2.
  if (std::isnan(value)) return 0;
  const double rounded = kv::RoundHalfEven(value);
  return static_cast<std::int16_t>(std::clamp<double>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

void DueDateRefused(const std::string& dateText, const std::string& reason) {
  MessageBoxes::AlertExclamation(std::string("Next Due Date:") + CrLf + "     " + dateText + CrLf + reason);
}

}  // namespace

bool HowOftenTakesCount(std::int16_t code) {
  return code == 1 || code == 2 || code == 5 || code == 6 || code == 7;
}

// Every year divisible by 4 counts as leap here; a month outside 1..12, such as the 0 a failed
// parse leaves, gives 30.
std::int16_t LastDayOfMonth(std::int16_t month, std::int16_t year) {
  switch (month) {
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    default: return 30;
  }
}

// Example: code 6 with 30 April passes (last day 30), while 30 March is refused with "end of
// month( 31)"-style text from StrForm.
bool CheckDueDateDay(const std::string& dateText, std::int16_t code) {
  if (code != 3 && code != 4 && code != 6) return true;
  std::int16_t day = 0, month = 0, year = 0, packed = 0;
  try {
    PackedDates::DateTextToPacked(dateText, day, month, year, packed);
  } catch (const kv::RuntimeError&) {
    // A text that is no date has no day to suit the rule.
    day = 0;
    month = 0;
  }
  if (code == 3) {
    if (day == 1 || day == 15) return true;
    DueDateRefused(dateText, "is not 1st or 15th!");
    return false;
  }
  const std::int16_t last = LastDayOfMonth(month, year);
  if (code == 4) {
    if (day == 15 || day == last) return true;
    DueDateRefused(dateText, "is not 15th or end of month(" + kv::StrForm(last) + ")!");
    return false;
  }
  if (day == last) return true;
  DueDateRefused(dateText, "is not end of month(" + kv::StrForm(last) + ")!");
  return false;
}

bool CheckHowOftenCount(std::int16_t code, std::int16_t& count) {
  if (!HowOftenTakesCount(code)) {
    // A code without a count always yields count 1, which is what ReadHowOftenFromForm stores for
    // such codes too.
    count = 1;
    return true;
  }
  std::int16_t limit = kMaxCount;
  std::string ending = "!";
  if (code == kYearly) {
    if (count >= 1 && count <= kMaxYears) return true;
    limit = kMaxYears;
    ending = " years!";
  } else if (count >= 1 && count <= kMaxCount) {
    return true;
  }
  MessageBoxes::AlertExclamation(std::string("How Often:") + CrLf + "     " + kv::StrForm(count) + CrLf +
                                 "must be between 1 and" + kv::StrForm(limit) + ending);
  return false;
}

bool ValidateHowOftenCount(std::int16_t code, kv::ControlArray<kv::TextBox>& counts) {
  // No box at that index (codes 0, 3, 4) or a code without a count passes unchecked.
  if (!HowOftenTakesCount(code) || !counts.exists(code)) return true;
  kv::TextBox& box = counts(code);
  std::int16_t count = Nearest16(kv::Val(box.Text()));
  if (CheckHowOftenCount(code, count)) return true;
  if (box.Enabled() && box.Visible()) box.SetFocus();
  return false;
}

void ReadHowOftenFromForm(kv::ControlArray<kv::OptionButton>& options, kv::ControlArray<kv::TextBox>& counts,
                          std::int16_t& code, std::int16_t& count) {
  // With no option checked, code keeps the value the caller passed in.
  for (std::int16_t c = 0; c <= 7; ++c)
    if (options.exists(c) && options(c).Value()) {
      code = c;
      break;
    }
  if (HowOftenTakesCount(code) && counts.exists(code))
    count = Nearest16(NumberText::ParseNumberText(counts(code).Text()));
  else
    count = 1;
}

}  // namespace RecurrenceRules
