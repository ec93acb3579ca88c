/*
 * Formats numbers and dates by pattern text. A number pattern is read once per thread into a
 * cached NumberPattern: plain form, date, currency, or ";" sections for positive, negative and
 * zero. Each section is split into placeholders and literals and rendered by FormatSection from
 * the rounded decimal digits, with the separators the caller passes. A date pattern is split into
 * DateTokens, each rendered from the parts of SplitDate. FormatText chooses number or date by what
 * the text parses as.
 */
#include "platform/runtime/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Text.h"

namespace kv {

namespace {

constexpr std::string_view kShortDate = "m/d/yyyy";
constexpr std::string_view kLongDate = "dddd, mmmm d, yyyy";
constexpr std::string_view kMediumDate = "dd-mmm-yy";
constexpr std::string_view kLongTime = "h:nn:ss AM/PM";
constexpr std::string_view kMediumTime = "hh:nn AM/PM";
constexpr std::string_view kShortTime = "hh:nn";

// As LCase(a) == LCase(b); two ASCII texts (every pattern, nearly always) are compared byte by
// byte without making either: a date's format looks for "am/pm" at each of its letters.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  const auto ascii = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // Any byte of 0x80 or above sends both texts through LCase, so multi-byte letters compare
  // case-blind too.
  if (!ascii(a) || !ascii(b)) return LCase(a) == LCase(b);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The four-iterator std::equal is false on unequal lengths, so a short tail cut by substr near
  // the end of a pattern never matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Splits a pattern into its ";" sections; quoted text and escaped characters stay whole.
std::vector<std::string> Sections(std::string_view pattern) {
  // Starts with one empty section, so "" gives one empty section and ";;" gives three.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The quote toggles before the other checks and stays in the section text, so a ";" between
    // quotes does not split.
    if (c == '"') quoted = !quoted;
    // A backslash keeps the character after it in the same section, so "\;" does not split; a
    // backslash that ends the pattern is kept as is.
    if (!quoted && c == '\\' && i + 1 < pattern.size()) {
      out.back() += c;
      out.back() += pattern[++i];
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// ---- numbers ---------------------------------------------------------------------------------

struct NumToken {
  enum Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
  std::string text;  // for Literal
};

std::vector<NumToken> NumberTokens(std::string_view section) {
  std::vector<NumToken> out;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    switch (c) {
      case '0': out.push_back({NumToken::Zero, {}}); break;
      case '#': out.push_back({NumToken::Hash, {}}); break;
      case '.': out.push_back({NumToken::Point, {}}); break;
      case ',': out.push_back({NumToken::Comma, {}}); break;
      case '%': out.push_back({NumToken::Percent, {}}); break;
      case '\\':
        // A backslash with nothing after it is dropped.
        if (i + 1 < section.size()) out.push_back({NumToken::Literal, std::string(1, section[++i])});
        break;
      case '"': {
        const std::size_t end = section.find('"', i + 1);
        const std::size_t stop = end == std::string_view::npos ? section.size() : end;
        // A quote that is never closed takes the rest of the section as literal text.
        out.push_back({NumToken::Literal, std::string(section.substr(i + 1, stop - i - 1))});
        i = stop;
        break;
      }
      default: {
        // keep a multi-byte character whole
        std::size_t len = 1;
        while (i + len < section.size() && (static_cast<unsigned char>(section[i + len]) & 0xC0) == 0x80) ++len;
        out.push_back({NumToken::Literal, std::string(section.substr(i, len))});
        i += len - 1;
      }
    }
  }
  return out;
}

bool IsPlaceholder(const NumToken& t) { return t.kind == NumToken::Zero || t.kind == NumToken::Hash; }

// |value| rounded half away from zero at `decimals` decimal places, on its 15-digit decimal
// form: the integer digits (no leading zeros, "" for zero) and exactly `decimals` fraction digits.
void RoundDigits(double value, int decimals, std::string& whole, std::string& fraction) {
  detail::Decimal15 d = detail::ToDecimal15(value);
  std::string digits = d.digits;
  int exp10 = d.exp10;
  // keep is the count of leading digits that survive; e.g. 9.996 with 2 decimals has digits "9996"
  // and exp10 1, so keep is 3.
  const int keep = exp10 + decimals;
  // keep below 0 means the first digit lies at least two places below the last one kept, so the
  // value rounds to zero.
  if (value == 0 || keep < 0) {
    digits.clear();
    exp10 = 0;
  } else if (keep < static_cast<int>(digits.size())) {
    // Continuing the example, digit "6" rounds up; "999" carries to "000", a "1" is put in front
    // and exp10 becomes 2, giving whole "10" and fraction "00". With keep 0, as for 0.6 at 0
    // decimals, the same carry turns "6" into "1".
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      int k = keep - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        digits.insert(0, 1, '1');
        ++exp10;
      }
    }
  }
  // digits now stand for 0.digits x 10^exp10
  whole.clear();
  fraction.clear();
  if (exp10 > 0) {
    whole = digits.substr(0, std::min<std::size_t>(digits.size(), exp10));
    if (static_cast<int>(whole.size()) < exp10) whole.append(exp10 - whole.size(), '0');
    if (static_cast<int>(digits.size()) > exp10) fraction = digits.substr(exp10);
  } else {
    // A value below 1 gets its fraction zeros: 0.05 (digits "5", exp10 -1) gives fraction "05".
    fraction = std::string(-exp10, '0') + digits;
  }
  const std::size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
  // Pads with zeros or cuts to exactly `decimals` digits, which FormatSection indexes by place.
  fraction.resize(decimals, '0');
}

std::string GroupThousands(const std::string& digits, const std::string& separator) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A separator comes before each digit whose count of digits still to come is a multiple of 3:
    // "1234567" becomes "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// A number section taken apart once: its placeholders and literals before and after the point,
// and what they ask of the value (grouping, scaling by 1000, percent, decimals).
struct NumberSection {
  std::vector<NumToken> intPart, fracPart;
  bool empty = false;  // the section's text was empty: another section's form applies
  bool hasPoint = false, grouping = false;
  // scale counts commas after the last integer placeholder, each a division by 1000. forced counts
  // integer placeholders from the first "0" on: "#0##" has 4 placeholders and forces 3 digits.
  int scale = 0, percents = 0, decimals = 0, placeholders = 0, forced = 0;
};

NumberSection CompileSection(std::string_view section) {
  std::vector<NumToken> toks = NumberTokens(section);
  NumberSection c;
  c.empty = section.empty();
  // Only the first point splits the section; a later one stays in the fraction tokens.
  std::size_t point = toks.size();
  for (std::size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].kind == NumToken::Point) {
      point = i;
      break;
    }
  }
  c.hasPoint = point != toks.size();
  // Commas of the integer part: between placeholders they group, after the last one they scale.
  for (std::size_t i = 0; i < point; ++i) {
    const NumToken& t = toks[i];
    if (t.kind != NumToken::Comma) {
      c.intPart.push_back(t);
      continue;
    }
    bool before = false, after = false;
    for (std::size_t k = 0; k < i; ++k) before = before || IsPlaceholder(toks[k]);
    for (std::size_t k = i + 1; k < point; ++k) after = after || IsPlaceholder(toks[k]);
    // "#,##0" groups, "0," divides by 1000, and ",0" prints a literal comma.
    if (before && after) c.grouping = true;
    else if (before) ++c.scale;
    else c.intPart.push_back({NumToken::Literal, ","});
  }
  for (std::size_t i = point + 1; i < toks.size(); ++i) {
    // Commas after the point are dropped.
    if (toks[i].kind != NumToken::Comma) c.fracPart.push_back(toks[i]);
  }
  // Percent signs on either side of the point each multiply the value by 100.
  for (const NumToken& t : toks) c.percents += t.kind == NumToken::Percent;
  for (const NumToken& t : c.fracPart) c.decimals += IsPlaceholder(t);
  bool zeroSeen = false;
  for (const NumToken& t : c.intPart) {
    if (!IsPlaceholder(t)) continue;
    ++c.placeholders;
    zeroSeen = zeroSeen || t.kind == NumToken::Zero;
    c.forced += zeroSeen;
  }
  return c;
}

