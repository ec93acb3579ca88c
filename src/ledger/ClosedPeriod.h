// The closed-period test: months up to and including the entity's closed month of its closed
// year, and every month of earlier years, are closed. Reads elements 112 (closed month, -12..12;
// only 1..12 close anything) and 116 (closed year) of EntitySettings and CurrentYear; stores
// nothing.
#pragma once

#include <cstdint>

namespace ClosedPeriod {

// True (-1) when month 1..12 of CurrentYear is closed, else false (0).
std::int16_t IsMonthClosed(std::int16_t month);

}  // namespace ClosedPeriod
