// What the rows on screen add up to: Subtotal (a run of rows of one code and date around the
// active row), Total (a selected block of one amount column, or of Deposit and Charge), the test
// that puts a row's amount on the deposit or the charge side, and the preparation of the grids'
// pop-up menu. Both commands act on either grid and keep no state. An amount counts as its cell
// shows it (and as posting takes it): 10.005 shows, and adds, 10.01.
#include "base/RegisterHeadings.h"
#include "controls/SpreadGridOps.h"
#include "ledger/JournalClasses.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RowAutoEntry.h"
#include "register/TransactionCodes.h"

namespace {

namespace col = Register::col;
constexpr const char* kAmountFormat = "##,###,###,###.00";
// A line of the subtotal and total messages: a line break and five blanks.
const std::string kLine = std::string(kv::CrLf) + "     ";

std::string amountText(double value) { return kv::Format(value, kAmountFormat); }

// "for  3 Deposit transactions" with the count as the number-to-text conversion writes it; the
// description (none for a total) stands after a blank.
std::string countText(int count, const std::string& description) {
  std::string text = "for ";
  text += kv::StrForm(count);
  if (!description.empty()) {
    text += ' ';
    text += description;
  }
  text += count == 1 ? " transaction" : " transactions";
  return text;
}

// The block the user selected, or the active cell alone.
void selectedBlock(const kv::SpreadGrid& grid, int& c1, int& r1, int& c2, int& r2) {
  if (grid.GetSelectedBlock(c1, r1, c2, r2)) return;
  c1 = c2 = grid.ActiveCol();
  r1 = r2 = grid.ActiveRow();
}

}  // namespace

void RegisterWindow::ShowSubtotal(kv::SpreadGrid& grid, std::int32_t startRow, bool bySymbol, bool ledgerGrid) {
  if (grid.DataRowCnt() == 0 || startRow < 1) {
    kv::MsgBox("No more transactions.", kv::mb::Information);
    return;
  }
  const int keyCol = ledgerGrid ? col::Id : col::Code;
  const int amountCol =
      Register::IsGridRowIdDepositOrCheck(ledgerGrid ? grdHVTrn : grdKVTrn, startRow) ? col::Deposit : col::Charge;
  const std::string key = grid.GetText(keyCol, startRow), date = grid.GetText(col::LedgerDate, startRow),
                    symbol = grid.GetText(col::CheckNo, startRow);
  double total = SpreadGridOps::GridCellShownNumber(grid, amountCol, startRow);
  int count = 1;
  // Rows of the run lie next to each other: each direction ends at the first shown row that
  // differs; hidden rows are passed over.
  auto scan = [&](std::int32_t from, std::int32_t to, int step) {
    for (std::int32_t row = from; step > 0 ? row <= to : row >= to; row += step) {
      if (grid.RowHidden(row)) continue;
      if (kv::Trim(grid.GetText(keyCol, row)) != kv::Trim(key) || grid.GetText(col::LedgerDate, row) != date ||
          (bySymbol && grid.GetText(col::CheckNo, row) != symbol))
        return;
      total += SpreadGridOps::GridCellShownNumber(grid, amountCol, row);
      ++count;
    }
  };
  scan(startRow + 1, grid.DataRowCnt(), 1);
  scan(startRow - 1, 1, -1);
  std::string text = "Transaction subtotal is:";
  for (const std::string& line : {amountText(total), countText(count, TransactionCodes::TrnCodeDescription(key)),
                                  "on " + date})
    text += kLine + line;
  if (bySymbol) text += kLine + "for symbol " + symbol;
  text += ".";
  kv::MsgBox(text, kv::mb::Information, bySymbol ? "Subtotal by Symbol" : "Subtotal");
}

void RegisterWindow::DisplayTotalAmt(kv::SpreadGrid& grid) {
  if (grid.DataRowCnt() == 0) {
    kv::MsgBox("No more transactions.", kv::mb::Information);
    return;
  }
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  selectedBlock(grid, c1, r1, c2, r2);
  const bool twoColumns = c2 != c1;
  double total1 = SpreadGridOps::GridCellShownNumber(grid, c1, r1);
  double total2 = twoColumns ? SpreadGridOps::GridCellShownNumber(grid, c2, r1) : 0;
  int count = 1;
  for (int row = r1 + 1; row <= r2; ++row) {
    if (grid.RowHidden(row)) continue;
    total1 += SpreadGridOps::GridCellShownNumber(grid, c1, row);
    if (twoColumns) total2 += SpreadGridOps::GridCellShownNumber(grid, c2, row);
    ++count;
  }
  const std::string heading1 = grid.GetText(c1, 0), heading2 = grid.GetText(c2, 0);
  std::string text;
  if (!twoColumns) {
    text = "Total " + heading1 + " is: " + kLine + amountText(total1);
  } else {
    text = "Total " + heading1 + " is: " + amountText(total1) + kv::CrLf + "Total " + heading2 + " is:  " +
           amountText(total2) + kv::CrLf + "Net Total is:         " + amountText(total1 - total2);
  }
  text += kLine + countText(count, "") + ".";
  kv::MsgBox(text, kv::mb::Information, "Total");
}

void RegisterWindow::SetPopupMenuItems(kv::SpreadGrid& grid) {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  selectedBlock(grid, c1, r1, c2, r2);
  const bool oneRow = r1 == r2, oneColumn = c1 == c2;
  mnupuSubtotalbySymbol.Visible = false;
  bool total = false;
  if (!oneRow) {
    const int amountColumns[] = {7, 9, 11, col::Deposit, col::Charge, 29, 35, 38};
    total = (oneColumn && std::find(std::begin(amountColumns), std::end(amountColumns), c1) != std::end(amountColumns)) ||
            (c1 == col::Deposit && c2 == col::Charge);
  }
  mnupuTotal.Enabled = total;
  mnupuSort.Enabled = oneColumn;
  mnupuSplit.Enabled = oneRow && !grid.cellLocked(grid.ActiveCol(), grid.ActiveRow());
}

void RegisterWindow::ShowGridPopup(kv::SpreadGrid& grid) {
  SetPopupMenuItems(grid);
  PopupMenu(mnuPopup);
}
