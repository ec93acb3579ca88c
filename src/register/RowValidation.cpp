#include "register/RowValidation.h"

#include <cmath>
#include <limits>
#include <optional>

#include "ledger/Money.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"

namespace RowValidation {

namespace {

using Register::col::AccountName;
using Register::col::AcctNo;
using Register::col::Charge;
using Register::col::Deposit;
using Register::col::Id;
using Register::col::LedgerDate;
using Register::col::Payee;
using Register::col::PayNo;
using Register::col::Status;

// The whole cents the cell shows (as ShownAmount reads it), from the number the grid read from
// it; nothing beyond 9e16 currency units.
std::optional<std::int64_t> centsOf(const kv::SpreadGrid& grid, int col, int row, const std::optional<double>& number) {
  return Register::ShownCents(number ? *number : kv::Val(grid.GetText(col, row)));
}

// The cell's number as a whole 32-bit number; empty when it lies beyond that range.
std::optional<std::int32_t> wholeNumber(const kv::SpreadGrid& grid, int col, int row) {
  const double value = kv::RoundHalfEven(kv::Val(grid.GetText(col, row)));
  if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string AmountLimitMessage() {
  return "The change in account balance will exceed transaction limits of " +
         Money::FormatCents(Money::MaxAmount());
}

RowCheck ValidateRow(std::int32_t row) {
  const kv::SpreadGrid& grid = Register::RegisterGrid();
  // The cells' numbers, not their texts: a text such as "1,250.00" reads as 1 with Val. The
  // amount posted is the one the cell shows (0.145 shows and posts 0.15). An amount beyond the
  // limit is told whatever else the row lacks. Each amount cell is parsed once, for the amount
  // and for the Id's check below.
  const std::optional<double> charge = grid.GetNumber(Charge, row);
  std::optional<std::int64_t> shown = centsOf(grid, Charge, row, charge);
  const bool byDeposit = shown == 0;
  std::optional<double> deposit;
  if (byDeposit) {
    deposit = grid.GetNumber(Deposit, row);
    shown = centsOf(grid, Deposit, row, deposit);
    if (shown) shown = -*shown;
  }
  if (!shown || std::fabs(static_cast<double>(*shown)) >= Money::MaxAmount())
    return {std::nullopt, {AmountLimitMessage()}};
  const double cents = static_cast<double>(*shown);

  // The rest is checked cheapest first, and the first cell missing ends the check (each refuses
  // alike): after a load most rows have no payee yet, and the display pass asks for every row.
  ValidatedRow r;
  if (!grid.GetText(Payee, row, r.payeeText)) return {};
  r.row = row;
  r.cents = cents;
  r.zeroDeposit = cents == 0 && byDeposit && deposit.has_value();
  grid.GetText(Id, row, r.id);
  // The grid reads a number only from a cell that holds a text, so a number is a shown number.
  const std::string_view id = r.id;
  if (id == "Dep"   ? !(byDeposit ? deposit : grid.GetNumber(Deposit, row)).has_value()
      : id == "Chg" ? !charge.has_value()
                    : id.empty())
    return {};
  grid.GetText(Status, row, r.status);
  grid.GetText(AccountName, row, r.accountName);
  if (r.status.empty() || r.accountName.empty()) return {};
  const auto account = wholeNumber(grid, AcctNo, row);
  if (!account || *account <= 0) return {};
  r.accountNo = *account;
  const auto payee = wholeNumber(grid, PayNo, row);
  if (!payee) return {};
  r.payeeNo = *payee;
  r.newMemoPayee = r.payeeNo <= 0;
  r.dateText = grid.GetText(LedgerDate, row);
  if (!kv::IsDate(r.dateText)) return {};
  r.date = kv::CDate(r.dateText);
  return {std::move(r), {}};
}

}  // namespace RowValidation
