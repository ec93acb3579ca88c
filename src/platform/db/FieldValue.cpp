#include "platform/db/FieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace kv {
namespace {

bool parseNumber(const std::string& text, double& out) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  const char* first = text.data() + b;
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, text.data() + e, out, std::chars_format::general);
  return ec == std::errc() && ptr == text.data() + e;
}

}  // namespace

// Written without the C library's formatting, which follows LC_NUMERIC: the desktop sets the
// user's locale, and a decimal comma must never reach a field's text or the trace.
std::string GeneralFormOfDouble(double value) { return GeneralNumber(value); }

std::string FieldValue::toText() const {
  switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Double: return GeneralFormOfDouble(std::get<double>(v_));
    case Kind::Text: return std::get<std::string>(v_);
  }
  return {};
}

double FieldValue::toDouble() const {
  switch (kind()) {
    case Kind::Null: throw RuntimeError(94, "Invalid use of Null");
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Double: return std::get<double>(v_);
    case Kind::Text: {
      double d = 0;
      if (!parseNumber(std::get<std::string>(v_), d)) throw RuntimeError(err::TypeMismatch);
      return d;
    }
  }
  return 0;
}

std::int64_t FieldValue::toInteger() const {
  if (kind() == Kind::Integer) return std::get<std::int64_t>(v_);
  double d = toDouble();
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw RuntimeError(err::Overflow);
  return static_cast<std::int64_t>(d);
}

}  // namespace kv
