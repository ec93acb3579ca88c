/*
 * Decodes the packed 16-bit ledger date into day, month, two-digit year and a nine-character text,
 * and formats it with a pattern. FormatPackedDate runs the unpacking and the formatting as two
 * step-runner steps, and both use the same error box showing the packed value, the pattern and the
 * error.
 */
#include "app/Sub64130Bas.h"

#include "app/AlertBoxBas.h"
#include "app/Sub64170Bas.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace Sub64130Bas {

namespace {

const std::string kBlankDate(9, ' ');

int DecodeYearField(int field) {
  // Example: field -1 gives 65, then 145, then 45; field 25 gives 105, then 5; field 0 gives 80.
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
  const int field = packed >> 9;  // arithmetic shift: the sign stays
  const int m = (packed >> 5) & 15;
  const int d = packed & 31;
  if (m > 12) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
  day = static_cast<std::int16_t>(d);
  month = static_cast<std::int16_t>(m);
  year = static_cast<std::int16_t>(field);
  // Example: 12837 is field 25, month 1 and day 5, and builds "Jan  5 05"; the doubled blank keeps
  // a one-digit day at nine characters.
  if (d == 0 || m == 0) {
    text = kBlankDate;
    return;
  }
  const int yy = DecodeYearField(field);
  year = static_cast<std::int16_t>(yy);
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
  std::int16_t d = 0, m = 0, y = 0;
  std::string text, result;
  const auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(AlertBoxBas::AlertError(
        "Error Converting Date:\r\n" + kv::StrForm(packed) + "\r\nusing format " + std::string(pattern) +
        "\r\nError:" + kv::StrForm(e.number()) + "\r\n" + e.description()));
  };
  // Only Abort stops here; Ignore goes on to the formatting with whatever the unpacking left.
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
    const int year4 = Sub64170Bas::ExpandYear(y);
    // UnpackDate lets any day up to 31 through, so a day the month lacks, such as Feb 30, is
    // raised here as 13.
    if (d < 1 || d > kv::DaysInMonthOf(year4, m)) throw kv::RuntimeError(kv::err::TypeMismatch);
    result = kv::Format(kv::DateSerial(year4, m, d), pattern);
  };
  if (kv::RunStep("formatting", format, ask) != kv::StepOutcome::Done) return {};
  return result;
}

}  // namespace Sub64130Bas
