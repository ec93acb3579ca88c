#include "register/LineShares.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Edition.h"
#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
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

// A shares text of the grid's hidden columns in ten-thousandths; none where it is empty.
std::optional<std::int64_t> unitsOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return kv::cells::FixedUnits(kv::cells::ParseNumber(text).value_or(0), 4).value_or(0);
}

// Where a row of a split line stands with its line's shares.
enum class Stand {
  Against,  // against its line (a commission taken out of a sale): trades none of its shares
  Holds,    // its account holds shares, or it waits for one: it holds its own and what is lent
  Lends,    // its account holds none: it lends its own to the rows that hold shares
};

// A row of a split line still to post, as it stands.
struct OpenRow {
  std::int32_t row = 0;
  Stand stand = Stand::Holds;
  bool typed = false;      // its shares are the user's (OwnShares), not its part by amount
  bool shownSet = false;   // the split window showed it shares, if only 0
  std::int64_t shown = 0;  // ten-thousandths
  std::int64_t holds = 0;  // ten-thousandths, as its quantity cell holds them
};

std::vector<OpenRow> openRowsOf(const std::vector<std::int32_t>& line) {
  const std::int64_t sum = lineCents(line);
  std::vector<OpenRow> open;
  // A line's rows mostly share their account: each account (and month) is read once.
  std::map<std::pair<std::int32_t, std::int16_t>, bool> takes;
  for (const std::int32_t r : line) {
    if (isPosted(r)) continue;
    OpenRow o{.row = r};
    o.holds = quantityUnits(r);
    const std::optional<std::int64_t> shown = unitsOf(GridGetText(col::ShownShares, r));
    o.shownSet = shown.has_value();
    // A row never shown shares holds its own as it stands.
    o.shown = shown.value_or(o.holds);
    o.typed = !GridGetText(col::OwnShares, r).empty();
    if (againstLine(r, sum)) {
      o.stand = Stand::Against;
    } else if (GetRowAccountNumber(r) <= 0 && RowLendsWithoutAccount(r)) {
      // Back from an unposted file without the account that held none: it lends as it did.
      o.stand = Stand::Lends;
    } else {
      const std::pair<std::int32_t, std::int16_t> key{GetRowAccountNumber(r), RowPostingMonth(r)};
      auto it = takes.find(key);
      if (it == takes.end()) it = takes.emplace(key, AccountTakesShares(key.first, key.second)).first;
      o.stand = it->second ? Stand::Holds : Stand::Lends;
    }
    open.push_back(o);
  }
  return open;
}

// `units` shared among the rows that hold shares: by the amounts of those whose shares are their
// part by amount, or of them all where every one's were typed; to the last of them where their
// amounts add up to 0. Element i is open[i]'s part (0 for the others).
std::vector<std::int64_t> sharedAmongHolders(const std::vector<OpenRow>& open, std::int64_t units) {
  std::vector<std::int64_t> parts(open.size(), 0);
  bool anyByAmount = false;
  for (const OpenRow& o : open) anyByAmount = anyByAmount || (o.stand == Stand::Holds && !o.typed);
  std::vector<std::size_t> takers;
  std::vector<std::int64_t> amounts;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i].stand != Stand::Holds || (anyByAmount && open[i].typed)) continue;
    takers.push_back(i);
    amounts.push_back(RowSignedCents(open[i].row));
  }
  if (takers.empty() || units == 0) return parts;
  const std::vector<std::int64_t> byAmount = ShareByAmounts(units, amounts);
  if (byAmount.empty()) {
    parts[takers.back()] = units;
    return parts;
  }
  for (std::size_t k = 0; k < takers.size(); ++k) parts[takers[k]] = byAmount[k];
  return parts;
}

// The row's shown shares (and the typed figure, which is the same) become `units`.
void setShown(OpenRow& o, std::int64_t units) {
  o.shown = units;
  o.shownSet = true;
  GridSetText(col::ShownShares, o.row, sharesText(units));
  if (o.typed) GridSetText(col::OwnShares, o.row, sharesText(units));
}

