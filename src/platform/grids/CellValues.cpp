#include "platform/grids/CellValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv::cells {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

int windowYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

std::optional<Ymd> makeDate(int y, int m, int d) {
  if (m < 1 || m > 12 || y < 100 || y > 9999 || d < 1 || d > daysIn(y, m)) return std::nullopt;
  return Ymd{y, m, d};
}

int toInt(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Whether the text is a plain number (IsPlainNumberText), and its value. Its at most 15 digits
// are a whole number a double holds exactly, and so is the power of ten it is divided by: the one
// division rounds once, to the double nearest the decimal text, as a full conversion would.
bool plainValue(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr std::ptrdiff_t kMostDigits = 15;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const wholeAt = p;
  std::int64_t digits = 0;
  // Digits are read up to the most a plain text has; one more makes it no plain text.
  const auto readDigits = [&](std::ptrdiff_t most) {
    const char* const limit = p + std::min(end - p, most);
    for (unsigned d; p != limit && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
      digits = digits * 10 + d;
  };
  readDigits(kMostDigits);
  const std::ptrdiff_t whole = p - wholeAt;
  if (whole == 0) return false;
  std::ptrdiff_t decimals = 0;
  if (p != end) {
    if (*p != '.') return false;
    const char* const decimalsAt = ++p;
    readDigits(kMostDigits - whole);
    decimals = p - decimalsAt;
    if (p != end || decimals == 0 || end[-1] == '0') return false;
  }
  // A leading zero only before the point, and then the first decimal is no zero (0.1 and up).
  if (*wholeAt == '0' && (whole != 1 || decimals == 0 || wholeAt[2] == '0')) return false;
  const double v = static_cast<double>(digits) / kPowers[decimals];
  value = negative ? -v : v;
  return true;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  // A text such as a name or a code is no number from its first character on.
  const auto mayStart = [](char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '(' || c == '$' || c == '.';
  };
  if (text.empty() || !(mayStart(text.front()) || text.front() == ' ' || text.front() == '\t')) return std::nullopt;
  // Most cells hold their number plain ("-1234.5"): read it as it stands.
  if (double v = 0; plainValue(text, v)) return v;
  if (text == "0") return 0.0;  // no plain number (those read from 0.1 up), but in many cells
  std::string_view s = trimBlanks(text);
  if (s.empty() || !mayStart(s.front())) return std::nullopt;
  bool negative = false;
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = trimBlanks(s.substr(1, s.size() - 2));
  }
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = negative != (s.front() == '-');
    s = trimBlanks(s.substr(1));
  } else if (!s.empty() && s.back() == '-') {
    negative = !negative;
    s = trimBlanks(s.substr(0, s.size() - 1));
  }
  if (!s.empty() && s.front() == '$') s = trimBlanks(s.substr(1));
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {  // "$-5" and "-$5" alike
    negative = negative != (s.front() == '-');
    s = s.substr(1);
  }
  std::string plain;
  std::size_t i = 0;
  int groupDigits = -1;  // digits since the last ",", -1 before any ","
  bool anyDigit = false;
  for (; i < s.size() && (isDigit(s[i]) || s[i] == ','); ++i) {
    if (s[i] == ',') {
      if (!anyDigit || groupDigits == 0 || (groupDigits > 0 && groupDigits != 3)) return std::nullopt;
      // The digits before the first "," are a group too: one to three, the first no 0 ("0,500" and
      // "1234,567" group no thousands).
      if (groupDigits < 0 && (plain.size() > 3 || plain.front() == '0')) return std::nullopt;
      groupDigits = 0;
      continue;
    }
    anyDigit = true;
    plain += s[i];
    if (groupDigits >= 0) ++groupDigits;
  }
  if (groupDigits >= 0 && groupDigits != 3) return std::nullopt;
  if (i < s.size() && s[i] == '.') {
    plain += '.';
    for (++i; i < s.size() && isDigit(s[i]); ++i) {
      plain += s[i];
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp += s[j++];
    if (j >= s.size() || !isDigit(s[j])) return std::nullopt;
    for (; j < s.size() && isDigit(s[j]); ++j) exp += s[j];
    plain += exp;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  double v = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

bool NumberCharacters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return isDigit(c) || c == ' ' || c == '\t' || c == '$' || c == '-' || c == '+' || c == '(' || c == ')' ||
           c == ',' || c == '.';
  });
}

