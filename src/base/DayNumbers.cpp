/*
 * Counts days from a year relative to 1980 by adding 365 per year, the leap days before the year,
 * the days before the month, the day itself, and one more after February in a leap year. Worked
 * example, 1 January 1980: r is 0 and the leap days are -1, so 0 - 1 + 1 + 0 + 1 gives day 1.
 */
#include "base/DayNumbers.h"

#include "platform/runtime/RuntimeError.h"

namespace DayNumbers {

std::int32_t DayNumber(std::int16_t day, std::int16_t month, std::int16_t& year) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  // Two-digit year 5 minus 80 is -75, which becomes 25, that is 2005.
  if (year < -40) year = static_cast<std::int16_t>(year + 100);
  const std::int32_t r = year;
  // floor((r - 1) / 4): the leap days before the year, counted from 1980 both ways.
  const std::int32_t leapDays = (r - 1 >= 0) ? (r - 1) / 4 : -((4 - r) / 4);
  return 365 * r + leapDays + 1 + kDaysBefore[month - 1] + day + (month > 2 && r % 4 == 0 ? 1 : 0);
}

std::int32_t DayNumberYY(std::int16_t day, std::int16_t month, std::int16_t year) {
  std::int16_t relative = static_cast<std::int16_t>(year - 80);
  return DayNumber(day, month, relative);
}

}  // namespace DayNumbers
