#include "posting/TransactionSummary.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "base/TypedDates.h"
#include "controls/FlexGridOps.h"
#include "import/OfxBankStatements.h"
#include "import/StatementDates.h"
#include "import/StatementRows.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "posting/SummaryWindow.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace TransactionSummary {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kReconcileFormat = "##,###,###,###.00";
constexpr int kKeyCol = 1, kDescriptionCol = 2, kCountCol = 3, kAmountCol = 8;
constexpr int kReconcileRows = 9;

std::int32_t& lastSummaryRow() {
  static std::int32_t row = 0;
  return row;
}

// The summary order: the code position of each grid row 1..17, and where each group ends.
struct Order {
  std::array<int, 17> positions;
  std::array<int, 4> groupEnds;
};
constexpr Order kBankOrder{{7, 14, 1, 3, 4, 10, 11, 2, 13, 5, 6, 8, 9, 12, 15, 16, 17}, {6, 18, 0, 0}};
constexpr Order kBrokerOrder{{5, 11, 6, 7, 2, 3, 9, 8, 4, 10, 1, 12, 13, 14, 15, 16, 17}, {2, 5, 7, 0}};

kv::StepAsk errorBox(const std::string& phrase) {
  return [phrase](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertError("Error: " + std::to_string(e.number()) + " " +
                                                            e.description() + CrLf + phrase));
  };
}

// A figure's whole cents: "1,234.50" is 123450, a text that is no number 0. Held in a double, so
// that no figure and no sum of figures overflows: whole cents add exactly up to 2^53, far beyond
// what a row may post, and a sum beyond that is shown rounded, never wrapped to another sign.
double wholeCents(const std::string& text) {
  const auto value = kv::cells::ParseNumber(text);
  return value ? std::round(*value * 100) + 0.0 : 0.0;  // + 0.0: no "-0.00"
}

// A cell's figure as it is shown, in whole cents; an empty cell 0.
double shownCents(kv::FlexGrid& grid, int row, int col) { return wholeCents(grid.TextDisplay(row, col)); }

// A code row's group key: a blank, the group number and 100 blanks; the invalid row's lacks the
// blanks after the number, so it never joins a code row's group.
std::string groupKey(int group, bool codeRow) {
  std::string key(" ");
  key.append(std::to_string(group));
  if (codeRow) key.append(100, ' ');
  return key;
}

std::string reconcileAmount(double units) { return kv::Format(units, kReconcileFormat); }

// The reconcile block's rows: label and amount of offsets 0 to 8, and whether an amount is underlined.
struct ReconcileRow {
  std::string label, amount;
  bool underlined = false;
};

void appendReconcile(kv::FlexGrid& grid, const std::vector<ReconcileRow>& block) {
  const int r = grid.Rows();
  grid.Rows = r + kReconcileRows;
  for (int i = 0; i < kReconcileRows; ++i) {
    const ReconcileRow& row = block[static_cast<std::size_t>(i)];
    grid.TextMatrix(r + i, kDescriptionCol) = row.label;
    grid.TextMatrix(r + i, kAmountCol) = row.amount;
    if (row.underlined) FlexGridOps::UnderlineFlexRow(grid, r + i, kAmountCol, kAmountCol, true);
  }
}

// The block as it stands below the grand total.
std::vector<ReconcileRow> readReconcile(kv::FlexGrid& grid) {
  std::vector<ReconcileRow> block;
  const int first = lastSummaryRow() + 1;
  for (int i = 0; i < kReconcileRows && first + i < grid.Rows(); ++i)
    block.push_back({grid.TextMatrix(first + i, kDescriptionCol), grid.TextMatrix(first + i, kAmountCol),
                     grid.cellBorders(first + i, kAmountCol).bottom > 0});
  block.resize(kReconcileRows);
  return block;
}

}  // namespace

std::int32_t GetLastSummaryRow() { return lastSummaryRow(); }

void reset() { lastSummaryRow() = 0; }

