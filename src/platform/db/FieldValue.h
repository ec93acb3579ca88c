// One value of a database field or statement parameter: Null, a whole number, a floating-point
// number or text. Dates travel as text in the form yyyy-mm-dd. Null is told apart from the empty
// text everywhere: the program's readers treat them alike, but the database does not.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kv {

class FieldValue {
 public:
  enum class Kind { Null, Integer, Double, Text };

  FieldValue() = default;  // Null
  FieldValue(std::int64_t v) : v_(v) {}
  FieldValue(int v) : v_(static_cast<std::int64_t>(v)) {}
  FieldValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  FieldValue(short v) : v_(static_cast<std::int64_t>(v)) {}
  FieldValue(double v) : v_(v) {}
  FieldValue(std::string v) : v_(std::move(v)) {}
  FieldValue(const char* v) : v_(std::string(v)) {}
  static FieldValue null() { return {}; }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Double; }

  // The value as text: "" for Null, numbers in the general form with "." as decimal point
  // (5, -12.5, 0.1). Never depends on the locale.
  std::string toText() const;
  // The value as a number; text is read as a whole number in the general form and raises
  // 13 (Type mismatch) when it is not one. Null raises 94 (Invalid use of Null).
  double toDouble() const;
  std::int64_t toInteger() const;  // doubles are not rounded here; callers round as they need

  const std::string& text() const { return std::get<std::string>(v_); }

  friend bool operator==(const FieldValue&, const FieldValue&) = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

// The general form of a double: up to 15 significant digits, "." as decimal point.
std::string GeneralFormOfDouble(double value);

}  // namespace kv
