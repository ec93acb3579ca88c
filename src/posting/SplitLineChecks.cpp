#include "posting/SplitLineChecks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Text.h"
#include "register/ArrivedTransactions.h"
#include "register/LineShares.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"

namespace SplitLineChecks {

namespace {

constexpr const char* CrLf = "\r\n";

// A figure with at most `decimals` decimals, those that are 0 at its end left out: 40, 16.6667.
std::string trimmedFigure(double value, int decimals) {
  std::string text = kv::cells::FormatFixed(value, decimals, true);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string sharesText(std::int64_t units) { return trimmedFigure(static_cast<double>(units) / 1e4, 4); }

std::string sharesWord(std::int64_t units) { return sharesText(units) + (units == 10000 ? " share" : " shares"); }

// "2,400.00 for 40 shares, 60 a share": the amount (a deposit positive) and the shares with their
// signs, the price without.
std::string pricedText(const Register::LineFigures& figures) {
  const double amount = static_cast<double>(figures.cents) / 100;
  const double shares = static_cast<double>(figures.quantityUnits) / 1e4;
  // Figures of no shares give no price.
  if (figures.quantityUnits == 0) return kv::cells::FormatFixed(amount, 2, true) + " for no shares";
  return kv::cells::FormatFixed(amount, 2, true) + " for " + sharesWord(figures.quantityUnits) + ", " +
         trimmedFigure(std::fabs(amount / shares), 6) + " a share";
}

// The rows that would take shares lent by rows of their lines the run leaves: unmarked, and told.
std::set<std::int32_t> HoldRowsBorrowingShares(const std::vector<std::int32_t>& rows) {
  const std::vector<Register::BorrowingRow> borrowing = Register::RowsHoldingSharesOfRowsLeft(rows);
  std::set<std::int32_t> held;
  if (borrowing.empty()) return held;
  std::string named;
  for (const Register::BorrowingRow& b : borrowing) {
    Register::UncheckPostFlag(b.row);
    held.insert(b.row);
    std::string lenders;
    for (std::size_t i = 0; i < b.lenders.size(); ++i) {
      const Register::SharesLent& l = b.lenders[i];
      if (i > 0) lenders += i + 1 == b.lenders.size() ? " and " : ", ";
      // A row back from an unposted file lends its shares without an account.
      const std::string account = kv::Trim(Register::GridGetText(Register::col::AccountName, l.lender));
      lenders += Register::RowText(l.lender) + " (" + sharesWord(l.units) +
                 (account.empty() ? std::string(", without an account") : ", on " + account) + ")";
    }
    named += Register::RowText(b.row) + ": " + sharesWord(b.holds) + ", its own " + sharesText(b.own) + " and " +
             sharesText(b.holds - b.own) + " lent by rows this post leaves: " + lenders + CrLf;
  }
  const bool one = borrowing.size() == 1;
  MessageBoxes::AlertExclamation(
      std::to_string(borrowing.size()) + (one ? " row of a split line is" : " rows of split lines are") +
      " not posted: " + (one ? "it holds" : "they hold") +
      " shares that rows of " + (one ? "its line" : "their lines") +
      " lent, on accounts that hold none, and this post leaves those rows." + CrLf + CrLf + named + CrLf +
      (one ? "The row is shown unmarked. Give the rows that lent it shares their holding again, so that each row "
             "holds its own shares, or post them with it."
           : "The rows are shown unmarked. Give the rows that lent them shares their holding again, so that each "
             "row holds its own shares, or post them with the rows they lent to."));
  return held;
}

// The lines whose figures do not agree with their rows: their rows post their own price, and told.
void DropFiguresNotTheRows(const std::vector<std::int32_t>& rows, const std::set<std::int32_t>& held) {
  std::set<std::int32_t> seen;
  std::string named;
  int lines = 0;
  for (const std::int32_t row : rows) {
    if (held.count(row) != 0 || seen.count(row) != 0) continue;
    const std::vector<std::int32_t> line = Register::RowsOfItsLine(row);
    seen.insert(line.begin(), line.end());
    // Each row posts the figures it carries, which a file edited by hand may give one row of a line
    // and not another: the line's are used only where every row's agree.
    const auto disagrees = std::find_if(line.begin(), line.end(), [](std::int32_t r) { return !Register::CarriedFiguresAgree(r); });
    if (disagrees == line.end()) continue;
    const std::optional<Register::LineFigures> carried = Register::CarriedLineFigures(*disagrees);
    const Register::LineFigures own = Register::RowsOwnFigures(row);
    Register::DropCarriedLineFigures(row);
    ++lines;
    named += std::string(named.empty() ? "" : CrLf) + Register::RowText(line.front()) + ": its line " +
             pricedText(*carried) + "; its rows " + pricedText(own);
  }
  if (lines == 0) return;
  const bool one = lines == 1;
  MessageBoxes::AlertExclamation(
      std::string("The figures an unposted file gave ") + (one ? "1 split line" : std::to_string(lines) + " split lines") +
      " do not agree with " + (one ? "its" : "their") + " rows, and are not used: " +
      (one ? "its rows post their own price." : "their rows post their own prices.") + CrLf + CrLf + named);
}

}  // namespace

void CheckLinesBeforeRun(const std::vector<std::int32_t>& rows) {
  if (!Edition::IsBrokerEdition() || rows.empty()) return;
  const std::set<std::int32_t> held = HoldRowsBorrowingShares(rows);
  DropFiguresNotTheRows(rows, held);
}

}  // namespace SplitLineChecks
