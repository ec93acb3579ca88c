// One value of a database field or statement parameter: Null, a whole number, a floating-point
// number or text. Dates travel as text in the form yyyy-mm-dd. Null is told apart from the empty
// text everywhere: the program's readers treat them alike, but the database does not.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kv {

// Held in 16 bytes, since a read of many rows holds one per column of every row: a text of up to
// 15 bytes lies inside the value, a longer one in a piece of its own.
class FieldValue {
 public:
  enum class Kind { Null, Integer, Double, Text };

  FieldValue() noexcept = default;  // Null
  FieldValue(std::int64_t v) noexcept : tag_(IntegerTag) { std::memcpy(bytes_, &v, sizeof v); }
  FieldValue(int v) noexcept : FieldValue(static_cast<std::int64_t>(v)) {}
  FieldValue(long long v) noexcept : FieldValue(static_cast<std::int64_t>(v)) {}
  FieldValue(short v) noexcept : FieldValue(static_cast<std::int64_t>(v)) {}
  FieldValue(double v) noexcept : tag_(DoubleTag) { std::memcpy(bytes_, &v, sizeof v); }
  FieldValue(std::string_view v) { setText(v); }
  FieldValue(const std::string& v) : FieldValue(std::string_view(v)) {}
  FieldValue(const char* v) : FieldValue(std::string_view(v)) {}
  FieldValue(const FieldValue& other) { copyFrom(other); }
  FieldValue(FieldValue&& other) noexcept : tag_(other.tag_) {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.tag_ = NullTag;
  }
  FieldValue& operator=(const FieldValue& other) {
    if (this != &other) {
      release();
      copyFrom(other);
    }
    return *this;
  }
  FieldValue& operator=(FieldValue&& other) noexcept {
    if (this != &other) {
      release();
      tag_ = other.tag_;
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.tag_ = NullTag;
    }
    return *this;
  }
  ~FieldValue() { release(); }
  static FieldValue null() { return {}; }

  Kind kind() const { return tag_ >= HeapTextTag ? Kind::Text : static_cast<Kind>(tag_); }
  bool isNull() const { return tag_ == NullTag; }
  bool isNumber() const { return tag_ == IntegerTag || tag_ == DoubleTag; }

  // The value as text: "" for Null, numbers in the general form with "." as decimal point
  // (5, -12.5, 0.1). Never depends on the locale.
  std::string toText() const;
  // The value as a number; text is read as a whole number in the general form and raises
  // 13 (Type mismatch) when it is not one. Null raises 94 (Invalid use of Null).
  double toDouble() const;
  std::int64_t toInteger() const;  // doubles are not rounded here; callers round as they need

  // The text of a Text value (empty for any other kind); valid while the value is unchanged.
  std::string_view text() const;

  friend bool operator==(const FieldValue& a, const FieldValue& b);

 private:
  // The tag: the kind, and for a text inside the value its length above InlineTextTag.
  static constexpr unsigned char NullTag = 0, IntegerTag = 1, DoubleTag = 2, HeapTextTag = 3, InlineTextTag = 4;
  static constexpr std::size_t InlineCapacity = 15;

  std::int64_t integer() const {
    std::int64_t v;
    std::memcpy(&v, bytes_, sizeof v);
    return v;
  }
  double number() const {
    double v;
    std::memcpy(&v, bytes_, sizeof v);
    return v;
  }
  void setText(std::string_view v);
  void copyFrom(const FieldValue& other);
  void release() noexcept;

  alignas(8) unsigned char bytes_[InlineCapacity] = {};
  unsigned char tag_ = NullTag;
};

// The general form of a double: up to 15 significant digits, "." as decimal point.
std::string GeneralFormOfDouble(double value);

}  // namespace kv
