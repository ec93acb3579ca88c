#include "accounts/TaxCodes.h"

namespace TaxCodes {

bool IsCapGainTaxCode(std::int16_t code) { return code == 10 || code == 13 || code == 14 || code == 15; }

}  // namespace TaxCodes