std::string FormatSection(double value, bool withMinus, const NumberSection& c, const NumberSeparators& sep) {
  // Only the magnitude is formatted; the caller decides through withMinus whether a "-" leads.
  double v = std::fabs(value);
  for (int k = 0; k < c.percents; ++k) v *= 100;
  for (int k = 0; k < c.scale; ++k) v /= 1000;

  const int decimals = c.decimals, placeholders = c.placeholders;
  std::string whole, fraction;
  RoundDigits(v, decimals, whole, fraction);
  // Zero is judged after rounding, so -0.001 with "0.00" shows "0.00" and not "-0.00".
  const bool isZero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  // Pads to the forced count: 5 with "000" becomes "005".
  if (static_cast<int>(whole.size()) < c.forced) whole.insert(0, c.forced - whole.size(), '0');

  std::string out = withMinus && !isZero ? "-" : "";
  // Integer part.
  if (c.grouping) {
    // When grouping, all integer digits go out with separators at the first placeholder; later
    // placeholders add nothing, and literals keep their places.
    bool digitsDone = false;
    for (const NumToken& t : c.intPart) {
      if (IsPlaceholder(t)) {
        if (!digitsDone) out += GroupThousands(whole, sep.thousands);
        digitsDone = true;
      } else if (t.kind == NumToken::Percent) {
        out += '%';
      } else if (t.kind == NumToken::Literal) {
        out += t.text;
      }
    }
  } else {
    const int len = static_cast<int>(whole.size());
    int j = 0;  // placeholder index from the left
    for (const NumToken& t : c.intPart) {
      if (IsPlaceholder(t)) {
        // Placeholders map right-aligned onto the digits and the first one also takes any surplus:
        // "12345" with "#0" gives "123" and "4", then "5". A negative index is a "#" with no digit
        // and prints nothing.
        const int idx = len - placeholders + j;  // digit index for this placeholder
        if (j == 0 && idx > 0) out += whole.substr(0, idx);
        if (idx >= 0) out += whole[idx];
        ++j;
      } else if (t.kind == NumToken::Percent) {
        out += '%';
      } else if (t.kind == NumToken::Literal) {
        out += t.text;
      }
    }
    // With no integer placeholder the digits follow the integer literals: "x" with 5 gives "x5".
    if (placeholders == 0) out += whole;
  }
  if (!c.hasPoint) return out;
  out += sep.decimal;
  // Fraction part: trailing "#" places with a zero digit are left out.
  int shown = decimals;
  {
    int k = decimals;
    for (auto it = c.fracPart.rbegin(); it != c.fracPart.rend(); ++it) {
      if (!IsPlaceholder(*it)) continue;
      --k;
      // Walks the fraction placeholders from the right, dropping each "#" whose digit is "0" until
      // one is not: "0.0#" with fraction "50" shows "0.5".
      if (it->kind == NumToken::Hash && fraction[k] == '0' && k == shown - 1) shown = k;
      else break;
    }
  }
  int k = 0;
  for (const NumToken& t : c.fracPart) {
    if (IsPlaceholder(t)) {
      if (k < shown) out += fraction[k];
      ++k;
    } else if (t.kind == NumToken::Percent) {
      out += '%';
    } else if (t.kind == NumToken::Literal) {
      out += t.text;
    } else if (t.kind == NumToken::Point) {
      // a second point is literal
      out += sep.decimal;
    }
  }
  return out;
}

