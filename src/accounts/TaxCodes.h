// Tax codes: the number 0 to 128 that ties a chart folder or an account to a line of an
// income-tax return (Tax_Code of COA and COAIdx). Owns the built-in table of the codes with their
// tax-class digit, form and name, and the look-ups on it: a code's name and form, the names that
// suit an account class, the code of a name, and the capital-gain test. Pure functions; the table
// is the caller's copy, filled by LoadTaxCodeTable.
//
// An entry is the tax-class digit ("0" no tax effect, "1" income, "2" deduction, "3" balance
// sheet, "4" income or deduction), four characters of form or schedule ("1040", "SchA", ... or
// four blanks) and the name; an unused code has an empty entry. Names are cut to 25 characters,
// and every name the program shows, lists or looks up is the cut one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace TaxCodes {

inline constexpr std::int16_t LastTaxCode = 128;

// Entries of the codes 0 to 128.
using TaxCodeTable = std::array<std::string, LastTaxCode + 1>;

void LoadTaxCodeTable(TaxCodeTable& table);
// Empty for an unused code and for a code outside 0..128.
std::string TaxCodeName(std::int16_t code, const TaxCodeTable& table);
std::string TaxCodeForm(std::int16_t code, const TaxCodeTable& table);
// The names of the codes an account class (0 asset .. 4 expense) may carry, in code order,
// joined by TAB; empty for any other class.
std::string TaxCodeNamesForClass(std::int16_t accountClass, const TaxCodeTable& table);
// The first code whose name equals the text exactly; 0 when none does. Unused codes have an
// empty name, so an empty text gives the first unused code, 3.
std::int16_t TaxCodeByName(const std::string& text, const TaxCodeTable& table);
// True for the capital-gain codes 10, 13, 14 and 15.
bool IsCapGainTaxCode(std::int16_t code);

}  // namespace TaxCodes
