// The split editor: divides the register's active row into up to nine lines that together make
// up its amount (and, for an investment row, its quantity). When the lines balance and the user
// confirms, every line becomes a register row: the first stays in the split row, each further
// line gets a copy of that row inserted beside it, and the register's row block marks them.
//
// The window (frmKVSplit) is modal over the register. Its grid has lines 1 to 9, then "Total",
// "Transaction" (the register row's own amount and quantity texts, read once when it opens) and
// "Remaining". The Qty column is computed, balanced and written back; it is shown on an
// investment row (a quantity and an amount), whose lines the user gives their shares, and hidden
// on a bank row.
//
// Life:
//   loaded     the grid laid out and the register's active row read; a row below 1 is refused
//              ("Not on a valid row to split") and the window is not shown
//   clean      nothing edited since it opened or since the lines were written back
//   changed    a cell was edited; leaving asks "Save changes before exiting?"
//   OK         balanced: the lines are written back (clean again) and the window closes;
//              unbalanced: the balance message, and the window stays when it is changed
//   closed     Cancel, Escape or the close box when clean, or No to the question
// Amounts are currency units as the grid's number cells hold them; a negative line amount turns
// that line into the other kind (a charge line of -20.00 becomes a deposit of 20.00).
// Quantities: on an investment row (a quantity and an amount) a line takes its share of the row's
// quantity by its amount unless its quantity is its own (typed, brought by the Split command, or
// put there by Remainder on such a line); once the amounts balance, the last sharing line of an
// amount (not 0.00) takes what the others leave, so the quantities add up to the row's exactly. A
// line of a negative amount (against the row: a commission out of a sale) takes none. OK refuses
// lines whose quantities do not add up. The rows written back keep the shares that were the
// line's own (Register::col::OwnShares), apart from those that were its part by amount.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"

class SplitTransactionDialog : public kv::Form {
 public:
  SplitTransactionDialog();

  kv::SpreadGrid grdSplit{*this, "grdSplit"};
  // 1 O&K, 2 Cancel, 3 &Help, 4 &Remainder, 5 Calc &Amount, 6 Calc &Qty, 7 Ca&lculator
  kv::ControlArray<kv::CommandButton> cmdKVSplit{*this, "cmdKVSplit"};

  static constexpr int kLines = 9, kTotalRow = 10, kTransactionRow = 11, kRemainingRow = 12;
  static constexpr int kAmountCol = 1, kQtyCol = 2;

  // The register row the editor splits; below 1 when it opened on no valid row.
  int registerRow() const { return row_; }
  bool changed() const { return changed_; }

  // Sums the lines into Total and works out Remaining; Remainder is enabled while anything remains.
  void RecalcSplit();
  // "" when the lines balance, else the message to show.
  std::string CheckSplitBalanced() const;
  // Writes the non-empty lines into the register (rows inserted for lines 2 and on) and marks them
  // as the register's row block.
  void WriteSplitRows();
  // Remainder adds what remains to the active line: the amount, and the quantity unless the line
  // shares the row's quantity by its amount. Calc Qty gives the active line its share again.
  void Remainder();
  void CalcAmount();
  void CalcQty();
  // Line 1's figures before the editor shows (the Split command's); a quantity given is its own.
  void SetFirstLine(const std::string& amount, const std::string& quantity);

  void cmdKVSplit_Click(int index);

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void okClicked();
  // Whether the window may close: clean, or the user's answer to the save question allows it.
  bool mayClose();
  void windowKeyDown(int& keyCode, int shift);
  void buttonKeyPress(int& keyAscii);
  void gridKeyDown(int& keyCode, int shift);
  // Figures as their cells show them, in units of the column's last decimal (cents, or ten-
  // thousandths of a unit); cellValue is the same figure as a number.
  static int decimalsOf(int col);
  std::int64_t cellUnits(int col, int row);
  std::int64_t textUnits(int col, int row) const;
  double cellValue(int col, int row);
  void setUnits(int col, int row, std::int64_t units);
  void setCell(int col, int row, double value, const char* format);
  // The text a line writes into the register: its figure as the cell shows it; "" when empty.
  std::string lineText(int col, int line);
  // Whether the lines share the row's quantity by their amounts: an investment row, whose
  // Transaction quantity and amount are both not 0.
  bool sharesByAmount() const;
  bool sharesQuantity(int line) const { return sharesByAmount() && !ownQuantity_[line]; }
  // Writes each sharing line's share of the quantity into its Qty cell.
  void shareQuantity();
  int row_ = 0;
  std::array<bool, kLines + 1> ownQuantity_{};  // by line: its quantity is its own, not its share
  bool changed_ = false;
  bool closing_ = false;
};

namespace SplitEditor {

// The register's Split command (Ctrl+D) opens the editor here, for the register grid's active
// row; nothing happens without data rows, and a matched row is refused with "Matched transactions
// cannot be split.". The row's highlight is off while the editor is open; a non-empty first
// amount or quantity goes into line 1 first. Returns when the editor has closed, with the active
// row and its ledger partner highlighted again; the register rows and the row block
// (SetRowBlock) show what it did.
void OpenSplitEditor(const std::string& firstAmount = {}, const std::string& firstQuantity = {});

}  // namespace SplitEditor