std::string NamedNumberPattern(std::string_view pattern) {
  if (EqualsNoCase(pattern, "Fixed")) return "0.00";
  if (EqualsNoCase(pattern, "Standard")) return "#,##0.00";
  if (EqualsNoCase(pattern, "Percent")) return "0.00%";
  // This marker makes CompiledNumberPattern choose the currency kind, whose pattern Format builds
  // from the separators' currency symbol.
  if (EqualsNoCase(pattern, "Currency")) return "\x01";  // built with the currency symbol
  return std::string(pattern);
}

// ---- dates ----------------------------------------------------------------------------------

std::string Two(int v) {
  std::string s = std::to_string(v);
  if (v < 10) s.insert(0, 1, '0');
  return s;
}

struct DateToken {
  enum Kind { Day, Month, Year, Hour, Minute, Second, Quarter, Weekday, AmPm, General, Literal } kind;
  int count = 0;
  std::string text;  // literal text, or the AM/PM style
};

std::vector<DateToken> DateTokens(std::string_view p) {
  std::vector<DateToken> out;
  const auto run = [&](std::size_t i, char lower) {
    std::size_t j = i;
    while (j < p.size() && (p[j] | 0x20) == lower) ++j;
    return j - i;
  };
  for (std::size_t i = 0; i < p.size();) {
    const char c = p[i];
    const char lc = static_cast<char>(c | 0x20);
    if (c == '"') {
      const std::size_t end = p.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? p.size() : end;
      out.push_back({DateToken::Literal, 0, std::string(p.substr(i + 1, stop - i - 1))});
      // An unclosed quote takes the rest of the pattern as literal text and ends the scan.
      i = stop + 1;
    } else if (c == '\\' && i + 1 < p.size()) {
      out.push_back({DateToken::Literal, 0, std::string(1, p[i + 1])});
      i += 2;
    } else if (EqualsNoCase(p.substr(i, 5), "am/pm")) {
      out.push_back({DateToken::AmPm, 0, std::string(p.substr(i, 5))});
      i += 5;
    } else if (EqualsNoCase(p.substr(i, 3), "a/p")) {
      out.push_back({DateToken::AmPm, 0, std::string(p.substr(i, 3))});
      i += 3;
    } else if (EqualsNoCase(p.substr(i, 4), "ampm")) {
      // "ampm" is stored as "AM/PM", so it always prints upper case.
      out.push_back({DateToken::AmPm, 0, "AM/PM"});
      i += 4;
    } else if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'q' ||
               lc == 'w') {
      const std::size_t n = run(i, lc);
      const DateToken::Kind kind = lc == 'd'   ? DateToken::Day
                                   : lc == 'm' ? DateToken::Month
                                   : lc == 'y' ? DateToken::Year
                                   : lc == 'h' ? DateToken::Hour
                                   : lc == 'n' ? DateToken::Minute
                                   : lc == 's' ? DateToken::Second
                                   : lc == 'q' ? DateToken::Quarter
                                               : DateToken::Weekday;
      out.push_back({kind, static_cast<int>(n), {}});
      i += n;
    } else if (lc == 'c' && (i + 1 >= p.size() || !std::isalpha(static_cast<unsigned char>(p[i + 1])))) {
      out.push_back({DateToken::General, 0, {}});
      ++i;
    } else {
      std::size_t len = 1;
      while (i + len < p.size() && (static_cast<unsigned char>(p[i + len]) & 0xC0) == 0x80) ++len;
      out.push_back({DateToken::Literal, 0, std::string(p.substr(i, len))});
      i += len;
    }
  }
  // "m" right after an hour, or right before a second, is the minute.
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A run of three or more "m" is always a month name.
    if (out[i].kind != DateToken::Month || out[i].count > 2) continue;
    std::size_t k = i;
    while (k > 0 && out[k - 1].kind == DateToken::Literal) --k;
    const bool afterHour = k > 0 && out[k - 1].kind == DateToken::Hour;
    k = i + 1;
    while (k < out.size() && out[k].kind == DateToken::Literal) ++k;
    const bool beforeSecond = k < out.size() && out[k].kind == DateToken::Second;
    // "h:mm" and "mm:ss" read "mm" as minutes even with literals between; "m/d" stays a month.
    if (afterHour || beforeSecond) out[i].kind = DateToken::Minute;
  }
  return out;
}

