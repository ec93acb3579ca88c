/*
 * Reports, as -1 for yes and 0 for no, whether a month of the current year lies in the closed
 * period kept in the entity settings.
 */
#include "data/ClosedMonthsBas.h"

#include "data/SQLConnectBas.h"
#include "data/SQLEntityBas.h"

namespace ClosedMonthsBas {

std::int16_t IsMonthClosed(std::int16_t month) {
  const auto& settings = SQLEntityBas::EntitySettings();
  const std::int16_t closedMonth = settings[112];
  const std::int16_t closedYear = settings[116];
  const std::int16_t year = SQLConnectBas::CurrentYear();
  if (closedMonth < 1) return 0;
  // With closed month 6, months 1 to 6 of the closed year are closed, and so is every month of any
  // earlier year.
  return (closedYear == year && month <= closedMonth) || year < closedYear ? -1 : 0;
}

}  // namespace ClosedMonthsBas
