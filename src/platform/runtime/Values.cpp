/*
 * Converts between text and numbers by the runtime's rules. Val reads a leading number and ignores
 * blanks; CDbl and IsNumeric read the whole text in the regional form, whose separators are one
 * process-wide NumberSeparators that SetRegionalSeparators replaces. CInt and CLng round half to
 * even and check the range. GeneralNumber and StrForm write a double in at most 15 significant
 * digits. Every parse builds a plain text with '.' and 'e' for ParseDecimal, so locale never
 * matters; overflow raises error 6 and malformed text error 13.
 */
#include "platform/runtime/Values.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

#include "platform/runtime/RuntimeError.h"

namespace kv {

namespace {

// A function-local static, built on first use: every caller shares it, and references taken
// earlier see a later SetRegionalSeparators.
NumberSeparators& Regional() {
  static NumberSeparators separators;
  return separators;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// std::from_chars and std::to_chars ignore the C locale, which the desktop toolkit changes.
double ParseDecimal(const std::string& text) {
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) throw RuntimeError(err::Overflow);
  // Text that from_chars reads only in part, such as "1.5x", is a type mismatch, not a partial
  // number.
  if (ec != std::errc() || ptr != text.data() + text.size()) throw RuntimeError(err::TypeMismatch);
  return value;
}

// Reads "&H..." / "&O..." / "&digits" at text[i] (text[i] == '&'). Sets end to the first
// character after the digits; returns false when no digit follows.
bool ReadRadix(std::string_view text, std::size_t i, std::size_t& end, double& value) {
  std::size_t p = i + 1;
  // With no letter after '&' the digits are octal, so "&17" and "&O17" are both 15.
  int radix = 8;
  if (p < text.size() && (text[p] == 'H' || text[p] == 'h')) {
    radix = 16;
    ++p;
  } else if (p < text.size() && (text[p] == 'O' || text[p] == 'o')) {
    ++p;
  }
  std::uint64_t acc = 0;
  std::size_t digits = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    int d = -1;
    if (IsDigit(c)) d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // A digit outside the radix ends the number: "&18" reads 1 and leaves end at the '8'.
    if (d < 0 || d >= radix) break;
    acc = acc * radix + d;
    // Past 32 bits is an overflow: "&H100000000" raises error 6.
    if (acc > 0xFFFFFFFFull) throw RuntimeError(err::Overflow);
    ++digits;
  }
  end = p;
  if (digits == 0) return false;
  // A value that fits 16 bits is read as a signed Integer, and any other as a signed Long:
  // "&HFFFF" is -1, "&H10000" is 65536 and "&HFFFFFFFF" is -1.
  if (acc <= 0xFFFF) value = static_cast<std::int16_t>(static_cast<std::uint16_t>(acc));
  else value = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // An empty prefix never matches. Without this, an empty thousands separator would match without
  // advancing i in TryCDbl's digit loop, and that loop would never end.
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view text, std::string_view suffix) {
  return !suffix.empty() && text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The regional number form; false when the text is not one.
bool TryCDbl(std::string_view text, const NumberSeparators& sep, double& value) {
  text = TrimBlanks(text);
  if (text.empty()) return false;
  if (text.front() == '&') {
    std::size_t end = 0;
    // A radix form must fill the whole trimmed text: "&H1F" reads 31, but "&H1Fx" is not a number.
    return ReadRadix(text, 0, end, value) && end == text.size();
  }
  bool negative = false;
  // Parentheses mean negative: "(12.50)" is -12.5. A minus inside them as well, as in "(-5)", is
  // refused by the sign checks below.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = TrimBlanks(text.substr(1, text.size() - 2));
  }
  bool signSeen = false, currencySeen = false;
  // The sign and the currency symbol may come in either order, each at most once. With currency
  // "$", both "-$5" and "$-5" read -5.
  for (bool again = true; again;) {  // sign and currency symbol before the digits, either order
    again = false;
    if (!signSeen && !text.empty() && (text.front() == '-' || text.front() == '+')) {
      if (negative && text.front() == '-') return false;
      negative = negative || text.front() == '-';
      signSeen = again = true;
      text = TrimBlanks(text.substr(1));
    } else if (!currencySeen && StartsWith(text, sep.currency)) {
      currencySeen = again = true;
      text = TrimBlanks(text.substr(sep.currency.size()));
    }
  }
  // Whichever of the two did not lead may trail instead: "5-" is -5. A sign already seen in front
  // stops a second one here.
  for (bool again = true; again;) {  // and after them
    again = false;
    if (!signSeen && !text.empty() && (text.back() == '-' || text.back() == '+')) {
      if (negative && text.back() == '-') return false;
      negative = negative || text.back() == '-';
      signSeen = again = true;
      text = TrimBlanks(text.substr(0, text.size() - 1));
    } else if (!currencySeen && EndsWith(text, sep.currency)) {
      currencySeen = again = true;
      text = TrimBlanks(text.substr(0, text.size() - sep.currency.size()));
    }
  }
  std::string plain;
  std::size_t i = 0, digits = 0;
  bool point = false;
  while (i < text.size()) {
    const char c = text[i];
    if (IsDigit(c)) {
      plain += c;
      ++digits;
      ++i;
    } else if (!point && StartsWith(text.substr(i), sep.decimal)) {
      plain += '.';
      point = true;
      i += sep.decimal.size();
    } else if (!point && digits > 0 && StartsWith(text.substr(i), sep.thousands)) {
      i += sep.thousands.size();
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  // D is taken as an exponent mark as well as E. A mark with no digits after it makes the whole
  // text no number.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exp = "e";
    std::size_t p = i + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exp += text[p++];
    std::size_t expDigits = 0;
    while (p < text.size() && IsDigit(text[p])) exp += text[p++], ++expDigits;
    if (expDigits == 0) return false;
    plain += exp;
    i = p;
  }
  if (i != text.size()) return false;
  // A leading point gets a zero: ".5" is parsed as "0.5".
  if (plain.front() == '.') plain.insert(0, 1, '0');
  value = ParseDecimal(plain);
  if (!std::isfinite(value)) throw RuntimeError(err::Overflow);
  // The sign is applied only after parsing, so `plain` never holds one.
  if (negative) value = -value;
  return true;
}

std::string TrimTrailingZeros(std::string digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

}  // namespace

const NumberSeparators& RegionalSeparators() { return Regional(); }
void SetRegionalSeparators(NumberSeparators separators) { Regional() = std::move(separators); }

// Takes the longest number at the start of the text, after dropping every space, tab and line
// feed: "1 2 3abc" gives 123. Text with no digits gives 0 rather than an error.
double Val(std::string_view text) {
  // A plain whole number (a number or a code kept as text) is read at once.
  if (!text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::int32_t whole = 0;
    for (char c : text) whole = whole * 10 + (c - '0');
    return whole;
  }
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s += c;
  if (!s.empty() && s.front() == '&') {
    double value = 0;
    std::size_t end = 0;
    // A radix form stops at its first non-digit without complaint: "&H1Fz" gives 31, and "&" alone
    // gives 0.
    return ReadRadix(s, 0, end, value) ? value : 0.0;
  }
  std::string plain;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) plain += s[i++], ++digits;
  if (i < s.size() && s[i] == '.') {
    plain += s[i++];
    while (i < s.size() && IsDigit(s[i])) plain += s[i++], ++digits;
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exp = "e";
    std::size_t p = i + 1;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) exp += s[p++];
    std::size_t expDigits = 0;
    while (p < s.size() && IsDigit(s[p])) exp += s[p++], ++expDigits;
    // An exponent mark without digits is dropped instead of refused: "5e" reads 5.
    if (expDigits > 0) plain += exp;
  }
  bool negative = false;
  if (plain.front() == '+' || plain.front() == '-') {
    negative = plain.front() == '-';
    plain.erase(0, 1);
  }
  if (plain.front() == '.') plain.insert(0, 1, '0');
  // A trailing point is dropped: "5." reads 5.
  if (plain.back() == '.') plain.pop_back();
  const double value = ParseDecimal(plain);
  if (!std::isfinite(value)) throw RuntimeError(err::Overflow);
  return negative ? -value : value;
}