namespace {

// The digits of |value| as a float cell shows it with `count` decimals: the whole number's digits,
// then `count` digits of the fraction. The shortest text that reads back as the value is the
// number as it was typed (1.005, not 1.00499999999999989...); it is rounded half away from zero
// there, digit by digit, so that no digit is lost to the double's precision
// (99,999,999,999.99 stays what it is).
std::string shownDigits(double value, std::size_t count) {
  std::string digits;
  if (std::isfinite(value)) {
    char buf[400];
    const std::string_view shortest(buf, static_cast<std::size_t>(
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed).ptr - buf));
    const std::size_t point = shortest.find('.');
    std::string fraction(point == std::string_view::npos ? std::string_view() : shortest.substr(point + 1));
    const bool up = fraction.size() > count && fraction[count] >= '5';
    fraction.resize(count, '0');
    digits = std::string(shortest.substr(0, point)) + fraction;
    if (up) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) digits.insert(digits.begin(), '1');
      else ++digits[i - 1];
    }
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(value));
    digits = buf;
  }
  return digits;
}

}  // namespace

std::optional<std::int64_t> FixedUnits(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  decimals = std::clamp(decimals, 0, 15);
  if (!std::isfinite(value)) return std::nullopt;
  const double scaled = std::fabs(value) * kPowers[decimals];
  if (!(scaled < 9e18)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double rest = scaled - whole;
  std::int64_t units = 0;
  // The shown digits and the double differ by a few units of the 16th digit at most: away from a
  // half they round alike, and only an amount that lies on one (0.145, 2.675) has its digits made.
  if (std::fabs(rest - 0.5) > scaled * 1e-14) {
    units = static_cast<std::int64_t>(whole) + (rest > 0.5 ? 1 : 0);
  } else {
    const std::string digits = shownDigits(value, static_cast<std::size_t>(decimals));
    std::from_chars(digits.data(), digits.data() + digits.size(), units);
  }
  return value < 0 ? -units : units;
}

std::string FormatFixed(double value, int decimals, bool separator) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  const auto count = static_cast<std::size_t>(decimals);
  // the whole number's digits, then `decimals` digits of the fraction
  std::string digits = shownDigits(value, count);
  while (digits.size() <= count) digits.insert(digits.begin(), '0');
  const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
  std::string intPart = digits.substr(0, digits.size() - count);
  std::string frac = digits.substr(digits.size() - count);
  if (separator) {
    std::string grouped;
    int n = static_cast<int>(intPart.size());
    for (int k = 0; k < n; ++k) {
      if (k > 0 && (n - k) % 3 == 0) grouped += ',';
      grouped += intPart[k];
    }
    intPart = grouped;
  }
  std::string out = negative ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + frac;
  return out;
}

std::string PlainNumber(double value) {
  if (value == 0) return "0";
  // to_chars with a precision writes what printf's %.15g and %.15f write, without the locale.
  char buf[400];
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr);
  if (s.find('e') != std::string::npos) {
    s.assign(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 15).ptr);
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
  }
  return s;
}

bool IsPlainNumberText(std::string_view text) {
  double ignored;
  return plainValue(text, ignored);
}

