/*
 * Turns cents, whole numbers and share quantities into right-justified display texts, rounds and
 * tests cent amounts, beeps according to the entity's settings and answers the program's fixed
 * limits. Every padding goes through PadLeft, which only adds blanks in front and never shortens.
 * A value too wide for its column therefore widens the column rather than losing digits.
 */
#include "ledger/Money.h"

#include <algorithm>
#include <cmath>

#include "base/Session.h"
#include "ledger/AccountFormats.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace Money {

namespace {

// Blanks in front up to width characters; a wider text stays whole.
std::string PadLeft(const std::string& text, std::size_t width) {
  // The width is measured with kv::CharCount, not in bytes.
  const std::size_t n = kv::CharCount(text);
  return n >= width ? text : std::string(width - n, ' ') + text;
}

std::string PadLeftStrForm(std::int64_t number, std::int64_t width) {
  std::string s = kv::StrForm(number);
  // A negative width counts as 0.
  const auto w = static_cast<std::size_t>(std::max<std::int64_t>(width, 0));
  // For 12345 in width 5, the Str form " 12345" has six characters, so its blank is trimmed and
  // "12345" fits exactly.
  if (s.size() > w) s = kv::LTrim(s);  // the Str form's blank goes before any digit would
  return PadLeft(s, w);
}

}  // namespace

std::string FormatCents(double amount) { return kv::Format(amount / 100, "##,###,###,###.00"); }

std::string FormatCentsWidth(double amount, std::int16_t width) {
  const std::string text = FormatCents(amount);
  // Width 5 gives 8 columns. 123456 cents is "1,234.56" and fits. 12345678 is "123,456.78", ten
  // characters, so the plain "123456.78" is used instead; it is still wider than 8 and is kept
  // whole.
  const auto columns = static_cast<std::size_t>(std::max(width + 3, 0));
  if (kv::CharCount(text) > columns) return FormatCentsPlainWidth(amount, width);
  return PadLeft(text, columns);
}

std::string FormatCentsPlainWidth(double amount, std::int16_t width) {
  return PadLeft(kv::Format(amount / 100, "###############.00"), static_cast<std::size_t>(std::max(width + 3, 0)));
}

std::string PadLeftInteger(std::int16_t number, std::int16_t width) { return PadLeftStrForm(number, width); }
std::string PadLeftLong(std::int32_t number, std::int32_t width) { return PadLeftStrForm(number, width); }

bool IsZeroCents(double amount) { return std::fabs(amount) < 0.5; }

double RoundCents(double amount) {
  const double sign = amount > 0 ? 1 : (amount < 0 ? -1 : 0);
  // Only the first decimal digit counts: 2.49 truncates to 24, plus 5 gives 29, a tenth of that is
  // 2.9, truncated to 2. Zero has sign 0 and stays 0.
  return std::trunc((std::trunc(amount * 10) + 5 * sign) / 10);
}

std::int32_t StepDirection(std::int32_t from, std::int32_t to) { return from > to ? -1 : 1; }

namespace {
// Sound is on when element 19 of the entity's settings is above 0.
bool SoundOn() { return Session::EntitySettings()[19] > 0; }
}  // namespace

void BeepIfSoundOn() {
  if (SoundOn()) kv::backend().Beep();
}

void BeepTwiceIfSoundOn() {
  if (!SoundOn()) return;
  kv::backend().Beep();
  kv::backend().Beep();
}

std::string StripQtySuffix(std::string_view text) {
  // The text needs at least four characters with the blank included, so "Qty" on its own is kept.
  if (text.size() >= 4 && kv::UCase(text.substr(text.size() - 4)) == " QTY") text.remove_suffix(4);
  return std::string(text);
}

std::string FormatQuantity(double quantity, std::int16_t formatType) {
  // std::round takes halves away from zero, and the result has no decimals.
  if (AccountFormats::IsBondFormat(formatType)) return kv::Format(std::round(quantity * 1000), "#,##0");
  std::string text = kv::Format(quantity, "#,##0.####");
  const std::string& point = kv::RegionalSeparators().decimal;
  // A whole quantity formatted with "#,##0.####" can end in a bare decimal separator. The
  // comparison uses the regional separator's full length, so a separator longer than one character
  // is cut whole.
  if (text.size() >= point.size() && text.compare(text.size() - point.size(), point.size(), point) == 0) {
    text.resize(text.size() - point.size());
  }
  return text;
}

double MaxBalance() { return 900000000000999.0; }
double MaxAmount() { return 900000000000999.0; }
double MaxQuantity() { return 100000000000.0; }
std::int32_t MaxAccounts() { return 30000; }
std::int32_t MaxPayees() { return 32000; }

}  // namespace Money