// The shown shares of the rows still to post added up against the shares they hold. The rows hold
// what their line's shares less those posted: where the shown ones add up to more, posted rows
// took shares lent by rows still to post (those are theirs no longer: every row's shown shares
// become the shares it holds); where to less, rows posted lent theirs to rows still to post,
// which keep them as their own: each holds what it held, its own what it holds less its part of
// the shares the rows still to post lend, so that the line's rows hold the shares a post of the
// whole line gives them, whichever of its rows went first (the lent shares rounded once).
void settleShown(std::vector<OpenRow>& open) {
  std::int64_t held = 0, shown = 0, lent = 0;
  bool anyHolder = false;
  for (const OpenRow& o : open) {
    if (o.stand == Stand::Against) continue;
    held += o.holds;
    shown += o.shown;
    anyHolder = anyHolder || o.stand == Stand::Holds;
    if (o.stand == Stand::Lends) lent += o.shown;
  }
  const std::int64_t left = held - shown;
  if (left == 0) return;
  if (left > 0 && anyHolder) {
    const std::vector<std::int64_t> parts = sharedAmongHolders(open, lent);
    for (std::size_t i = 0; i < open.size(); ++i)
      if (open[i].stand == Stand::Holds && open[i].shown != open[i].holds - parts[i])
        setShown(open[i], open[i].holds - parts[i]);
    return;
  }
  for (OpenRow& o : open)
    if (o.stand != Stand::Against && (o.shown != o.holds || !o.shownSet)) setShown(o, o.holds);
}

// The shares each row holds from the shares shown (ReshareLine).
void holdShown(const std::vector<OpenRow>& open) {
  bool anyHolder = false;
  std::int64_t lent = 0;
  for (const OpenRow& o : open) {
    anyHolder = anyHolder || o.stand == Stand::Holds;
    if (o.stand == Stand::Lends) lent += o.shown;
  }
  const std::vector<std::int64_t> parts = anyHolder ? sharedAmongHolders(open, lent) : std::vector<std::int64_t>();
  for (std::size_t i = 0; i < open.size(); ++i) {
    const OpenRow& o = open[i];
    if (o.stand == Stand::Against) continue;
    if (anyHolder && o.stand == Stand::Lends) {
      setShares(o.row, "");
      continue;
    }
    const std::int64_t units = o.shown + (anyHolder ? parts[i] : 0);
    // A row the split window showed no shares holds none while it takes none.
    setShares(o.row, units == 0 && !o.shownSet ? std::string() : sharesText(units));
  }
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
  // A plan outside the assets, which posting refuses as a holding, keeps the row's shares while
  // the row waits for another account.
  return IsInvestmentAccount(a.code, FormatAsPosted(a.formatType, balances.front()[m]));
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

namespace {

// The figures a row's cell holds (CarryLineFigures): its line's, and those of the line's rows posted
// before the save where it gives them ("cents quantity" once or twice); nullopt where the cell
// holds none that read.
struct Carried {
  LineFigures line;
  std::optional<LineFigures> posted;
};
std::optional<Carried> carriedOf(std::int32_t row) {
  std::string text;
  if (!RegisterGrid().GetText(col::LineFigures, row, text)) return std::nullopt;
  std::vector<std::int64_t> numbers;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end && numbers.size() < 4) {
    std::int64_t n = 0;
    const auto [next, error] = std::from_chars(at, end, n);
    if (error != std::errc() || (next != end && *next != ' ')) return std::nullopt;
    numbers.push_back(n);
    at = next == end ? end : next + 1;
  }
  if (at != end || (numbers.size() != 2 && numbers.size() != 4)) return std::nullopt;
  Carried carried{.line = {.cents = numbers[0], .quantityUnits = numbers[1]}, .posted = std::nullopt};
  if (numbers.size() == 4) carried.posted = LineFigures{.cents = numbers[2], .quantityUnits = numbers[3]};
  return carried;
}

}  // namespace

std::optional<LineFigures> CarriedLineFigures(std::int32_t row) {
  const std::optional<Carried> carried = carriedOf(row);
  if (!carried) return std::nullopt;
  return carried->line;
}

