// The value of a number as the user typed it: "%" and "$" signs are allowed, and an amount in
// accounting parentheses is negative. Never fails: a text that is no number shows "Invalid
// number" and reads as 0.
#pragma once

#include <string_view>

namespace VALEDITBAs {

// "$1,234.50" 1234.5; "(12.50)" -12.5; "15%" 15; "", "abc" and ",5" 0 without a message (their
// leading number is 0); "12abc" shows "Invalid number", CR LF and the text, and gives 0.
double ParseNumberText(std::string_view text);

}  // namespace VALEDITBAs
