#include "posting/SplitTransactionDialog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/NumberText.h"
#include "base/TypedKeys.h"
#include "controls/SpreadGridOps.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/AccessKeys.h"
#include "platform/forms/Backend.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Format.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"

namespace {

constexpr const char* kCaption = "Split Transaction";
constexpr const char* CrLf = "\r\n";
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kQtyFormat = "#,##0.0000";
constexpr long kButtonFace = 0x8000000F;

struct ButtonDesign {
  const char* caption;
  const char* tooltip;
};
constexpr ButtonDesign kButtons[] = {
    {"", ""},
    {"O&K", "Save and exit"},
    {"Cancel", "Exit without any changes"},
    {"&Help", ""},
    {"&Remainder", "Put remaining amount and quantity in current row"},
    {"Calc &Amount", "Calculate amount from ratio of quantity to totals"},
    {"Calc &Qty", "Calculate qty from ratio of amount to totals"},
    {"Ca&lculator", "Popup calculator"},
};

}  // namespace

SplitTransactionDialog::SplitTransactionDialog() : kv::Form("frmKVSplit") {
  Caption = kCaption;
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 5220, 3195);
  grdSplit.Move(120, 120, 3360, 2955);
  for (int i = 1; i <= 7; ++i) {
    kv::CommandButton& b = cmdKVSplit.add(i);
    b.Caption = kButtons[i].caption;
    b.ToolTipText = kButtons[i].tooltip;
    b.Move(3600, 120 + (i - 1) * 420, 1500, 375);
  }
  cmdKVSplit(2).Cancel = true;
  // Cancel (and Escape) takes nothing from the window: a line still being typed is dropped, and a
  // figure its cell would refuse is not told first.
  cmdKVSplit(2).DiscardsEdits = true;
  const DialogKeys::KeyHandlers keys{
      .keyDown = [this](int& keyCode, int shift) { windowKeyDown(keyCode, shift); },
      .keyUp = {},
      .keyPress = [this](int& keyAscii) { buttonKeyPress(keyAscii); }};
  DialogKeys::WireButtons(*this, cmdKVSplit, [this](int i) { cmdKVSplit_Click(i); }, keys);
  grdSplit.KeyDown = [this](int& keyCode, int shift) { gridKeyDown(keyCode, shift); };
  grdSplit.Change = [this](int col, int row) {
    changed_ = true;
    if (col == kQtyCol && row >= 1 && row <= kLines) ownQuantity_[row] = !grdSplit.GetText(col, row).empty();
    RecalcSplit();
  };
  SpreadGridOps::TellRefusedNumbers(grdSplit);
}

void SplitTransactionDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kCaption, *this);
  FocusStyle::FormLoadHook(*this);
  kv::SpreadGrid& g = grdSplit;
  g.MaxCols = 2;
  g.MaxRows = kRemainingRow;
  g.SetText(kAmountCol, 0, "Amount");
  g.SetText(kQtyCol, 0, "Qty");
  for (int r = 1; r <= kLines; ++r) g.SetText(0, r, std::to_string(r));
  g.SetText(0, kTotalRow, "Total");
  g.SetText(0, kTransactionRow, "Transaction");
  g.SetText(0, kRemainingRow, "Remaining");
  // Every row on view at once in the dialog's fixed size.
  for (int r = 0; r <= kRemainingRow; ++r) g.RowHeight(r) = 225;
  g.ScrollBars = 0;
  g.ColWidth(kAmountCol) = 11;
  g.ColWidth(kQtyCol) = 10;
  g.ColHidden(kQtyCol) = true;
  g.AllowUserFormulas = true;
  g.EditEnterAction = kv::spread::EnterNext;
  g.BlockMode = true;
  g.Row = 1;
  g.Row2 = kLines;
  for (const auto& [col, decimals] : {std::pair{kAmountCol, 2}, std::pair{kQtyCol, 4}}) {
    g.Col = col;
    g.Col2 = col;
    g.CellType = kv::spread::TypeFloat;
    g.TypeFloatDecimalPlaces = decimals;
    g.TypeFloatSeparator = true;
    g.TypeFloatMin = "-99999999999.99";
    g.TypeFloatMax = "99999999999.99";
  }
  g.Row = kTotalRow;
  g.Row2 = kRemainingRow;
  g.Col = kAmountCol;
  g.Col2 = kQtyCol;
  g.CellType = kv::spread::TypeStaticText;
  g.TypeHAlign = kv::spread::AlignRight;
  g.BackColor = kButtonFace;
  g.Lock = true;
  g.BlockMode = false;

  row_ = Register::RegisterGrid().ActiveRow();
  if (row_ < 1) {
    kv::MsgBox("Not on a valid row to split" + std::string(CrLf) + std::to_string(row_), kv::mb::OKOnly, Caption());
    return;
  }
  const std::string amount = Register::GetRowAmountText(row_);
  // A row of a split line splits its own shares, those its line's window showed it, not those it
  // holds for rows whose accounts hold none.
  const std::string quantity = Register::SharesToSplit(row_);
  g.SetText(kAmountCol, kTransactionRow, amount);
  g.SetText(kQtyCol, kTransactionRow, quantity);
  g.SetText(kAmountCol, kRemainingRow, amount);
  g.SetText(kQtyCol, kRemainingRow, quantity);
  // An investment row's lines each post their own shares: the user sees them beside the amounts
  // and may correct them. A bank row has none, and its Qty column stays hidden.
  g.ColHidden(kQtyCol) = !sharesByAmount();
  if (NumberText::ParseNumberText(quantity) == 0 || NumberText::ParseNumberText(amount) == 0) {
    cmdKVSplit(5).Enabled = false;
    cmdKVSplit(6).Enabled = false;
  }
  g.SetActiveCell(kAmountCol, 1);
  ownQuantity_.fill(false);
  changed_ = false;
}

void SplitTransactionDialog::Form_QueryUnload(int& Cancel, int UnloadMode) {
  if (closing_ || UnloadMode != kv::unloadmode::FormControlMenu) return;
  if (!mayClose()) Cancel = 1;
}

void SplitTransactionDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kCaption, *this); }

void SplitTransactionDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---- figures ----

// Every figure counts as its cell shows it, in units of the cell's last decimal (cents for
// amounts): a line typed 100.005 shows 100.01 and becomes a register row of 100.01, so Total,
// Remaining and Remainder add 100.01 too, and what balances here is what is posted.

int SplitTransactionDialog::decimalsOf(int col) { return col == kAmountCol ? 2 : 4; }

std::int64_t SplitTransactionDialog::cellUnits(int col, int row) {
  return kv::cells::FixedUnits(SpreadGridOps::GridCellShownNumber(grdSplit, col, row), decimalsOf(col)).value_or(0);
}

std::int64_t SplitTransactionDialog::textUnits(int col, int row) const {
  return kv::cells::FixedUnits(NumberText::ParseNumberText(grdSplit.GetText(col, row)), decimalsOf(col)).value_or(0);
}

double SplitTransactionDialog::cellValue(int col, int row) {
  return static_cast<double>(cellUnits(col, row)) / (col == kAmountCol ? 1e2 : 1e4);
}

void SplitTransactionDialog::setUnits(int col, int row, std::int64_t units) {
  setCell(col, row, static_cast<double>(units) / (col == kAmountCol ? 1e2 : 1e4),
          col == kAmountCol ? kAmountFormat : kQtyFormat);
}

void SplitTransactionDialog::setCell(int col, int row, double value, const char* format) {
  grdSplit.SetText(col, row, kv::Format(value, format));
}

bool SplitTransactionDialog::sharesByAmount() const {
  return textUnits(kQtyCol, kTransactionRow) != 0 && textUnits(kAmountCol, kTransactionRow) != 0;
}

