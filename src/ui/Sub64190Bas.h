// A number as the register shows it in free text: grouped thousands, up to nine decimals, no
// zeros or decimal point that carry nothing.
#pragma once

#include <string>

namespace Sub64190Bas {

// 0 "0"; 0.5 ".5"; 1234 "1,234"; 1234.5678 "1,234.5678"; -2.25 "-2.25" (the system's separators).
void FormatNumberLong(double value, std::string& result);

}  // namespace Sub64190Bas
