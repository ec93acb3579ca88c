#include "register/RowValidation.h"

#include <cmath>
#include <limits>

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

bool holdsNumber(const kv::SpreadGrid& grid, int col, int row) {
  return !grid.GetText(col, row).empty() && grid.GetNumber(col, row).has_value();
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
  ValidatedRow r;
  r.row = row;
  r.id = grid.GetText(Id, row);
  bool valid = true;
  if (r.id == "Dep") {
    valid = holdsNumber(grid, Deposit, row);
  } else if (r.id == "Chg") {
    valid = holdsNumber(grid, Charge, row);
  } else {
    valid = !r.id.empty();
  }
  r.dateText = grid.GetText(LedgerDate, row);
  if (kv::IsDate(r.dateText)) {
    r.date = kv::CDate(r.dateText);
  } else {
    valid = false;
  }
  r.payeeText = grid.GetText(Payee, row);
  r.status = grid.GetText(Status, row);
  r.accountName = grid.GetText(AccountName, row);
  valid = valid && !r.payeeText.empty() && !r.status.empty() && !r.accountName.empty();
  const auto account = wholeNumber(grid, AcctNo, row);
  valid = valid && account && *account > 0;
  if (account) r.accountNo = *account;
  const auto payee = wholeNumber(grid, PayNo, row);
  valid = valid && payee.has_value();
  if (payee) r.payeeNo = *payee;
  r.newMemoPayee = r.payeeNo <= 0;

  // The cells' numbers, not their texts: a text such as "1,250.00" reads as 1 with Val.
  double units = Register::CellNumber(grid, Charge, row);
  if (Money::IsZeroCents(units * 100)) units = -Register::CellNumber(grid, Deposit, row);
  r.cents = kv::RoundHalfEven(units * 100);
  if (std::fabs(r.cents) >= Money::MaxAmount()) return {std::nullopt, {AmountLimitMessage()}};
  if (!valid) return {};
  return {std::move(r), {}};
}

}  // namespace RowValidation