std::string NamedDatePattern(std::string_view pattern) {
  // Named forms are matched trimmed and case-blind; any other pattern is returned unchanged,
  // spaces and all.
  const std::string t = LCase(Trim(pattern));
  if (t == "long date") return std::string(kLongDate);
  if (t == "medium date") return std::string(kMediumDate);
  if (t == "short date") return std::string(kShortDate);
  if (t == "long time") return std::string(kLongTime);
  if (t == "medium time") return std::string(kMediumTime);
  if (t == "short time") return std::string(kShortTime);
  return std::string(pattern);
}

std::string FormatDateParts(DateValue date, std::string_view pattern) {
  const DateParts p = SplitDate(date);
  const std::vector<DateToken> toks = DateTokens(pattern);
  bool twelveHour = false;
  // One AM/PM token anywhere makes every hour of the pattern 12-hour.
  for (const DateToken& t : toks) twelveHour = twelveHour || t.kind == DateToken::AmPm;
  std::string out;
  for (const DateToken& t : toks) {
    switch (t.kind) {
      case DateToken::Literal: out += t.text; break;
      case DateToken::General: out += GeneralDate(date); break;
      case DateToken::Day:
        // One or two "d" give the day number, three or four the weekday, five the short date and
        // six or more the long date, by recursion.
        if (t.count == 1) out += std::to_string(p.day);
        else if (t.count == 2) out += Two(p.day);
        else if (t.count == 3) out += WeekdayAbbreviation(p.weekday);
        else if (t.count == 4) out += WeekdayName(p.weekday);
        else if (t.count == 5) out += FormatDateParts(date, kShortDate);
        else out += FormatDateParts(date, kLongDate);
        break;
      case DateToken::Month:
        if (t.count == 1) out += std::to_string(p.month);
        else if (t.count == 2) out += Two(p.month);
        else if (t.count == 3) out += MonthAbbreviation(p.month);
        else out += MonthName(p.month);
        break;
      case DateToken::Year:
        if (t.count == 1) {
          // A single "y" is the day of the year: 1 February gives 31 + 1 = 32.
          out += std::to_string(static_cast<int>(DateSerial(p.year, p.month, p.day).serial -
                                                 DateSerial(p.year, 1, 1).serial) + 1);
        } else if (t.count <= 3) {
          out += Two(p.year % 100);
        } else {
          const std::string y = std::to_string(p.year);
          // Four or more "y" print the full year, padded to at least four digits.
          out += std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
        }
        break;
      case DateToken::Hour: {
        int h = p.hour;
        // Hour 0 shows as 12, and 13 as 1.
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count == 1 ? std::to_string(h) : Two(h);
        break;
      }
      case DateToken::Minute: out += t.count == 1 ? std::to_string(p.minute) : Two(p.minute); break;
      case DateToken::Second: out += t.count == 1 ? std::to_string(p.second) : Two(p.second); break;
      case DateToken::Quarter: out += std::to_string((p.month - 1) / 3 + 1); break;
      case DateToken::Weekday: out += std::to_string(p.weekday); break;
      case DateToken::AmPm: {
        const bool pm = p.hour >= 12;
        const std::string& s = t.text;
        // "A/P" prints its own first or third character, so the pattern's case carries through:
        // "a/p" gives "a" or "p".
        if (s.size() == 3) {  // A/P
          const char letter = pm ? s[2] : s[0];
          out += letter;
        } else {
          // The case of the first letter of "AM/PM" decides between "am" and "AM".
          const bool lower = s[0] == 'a' || s[0] == 'p';
          out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
        }
        break;
      }
    }
  }
  return out;
}