std::optional<Ymd> ParseDate(std::string_view text) {
  // The two forms the grid meets most, "mmddyyyy" from the statements and "mm/dd/yyyy" as its
  // cells keep dates, are read at once.
  const auto number = [&](std::size_t at, std::size_t count) {
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (!isDigit(text[i])) return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  if (text.size() == 8) {
    if (const int m = number(0, 2), d = number(2, 2), y = number(4, 4); m >= 0 && d >= 0 && y >= 0)
      return makeDate(y, m, d);
  } else if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
    if (const int m = number(0, 2), d = number(3, 2), y = number(6, 4); m >= 0 && d >= 0 && y >= 0)
      return makeDate(y, m, d);
  }
  std::string_view s = trimBlanks(text);
  if (allDigits(s)) {
    if (s.size() == 8) return makeDate(toInt(s.substr(4, 4)), toInt(s.substr(0, 2)), toInt(s.substr(2, 2)));
    if (s.size() == 6) return makeDate(windowYear(toInt(s.substr(4, 2))), toInt(s.substr(0, 2)), toInt(s.substr(2, 2)));
    return std::nullopt;
  }
  char sep = 0;
  for (char c : s)
    if (c == '/' || c == '-') {
      sep = c;
      break;
    }
  if (!sep) return std::nullopt;
  std::string_view parts[3];
  int n = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      if (n == 3) return std::nullopt;
      parts[n++] = s.substr(start, i - start);
      start = i + 1;
    }
  }
  if (n != 3) return std::nullopt;
  for (auto p : parts)
    if (!allDigits(p)) return std::nullopt;
  if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
  int year;
  if (parts[2].size() == 4) year = toInt(parts[2]);
  else if (parts[2].size() <= 2) year = windowYear(toInt(parts[2]));
  else return std::nullopt;
  return makeDate(year, toInt(parts[0]), toInt(parts[1]));
}

std::string FormatDate(const Ymd& d) {
  const int month = d.month % 100, day = d.day % 100, year = d.year % 10000;
  if (month < 0 || day < 0 || year < 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
    return buf;
  }
  // Every date cell a statement fills comes through here: digits by hand, not through printf.
  const char text[] = {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10), '/',
                       static_cast<char>('0' + day / 10),   static_cast<char>('0' + day % 10),   '/',
                       static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                       static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10)};
  return std::string(text, sizeof text);
}

std::optional<Ymd> ParseDateLimit(std::string_view s) {
  if (s.size() != 8 || !allDigits(s)) return std::nullopt;
  return makeDate(toInt(s.substr(4, 4)), toInt(s.substr(0, 2)), toInt(s.substr(2, 2)));
}

std::string ColumnLetters(int col) {
  std::string out;
  while (col > 0) {
    int r = (col - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + r));
    col = (col - 1) / 26;
  }
  return out;
}

// ---- formulas ----
namespace {

// Recursive-descent evaluator. With `evaluate` false it only checks the syntax.
class FormulaParser {
 public:
  FormulaParser(std::string_view text, const CellValueFn* cell) : s_(text), cell_(cell) {}