void ShowTransactionSummary() {
  Counters counters;
  std::string institution, range;
  kv::RunSteps(
      {
          {"counters",
           [&] {
             const Register::CodeTally& downloaded = Register::CodeTallies(0);
             const Register::CodeTally& posted = Register::CodeTallies(1);
             counters.downloadedCount = downloaded.count;
             counters.downloadedAmount = downloaded.total;
             counters.postedCount = posted.count;
             counters.postedAmount = posted.total;
           }},
          {"institution", [&] { institution = Register::GridGetText(Register::col::Bank, 1); }},
          {"period",
           [&] {
             const std::string start = OfxBankStatements::GetStatementStartDate();
             if (!start.empty())
               range = StatementDates::OfxDateToShortDate(start) + " - " +
                       StatementDates::OfxDateToShortDate(OfxBankStatements::GetStatementEndDate());
           }},
          {"summary", [&] { ViewTransactionSummary(counters, institution, range); }},
      },
      errorBox(" while viewing Transaction Summary"));
}

void ViewTransactionSummary(const Counters& counters, const std::string& institution, const std::string& dateRange) {
  SummaryWindow window;
  // Loaded and filled out of sight: the grid's view takes the finished summary once, not the
  // window's first shape of the grid nor each cell as written.
  window.flexKVSum.Redraw = false;
  window.Load();
  FillSummary(window, counters, institution, dateRange);
  window.flexKVSum.Redraw = true;
  window.Show(kv::vbModal);
  if (window.Loaded()) window.Unload();
}

void FillSummary(SummaryWindow& w, const Counters& c, const std::string& institution, const std::string& dateRange) {
  kv::FlexGrid& g = w.flexKVSum;
  // Each edition names itself in the caption, the heading and the help page they lead to.
  const std::string caption = std::string(Edition::ProductName) + " Transactions Summary";
  w.Caption = caption;
  w.lblRecTitle(1).Caption = kv::Format(kv::Now(), "Short Date");
  w.lblRecTitle(2).Caption = Session::CurrentEntityName();
  w.lblRecTitle(3).Caption = caption;
  w.lblRecTitle(4).Caption = institution + " Bank Account Number: " + Register::MaskedBankAccountNumber();
  std::string month = "Month: " + TypedDates::MonthAbbrev(Session::CurrentMonth() - 1);
  if (!dateRange.empty()) month += " for Date Range: " + dateRange;
  w.lblRecTitle(5).Caption = month;
  w.lblRecTitle(6).Caption = "Account: " + Register::GetJournalAccountName();

  g.Cols = 9;
  g.Rows = 18;
  const char* headings[][2] = {{"", ""},         {"", ""},           {"Description", ""},
                               {"Number", "Bank"}, {"Amount", "Bank"}, {"Number", " Posted"},
                               {"Amount", " Posted"}, {"Number", " Not Posted"}, {"Amount", " Not Posted"}};
  const int widths[] = {300, 300, 2100, 1000, 1500, 1000, 1500, 1000, 1500};
  for (int col = 0; col <= 8; ++col) {
    std::string heading = headings[col][0];
    const std::string second = headings[col][1];
    if (col >= 3) heading += CrLf + (second == "Bank" ? std::string("from Bank") : second);
    g.TextMatrix(0, col) = heading;
    g.ColWidth(col) = widths[col];
    if (col >= 3) {
      g.ColData(col) = "1";
      g.ColAlignment(col) = kv::flex::AlignRightCenter;
    }
  }
  g.Cell(kv::flex::cp::Alignment, 0, 2, 0, 8) = kv::flex::AlignCenterCenter;
  g.ColHidden(kKeyCol) = true;
  for (int col : {3, 5, 7}) g.ColFormat(col) = "#";
  w.FitGridColumns();

  // Most codes bring nothing: their zero is written once, not worked out for each cell.
  const std::string zero = kv::Format(0.0, kAmountFormat);
  auto amount = [&zero](double units) {
    return units == 0 && !std::signbit(units) ? zero : kv::Format(units, kAmountFormat);
  };
  const Order& order = Edition::IsBrokerEdition() ? kBrokerOrder : kBankOrder;
  int group = 1, counted = 0;
  for (int i = 1; i <= 17; ++i) {
    const auto p = static_cast<std::size_t>(order.positions[static_cast<std::size_t>(i - 1)]);
    const int downloaded = c.downloadedCount[p], posted = c.postedCount[p];
    g.RowHidden(i) = downloaded == 0;
    g.TextMatrix(i, kKeyCol) = groupKey(group, true);
    g.TextMatrix(i, kDescriptionCol) =
        TransactionCodes::TrnCodeDescription(TransactionCodes::OFXTrnTypeCode(static_cast<std::int16_t>(p)));
    g.TextMatrix(i, 3) = std::to_string(downloaded);
    g.TextMatrix(i, 4) = amount(c.downloadedAmount[p]);
    g.TextMatrix(i, 5) = std::to_string(posted);
    g.TextMatrix(i, 6) = amount(c.postedAmount[p]);
    g.TextMatrix(i, 7) = std::to_string(downloaded - posted);
    g.TextMatrix(i, 8) = amount(c.downloadedAmount[p] - c.postedAmount[p]);
    if (downloaded > 0) counted += downloaded;
    if (order.groupEnds[static_cast<std::size_t>(group - 1)] == i) ++group;
  }
  // Lines the audit did not count (a code outside the table) form a group of their own. The
  // statement's lines are counted as it holds them: the rows a split made of a line are that line.
  const int lines = Register::StatementLineCount();
  if (lines != counted) {
    g.Rows = 19;
    g.TextMatrix(18, kKeyCol) = groupKey(group, false);
    g.TextMatrix(18, kDescriptionCol) = "Invalid";
    g.TextMatrix(18, 3) = std::to_string(lines - counted);
    g.TextMatrix(18, 4) = zero;
  }
  BuildSummarySubtotals(w);
  ViewReconcile(w, Register::GetStatementBalanceAmount());
  g.RowHeight(0) = static_cast<int>(40 * w.TextHeight("D") / 15);
  g.Col = 0;
  g.Row = -1;
}