double CDbl(std::string_view text) { return CDbl(text, RegionalSeparators()); }

double CDbl(std::string_view text, const NumberSeparators& separators) {
  double value = 0;
  // A text that is no number raises error 13; an overflow raised while reading it stays error 6.
  if (!TryCDbl(text, separators, value)) throw RuntimeError(err::TypeMismatch);
  return value;
}

bool IsNumeric(std::string_view text) { return IsNumeric(text, RegionalSeparators()); }

bool IsNumeric(std::string_view text, const NumberSeparators& separators) {
  double value = 0;
  try {
    return TryCDbl(text, separators, value);
  } catch (const RuntimeError&) {
    // A RuntimeError raised while reading, such as Overflow from a decimal beyond a double or a
    // radix value past 32 bits, still counts as a number.
    return true;  // a number too large for a double is still a number
  }
}

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3,
// fmod(-3, 2) is -1, so the result is -2.
double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::int16_t CInt(double value) {
  const double r = RoundHalfEven(value);
  // Written negated so that NaN, which RoundHalfEven passes through, also overflows. 32767.5
  // rounds to 32768 and overflows; 32766.5 rounds to 32766.
  if (!(r >= -32768.0 && r <= 32767.0)) throw RuntimeError(err::Overflow);
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuntimeError(err::Overflow);
  return static_cast<std::int32_t>(r);
}

