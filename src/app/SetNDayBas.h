// Rebuilding the month-day tables of MonthBas.
#pragma once

#include <cstdint>

#include "app/MonthBas.h"

namespace SetNDayBas {

// CumulativeMonthDays from DaysInMonth: element 0 is 0, element i the sum of elements 1..i.
void SetCumulativeMonthDays();
// Moves element j (1..12) to position j + shift, wrapping past 12. A shift of 0 changes nothing.
void RotateMonthTable(MonthBas::MonthTable& table, std::int16_t shift);

}  // namespace SetNDayBas
