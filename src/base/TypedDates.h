// Typed dates: the check that turns what the user typed into a date box into the nine-character
// "Mon dd yy" form (a one-digit day with a blank in front: "Jan  5 24"), or refuses it with a
// message; and the month abbreviations of the fiscal year. Reads MonthOrder and DaysInMonth.
#pragma once

#include <string>
#include <string_view>

namespace TypedDates {

// True when the text is empty (it becomes nine blanks) or a valid date (it becomes "Mon dd yy";
// a missing year is the fiscal year's, a missing day the 1st). False after the "Invalid date:"
// message; the text then holds the rewritten form, for the message only.
bool ValidateDateEntry(std::string& text);
// The abbreviation of fiscal month n (0 = the first month of MonthOrder).
std::string MonthAbbrev(int n);
// A text the runtime reads as a date, in the "Mon dd yy" form ("1/5/2024" gives "Jan  5 24").
std::string DateToMonDY(std::string_view text);

}  // namespace TypedDates