// A number pattern as Format reads it: which kind of form it names and, for a pattern of
// sections, each section taken apart.
struct NumberPattern {
  enum Kind { General, Date, Currency, Sections } kind = Sections;
  std::vector<NumberSection> sections;
};

NumberPattern CompileSections(NumberPattern::Kind kind, std::string_view pattern) {
  NumberPattern p;
  p.kind = kind;
  for (const std::string& section : Sections(pattern)) p.sections.push_back(CompileSection(section));
  return p;
}

std::string FormatBySections(double value, const NumberPattern& p, const NumberSeparators& sep) {
  const auto& s = p.sections;
  // A negative value with a non-empty second section uses that section with no minus, so its marks
  // show the sign: -5 with "0;(0)" gives "(5)". Zero uses a non-empty third section; all else uses
  // the first, with a minus for negatives.
  if (value < 0 && s.size() >= 2 && !s[1].empty) return FormatSection(value, false, s[1], sep);
  if (value == 0 && s.size() >= 3 && !s[2].empty) return FormatSection(value, false, s[2], sep);
  return FormatSection(value, value < 0, s[0], sep);
}

// Patterns are read once: a list formats every one of its amounts with the same few patterns.
// The texts are the program's own, so few; the memory is still capped.
const NumberPattern& CompiledNumberPattern(std::string_view pattern) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Each thread keeps its own cache keyed by the raw pattern text, so lookups need no locking; the
  // transparent hash finds a string_view without building a string.
  thread_local std::unordered_map<std::string, NumberPattern, Hash, std::equal_to<>> compiled;
  if (const auto it = compiled.find(pattern); it != compiled.end()) return it->second;
  // At 256 entries the whole cache is emptied rather than trimmed.
  if (compiled.size() >= 256) compiled.clear();
  NumberPattern p;
  // An empty pattern, or "General Number" in any case with spaces around it, uses GeneralNumber.
  if (pattern.empty() || EqualsNoCase(Trim(pattern), "General Number")) {
    p.kind = NumberPattern::General;
  } else if (IsDatePattern(pattern)) {
    p.kind = NumberPattern::Date;
  } else {
    std::string named = NamedNumberPattern(Trim(pattern));
    if (named == "\x01") p.kind = NumberPattern::Currency;
    else p = CompileSections(NumberPattern::Sections, named == Trim(pattern) ? pattern : std::string_view(named));
  }
  return compiled.emplace(std::string(pattern), std::move(p)).first->second;
}

}  // namespace

