// The two filters the account lists and the chart tree apply to an account row: the sold-format
// filter of Include Sold, and whether the account is inactive in the ledger year by its Active
// From and Active To years. Pure functions of their arguments and the current year.
#pragma once

#include <cstdint>
#include <string_view>

namespace AccountListFilters {

// True when Include Sold is on; otherwise true unless the format is one of the sold formats.
bool IncludeRowByFormat(std::int16_t formatType, bool includeSold);
// True when the current year lies before a non-blank Active From year or after a non-blank
// Active To year. The years are compared as text, as they are stored ("2004").
bool IsInactiveInYear(std::string_view activeFrom, std::string_view activeTo);

}  // namespace AccountListFilters
