/*
 * Converts between "Mmm dd yy" texts, runtime dates and 16-bit packed dates. The day is in bits 0
 * to 4, the month in bits 5 to 8, and a signed year field in bits 9 up, with 1980 as field 0.
 * Texts are read through DateTextToPacked and PackDate, and read back through UnpackDate, which
 * FormatPackedDate wraps in error boxes. Packed 0 means no date throughout.
 */
#include "base/PackedDates.h"

#include <cmath>

#include "base/MessageBoxes.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace PackedDates {

namespace {

kv::RuntimeError OutOfRange(const std::string& what) {
  return kv::RuntimeError(kv::err::Overflow,
                          "Date outside the years a packed date holds (1940 to 2039, except 1944): " + what);
}

std::int16_t RoundedVal(std::string_view text) { return kv::CInt(kv::Val(text)); }

}  // namespace

std::int16_t PackDate(std::int16_t day, std::int16_t month, std::int16_t year) {
  if (day < 0 || day > 31 || month < 0 || month > 12 || year < 0 || year > 99 || year == 44) {
    throw OutOfRange("day " + std::to_string(day) + ", month " + std::to_string(month) + ", year " +
                     std::to_string(year));
  }
  // Years 80 to 99 give 0 to 19 and years 00 to 43 give 20 to 63. Years 45 to 79 would exceed 63,
  // so they take 44 - year: 45 gives -1 and 79 gives -35. Year 44 would give field 0, the same as
  // 1980, which is why it is refused above.
  int field = year >= 80 ? year - 80 : year + 20;
  if (field > 63) field = 44 - year;
  // Example: Mar 15 97 gives 15 + 3*32 + 17*512 = 8815. The extremes (field 63, and field -35)
  // still fit in 16 bits.
  return static_cast<std::int16_t>(day + month * 32 + field * 512);
}

std::int16_t ExpandYear(std::int16_t year) {
  // Two-digit years below 40 are read as 2000s and 40 to 99 as 1900s; larger values are taken as
  // full years.
  if (year < 40) return static_cast<std::int16_t>(year + 2000);
  if (year < 100) return static_cast<std::int16_t>(year + 1900);
  return year;
}

void DateTextToPacked(std::string_view text, std::int16_t& day, std::int16_t& month, std::int16_t& year,
                      std::int16_t& packed) {
  // Blank text gives year 80 with day and month 0, which packs to 0, the no-date value.
  if (kv::Trim(text).empty()) {
    day = 0, month = 0, year = 80, packed = 0;
    return;
  }
  const std::string trimmed = kv::RTrim(text);
  // The month comes from the first three characters. Text shorter than that, or not starting with
  // a month name, raises a type mismatch.
  const int m = text.size() >= 3 ? kv::MonthFromName(text.substr(0, 3)) : 0;
  if (m == 0) {
    throw kv::RuntimeError(kv::err::TypeMismatch, "Not a date of the form Mmm dd yy: " + std::string(text));
  }
  // A four-digit year keeps only its last two digits: it must be the year they read back as.
  const std::size_t blank = trimmed.rfind(' ');
  const std::string lastWord = blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
  // A four-digit year must read back as itself: "Mar 15 2050" has last digits 50, ExpandYear(50)
  // is 1950, so it is refused.
  if (lastWord.size() == 4 && lastWord.find_first_not_of("0123456789") == std::string::npos) {
    const int y4 = std::stoi(lastWord);
    if (y4 % 100 == 44 || ExpandYear(static_cast<std::int16_t>(y4 % 100)) != y4) throw OutOfRange(std::string(text));
  }
  // The year is read from the last two characters and the day from the characters at indexes 4 and
  // 5. So "Mar 15 1997" gives 97 and 15, and "Mar 5 97" gives a day from "5 ".
  const std::int16_t y = RoundedVal(text.size() >= 2 ? text.substr(text.size() - 2) : text);
  const std::int16_t d = RoundedVal(text.size() > 4 ? text.substr(4, 2) : std::string_view());
  const std::int16_t p = PackDate(d, static_cast<std::int16_t>(m), y);
  day = d, month = static_cast<std::int16_t>(m), year = y, packed = p;
}

