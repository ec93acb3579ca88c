// Money, numbers and quantities as the program shows them, and the program's limits.
//
// Amounts are whole cents held in a double: 12345 is 123.45 in the currency, 0 is zero, and
// anything below half a cent either way is zero cents (IsZeroCents). Database amounts become cents
// by multiplying by 100 and rounding half to even (kv::RoundHalfEven: 0.125 -> 12, 0.135 -> 14);
// RoundCents is the other, older rule the register and posting apply after share ratios: by the
// first decimal digit, halves away from zero (12.5 -> 13, -12.5 -> -13, 12.45 -> 12).
// Displayed amounts use the regional separators; texts bound for SQL or files never come from
// here (they use the runtime's general form, which always writes ".").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Money {

// "##,###,###,###.00" of amount / 100: 0 gives ".00", 5 gives ".05", -123456 gives "-1,234.56".
std::string FormatCents(double amount);
// FormatCents right-justified in width + 3 characters; when that text is wider, the form without
// separators instead. A text wider than the column is never cut: digits and signs are kept.
std::string FormatCentsWidth(double amount, std::int16_t width);
// "###############.00" of amount / 100, right-justified in width + 3 characters, never cut.
std::string FormatCentsPlainWidth(double amount, std::int16_t width);
// The number in Str form right-justified in width characters (5 in 3 gives "  5"). When it does
// not fit, the Str form's leading blank goes first; digits and signs are never cut.
std::string PadLeftInteger(std::int16_t number, std::int16_t width);
std::string PadLeftLong(std::int32_t number, std::int32_t width);

bool IsZeroCents(double amount);
double RoundCents(double amount);
// -1 when from > to, else 1: the step of a loop walking from one index to another.
std::int32_t StepDirection(std::int32_t from, std::int32_t to);

// Beeps once (twice) when the entity's sound setting is above 0.
void BeepIfSoundOn();
void BeepTwiceIfSoundOn();

// Drops a final " QTY" (any letter case).
std::string StripQtySuffix(std::string_view text);
// Bond format types: quantity x 1000, rounded half away from zero, as "#,##0" (1.5 gives 1,500).
// Other types: "#,##0.####" without a final point (1234 gives 1,234; 0.12345 gives 0.1235).
std::string FormatQuantity(double quantity, std::int16_t formatType);

// Largest absolute monthly balance and transaction amount, in cents (9,000,000,000,009.99).
double MaxBalance();
double MaxAmount();
// Largest absolute quantity of shares, exclusive (100,000,000,000): a holding's quantity columns
// are doubles, which keep 15 significant digits, and a holding's quantity is shown to four
// decimals, so 99,999,999,999.9999 is the most one keeps as shown.
double MaxQuantity();
// Account numbers run 1..MaxAccounts, payee numbers 0..MaxPayees.
std::int32_t MaxAccounts();
std::int32_t MaxPayees();

}  // namespace Money
