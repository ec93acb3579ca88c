// The fiscal month tables and month-number helpers. Ledger month numbers 1 to 12 count months of
// the entity's fiscal year, which may begin in any month. Owns the program-wide month tables:
//   MonthOrder           40 characters: the twelve English month abbreviations from the fiscal
//                        first month on, then the four-digit year in which the fiscal year begins;
//   DaysInMonth          index 0..12, element i the days of fiscal month i (February always 28);
//   CumulativeMonthDays  index 0..12, element i the days from the fiscal year's start to the end
//                        of fiscal month i;
//   FiscalMonthNames     144 characters, twelve slots of 12: slot i the full English name of fiscal
//                        month i, padded with blanks ("January     ", "May         ").
// The start-up sets the calendar order (SetCalendarMonthTables), then applies the entity's order
// (ApplyEntityMonthOrder). Other modules read the tables through these accessors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace FiscalMonths {

using MonthTable = std::array<std::int16_t, 13>;  // index 0..12; element 0 unused or 0

std::string& MonthOrder();
MonthTable& DaysInMonth();
MonthTable& CumulativeMonthDays();
std::string& FiscalMonthNames();

// "JanFebMarAprMayJunJulAugSepOctNovDec1999" and the calendar's days per month.
void SetCalendarMonthTables();
// Makes the entity's month order the fiscal year: when it differs from MonthOrder, DaysInMonth is
// rotated by the number of months the current first month lies after the new one, and the
// cumulative days rebuilt; then MonthOrder takes the new order and the month names are rebuilt.
void ApplyEntityMonthOrder(std::string_view entityMonthOrder);

// The calendar month (1 = January) of a fiscal month 1..12.
std::int16_t FiscalToCalendarMonth(std::int16_t fiscalMonth);
// 1..12 stay, anything else becomes 1; stored back and returned.
std::int16_t NormalizeMonth(std::int16_t& month);
std::int16_t MonthOrDefault(std::int16_t month, std::int16_t defaultMonth);
// Position (1, 2 or 3) of the letter that becomes the access key of a Month menu entry, so the
// menu has the distinct keys J F M A y u l g S O N D.
std::int16_t MonthMenuAccessKeyPos(std::string_view caption);

// Empty month order and names, all days 0 (test fixtures).
void reset();

// Rebuilding the month-day tables of FiscalMonths.

// CumulativeMonthDays from DaysInMonth: element 0 is 0, element i the sum of elements 1..i.
void SetCumulativeMonthDays();
// Moves element j (1..12) to position j + shift, wrapping past 12. A shift of 0 changes nothing.
void RotateMonthTable(FiscalMonths::MonthTable& table, std::int16_t shift);

// Texts of the fiscal year: the month-name table of the register's Month menu and the fiscal-year
// label of window captions.

// The 144-character table of fiscal month names from MonthOrder (see FiscalMonths.h). MonthOrder must
// be empty or begin with a month abbreviation; anything else raises 5.
void BuildFiscalMonthNames(std::string& names);
// A month order beginning "Jan": its year ("2004"). Otherwise the fiscal year's two years,
// "04-05" for a year beginning in April 2004, "99-00" for 1999.
std::string FiscalYearLabel(std::string_view monthOrder);

}  // namespace FiscalMonths
