/*
 * Trims surrounding blanks, rejects any text with a non-digit, and drops leading zeros; the test
 * and the ledger form are both built on that one reading.
 */
#include "base/CheckNumbers.h"

namespace CheckNumbers {

std::string CheckNumberDigits(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (const char c : text)
    if (c < '0' || c > '9') return {};
  const std::size_t significant = text.find_first_not_of('0');
  if (significant == std::string_view::npos) return {};
  return std::string(text.substr(significant));
}

bool HoldsCheckNumber(std::string_view text) { return !CheckNumberDigits(text).empty(); }

std::string LedgerCheckDigits(std::string_view text) {
  const std::string digits = CheckNumberDigits(text);
  // Worked example: "1000000005" keeps its last nine digits, "000000005", and the second reading
  // strips those zeros to give "5".
  if (digits.size() <= 9) return digits;
  return CheckNumberDigits(std::string_view(digits).substr(digits.size() - 9));
}

}  // namespace CheckNumbers