std::optional<LineFigures> CarriedPostedFigures(std::int32_t row) {
  const std::optional<Carried> carried = carriedOf(row);
  if (!carried) return std::nullopt;
  return carried->posted;
}

LineFigures RowPartOfLine(std::int32_t row) { return {.cents = RowSignedCents(row), .quantityUnits = quantityUnits(row)}; }

LineFigures FiguresOfRows(const std::vector<std::int32_t>& rows) {
  LineFigures line;
  for (const std::int32_t r : rows) line += RowPartOfLine(r);
  return line;
}

LineFigures RowsOwnFigures(std::int32_t row) { return FiguresOfRows(RowsOfItsLine(row)); }

std::optional<LineFigures> LineFiguresOf(std::int32_t row) {
  if (std::optional<LineFigures> carried = CarriedLineFigures(row)) return carried;
  const std::vector<std::int32_t> rows = RowsOfItsLine(row);
  if (rows.size() < 2) return std::nullopt;
  return FiguresOfRows(rows);
}

void CarryLineFigures(std::int32_t row, const LineFigures& line, const std::optional<LineFigures>& posted) {
  std::string text = std::to_string(line.cents) + ' ' + std::to_string(line.quantityUnits);
  if (posted) text += ' ' + std::to_string(posted->cents) + ' ' + std::to_string(posted->quantityUnits);
  GridSetText(col::LineFigures, row, text);
}

namespace {

// Whether `line` gives `rows` (n of them) their own price, within the rounding of their shares to
// the fourth decimal (a unit of that decimal per row, and ten more, of the price; a cent per row).
bool priceAgrees(const LineFigures& line, const LineFigures& rows, std::int64_t n) {
  // Rows of no shares (a commission left alone) post no price.
  if (rows.quantityUnits == 0) return true;
  // Figures of no shares give the rows no price.
  if (line.quantityUnits == 0) return false;
  if ((line.quantityUnits < 0) != (rows.quantityUnits < 0)) return false;
  if (line.cents != 0 && rows.cents != 0 && (line.cents < 0) != (rows.cents < 0)) return false;
  using Wide = __int128;
  const auto magnitude = [](Wide v) { return v < 0 ? -v : v; };
  const Wide unitsAllowed = Wide{n} + 10;
  // The rows' quantity at the line's price is theirs within the rounding: |U - C * Lu / Lc| at most
  // the units allowed and the cents' worth of units, all multiplied through by |Lc|.
  const Wide apart = magnitude(Wide{rows.quantityUnits} * line.cents - Wide{rows.cents} * line.quantityUnits);
  return apart <= unitsAllowed * magnitude(line.cents) + Wide{n} * magnitude(line.quantityUnits);
}

}  // namespace

bool CarriedFiguresAgree(std::int32_t row) {
  const std::optional<Carried> figures = carriedOf(row);
  if (!figures) return true;
  const LineFigures& carried = figures->line;
  const std::vector<std::int32_t> rows = RowsOfItsLine(row);
  const auto n = static_cast<std::int64_t>(rows.size());
  LineFigures own = FiguresOfRows(rows);
  // The rows posted before the save are the rest of the line: with them the rows are the line
  // whole, at its price, however it was split or which of them went first.
  if (figures->posted) {
    // Rows left of no shares (a commission alone) post no price.
    if (own.quantityUnits == 0) return true;
    own += *figures->posted;
    // Rows of shares that with those posted hold none (posted figures edited) are no line's rows.
    if (own.quantityUnits == 0) return false;
    return priceAgrees(carried, own, n);
  }
  if (priceAgrees(carried, own, n)) return true;
  // A row against the line (a commission taken out of a sale) is no part of its rows' price: with
  // those the register holds taken out of both, the rows left of a line partly posted agree (the
  // 1,050.00 of a sale of 2,400.00 split into 1,400.00, 1,050.00 and -50.00, for 17.1429 of its 40
  // shares). Only the price decides: rows that hold every share of the line may still be of
  // another amount (a fee posted before them, or a figure edited), which nothing in the file tells
  // apart.
  const std::int64_t side = lineCents(rows);
  LineFigures against;
  for (const std::int32_t r : rows)
    if (againstLine(r, side)) against += RowPartOfLine(r);
  if (against.cents == 0) return false;
  const LineFigures line{.cents = carried.cents - against.cents, .quantityUnits = carried.quantityUnits - against.quantityUnits};
  const LineFigures shares{.cents = own.cents - against.cents, .quantityUnits = own.quantityUnits - against.quantityUnits};
  return priceAgrees(line, shares, n);
}