  std::optional<double> run() {
    skip();
    auto v = expr();
    skip();
    if (!v || pos_ != s_.size() || failed_) return std::nullopt;
    return v;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  const CellValueFn* cell_;
  bool failed_ = false;

  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool take(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::optional<double> expr() {
    auto v = term();
    while (v) {
      if (take('+')) {
        auto r = term();
        if (!r) return std::nullopt;
        *v += *r;
      } else if (take('-')) {
        auto r = term();
        if (!r) return std::nullopt;
        *v -= *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> term() {
    auto v = power();
    while (v) {
      if (take('*')) {
        auto r = power();
        if (!r) return std::nullopt;
        *v *= *r;
      } else if (take('/')) {
        auto r = power();
        if (!r) return std::nullopt;
        if (*r == 0) {
          if (cell_) return std::nullopt;  // division by zero has no value
          *v = 0;
        } else {
          *v /= *r;
        }
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> power() {
    auto v = unary();
    if (v && take('^')) {
      auto r = power();
      if (!r) return std::nullopt;
      double p = std::pow(*v, *r);
      if (!std::isfinite(p)) return cell_ ? std::nullopt : std::optional<double>(0.0);
      *v = p;
    }
    return v;
  }
  std::optional<double> unary() {
    if (take('-')) {
      auto v = unary();
      if (v) *v = -*v;
      return v;
    }
    if (take('+')) return unary();
    return primary();
  }
  bool readRef(int& col, int& row) {
    skip();
    std::size_t p = pos_;
    int c = 0;
    while (p < s_.size() && std::isalpha(static_cast<unsigned char>(s_[p]))) {
      c = c * 26 + (std::toupper(static_cast<unsigned char>(s_[p])) - 'A' + 1);
      ++p;
      if (c > 100000) return false;
    }
    if (p == pos_ || p >= s_.size() || !isDigit(s_[p])) return false;
    int r = 0;
    while (p < s_.size() && isDigit(s_[p])) {
      r = r * 10 + (s_[p] - '0');
      ++p;
      if (r > 100000000) return false;
    }
    if (r < 1) return false;
    pos_ = p;
    col = c;
    row = r;
    return true;
  }
  std::optional<double> refValue(int col, int row) {
    if (!cell_) return 0.0;
    return (*cell_)(col, row);
  }
  std::optional<double> primary() {
    skip();
    if (take('(')) {
      auto v = expr();
      if (!v || !take(')')) return std::nullopt;
      return v;
    }
    if (pos_ < s_.size() && (isDigit(s_[pos_]) || s_[pos_] == '.')) {
      std::size_t p = pos_;
      while (p < s_.size() && (isDigit(s_[p]) || s_[p] == '.')) ++p;
      if (p < s_.size() && (s_[p] == 'e' || s_[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
        if (q < s_.size() && isDigit(s_[q])) {
          p = q;
          while (p < s_.size() && isDigit(s_[p])) ++p;
        }
      }
      auto v = ParseNumber(s_.substr(pos_, p - pos_));
      if (!v) return std::nullopt;
      pos_ = p;
      return v;
    }
    // SUM( ... )
    if (s_.size() - pos_ >= 4) {
      std::string head;
      for (std::size_t k = 0; k < 3; ++k) head += static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_ + k])));
      std::size_t save = pos_;
      if (head == "SUM") {
        pos_ += 3;
        if (take('(')) return sumArgs();
        pos_ = save;
      }
    }
    int col, row;
    if (readRef(col, row)) return refValue(col, row);
    return std::nullopt;
  }
  std::optional<double> sumArgs() {
    double total = 0;
    do {
      std::size_t save = pos_;
      int c1, r1, c2, r2;
      if (readRef(c1, r1) && take(':')) {
        if (!readRef(c2, r2)) return std::nullopt;
        if (c1 > c2) std::swap(c1, c2);
        if (r1 > r2) std::swap(r1, r2);
        if (static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1) > 1000000) return std::nullopt;
        for (int c = c1; c <= c2; ++c)
          for (int r = r1; r <= r2; ++r) {
            auto v = refValue(c, r);
            if (!v) return std::nullopt;
            total += *v;
          }
        continue;
      }
      pos_ = save;
      auto v = expr();
      if (!v) return std::nullopt;
      total += *v;
    } while (take(','));
    if (!take(')')) return std::nullopt;
    return total;
  }
};

std::string_view afterEquals(std::string_view f) {
  f = trimBlanks(f);
  if (!f.empty() && f.front() == '=') f.remove_prefix(1);
  return f;
}

}  // namespace

std::optional<double> EvaluateFormula(std::string_view formula, const CellValueFn& cell) {
  std::string_view body = afterEquals(formula);
  if (body.empty()) return std::nullopt;
  FormulaParser p(body, &cell);
  auto v = p.run();
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool FormulaParses(std::string_view formula) {
  std::string_view body = afterEquals(formula);
  if (body.empty()) return false;
  FormulaParser p(body, nullptr);
  return p.run().has_value();
}

}  // namespace kv::cells
