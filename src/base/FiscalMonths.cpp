/*
 * Holds the month order, the days of each month, their running totals and the fiscal month-name
 * text in one function-local static, and keeps them in step when the entity's fiscal year changes.
 * SetCalendarMonthTables seeds the calendar order. ApplyEntityMonthOrder then rotates the day
 * table to the new order, recomputes the running totals and rebuilds the names. reset empties
 * every table.
 */
#include "base/FiscalMonths.h"

#include "base/FiscalMonths.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace FiscalMonths {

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
  // Twelve abbreviations followed by a year; the day table is 1-based, slot 0 is unused and
  // February has 28 days.
  MonthOrder() = "JanFebMarAprMayJunJulAugSepOctNovDec1999";
  DaysInMonth() = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

void ApplyEntityMonthOrder(std::string_view entityMonthOrder) {
  if (entityMonthOrder != MonthOrder()) {
    // The shift is where the current first month sits in the new order, divided by 3. Worked
    // example: from calendar order to an April order, "Jan" is found at 28, 28/3 is 9, so January
    // moves from slot 1 to slot 10. A month that is not found gives a shift of 0.
    const auto shift = static_cast<std::int16_t>(InStr(entityMonthOrder, std::string_view(MonthOrder()).substr(0, 3)) / 3);
    FiscalMonths::RotateMonthTable(DaysInMonth(), shift);
    FiscalMonths::SetCumulativeMonthDays();
  }
  // The order is stored after the rotation, so the next call compares against it.
  MonthOrder() = std::string(entityMonthOrder);
  FiscalMonths::BuildFiscalMonthNames(FiscalMonthNames());
}

std::int16_t FiscalToCalendarMonth(std::int16_t fiscalMonth) {
  const std::string& order = MonthOrder();
  if (order.rfind("Jan", 0) == 0) return fiscalMonth;
  // An April order finds "Jan" at 28, 28/3 is 9 and the offset is 3: fiscal month 1 gives 4, and
  // fiscal month 10 gives 13, which wraps to 1.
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

std::int16_t MonthMenuAccessKeyPos(std::string_view caption) {
  const std::string_view first = caption.substr(0, 3);
  // The access keys this gives are J, u, l for Jan, Jun, Jul; M, y for Mar, May; and A, g for Apr,
  // Aug, so the letters never repeat among those months.
  if (first == "May" || first == "Jul" || first == "Aug") return 3;
  if (first == "Jun") return 2;
  return 1;
}

void reset() { State() = Tables{}; }

void SetCumulativeMonthDays() {
  FiscalMonths::MonthTable& days = FiscalMonths::DaysInMonth();
  FiscalMonths::MonthTable& cumulative = FiscalMonths::CumulativeMonthDays();
  cumulative[0] = 0;
  // Each entry is the days through that fiscal month; in calendar order entry 2 is 31 + 28 = 59.
  for (int i = 1; i <= 12; ++i) cumulative[i] = static_cast<std::int16_t>(days[i] + cumulative[i - 1]);
}

void RotateMonthTable(FiscalMonths::MonthTable& table, std::int16_t shift) {
  const FiscalMonths::MonthTable copy = table;
  for (int j = 1; j <= 12; ++j) {
    // Taking the remainder twice keeps a negative shift within 1..12.
    const int to = ((j - 1 + shift) % 12 + 12) % 12 + 1;
    table[to] = copy[j];
  }
}

namespace {

constexpr std::string_view kAbbreviations = "JanFebMarAprMayJunJulAugSepOctNovDec";
// The rest of each month's name after its abbreviation, six characters per calendar month.
const std::string kRestOfNames = std::string("uary  ") + "ruary " + "ch    " + "il    " + "      " + "e     " +
                                 "y     " + "ust   " + "tember" + "ober  " + "ember " + "ember ";

}  // namespace

void BuildFiscalMonthNames(std::string& names) {
  const std::string& order = FiscalMonths::MonthOrder();
  const std::string_view first = std::string_view(order).substr(0, 3);
  const std::size_t found = kAbbreviations.find(first);
  if (found == std::string_view::npos) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
  // found is a 0-based character index: "Apr" at 9 gives (9+3)/3 = 4.
  const std::size_t f = (found + 1 + 2) / 3;  // calendar number of the fiscal first month
  // The six-character rests start at the fiscal first month and wrap round to the months before
  // it.
  const std::string rotated = kRestOfNames.substr(6 * f - 6) + kRestOfNames.substr(0, 6 * f - 6);
  // Twelve slots of twelve characters: a three-letter abbreviation, a six-letter rest and three
  // blanks.
  names.assign(144, ' ');
  for (std::size_t i = 0; i < 12; ++i) {
    // An order shorter than 36 characters leaves the later abbreviations blank, though their rests
    // are still written.
    if (3 * i < order.size()) {
      const std::string abbreviation = order.substr(3 * i, 3);
      names.replace(12 * i, abbreviation.size(), abbreviation);
    }
    names.replace(12 * i + 3, 6, rotated.substr(6 * i, 6));
  }
}

std::string FiscalYearLabel(std::string_view monthOrder) {
  const auto right = [&](std::size_t n) {
    return std::string(monthOrder.substr(monthOrder.size() >= n ? monthOrder.size() - n : 0));
  };
  // "Jan...2004" gives "2004".
  if (monthOrder.substr(0, 3) == "Jan") return right(4);
  // Worked example: "04" plus 1 is 5, shown "05", giving "04-05"; "99" plus 1 is 100, whose last
  // two characters give "99-00".
  const std::string second = kv::FormatInvariant(kv::Val(right(2)) + 1, "0#");
  return right(2) + "-" + second.substr(second.size() >= 2 ? second.size() - 2 : 0);
}

}  // namespace FiscalMonths