// The user splits an investment row by amount, and each line becomes a sale or buy of its own: a
// line left without shares would post a sale of nothing at a gain of its whole amount, and the
// rest of the shares at a loss. Each share is the line's amount's part of the row's quantity,
// rounded as Calc Qty rounds it; once the amounts balance, the last sharing line of an amount
// takes what the others leave. A line against the row (a negative amount: a commission taken out
// of a sale, a credit out of a buy) trades no shares, so the shares are the trade's lines' by
// their part of the trade, the row's amount and what those lines took out of it: a sale of 40 for
// 2,400.00 split into 2,450.00 and -50.00 sells all 40 on the 2,450.00.
void SplitTransactionDialog::shareQuantity() {
  if (!sharesByAmount()) return;
  const std::int64_t transAmount = textUnits(kAmountCol, kTransactionRow);
  std::int64_t tradeAmount = transAmount;
  for (int r = 1; r <= kLines; ++r)
    if (sharesQuantity(r)) tradeAmount -= std::min<std::int64_t>(cellUnits(kAmountCol, r), 0);
  const double perUnit = static_cast<double>(textUnits(kQtyCol, kTransactionRow)) / 1e4 /
                         (static_cast<double>(tradeAmount) / 1e2);
  std::int64_t amounts = 0, left = textUnits(kQtyCol, kTransactionRow);
  int last = 0;
  for (int r = 1; r <= kLines; ++r) {
    amounts += cellUnits(kAmountCol, r);
    if (!sharesQuantity(r)) {
      left -= cellUnits(kQtyCol, r);
      continue;
    }
    if (grdSplit.GetText(kAmountCol, r).empty() || cellUnits(kAmountCol, r) < 0) {
      grdSplit.SetText(kQtyCol, r, "");
      continue;
    }
    const std::int64_t share = kv::cells::FixedUnits(cellValue(kAmountCol, r) * perUnit, 4).value_or(0);
    setUnits(kQtyCol, r, share);
    left -= share;
    // A line of 0.00 moves no shares: what the rounding leaves goes to a line of an amount.
    if (cellUnits(kAmountCol, r) != 0) last = r;
  }
  if (last > 0 && left != 0 && amounts == transAmount) setUnits(kQtyCol, last, cellUnits(kQtyCol, last) + left);
}

void SplitTransactionDialog::RecalcSplit() {
  shareQuantity();
  std::int64_t amount = 0, quantity = 0;
  for (int r = 1; r <= kLines; ++r) {
    amount += cellUnits(kAmountCol, r);
    quantity += cellUnits(kQtyCol, r);
  }
  setUnits(kAmountCol, kTotalRow, amount);
  setUnits(kQtyCol, kTotalRow, quantity);
  const std::int64_t leftAmount = textUnits(kAmountCol, kTransactionRow) - amount;
  const std::int64_t leftQty = textUnits(kQtyCol, kTransactionRow) - quantity;
  setUnits(kAmountCol, kRemainingRow, leftAmount);
  setUnits(kQtyCol, kRemainingRow, leftQty);
  cmdKVSplit(4).Enabled = !(leftAmount == 0 && leftQty == 0);
}

std::string SplitTransactionDialog::CheckSplitBalanced() const {
  // The whole figure counts: a remaining 1,250.00 is 1,250 left, not 1.
  const std::string amountLeft = grdSplit.GetText(kAmountCol, kRemainingRow);
  if (NumberText::ParseNumberText(amountLeft) != 0)
    return "Amount is not balanced." + std::string(CrLf) + amountLeft + " remaining.";
  // The message says how to make the shares add up.
  const std::string qtyLeft = grdSplit.GetText(kQtyCol, kRemainingRow);
  if (NumberText::ParseNumberText(qtyLeft) != 0)
    return "Qty is not balanced." + std::string(CrLf) + qtyLeft + " remaining." + CrLf +
           "The lines' shares must add up to the transaction's: select a line and press Remainder (F4) to give it "
           "the shares that remain.";
  return {};
}

