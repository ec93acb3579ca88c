#include "register/LineShares.h"

#include <algorithm>
#include <cmath>

#include "base/Edition.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "register/RegisterGrid.h"
#include "register/RowCells.h"

namespace Register {

namespace {

// The row's quantity in ten-thousandths of a unit, as posting reads it.
std::int64_t quantityUnits(std::int32_t row) {
  return kv::cells::FixedUnits(RegisterGrid().GetNumber(col::SecQty, row).value_or(0), 4).value_or(0);
}

}  // namespace

bool AccountTakesShares(std::int32_t account) {
  if (account <= 0) return true;
  const AccountsTable::AccountSummary a = AccountsTable::ACTReadSummary(account);
  return IsInvestmentAccount(a.code, a.formatType);
}

std::vector<std::int64_t> ShareByAmounts(std::int64_t quantity, const std::vector<std::int64_t>& amounts) {
  std::int64_t sum = 0;
  for (const std::int64_t a : amounts) sum += a;
  if (sum == 0) return {};
  std::vector<std::int64_t> parts(amounts.size(), 0);
  std::int64_t left = quantity;
  std::size_t last = amounts.size();
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    if (amounts[i] == 0) continue;
    parts[i] = std::llround(static_cast<long double>(quantity) * amounts[i] / sum);
    left -= parts[i];
    last = i;
  }
  if (last < amounts.size()) parts[last] += left;
  return parts;
}

void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after) {
  if (!Edition::IsBrokerEdition() || before == after || row < 1) return;
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  if (line.size() < 2 || AccountTakesShares(before) == AccountTakesShares(after)) return;
  // The rows posted already keep the shares they posted; the others share what they hold. A row
  // against its line (a commission taken out of a sale) trades no shares wherever it goes.
  const kv::SpreadGrid& grid = RegisterGrid();
  const auto cents = [](std::int32_t r) { return ShownCents(GetRowSignedAmount(r)).value_or(0); };
  std::int64_t lineCents = 0;
  for (const std::int32_t r : line) lineCents += cents(r);
  std::vector<std::int32_t> open, takers;
  std::vector<std::int64_t> amounts;
  std::int64_t quantity = 0;
  for (const std::int32_t r : line) {
    if (grid.GetText(col::Post, r) == "Posted") continue;
    open.push_back(r);
    quantity += quantityUnits(r);
    if (!AccountTakesShares(GetRowAccountNumber(r)) || (cents(r) < 0) != (lineCents < 0)) continue;
    takers.push_back(r);
    amounts.push_back(cents(r));
  }
  if (takers.empty() || quantity == 0) return;
  const std::vector<std::int64_t> parts = ShareByAmounts(quantity, amounts);
  if (parts.empty()) return;
  for (const std::int32_t r : open) {
    const auto taker = std::find(takers.begin(), takers.end(), r);
    const std::string shares =
        taker == takers.end()
            ? std::string()
            : kv::cells::FormatFixed(static_cast<double>(parts[static_cast<std::size_t>(taker - takers.begin())]) / 1e4,
                                     4, true);
    SetRowSecNamePart(r, shares);
    SetRowSharesText(r, shares);
  }
}

}  // namespace Register