void DropCarriedLineFigures(std::int32_t row) {
  for (const std::int32_t r : RowsOfItsLine(row)) GridSetText(col::LineFigures, r, "");
}

bool TakesLineShares(std::int32_t row) {
  if (!Edition::IsBrokerEdition() || row < 1 || isPosted(row)) return false;
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  return line.size() > 1 && !againstLine(row, lineCents(line));
}

void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after) {
  if (!Edition::IsBrokerEdition() || before == after || row < 1) return;
  // A row back from an unposted file that lent its shares without an account lends them no more
  // once it has one: the account decides.
  const bool lentWithout = before <= 0 && RowLendsWithoutAccount(row);
  if (after > 0) SetRowLendsWithoutAccount(row, false);
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  if (line.size() < 2) return;
  const std::int16_t month = RowPostingMonth(row);
  const bool takesBefore = !lentWithout && AccountTakesShares(before, month);
  const bool takesAfter = !(after <= 0 && RowLendsWithoutAccount(row)) && AccountTakesShares(after, month);
  if (takesBefore == takesAfter) return;
  // A row against its line (a commission taken out of a sale) trades no shares wherever it goes.
  if (againstLine(row, lineCents(line))) return;
  ReshareLine(row);
}

void RowAmountChanged(std::int32_t row) {
  if (!Edition::IsBrokerEdition() || row < 1 || RowsOfItsLine(row).size() < 2) return;
  ReshareLine(row);
}

void ReshareLine(std::int32_t row) {
  if (!Edition::IsBrokerEdition() || row < 1) return;
  const std::vector<std::int32_t> line = RowsOfItsLine(row);
  if (line.size() < 2) return;
  holdShown(openRowsOf(line));
}

std::optional<std::int64_t> ShownShares(std::int32_t row) {
  // A row of a split line carries its line's mark; only such a row's shown shares count.
  if (row < 1 || GridGetText(col::SplitLine, row).empty()) return std::nullopt;
  return unitsOf(GridGetText(col::ShownShares, row));
}

std::string SharesToSplit(std::int32_t row) {
  const std::optional<std::int64_t> shown = ShownShares(row);
  if (!shown || *shown == quantityUnits(row)) return GetRowSecNamePart(row);
  return sharesText(*shown);
}

std::string SharesToSave(std::int32_t row) {
  const std::optional<std::int64_t> shown = ShownShares(row);
  if (!shown || *shown == quantityUnits(row)) return GetRowSharesText(row);
  // As the Shares cell would show them: the fourth decimal only where it is not 0.
  return kv::cells::FormatFixed(static_cast<double>(*shown) / 1e4, *shown % 10 == 0 ? 3 : 4, true);
}

std::int64_t OwnShareUnits(std::int32_t row) { return ShownShares(row).value_or(quantityUnits(row)); }

std::string HeldSharesToSave(std::int32_t row) {
  if (GetRowSecNamePart(row).empty()) return GetRowSharesText(row);
  const std::int64_t units = quantityUnits(row);
  return kv::cells::FormatFixed(static_cast<double>(units) / 1e4, units % 10 == 0 ? 3 : 4, true);
}

