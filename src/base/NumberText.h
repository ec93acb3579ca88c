// The value of a number as the user typed it: "%" and "$" signs are allowed, and an amount in
// accounting parentheses is negative. Never fails: a text that is no number shows "Invalid
// number" and reads as 0.
#pragma once

#include <string_view>
#include <string>

namespace NumberText {

// "$1,234.50" 1234.5; "(12.50)" -12.5; "15%" 15; "", "abc" and ",5" 0 without a message (their
// leading number is 0); "12abc" shows "Invalid number", CR LF and the text, and gives 0.
double ParseNumberText(std::string_view text);
// The box of a typed text that is no number: "Invalid number", CR LF and the text.
void AlertInvalidNumber(const std::string& text);

// A number as the register shows it in free text: grouped thousands, up to nine decimals, no
// zeros or decimal point that carry nothing.

// 0 "0"; 0.5 ".5"; 1234 "1,234"; 1234.5678 "1,234.5678"; -2.25 "-2.25" (the system's separators).
void FormatNumberLong(double value, std::string& result);

}  // namespace NumberText
