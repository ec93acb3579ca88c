// Day numbers: days counted with 1 January 1980 as day 1 (31 December 1979 is day 0, earlier
// days negative), for measuring the time between two dates. Years come relative to 1980; the
// two-digit years 0 to 39 stand for 2000 to 2039 and 40 to 99 for 1940 to 1999. Every year
// divisible by 4 in that range is a leap year, and a day beyond the end of its month counts on
// into the next month, so consecutive dates have consecutive numbers.
#pragma once

#include <cstdint>

namespace DayNumbers {

// year: relative to 1980; below -40 it gets 100 added, stored back (two-digit years 0..39 minus
// 80 become 20..59). month 1..12 (anything else raises 9).
std::int32_t DayNumber(std::int16_t day, std::int16_t month, std::int16_t& year);
// DayNumber with a two-digit year.
std::int32_t DayNumberYY(std::int16_t day, std::int16_t month, std::int16_t year);

}  // namespace DayNumbers