void BuildSummarySubtotals(SummaryWindow& w) {
  kv::FlexGrid& g = w.flexKVSum;
  g.Subtotal(kv::flex::STClear);
  for (int col = 3; col <= 8; ++col) {
    // Counts stay whole numbers, shown by the column's format; amounts as the code rows show them.
    const std::string format = col % 2 == 0 ? kAmountFormat : "";
    g.Subtotal(kv::flex::STSum, kKeyCol, col, format, -1, -1, true, "Subtotal");
    g.Subtotal(kv::flex::STSum, -1, col, format, -1, -1, true, "Total");
  }
  for (int r = 1; r < g.Rows(); ++r) {
    if (!g.IsSubtotal(r)) continue;
    g.TextMatrix(r, kDescriptionCol) = g.TextMatrix(r, kKeyCol)();
    g.RowHidden(r) = kv::cells::ParseNumber(g.TextMatrix(r, kCountCol)()).value_or(0) == 0;
    if (g.TextMatrix(r, kKeyCol)() == "Total") lastSummaryRow() = r;
  }
  FlexGridOps::UnderlineAllFlexRows(g);
  FlexGridOps::FormatSubtotalRows(g, true);
}

void ViewReconcile(SummaryWindow& w, const std::string& balanceText) {
  kv::FlexGrid& g = w.flexKVSum;
  // The journal account's class as the ledger holds it now, read with its balance, whose sign it
  // gives: another user may have changed it since the load. The load's stands when it was not read.
  bool asset = AccountClasses::IsAssetCode(Register::GetJournalAccountCode()) != 0;
  lastSummaryRow() = g.Rows() - 1;
  std::vector<ReconcileRow> block(kReconcileRows);
  // The figures that build on the ledger's balance are shown only when it was read: a balance that
  // could not be read (the ledger lost, an error ignored) is no balance of 0.
  bool balanceRead = false;
  kv::RunSteps(
      {
          {"balance",
           [&] {
             block[1] = {"Balance (Halvorn)", ""};
             AccountRecords::ReadAccountWithBalances(Register::GetJournalAccountNo());
             if (LedgerConnection::LedgerLost()) return;
             asset = AccountClasses::IsAssetCode(AccountRecords::CurrentAccount().Code) != 0;
             const double b =
                 AccountRecords::CurrentAccount().Balances[static_cast<std::size_t>(Session::CurrentMonth())] / 100;
             block[1].amount = reconcileAmount(b);
             balanceRead = true;
           }},
          {"total",
           [&] {
             // The grand total is read as the number it is, not by its leading digits.
             const double t = shownCents(g, lastSummaryRow(), kAmountCol) / 100;
             block[2] = {asset ? "+ Total Transactions" : "- Total Transactions", reconcileAmount(asset ? t : -t)};
           }},
          {"matched",
           [&] {
             const double m = Register::GetMatchedTotal();
             block[3] = {asset ? "- Match Transactions" : "+ Match Transactions", reconcileAmount(asset ? -m : m), true};
           }},
      },
      errorBox("while viewing Reconcile of Transaction Summary"));
  // Sums of the amounts as they are shown, in whole cents.
  const double newBalance = wholeCents(block[1].amount) + wholeCents(block[2].amount) + wholeCents(block[3].amount);
  block[4] = {"= New Balance", balanceRead ? reconcileAmount(newBalance / 100) : ""};
  if (!balanceText.empty()) {
    block[6] = {"New Balance", block[4].amount};
    std::string statement;
    kv::RunStep(
        "statement balance",
        [&] {
          // The statement's figure read whole, as its lines' amounts are: "1e3" or a figure of more
          // digits than an amount holds is no balance, never one rounded into another.
          const std::optional<double> balance =
              kv::Trim(balanceText).empty() ? std::nullopt : StatementRows::WholeNumber(balanceText);
          if (!balance) throw kv::RuntimeError(kv::err::TypeMismatch);
          statement = reconcileAmount(asset ? -*balance : *balance);
        },
        errorBox("while viewing Reconcile of Transaction Summary"));
    block[7] = {"- Balance as of " + StatementDates::OfxDateToShortDate(Register::GetStatementBalanceDate()), statement,
                true};
    block[8] = {"= Difference",
                balanceRead && !statement.empty()
                    ? reconcileAmount((wholeCents(block[6].amount) + wholeCents(block[7].amount)) / 100)
                    : ""};
  }
  appendReconcile(g, block);
}

