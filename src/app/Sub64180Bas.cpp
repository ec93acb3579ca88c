/*
 * Builds the fiscal-year month names from MonthBas's month order, and the label of a fiscal year
 * from an order text.
 */
#include "app/Sub64180Bas.h"

#include "app/MonthBas.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace Sub64180Bas {

namespace {

constexpr std::string_view kAbbreviations = "JanFebMarAprMayJunJulAugSepOctNovDec";
// The rest of each month's name after its abbreviation, six characters per calendar month.
const std::string kRestOfNames = std::string("uary  ") + "ruary " + "ch    " + "il    " + "      " + "e     " +
                                 "y     " + "ust   " + "tember" + "ober  " + "ember " + "ember ";

}  // namespace

void BuildFiscalMonthNames(std::string& names) {
  const std::string& order = MonthBas::MonthOrder();
  const std::string_view first = std::string_view(order).substr(0, 3);
  const std::size_t found = kAbbreviations.find(first);
  if (found == std::string_view::npos) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
  // Example: Jan is found at 0, giving 1; Apr is found at 9, giving 4.
  const std::size_t f = (found + 1 + 2) / 3;  // calendar number of the fiscal first month
  const std::string rotated = kRestOfNames.substr(6 * f - 6) + kRestOfNames.substr(0, 6 * f - 6);
  // The result is twelve slots of twelve characters, each holding the order's abbreviation, the
  // rest of the name, then blanks; an order shorter than 36 leaves the later abbreviations blank.
  names.assign(144, ' ');
  for (std::size_t i = 0; i < 12; ++i) {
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
  // Example: an order starting with Jan and ending in 1999 gives "1999"; any other order ending in
  // 99 gives "99-00", with the second year cut to two digits.
  if (monthOrder.substr(0, 3) == "Jan") return right(4);
  const std::string second = kv::FormatInvariant(kv::Val(right(2)) + 1, "0#");
  return right(2) + "-" + second.substr(second.size() >= 2 ? second.size() - 2 : 0);
}

}  // namespace Sub64180Bas