void SplitTransactionDialog::Remainder() {
  const int r = grdSplit.ActiveRow();
  if (r < 1 || r > kLines) return;
  const std::int64_t leftAmount = textUnits(kAmountCol, kRemainingRow);
  const std::int64_t leftQty = textUnits(kQtyCol, kRemainingRow);
  // Nothing added to an empty cell leaves it empty, so a line without a figure stays an empty line.
  if (leftAmount != 0 || !grdSplit.GetText(kAmountCol, r).empty())
    setUnits(kAmountCol, r, cellUnits(kAmountCol, r) + leftAmount);
  // A line that shares the row's quantity takes its share of the amount it now has.
  if (!sharesQuantity(r) && (leftQty != 0 || !grdSplit.GetText(kQtyCol, r).empty()))
    setUnits(kQtyCol, r, cellUnits(kQtyCol, r) + leftQty);
  changed_ = true;
  RecalcSplit();
}

void SplitTransactionDialog::CalcAmount() {
  const int r = grdSplit.ActiveRow();
  const double transQty = NumberText::ParseNumberText(grdSplit.GetText(kQtyCol, kTransactionRow));
  if (transQty == 0 || r < 1 || r > kLines) return;
  const double transAmount = NumberText::ParseNumberText(grdSplit.GetText(kAmountCol, kTransactionRow));
  setCell(kAmountCol, r, cellValue(kQtyCol, r) / transQty * transAmount, kAmountFormat);
  changed_ = true;
  RecalcSplit();
}

void SplitTransactionDialog::CalcQty() {
  const int r = grdSplit.ActiveRow();
  const double transAmount = NumberText::ParseNumberText(grdSplit.GetText(kAmountCol, kTransactionRow));
  if (transAmount == 0 || r < 1 || r > kLines) return;
  const double transQty = NumberText::ParseNumberText(grdSplit.GetText(kQtyCol, kTransactionRow));
  // On an investment row the line shares the quantity by its amount again (shareQuantity).
  if (sharesByAmount()) ownQuantity_[r] = false;
  else setCell(kQtyCol, r, cellValue(kAmountCol, r) / transAmount * transQty, kQtyFormat);
  changed_ = true;
  RecalcSplit();
}

void SplitTransactionDialog::SetFirstLine(const std::string& amount, const std::string& quantity) {
  if (amount.empty() && quantity.empty()) return;
  if (!amount.empty()) grdSplit.SetText(kAmountCol, 1, amount);
  if (!quantity.empty()) grdSplit.SetText(kQtyCol, 1, quantity);
  ownQuantity_[1] = !quantity.empty();
  RecalcSplit();
}

std::string SplitTransactionDialog::lineText(int col, int line) {
  if (grdSplit.GetText(col, line).empty()) return "";
  // A formula line's cell holds the formula: the row takes the figure the line counts.
  return kv::cells::FormatFixed(cellValue(col, line), decimalsOf(col), true);
}

// ---- writing back ----

void SplitTransactionDialog::WriteSplitRows() {
  std::vector<Register::SplitRowLine> lines;
  for (int line = 1; line <= kLines; ++line) {
    std::string amount = lineText(kAmountCol, line);
    std::string quantity = lineText(kQtyCol, line);
    if (amount.empty() && quantity.empty()) continue;
    // The register keeps the shares the user gave a line apart from those it took by its amount:
    // they stay the row's own when a line's account changes (Register::RowAccountChanged).
    std::string own = sharesQuantity(line) ? "" : quantity;
    lines.push_back({.amount = std::move(amount), .quantity = std::move(quantity), .ownShares = std::move(own)});
  }
  Register::SetRowBlock(row_, Register::SplitRowIntoLines(row_, lines));
}

// ---- commands ----

void SplitTransactionDialog::okClicked() {
  const std::string unbalanced = CheckSplitBalanced();
  if (unbalanced.empty()) {
    WriteSplitRows();
    changed_ = false;
  } else {
    kv::MsgBox(unbalanced, kv::mb::OKOnly, kCaption);
  }
  if (changed_) return;
  closing_ = true;
  Unload();
}

bool SplitTransactionDialog::mayClose() {
  if (!changed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel, kCaption)) {
    case kv::mb::Yes: {
      const std::string unbalanced = CheckSplitBalanced();
      if (!unbalanced.empty()) {
        kv::MsgBox(unbalanced, kv::mb::OKOnly, kCaption);
        return false;
      }
      WriteSplitRows();
      changed_ = false;
      return true;
    }
    case kv::mb::No: changed_ = false; return true;
    default: return false;
  }
}

