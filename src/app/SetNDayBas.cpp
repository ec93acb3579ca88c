/*
 * Recomputes MonthBas's day tables in place, rotating DaysInMonth for a fiscal start and summing
 * it into CumulativeMonthDays.
 */
#include "app/SetNDayBas.h"

namespace SetNDayBas {

void SetCumulativeMonthDays() {
  MonthBas::MonthTable& days = MonthBas::DaysInMonth();
  MonthBas::MonthTable& cumulative = MonthBas::CumulativeMonthDays();
  cumulative[0] = 0;
  for (int i = 1; i <= 12; ++i) cumulative[i] = static_cast<std::int16_t>(days[i] + cumulative[i - 1]);
}

void RotateMonthTable(MonthBas::MonthTable& table, std::int16_t shift) {
  // The copy is needed because writing in place would overwrite entries that have not been moved
  // yet.
  const MonthBas::MonthTable copy = table;
  for (int j = 1; j <= 12; ++j) {
    // Example: a shift of 9 sends 1 to 10 and 4 to 1.
    const int to = ((j - 1 + shift) % 12 + 12) % 12 + 1;
    table[to] = copy[j];
  }
}

}  // namespace SetNDayBas