void AfterSummaryRowMoved(SummaryWindow& w, int position) {
  kv::FlexGrid& g = w.flexKVSum;
  kv::RunSteps(
      {{"group",
        [&] {
          if (position + 1 < g.Rows()) g.TextMatrix(position, kKeyCol) = g.TextMatrix(position + 1, kKeyCol)();
        }},
       {"subtotals",
        [&] {
          // The reconcile block stays as it is, below the grand total wherever that goes.
          const std::vector<ReconcileRow> block = readReconcile(g);
          g.Rows = lastSummaryRow() + 1;
          BuildSummarySubtotals(w);
          lastSummaryRow() = g.Rows() - 1;
          appendReconcile(g, block);
        }}},
      errorBox("after moving Transaction Summary row for position " + std::to_string(position)));
}

void SetMoveRowMenu(SummaryWindow& w) {
  kv::FlexGrid& g = w.flexKVSum;
  const int n = std::min(lastSummaryRow() - 1, SummaryWindow::kMoveRowItems);
  for (int i = 1; i <= n; ++i) {
    kv::Menu& item = w.mnuPURow(i);
    item.Visible = true;
    item.Enabled = true;
    item.Caption = g.TextMatrix(i, kDescriptionCol)();
  }
}

}  // namespace TransactionSummary
