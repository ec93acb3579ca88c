/*
 * Tells whether an account format type is one of the bond formats.
 */
#include "accounts/FormatType.h"

namespace FormatType {

bool IsBondFormat(std::int16_t formatType) { return formatType == 8 || formatType == 45; }

}  // namespace FormatType
