/*
 * Decides whether an account row passes the Include Sold format filter and whether its Active From
 * and Active To years put it outside the ledger's current year.
 */
#include "accounts/AccountListFilters.h"

#include <string>

#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Text.h"

namespace AccountListFilters {

bool IncludeRowByFormat(std::int16_t formatType, bool includeSold) {
  return includeSold || !AccountFormats::IsSoldFormat(formatType);
}

bool IsInactiveInYear(std::string_view activeFrom, std::string_view activeTo) {
  const std::string year = std::to_string(LedgerConnection::CurrentYear());
  const std::string from = kv::Trim(activeFrom), to = kv::Trim(activeTo);
  // Trimmed years compare as text, so with the year 2005 an Active From of "2006" sorts after it
  // and makes the account inactive.
  if (!from.empty() && from > year) return true;
  return !to.empty() && to < year;
}

}  // namespace AccountListFilters
