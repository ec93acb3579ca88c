/*
 * Keeps the month order string, the day-count tables and the fiscal month names in one static
 * record, and turns the calendar tables into an entity's fiscal year. SetCalendarMonthTables must
 * run before ApplyEntityMonthOrder, which measures the rotation against the calendar order and
 * then rebuilds the cumulative days and the names.
 */
#include "app/MonthBas.h"

#include "app/SetNDayBas.h"
#include "app/Sub64180Bas.h"

namespace MonthBas {

namespace {

struct Tables {
  std::string monthOrder;
  MonthTable daysInMonth{};
  MonthTable cumulativeMonthDays{};
  std::string fiscalMonthNames;
};

Tables& State() {
  static Tables tables;
  return tables;
}

// 1-based position of `what` in `text` (InStr); 0 when absent. An empty `what` is found at 1.
std::size_t InStr(std::string_view text, std::string_view what) {
  const std::size_t p = text.find(what);
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace

std::string& MonthOrder() { return State().monthOrder; }
MonthTable& DaysInMonth() { return State().daysInMonth; }
MonthTable& CumulativeMonthDays() { return State().cumulativeMonthDays; }
std::string& FiscalMonthNames() { return State().fiscalMonthNames; }

void SetCalendarMonthTables() {
  MonthOrder() = "JanFebMarAprMayJunJulAugSepOctNovDec1999";
  DaysInMonth() = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

void ApplyEntityMonthOrder(std::string_view entityMonthOrder) {
  if (entityMonthOrder != MonthOrder()) {
    // Example: measured against the calendar order, an entity order starting with Apr has Jan at
    // position 28, so a shift of 9 moves January's days to element 10.
    const auto shift = static_cast<std::int16_t>(InStr(entityMonthOrder, std::string_view(MonthOrder()).substr(0, 3)) / 3);
    SetNDayBas::RotateMonthTable(DaysInMonth(), shift);
    SetNDayBas::SetCumulativeMonthDays();
  }
  MonthOrder() = std::string(entityMonthOrder);
  Sub64180Bas::BuildFiscalMonthNames(FiscalMonthNames());
}

std::int16_t FiscalToCalendarMonth(std::int16_t fiscalMonth) {
  const std::string& order = MonthOrder();
  if (order.rfind("Jan", 0) == 0) return fiscalMonth;
  // Example: for an order starting with Apr, Jan is at 28 and the offset is 3, so fiscal 1 is
  // April and fiscal 10 wraps to 1.
  const auto offset = static_cast<int>(12 - InStr(order, "Jan") / 3);
  int m = fiscalMonth + offset;
  if (m > 12) m -= 12;
  return static_cast<std::int16_t>(m);
}

std::int16_t MonthOrDefault(std::int16_t month, std::int16_t defaultMonth) {
  return month >= 1 && month <= 12 ? month : defaultMonth;
}

std::int16_t NormalizeMonth(std::int16_t& month) {
  month = MonthOrDefault(month, 1);
  return month;
}

// May, Jul and Aug get their third letter and Jun its second, so none of them shares the first
// letter of Mar, Jan or Apr.
std::int16_t MonthMenuAccessKeyPos(std::string_view caption) {
  const std::string_view first = caption.substr(0, 3);
  if (first == "May" || first == "Jul" || first == "Aug") return 3;
  if (first == "Jun") return 2;
  return 1;
}

void reset() { State() = Tables{}; }

}  // namespace MonthBas
