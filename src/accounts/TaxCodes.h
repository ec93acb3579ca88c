// Tax codes of the chart (Tax_Code of COA and COAIdx, 0 to 128): what the account lists ask of
// them. The chart window's tax-code table joins this module when the chart is built. Owns nothing.
#pragma once

#include <cstdint>

namespace TaxCodes {

// The capital-gain codes: 10 non-taxable, 13 short-term, 14 mid-term, 15 long-term.
bool IsCapGainTaxCode(std::int16_t code);

}  // namespace TaxCodes