std::vector<BorrowingRow> RowsHoldingSharesOfRowsLeft(const std::vector<std::int32_t>& rows) {
  std::vector<BorrowingRow> borrowing;
  if (!Edition::IsBrokerEdition()) return borrowing;
  std::set<std::int32_t> posting(rows.begin(), rows.end()), seen;
  for (const std::int32_t row : rows) {
    if (seen.count(row) != 0) continue;
    const std::vector<std::int32_t> line = RowsOfItsLine(row);
    seen.insert(line.begin(), line.end());
    if (line.size() < 2) continue;
    ReshareLine(row);
    const std::vector<OpenRow> open = openRowsOf(line);
    std::vector<SharesLent> left;
    for (const OpenRow& o : open)
      if (o.stand == Stand::Lends && o.shown != 0 && posting.count(o.row) == 0) left.push_back({o.row, o.shown});
    if (left.empty()) continue;
    for (const OpenRow& o : open)
      if (o.stand == Stand::Holds && posting.count(o.row) != 0 && o.holds != o.shown)
        borrowing.push_back({.row = o.row, .holds = o.holds, .own = o.shown, .lenders = left});
  }
  return borrowing;
}

void SettleLinesOfRows(const std::vector<std::int32_t>& rows) {
  if (!Edition::IsBrokerEdition()) return;
  std::set<std::int32_t> seen;
  for (const std::int32_t row : rows) {
    if (seen.count(row) != 0) continue;
    const std::vector<std::int32_t> line = RowsOfItsLine(row);
    seen.insert(line.begin(), line.end());
    if (line.size() < 2) continue;
    std::vector<OpenRow> open = openRowsOf(line);
    settleShown(open);
    holdShown(open);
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
      // Shares read back are the row's own, as the user gave them (none: 0), whatever account the
      // row is given now; those the file says were its part by amount stay so, and take what rows
      // of the line lend as they took it.
      GridSetText(col::OwnShares, rows[i], RowSharesByAmount(rows[i]) ? std::string() : sharesText(units));
      SetRowSharesByAmount(rows[i], false);
      GridSetText(col::ShownShares, rows[i], sharesText(units));
    }
    // A row that lent its shares at the save lends them again: the line's holding rows hold them.
    if (std::any_of(rows.begin(), rows.end(), [](std::int32_t r) { return RowLendsWithoutAccount(r); }))
      holdShown(openRowsOf(rows));
  }
}

namespace {
// The security as a load gives the row (its Check# or Name cell).
std::string securityAsLoaded(std::int32_t row) {
  std::string statement = kv::Trim(GridGetText(col::CheckNo, row));
  if (statement.empty()) statement = kv::Trim(GridGetText(col::Name, row));
  return statement;
}
}  // namespace

int HoldingsOfRowsSecurity(std::int32_t row) {
  const std::string security = kv::UCase(securityAsLoaded(row));
  if (security.empty()) return 0;
  int holdings = 0;
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  AccountsTable::ACTReadRange(rs, more);
  std::int32_t account = 0, code = 0;
  std::string name, description;
  std::array<std::int32_t, 4> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 13> amounts{};
  std::int16_t formatType = 0, cashFlow = 0;
  while (more != 0 && holdings < 2) {
    AccountsTable::ACTReadNext(rs, account, name, code, checks, dates, amounts, description, formatType, cashFlow, more);
    if (more == 0) break;
    if (account <= 0 || name.rfind("~Del", 0) == 0 || AccountFormats::IsSoldFormat(formatType)) continue;
    if (IsInvestmentAccount(code, formatType) && kv::UCase(kv::Trim(description)) == security) ++holdings;
  }
  AccountsTable::ACTCloseRange(rs);
  return holdings;
}

bool RowStandsOnItsHolding(std::int32_t row, std::map<std::int32_t, AccountsTable::AccountSummary>* accounts) {
  const std::int32_t account = GetRowAccountNumber(row);
  if (account <= 0) return false;
  // A row the user said is of another security than the load gives it stands on another holding.
  const std::string statement = securityAsLoaded(row);
  if (kv::UCase(kv::Trim(GridGetText(col::SecText, row))) != kv::UCase(statement)) return false;
  std::map<std::int32_t, AccountsTable::AccountSummary> once;
  std::map<std::int32_t, AccountsTable::AccountSummary>& read = accounts ? *accounts : once;
  auto it = read.find(account);
  if (it == read.end()) it = read.emplace(account, AccountsTable::ACTReadSummary(account)).first;
  const AccountsTable::AccountSummary& a = it->second;
  return IsInvestmentAccount(a.code, a.formatType) && !IsOtherSecurity(a.description, statement);
}

}  // namespace Register
