// The closed-period test: months up to and including the entity's closed month of its closed
// year, and every month of earlier years, are closed. Reads elements 112 (closed month, -12..12;
// only 1..12 close anything) and 116 (closed year) of EntitySettings and CurrentYear; stores
// nothing but those elements.
#pragma once

#include <cstdint>
#include <optional>

namespace ClosedPeriod {

// True (-1) when month 1..12 of CurrentYear is closed, else false (0).
std::int16_t IsMonthClosed(std::int16_t month);
// The same by the closed period the entity's row holds now (another user may have closed months
// since the program read it), which elements 112 and 116 take; inside the caller's transaction
// the row is held until its end. nullopt when the row could not be read (the user has been told).
std::optional<bool> IsMonthClosedNow(std::int16_t month);

}  // namespace ClosedPeriod
