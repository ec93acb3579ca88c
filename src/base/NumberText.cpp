/*
 * Reads typed numbers and formats numbers for free text. ParseNumberText strips one "%" and one
 * "$", and turns accounting parentheses into a minus sign. It converts through kv::Val and
 * kv::CDbl, and a conversion error becomes the Invalid number box and a result of 0.
 */
#include "base/NumberText.h"

#include <string>

#include "base/TextEdits.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace NumberText {

double ParseNumberText(std::string_view typed) {
  std::string text(typed);
  // Only the first of each sign is removed, and from anywhere in the text.
  TextEdits::RemoveFirstOccurrence(text, "%");
  TextEdits::RemoveFirstOccurrence(text, "$");
  // Parentheses count only when they are the first and the last characters: "(12.50)" becomes
  // "-12.50".
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = '-' + text.substr(1, text.size() - 2);
  try {
    // Val reads only the leading number, so text whose leading number is 0 returns here without
    // CDbl and without a message. Only a non-zero lead followed by other characters ("12abc")
    // reaches CDbl and throws.
    if (kv::Val(text) == 0) return 0;
    return kv::CDbl(text);
  } catch (const kv::RuntimeError&) {
    AlertInvalidNumber(text);
    return 0;
  }
}

void AlertInvalidNumber(const std::string& text) { kv::MsgBox("Invalid number\r\n" + text, kv::mb::OKOnly); }

void FormatNumberLong(double value, std::string& result) {
  std::string text = kv::Format(value, "#,###.#########");
  // A whole number ends in the decimal point: drop it (the regional one, whatever it is).
  const std::string& point = kv::RegionalSeparators().decimal;
  // The pattern leaves a trailing separator on a whole number, and removing it turns "1,234." into
  // "1,234". The separator is compared as a string, so a multi-character regional separator is
  // handled too.
  if (!point.empty() && text.size() >= point.size() && text.compare(text.size() - point.size(), point.size(), point) == 0)
    text.erase(text.size() - point.size());
  // Zero formats to only the separator, which the step above removes, leaving "", so this gives
  // "0".
  result = text.empty() ? "0" : text;
}

}  // namespace NumberText