// Reads the text with the regional separators, then rounds and range-checks it like a double.
std::int16_t CInt(std::string_view text) { return CInt(CDbl(text)); }
std::int32_t CLng(std::string_view text) { return CLng(CDbl(text)); }

namespace detail {

// Gives 15 significant digits and an exponent with value = 0.digits × 10^exp10. Zero and
// non-finite values give fifteen zeros with exp10 1.
Decimal15 ToDecimal15(double value) {
  Decimal15 d;
  // Negative zero is not marked negative.
  d.negative = std::signbit(value) && value != 0;
  if (value == 0 || !std::isfinite(value)) {
    d.digits = std::string(15, '0');
    d.exp10 = 1;
    return d;
  }
  // Whole cents, as the ledger's amounts and quantities mostly are, come from their digits: a
  // number of at most 15 digits is what the nearest double rounds back to, so its 15-digit form is
  // those digits.
  if (const double magnitude = std::fabs(value); magnitude < 1e13) {
    // 0.1 passes, because round(10) / 100 equals the double 0.1; one third fails and takes the
    // scientific path. Below 1e13 the cents have at most 15 digits.
    if (const double cents = std::round(magnitude * 100); cents / 100 == magnitude) {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(cents)).ptr;
      const auto count = static_cast<std::size_t>(end - digits);
      d.digits.assign(digits, count);
      d.digits.resize(15, '0');
      // Two of the counted digits are cents. 0.05 gives cents 5, digits "5" followed by fourteen
      // zeros and exp10 -1, so 0.5 × 10^-1.
      d.exp10 = static_cast<int>(count) - 2;
      return d;
    }
  }
  char buf[64];
  // Precision 14 after the point gives 15 significant digits, rounded.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view text(buf, res.ptr - buf);  // "d.dddddddddddddde+XX"
  const std::size_t e = text.find('e');
  d.digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars does not accept a leading '+' on an integer, so it is skipped.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  d.exp10 = exponent + 1;
  return d;
}

}  // namespace detail

std::string GeneralNumber(double value) {
  // NaN and the infinities are written as "0", like zero.
  if (value == 0 || !std::isfinite(value)) return "0";
  // Whole cents, the amounts a statement holds, are written from their digits: a number of at
  // most 15 digits is what the nearest double rounds back to, so its digits are the cents'.
  if (const double cents = std::round(value * 100); std::fabs(cents) < 1e15 && cents / 100 == value) {
    const auto whole = static_cast<std::int64_t>(std::fabs(cents));
    std::string out = value < 0 ? "-" : "";
    out += std::to_string(whole / 100);
    if (const auto fraction = static_cast<int>(whole % 100); fraction != 0) {
      out += '.';
      out += static_cast<char>('0' + fraction / 10);
      if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
  }
  const detail::Decimal15 d = detail::ToDecimal15(value);
  const std::string sig = TrimTrailingZeros(d.digits);
  const int sciExp = d.exp10 - 1;
  std::string out = d.negative ? "-" : "";
  // Scientific from 1E+15 upwards and below 1E-04: 0.00001234 has sciExp -5 and is written
  // "1.234E-05"; the exponent has at least two digits.
  if (sciExp >= 15 || sciExp < -4) {
    out += sig[0];
    if (sig.size() > 1) out.append(".").append(sig, 1);
    const int a = std::abs(sciExp);
    out += sciExp < 0 ? "E-" : "E+";
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
  }
  // 0.000123456 has exp10 -3 and is written "0." + "000" + "123456".
  if (d.exp10 <= 0) return out + "0." + std::string(-d.exp10, '0') + sig;
  const auto whole = static_cast<std::size_t>(d.exp10);
  // When every significant digit lies before the point, zeros fill up to the units, and no point
  // is written.
  if (sig.size() <= whole) return out + sig + std::string(whole - sig.size(), '0');
  return out + sig.substr(0, whole) + "." + sig.substr(whole);
}

std::string GeneralNumber(std::int64_t value) { return std::to_string(value); }

std::string StrForm(double value) {
  std::string g = GeneralNumber(value);
  // Str drops the zero before the point, so 0.5 gives ".5" and -0.5 gives "-.5". A value that is
  // not negative gets a leading blank in the place of a sign, so 3 gives " 3".
  if (g.rfind("0.", 0) == 0) g.erase(0, 1);
  else if (g.rfind("-0.", 0) == 0) g.erase(1, 1);
  return g.front() == '-' ? g : " " + g;
}

std::string StrForm(std::int64_t value) {
  // The same leading blank for an integer that is not negative: 7 gives " 7".
  return value < 0 ? std::to_string(value) : ' ' + std::to_string(value);
}

}  // namespace kv