std::int16_t DateToPackedDate(kv::DateValue date) {
  std::int16_t d = 0, m = 0, y = 0, packed = 0;
  // A four-digit year is used so that the check above refuses dates outside 1940 to 2039, and
  // 1944.
  DateTextToPacked(kv::Format(date, "mmm dd yyyy"), d, m, y, packed);
  return packed;
}

std::int16_t DateToPackedDate(std::string_view dateText) {
  // Text the runtime accepts as a date goes through a DateValue. Anything else must be in the "Mmm
  // dd yy" form or it throws.
  if (kv::IsDate(dateText)) return DateToPackedDate(kv::CDate(dateText));
  std::int16_t d = 0, m = 0, y = 0, packed = 0;
  DateTextToPacked(dateText, d, m, y, packed);
  return packed;
}

namespace {

const std::string kBlankDate(9, ' ');

int DecodeYearField(int field) {
  // The inverse of 44 - year: field -1 gives 65, plus 80 gives 145, which wraps to 45.
  if (field < 0) field = 64 - field;
  field += 80;
  return field >= 100 ? field - 100 : field;
}

}  // namespace

void UnpackDate(std::int16_t packed, std::int16_t& day, std::int16_t& month, std::int16_t& year, std::string& text) {
  if (packed == 0) {
    text = kBlankDate;
    return;
  }
  // The shift is arithmetic, so the sign is kept and negative fields decode to years 45 to 79.
  const int field = packed >> 9;  // arithmetic shift: the sign stays
  const int m = (packed >> 5) & 15;
  const int d = packed & 31;
  if (m > 12) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
  day = static_cast<std::int16_t>(d);
  month = static_cast<std::int16_t>(m);
  year = static_cast<std::int16_t>(field);
  // A zero day or month still sets the out-parameters, but year then holds the raw field, not a
  // two-digit year.
  if (d == 0 || m == 0) {
    text = kBlankDate;
    return;
  }
  const int yy = DecodeYearField(field);
  year = static_cast<std::int16_t>(yy);
  // The text is always nine characters, with the day padded to two places by a blank: "Mar  5 97".
  text = std::string(kv::MonthAbbreviation(m)) + (d < 10 ? "  " : " ") + std::to_string(d) + " " +
         (yy < 10 ? "0" : "") + std::to_string(yy);
}

std::string PackedDateText(std::int16_t packed) {
  std::int16_t d = 0, m = 0, y = 0;
  std::string text;
  UnpackDate(packed, d, m, y, text);
  return text;
}

std::string FormatPackedDate(std::int16_t packed, std::string_view pattern) {
  // The empty date, which most accounts hold in every date they have, is its blank text at once:
  // a grid of every account formats three of them per row.
  if (packed == 0) return std::string(kBlankDate);
  std::int16_t d = 0, m = 0, y = 0;
  std::string text, result;
  const auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertError(
        "Error Converting Date:\r\n" + kv::StrForm(packed) + "\r\nusing format " + std::string(pattern) +
        "\r\nError:" + kv::StrForm(e.number()) + "\r\n" + e.description()));
  };
  // Only Abort stops here. Any other outcome goes on to formatting with whatever UnpackDate had
  // set.
  if (kv::RunStep("unpacking", [&] { UnpackDate(packed, d, m, y, text); }, ask) == kv::StepOutcome::Aborted) {
    return {};
  }
  const auto format = [&] {
    if (kv::Trim(text).empty()) {
      result = text;
      return;
    }
    // The text holds the decoded parts; build the date from them with the packed form's own
    // century rule rather than the runtime's two-digit-year window.
    const int year4 = PackedDates::ExpandYear(y);
    // The day is checked against the month's real length before the date is built, so Feb 30
    // raises a type mismatch through the same box.
    if (d < 1 || d > kv::DaysInMonthOf(year4, m)) throw kv::RuntimeError(kv::err::TypeMismatch);
    result = kv::Format(kv::DateSerial(year4, m, d), pattern);
  };
  // Abort or Ignore in this step gives an empty string.
  if (kv::RunStep("formatting", format, ask) != kv::StepOutcome::Done) return {};
  return result;
}

}  // namespace PackedDates