bool IsDatePattern(std::string_view pattern) {
  const std::string t = LCase(Trim(pattern));
  // The named forms are decided before any letter is looked at.
  if (t == "general date" || t == "long date" || t == "medium date" || t == "short date" ||
      t == "long time" || t == "medium time" || t == "short time") {
    return true;
  }
  if (t == "general number" || t == "currency" || t == "fixed" || t == "standard" || t == "percent") {
    return false;
  }
  bool quoted = false, dateLetter = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\\') {
      // An escaped character counts neither as a date letter nor as a placeholder.
      ++i;
      continue;
    }
    // A "0" or "#" outside quotes makes it a number pattern even with date letters, as in "dd 0".
    if (c == '0' || c == '#') return false;
    // "w" and "c" are not looked for, so a pattern of those letters alone is not a date pattern.
    if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'q') dateLetter = true;
  }
  return dateLetter;
}

std::string Format(double value, std::string_view pattern) {
  return Format(value, pattern, RegionalSeparators());
}

std::string FormatInvariant(double value, std::string_view pattern) {
  return Format(value, pattern, InvariantSeparators());
}

std::string Format(double value, std::string_view pattern, const NumberSeparators& sep) {
  const NumberPattern& p = CompiledNumberPattern(pattern);
  switch (p.kind) {
    case NumberPattern::General: {
      std::string g = GeneralNumber(value);
      const std::size_t dot = g.find('.');
      // Only the first "." is replaced, by the separator set's decimal mark.
      if (dot != std::string::npos) g.replace(dot, 1, sep.decimal);
      return g;
    }
    // The value is read as a date serial.
    case NumberPattern::Date: return Format(DateValue{value}, pattern);
    case NumberPattern::Currency: {
      // The currency pattern is built and compiled on each call, not cached; a negative goes into
      // parentheses with no minus: -1234.5 prints as the symbol and "1,234.50" inside "( )".
      const NumberPattern currency = CompileSections(
          NumberPattern::Sections, "\"" + sep.currency + "\"#,##0.00;(\"" + sep.currency + "\"#,##0.00)");
      return FormatBySections(value, currency, sep);
    }
    case NumberPattern::Sections: break;
  }
  return FormatBySections(value, p, sep);
}

std::string Format(DateValue date, std::string_view pattern) {
  if (pattern.empty() || EqualsNoCase(Trim(pattern), "General Date")) return GeneralDate(date);
  // A number pattern formats the serial itself as a number.
  if (!IsDatePattern(pattern)) return Format(date.serial, pattern);
  return FormatDateParts(date, NamedDatePattern(pattern));
}

std::string GeneralDate(DateValue date) {
  const double whole = std::trunc(date.serial);
  // A serial with no fraction shows only the short date, one with a whole part of 0 only the long
  // time, and any other both.
  const bool hasTime = date.serial != whole;
  if (!hasTime) return FormatDateParts(date, kShortDate);
  if (whole == 0) return FormatDateParts(date, kLongTime);
  return FormatDateParts(date, std::string(kShortDate) + " " + std::string(kLongTime));
}

std::string FormatText(std::string_view text, std::string_view pattern) {
  // Numeric text is formatted as a date serial under a date pattern, else as a number; text that
  // reads as a date is formatted as a date; any other text comes back unchanged.
  if (IsNumeric(text)) {
    const double v = CDbl(text);
    return IsDatePattern(pattern) ? Format(DateValue{v}, pattern) : Format(v, pattern);
  }
  if (IsDate(text)) return Format(CDate(text), pattern);
  return std::string(text);
}

}  // namespace kv
