/*
 * Answers whether a month of the current year is closed, from the closed month and year held in
 * EntitySettings. IsMonthClosedNow first copies the entity row's closed period into elements 112
 * and 116, so later IsMonthClosed calls also see it.
 */
#include "ledger/ClosedPeriod.h"

#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/EntityTable.h"

namespace ClosedPeriod {

std::int16_t IsMonthClosed(std::int16_t month) {
  const auto& settings = Session::EntitySettings();
  const std::int16_t closedMonth = settings[112];
  const std::int16_t closedYear = settings[116];
  const std::int16_t year = LedgerConnection::CurrentYear();
  // A closed month below 1 closes nothing, not even months of years before the closed year.
  if (closedMonth < 1) return 0;
  // With closed month 3 of the current year, months 1 to 3 give -1 and month 4 gives 0; a current
  // year before the closed year gives -1 for every month.
  return (closedYear == year && month <= closedMonth) || year < closedYear ? -1 : 0;
}

std::optional<bool> IsMonthClosedNow(std::int16_t month) {
  const std::optional<EntityTable::ClosedPeriodSetting> held =
      EntityTable::USRReadClosedPeriod(LedgerConnection::CurrentEntityNo());
  if (!held) return std::nullopt;
  auto& settings = Session::EntitySettings();
  settings[112] = held->month;
  settings[116] = held->year;
  return IsMonthClosed(month) != 0;
}

}  // namespace ClosedPeriod