void SplitTransactionDialog::cmdKVSplit_Click(int index) {
  switch (index) {
    case 1: okClicked(); break;
    case 2:
      if (mayClose()) {
        closing_ = true;
        Unload();
      }
      break;
    case 3:
      HelpPages::ShowHelpForForm(*this);
      FocusStyle::SetFocusButtonIfEnabled(cmdKVSplit(1));
      break;
    case 4: Remainder(); break;
    case 5: CalcAmount(); break;
    case 6: CalcQty(); break;
    case 7: Launchers::RunCalculator(); break;
    default: break;
  }
}

// ---- keys ----

void SplitTransactionDialog::windowKeyDown(int& keyCode, int shift) {
  // OK and Remainder by their keys take a line being typed, as their buttons do, and a line the
  // cell refuses stops them as it stops a click.
  switch (keyCode) {
    case kv::key::F1: keyCode = 0; cmdKVSplit_Click(3); return;
    case kv::key::F3: keyCode = 0; if (CommitEdits()) cmdKVSplit_Click(1); return;
    case kv::key::F4: keyCode = 0; if (CommitEdits()) cmdKVSplit_Click(4); return;
    default: break;
  }
  // Alt and a digit of the main keyboard: that line becomes the active cell, once a figure being
  // typed has gone into its own line (one refused keeps its line).
  if (shift == kv::shiftmask::Alt && keyCode >= '1' && keyCode <= '9') {
    const int line = keyCode - '0';
    keyCode = 0;
    if (CommitEdits()) SpreadGridOps::GridSetFocusCell(grdSplit, std::max(grdSplit.ActiveCol(), kAmountCol), line);
  }
}

void SplitTransactionDialog::buttonKeyPress(int& keyAscii) {
  const int letter = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int i = 1; i <= 7; ++i) {
    kv::CommandButton& b = cmdKVSplit(i);
    if (kv::AccessKeyOf(b.Caption()) != letter) continue;
    keyAscii = 0;
    if (!b.Enabled()) return;
    b.SetFocus();
    cmdKVSplit_Click(i);
    return;
  }
}

void SplitTransactionDialog::gridKeyDown(int& keyCode, int shift) {
  const int r = grdSplit.ActiveRow(), c = grdSplit.ActiveCol();
  switch (keyCode) {
    case kv::key::Delete:
    case kv::key::Space:
      // In an open editor they edit the text typed, as in any text box.
      if (grdSplit.Editing()) return;
      if (r >= 1 && r <= kLines) {
        grdSplit.SetText(c, r, "");
        if (c == kQtyCol) ownQuantity_[r] = false;
        changed_ = true;
        RecalcSplit();
      }
      keyCode = 0;
      return;
    case kv::key::F2:
      grdSplit.EditMode = !grdSplit.EditMode();
      keyCode = 0;
      return;
    case kv::key::Tab:
      // From the last cell of line 9 (its Qty cell when the column is shown) on to OK.
      if (shift == 0 && r == kLines && (c == kQtyCol || grdSplit.ColHidden(kQtyCol))) {
        FocusStyle::SetFocusButtonIfEnabled(cmdKVSplit(1));
        keyCode = 0;
        return;
      }
      break;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

namespace SplitEditor {

void OpenSplitEditor(const std::string& firstAmount, const std::string& firstQuantity) {
  kv::SpreadGrid& grid = Register::RegisterGrid();
  if (grid.DataRowCnt() < 1) return;
  const std::int32_t row = grid.ActiveRow();
  if (Register::IsRowMatched(row)) {
    kv::MsgBox("Matched transactions cannot be split.");
    return;
  }
  Register::SetRegisterHighlight(0);
  {
    SplitTransactionDialog editor;
    editor.Load();
    if (editor.registerRow() >= 1) {
      editor.SetFirstLine(firstAmount, firstQuantity);
      editor.Show(kv::vbModal);
    }
    if (editor.Loaded()) editor.Unload();
  }
  Register::HighlightRegisterPair(grid.ActiveRow());
}

}  // namespace SplitEditor
