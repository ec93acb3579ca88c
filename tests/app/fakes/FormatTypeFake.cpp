// Test double for the account format tests until their module is built: the bond types are
// 8 and 45.
#include "accounts/FormatType.h"

namespace FormatType {

bool IsBondFormat(std::int16_t formatType) { return formatType == 8 || formatType == 45; }

}  // namespace FormatType
