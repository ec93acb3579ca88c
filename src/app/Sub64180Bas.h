// Texts of the fiscal year: the month-name table of the register's Month menu and the fiscal-year
// label of window captions.
#pragma once

#include <string>
#include <string_view>

namespace Sub64180Bas {

// The 144-character table of fiscal month names from MonthOrder (see MonthBas.h). MonthOrder must
// be empty or begin with a month abbreviation; anything else raises 5.
void BuildFiscalMonthNames(std::string& names);
// A month order beginning "Jan": its year ("2004"). Otherwise the fiscal year's two years,
// "04-05" for a year beginning in April 2004, "99-00" for 1999.
std::string FiscalYearLabel(std::string_view monthOrder);

}  // namespace Sub64180Bas
