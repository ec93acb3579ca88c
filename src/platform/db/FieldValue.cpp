/*
 * FieldValue holds one field's value in a tagged store: null, integer, double or text. Text of up
 * to InlineCapacity bytes sits in bytes_ itself; longer text lives in a heap piece whose address
 * and 32-bit length fill bytes_. copyFrom gives each copy its own piece, and release frees it. The
 * conversions read any kind as text, double or integer, and throw runtime errors on null,
 * unparseable text or overflow.
 */
#include "platform/db/FieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace kv {
namespace {

bool parseNumber(std::string_view text, double& out) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  const char* first = text.data() + b;
  // std::from_chars takes no leading '+', so it is skipped here: "+3" parses as 3.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, text.data() + e, out, std::chars_format::general);
  // The whole trimmed text must be consumed. "12abc" stops at 'a' and fails.
  return ec == std::errc() && ptr == text.data() + e;
}

}  // namespace

// Written without the C library's formatting, which follows LC_NUMERIC: the desktop sets the
// user's locale, and a decimal comma must never reach a field's text or the trace.
std::string GeneralFormOfDouble(double value) { return GeneralNumber(value); }

// A text over InlineCapacity bytes: its piece's address, then its length as 32 bits.
void FieldValue::setText(std::string_view v) {
  if (v.size() <= InlineCapacity) {
    std::memcpy(bytes_, v.data(), v.size());
    // The tag carries the length. Tags from InlineTextTag up mean inline text of tag_ -
    // InlineTextTag bytes, which text() reads back.
    tag_ = static_cast<unsigned char>(InlineTextTag + v.size());
    return;
  }
  if (v.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a field's text over 4 GB");
  char* piece = new char[v.size()];
  std::memcpy(piece, v.data(), v.size());
  const auto size = static_cast<std::uint32_t>(v.size());
  std::memcpy(bytes_, &piece, sizeof piece);
  std::memcpy(bytes_ + sizeof piece, &size, sizeof size);
  tag_ = HeapTextTag;
}

void FieldValue::copyFrom(const FieldValue& other) {
  // Copying bytes_ would share the heap address, and both values would later free it. A new piece
  // is made instead.
  if (other.tag_ == HeapTextTag) {
    setText(other.text());
    return;
  }
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  tag_ = other.tag_;
}

void FieldValue::release() noexcept {
  if (tag_ != HeapTextTag) return;
  char* piece;
  std::memcpy(&piece, bytes_, sizeof piece);
  delete[] piece;
  // Resetting the tag keeps a second release, or text(), from reaching the freed piece.
  tag_ = NullTag;
}

std::string_view FieldValue::text() const {
  if (tag_ >= InlineTextTag) return {reinterpret_cast<const char*>(bytes_), static_cast<std::size_t>(tag_ - InlineTextTag)};
  if (tag_ != HeapTextTag) return {};
  const char* piece;
  std::uint32_t size;
  std::memcpy(&piece, bytes_, sizeof piece);
  std::memcpy(&size, bytes_ + sizeof piece, sizeof size);
  return {piece, size};
}

bool operator==(const FieldValue& a, const FieldValue& b) {
  // Different kinds are never equal: integer 1 and double 1.0 differ.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case FieldValue::Kind::Null: return true;
    case FieldValue::Kind::Integer: return a.integer() == b.integer();
    case FieldValue::Kind::Double: return a.number() == b.number();
    case FieldValue::Kind::Text: return a.text() == b.text();
  }
  return false;
}

std::string FieldValue::toText() const {
  switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(integer());
    case Kind::Double: return GeneralFormOfDouble(number());
    case Kind::Text: return std::string(text());
  }
  return {};
}

double FieldValue::toDouble() const {
  switch (kind()) {
    case Kind::Null: throw RuntimeError(94, "Invalid use of Null");
    case Kind::Integer: return static_cast<double>(integer());
    case Kind::Double: return number();
    case Kind::Text: {
      double d = 0;
      if (!parseNumber(text(), d)) throw RuntimeError(err::TypeMismatch);
      return d;
    }
  }
  return 0;
}

std::int64_t FieldValue::toInteger() const {
  if (kind() == Kind::Integer) return integer();
  double d = toDouble();
  // 9.2e18 stays under the int64 limit of about 9.223e18, since casting a larger or non-finite
  // double is undefined. The cast truncates: 2.9 gives 2.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw RuntimeError(err::Overflow);
  return static_cast<std::int64_t>(d);
}

}  // namespace kv
