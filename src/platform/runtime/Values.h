// The language runtime's value rules for numbers and text: reading the leading number of a text
// (Val), converting text to numbers by the regional settings (CDbl, IsNumeric), narrowing with
// half-to-even rounding and overflow (CInt, CLng), and the two number-to-text forms the program
// joins into messages, SQL and files (the Str form and the general form). No locale of the C
// library is consulted: the regional separators are our own setting, so results never depend on
// the environment of the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The regional separators of displayed numbers (the platform's "Intl" settings). The program
// entry sets them once; tests set them explicitly. Texts written to SQL or to files never use
// them: the Str and general forms, and FormatInvariant, always write "." as decimal point.
struct NumberSeparators {
  std::string decimal = ".";
  std::string thousands = ",";
  std::string currency = "$";
};
const NumberSeparators& RegionalSeparators();
void SetRegionalSeparators(NumberSeparators separators);
inline NumberSeparators InvariantSeparators() { return {}; }

// Val: the number at the start of the text. Blanks, TABs and line feeds are skipped wherever
// they stand ("1 2" gives 12); then an optional sign, digits, an optional "." and digits, and an
// optional exponent (E or D). "&H" and "&O" (or "&" and a digit) read hexadecimal and octal;
// such a value that fits 16 bits is taken as a signed 16-bit number (&HFFFF gives -1), one that
// fits 32 bits as a signed 32-bit number. No number at the start gives 0. Raises 6 when the
// value is out of range.
double Val(std::string_view text);

// CDbl of a text: the whole text must be a number in the regional form (thousands separators,
// the decimal separator, a leading or trailing sign, parentheses for a negative value, the
// currency symbol, an exponent, &H/&O). Raises 13 (Type mismatch) otherwise.
double CDbl(std::string_view text);
double CDbl(std::string_view text, const NumberSeparators& separators);
// True when CDbl would accept the text.
bool IsNumeric(std::string_view text);
bool IsNumeric(std::string_view text, const NumberSeparators& separators);

// Rounds to the nearest whole number; a half goes to the even neighbour (2.5 gives 2, 3.5
// gives 4, -2.5 gives -2).
double RoundHalfEven(double value);

// CInt and CLng: rounded half to even, then narrowed; out of range (or not a number) raises 6.
std::int16_t CInt(double value);
std::int32_t CLng(double value);
// Of a text: CDbl first (13 for a text that is not a number).
std::int16_t CInt(std::string_view text);
std::int32_t CLng(std::string_view text);

// The Str form: one blank before a value that is not negative, the minus sign otherwise, no
// digit before the decimal point of a value below one (Str(5) " 5", Str(-5) "-5", Str(0.5)
// " .5"), 15 significant digits, E notation outside that range (" 1E+15").
std::string StrForm(double value);
std::string StrForm(std::int64_t value);
inline std::string StrForm(int value) { return StrForm(static_cast<std::int64_t>(value)); }
inline std::string StrForm(short value) { return StrForm(static_cast<std::int64_t>(value)); }

// The general form (CStr of a number): up to 15 significant digits, "." as decimal point, a
// leading zero before it ("0.5"), E notation for 1E+15 and above and below 1E-4
// ("1E+15", "1.5E-07").
std::string GeneralNumber(double value);
std::string GeneralNumber(std::int64_t value);
inline std::string GeneralNumber(int value) { return GeneralNumber(static_cast<std::int64_t>(value)); }
inline std::string GeneralNumber(short value) { return GeneralNumber(static_cast<std::int64_t>(value)); }

namespace detail {
// The decimal digits of |value| rounded to 15 significant digits: value = 0.d1d2...d15 x 10^exp10.
// digits holds exactly 15 characters (trailing zeros included); zero gives "000..." and exp10 1.
struct Decimal15 {
  std::string digits;
  int exp10 = 0;
  bool negative = false;
};
Decimal15 ToDecimal15(double value);
}  // namespace detail

}  // namespace kv
