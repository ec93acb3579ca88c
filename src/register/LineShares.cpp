#include "register/LineShares.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "base/Edition.h"
#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowCells.h"

namespace Register {

namespace {

// The row's quantity in ten-thousandths of a unit, as posting reads it.
std::int64_t quantityUnits(std::int32_t row) {
  return kv::cells::FixedUnits(RegisterGrid().GetNumber(col::SecQty, row).value_or(0), 4).value_or(0);
}

// The sum of the line's amounts (cents, a deposit positive): a row of the other sign is against it.
std::int64_t lineCents(const std::vector<std::int32_t>& line) {
  std::int64_t sum = 0;
  for (const std::int32_t r : line) sum += RowSignedCents(r);
  return sum;
}

bool againstLine(std::int32_t row, std::int64_t sum) { return (RowSignedCents(row) < 0) != (sum < 0); }

bool isPosted(std::int32_t row) { return RegisterGrid().GetText(col::Post, row) == "Posted"; }

std::string sharesText(std::int64_t units) { return kv::cells::FormatFixed(static_cast<double>(units) / 1e4, 4, true); }

// The row's quantity and shares cells; "" for a row that holds none.
void setShares(std::int32_t row, const std::string& shares) {
  SetRowSecNamePart(row, shares);
  SetRowSharesText(row, shares);
}

// The shares the user gave the row (OwnShares), in ten-thousandths; none where it takes its part
// by amount.
std::optional<std::int64_t> ownShares(std::int32_t row) {
  const std::string own = GridGetText(col::OwnShares, row);
  if (own.empty()) return std::nullopt;
  return kv::cells::FixedUnits(kv::cells::ParseNumber(own).value_or(0), 4).value_or(0);
}

}  // namespace

bool AccountTakesShares(std::int32_t account, std::int16_t month) {
  if (account <= 0) return true;
  const AccountsTable::AccountSummary a = AccountsTable::ACTReadSummary(account);
  if (IsInvestmentAccount(a.code, a.formatType)) return true;
  // Only an account whose format posting may read as a holding's has its balance read.
  if (FormatAsPosted(a.formatType, 0) == a.formatType) return false;
  std::vector<BalancesTable::Months> balances;
  if (!BalancesTable::BALSQLReadBalancesOf({account}, LedgerConnection::CurrentYear(), balances) || balances.empty())
    return false;
  const auto m = static_cast<std::size_t>(std::clamp<int>(month, 0, 12));
  const std::int16_t posted = FormatAsPosted(a.formatType, balances.front()[m]);
  // Posting refuses a plan outside the assets as a holding; its row takes none of the line's shares.
  if (posted != a.formatType && !PlanMayBecomeHolding(a.code)) return false;
  return IsInvestmentAccount(a.code, posted);
}

std::int16_t RowPostingMonth(std::int32_t row) {
  const std::int16_t month = Session::CurrentMonth();
  if (RegisterOptions::GetPostMonth() != 2) return month;
  const std::string date = GridGetText(col::LedgerDate, row);
  if (!kv::IsDate(date)) return month;
  const int calendar = kv::Month(kv::CDate(date));
  for (std::int16_t m = 1; m <= 12; ++m)
    if (FiscalMonths::FiscalToCalendarMonth(m) == calendar) return m;
  return month;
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

std::optional<LineFigures> CarriedLineFigures(std::int32_t row) {
  std::string carried;
  if (!RegisterGrid().GetText(col::LineFigures, row, carried)) return std::nullopt;
  LineFigures line;
  const std::size_t blank = carried.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  const char* const end = carried.data() + carried.size();
  const auto [atQuantity, centsError] = std::from_chars(carried.data(), carried.data() + blank, line.cents);
  if (centsError != std::errc() || atQuantity != carried.data() + blank) return std::nullopt;
  const auto [atEnd, quantityError] = std::from_chars(carried.data() + blank + 1, end, line.quantityUnits);
  if (quantityError != std::errc() || atEnd != end) return std::nullopt;
  return line;
}

LineFigures RowPartOfLine(std::int32_t row) { return {.cents = RowSignedCents(row), .quantityUnits = quantityUnits(row)}; }

std::optional<LineFigures> LineFiguresOf(std::int32_t row) {
  if (std::optional<LineFigures> carried = CarriedLineFigures(row)) return carried;
  const std::vector<std::int32_t> rows = RowsOfItsLine(row);
  if (rows.size() < 2) return std::nullopt;
  LineFigures line;
  for (const std::int32_t r : rows) line += RowPartOfLine(r);
  return line;
}

void CarryLineFigures(std::int32_t row, const LineFigures& line) {
  GridSetText(col::LineFigures, row, std::to_string(line.cents) + ' ' + std::to_string(line.quantityUnits));
}

bool TakesLineShares(std::int32_t row) {
  if (!Edition::IsBrokerEdition() || row < 1 || isPosted(row)) return false;
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  return line.size() > 1 && !againstLine(row, lineCents(line));
}

void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after) {
  if (!Edition::IsBrokerEdition() || before == after || row < 1) return;
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  if (line.size() < 2) return;
  const std::int16_t month = RowPostingMonth(row);
  if (AccountTakesShares(before, month) == AccountTakesShares(after, month)) return;
  // A row against its line (a commission taken out of a sale) trades no shares wherever it goes:
  // the shares of the line's other rows, their own ones among them, stay as they are.
  const std::int64_t sum = lineCents(line);
  if (againstLine(row, sum)) return;
  // The rows posted already keep the shares they posted; the others share what they hold. A row's
  // own shares stay its own wherever its account goes: a row that leaves the holding and comes
  // back takes them again, as does a row whose figure another's leaving had set aside.
  struct Open {
    std::int32_t row;
    bool taker;
    std::optional<std::int64_t> own;
  };
  std::vector<Open> open;
  std::int64_t quantity = 0, ownTotal = 0;
  bool anyTaker = false, anyByAmount = false;
  for (const std::int32_t r : line) {
    if (isPosted(r)) continue;
    quantity += quantityUnits(r);
    const bool taker = !againstLine(r, sum) && AccountTakesShares(GetRowAccountNumber(r), month);
    const std::optional<std::int64_t> own = taker ? ownShares(r) : std::nullopt;
    open.push_back({r, taker, own});
    anyTaker = anyTaker || taker;
    anyByAmount = anyByAmount || (taker && !own);
    if (own) ownTotal += *own;
  }
  if (!anyTaker || quantity == 0) return;
  std::int64_t left = quantity - ownTotal;
  // Shares no row by amount can take, or fewer shares than the rows' own: the rows' own figures
  // cannot all stand for now, and every row going to the holding shares the whole quantity by its
  // amount. Their own figures are kept for the line's next change.
  if ((left != 0 && !anyByAmount) || (left != 0 && (left < 0) != (quantity < 0))) {
    for (Open& o : open) o.own.reset();
    left = quantity;
  }
  std::vector<std::int64_t> amounts;
  for (const Open& o : open)
    if (o.taker && !o.own) amounts.push_back(RowSignedCents(o.row));
  const std::vector<std::int64_t> parts = ShareByAmounts(left, amounts);
  if (!amounts.empty() && parts.empty()) return;
  std::size_t next = 0;
  for (const Open& o : open) {
    if (!o.taker)
      setShares(o.row, "");
    else
      setShares(o.row, sharesText(o.own ? *o.own : parts[next++]));
  }
}

void HoldLineSharesRead(std::int32_t firstRow) {
  kv::SpreadGrid& grid = RegisterGrid();
  std::map<std::string, std::vector<std::int32_t>> lines;
  std::string mark;
  for (std::int32_t r = std::max(firstRow, 1); r <= grid.DataRowCnt(); ++r)
    if (grid.GetText(col::SplitLine, r, mark)) lines[mark].push_back(r);
  for (const auto& [shared, rows] : lines) {
    if (rows.size() < 2) continue;
    double total = 0;
    std::vector<double> figures;
    for (const std::int32_t r : rows) {
      figures.push_back(grid.GetNumber(col::Shares, r).value_or(0));
      total += figures.back();
    }
    std::int64_t left = kv::cells::FixedUnits(total, 4).value_or(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::int64_t units = i + 1 < rows.size() ? kv::cells::FixedUnits(figures[i], 4).value_or(0) : left;
      left -= units;
      const double held = static_cast<double>(units) / 1e4;
      // A figure the register holds as written stays as it was written.
      if (held != figures[i]) SetRowSharesText(rows[i], kv::cells::FormatFixed(held, 4, true));
      // Shares read back are the row's own, as the user gave them (none: 0).
      GridSetText(col::OwnShares, rows[i], sharesText(units));
    }
  }
}

}  // namespace Register
