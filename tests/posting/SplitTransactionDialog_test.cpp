// The split editor over a register grid: lines balanced and written back as register rows, the
// balance messages, the save question, the figure commands and the editor's keys.
#include "posting/SplitTransactionDialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/Session.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace Register;
using kv::test::pressKey;

class SplitEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetAppPath(folder.path());
    kv::SetWindowsFolder(folder.path());
    grid.MaxCols = kMaxCols;
    grid.MaxRows = 10;
    LayoutRegisterColumns(grid, 1, kMaxCols);
    BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger});
    // Row 1: a check of 60.00 with its payee, account and memo; row 2 another row below it.
    row(1, "1001", "", "60.00", "", "ACME HARDWARE");
    row(2, "1002", "", "5.00", "", "NEXT ROW");
    grid.SetActiveCell(col::Post, 1);
  }
  void TearDown() override {
    Register::reset();
    kv::resetFolders();
  }
  void row(int r, const char* id, const char* deposit, const char* charge, const char* quantity, const char* payee) {
    grid.SetText(col::Code, r, "CHECK");
    grid.SetText(col::Id, r, id);
    grid.SetText(col::LedgerDate, r, "03/15/2024");
    grid.SetText(col::Payee, r, payee);
    grid.SetText(col::Deposit, r, deposit);
    grid.SetText(col::Charge, r, charge);
    grid.SetText(col::AccountName, r, "Hardware");
    grid.SetText(col::AcctNo, r, "42");
    grid.SetText(col::SecQty, r, quantity);
    grid.SetText(col::Memo, r, "memo");
  }
  // Runs the editor with a script for it.
  void split(const std::function<void(SplitTransactionDialog&)>& script) {
    ui.onModal("frmKVSplit", [script](kv::Form& f) { script(static_cast<SplitTransactionDialog&>(f)); });
    SplitEditor::OpenSplitEditor();
  }
  static void line(SplitTransactionDialog& d, int n, const std::string& amount, const std::string& qty = {}) {
    if (!amount.empty()) {
      EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, n, amount));
    }
    if (!qty.empty()) {
      EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kQtyCol, n, qty));
    }
  }
  // OK refused with the balance message; Escape then, and No to the save question, leave the
  // register as it was.
  void okRefusedThenLeft(SplitTransactionDialog& d, const std::string& message) {
    ui.expectMsgBox(message, kv::mb::OK, kv::mb::OKOnly, "Split Transaction");
    kv::test::click(d.cmdKVSplit(1));
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No);
    pressKey(d, kv::key::Escape);
  }
  // ID, Deposit, Charge, Payee, imported Amount of a register row.
  std::string shown(int r) {
    return grid.GetText(col::Id, r) + "|" + grid.GetText(col::Deposit, r) + "|" + grid.GetText(col::Charge, r) + "|" +
           grid.GetText(col::Payee, r) + "|" + grid.GetText(col::Amount, r);
  }

  kvtest::TempFolder folder;
  kv::test::TestBackend ui;
  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledger{form, "grdHVTrn"};
};

// A charge of 60.00 split into 80.00 and -20.00: the check keeps 80.00, the copy below it becomes
// a deposit of 20.00; both carry the row's other cells, and the block covers them.
TEST_F(SplitEditorTest, LinesBecomeRegisterRowsANegativeLineTheOtherKind) {
  split([](SplitTransactionDialog& d) {
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kTransactionRow), "60.00");
    line(d, 1, "80");
    line(d, 2, "-20");
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kTotalRow), "60.00");
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), "0.00");
    EXPECT_FALSE(d.cmdKVSplit(4).Enabled());
    kv::test::click(d.cmdKVSplit(1));
  });
  EXPECT_EQ(shown(1), "1001||80.00|ACME HARDWARE|80.00");
  EXPECT_EQ(shown(2), "Dep|20.00||ACME HARDWARE|-20.00");
  EXPECT_EQ(grid.GetText(col::Memo, 2), "memo");
  EXPECT_EQ(grid.GetText(col::AcctNo, 2), "42");
  EXPECT_EQ(shown(3), "1002||5.00|NEXT ROW|");
  EXPECT_TRUE(IsRowInBlock(1));
  EXPECT_TRUE(IsRowInBlock(2));
  EXPECT_FALSE(IsRowInBlock(3));
  EXPECT_TRUE(ui.allAnswered());
}

// A row waiting for the user's check (the ledger may hold its line as another user changed it)
// waits in every line it is split into, so that none is marked to post unasked; the row below,
// which does not wait, moves down as it is.
TEST_F(SplitEditorTest, ARowWaitingForTheUsersCheckWaitsInEveryLine) {
  SetRowWaitsForCheck(1, true);
  split([](SplitTransactionDialog& d) {
    line(d, 1, "30");
    line(d, 2, "20");
    line(d, 3, "10");
    kv::test::click(d.cmdKVSplit(1));
  });
  ASSERT_EQ(shown(4), "1002||5.00|NEXT ROW|");
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(RowWaitsForCheck(r), r <= 3) << r;
  EXPECT_TRUE(ui.allAnswered());
}

// A line past what its cell holds, either way, is refused with the cell's limit: the line keeps
// what it held, and nothing has changed to ask about on closing.
TEST_F(SplitEditorTest, ALinePastTheCellsLimitIsRefusedWithTheLimit) {
  split([this](SplitTransactionDialog& d) {
    for (const char* typed : {"100000000000", "-100000000000"}) {
      SCOPED_TRACE(typed);
      ui.expectMsgBox("Amount will exceed system limits of 99,999,999,999.99");
      EXPECT_FALSE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, typed));
      EXPECT_TRUE(ui.allAnswered());
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 1), "");
      EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, SplitTransactionDialog::kRemainingRow), "60.00");
    }
    kv::test::click(d.cmdKVSplit(2));
  });
  EXPECT_EQ(shown(1), "1001||60.00|ACME HARDWARE|");
  EXPECT_TRUE(ui.allAnswered());
}

// A line of -1,250.00 is a deposit of the whole amount; lines 2 and 5 alone give two rows in
// their order; empty lines are left out.
TEST_F(SplitEditorTest, OnlyFilledLinesAreWrittenInTheirOrder) {
  split([](SplitTransactionDialog& d) {
    line(d, 2, "1,310.00");
    line(d, 5, "-1,250.00");
    kv::test::click(d.cmdKVSplit(1));
  });
  EXPECT_EQ(shown(1), "1001||1,310.00|ACME HARDWARE|1,310.00");
  EXPECT_EQ(shown(2), "Dep|1,250.00||ACME HARDWARE|-1,250.00");
  EXPECT_EQ(shown(3), "1002||5.00|NEXT ROW|");
  EXPECT_TRUE(IsRowInBlock(2));
  EXPECT_FALSE(IsRowInBlock(3));
}

// The lines count as their cells show them, as each becomes a register row: a third decimal is
// rounded away in the line, in Total, in Remaining and in what Remainder puts in; a formula line
// is written back as the amount it shows the value of.
struct ShownLinesCase {
  const char* name;
  std::vector<std::string> lines;  // typed into lines 1, 2, ...
  int remainderLine;               // the line Remainder fills afterwards; 0: none
  const char* total;
  const char* remaining;
  std::vector<std::string> charges;  // the register rows written, in order; empty: refused
  friend std::ostream& operator<<(std::ostream& os, const ShownLinesCase& c) { return os << c.name; }
};

class SplitShownLines : public SplitEditorTest, public ::testing::WithParamInterface<ShownLinesCase> {};

TEST_P(SplitShownLines, BalanceAndRowsGoByTheShownAmounts) {
  const ShownLinesCase& c = GetParam();
  grid.SetText(col::Charge, 1, "250.00");
  split([&](SplitTransactionDialog& d) {
    for (std::size_t i = 0; i < c.lines.size(); ++i) line(d, static_cast<int>(i) + 1, c.lines[i]);
    if (c.remainderLine > 0) {
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, c.remainderLine);
      kv::test::click(d.cmdKVSplit(4));
    }
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kTotalRow), c.total);
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), c.remaining);
    if (c.charges.empty()) {
      okRefusedThenLeft(d, "Amount is not balanced.\r\n" + std::string(c.remaining) + " remaining.");
      return;
    }
    kv::test::click(d.cmdKVSplit(1));
  });
  const std::vector<std::string> expected = c.charges.empty() ? std::vector<std::string>{"250.00"} : c.charges;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    EXPECT_EQ(grid.GetText(col::Charge, r), expected[i]) << "row " << r;
    EXPECT_EQ(grid.GetText(col::Id, r), "1001") << "row " << r;
    EXPECT_EQ(grid.GetText(col::Deposit, r), "") << "row " << r;
  }
  EXPECT_EQ(grid.GetText(col::Charge, static_cast<int>(expected.size()) + 1), "5.00") << "the next row stays";
  EXPECT_TRUE(ui.allAnswered());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitShownLines,
    ::testing::Values(
        ShownLinesCase{"RemainderAfterAThirdDecimal", {"100.005"}, 2, "250.00", "0.00", {"100.01", "149.99"}},
        ShownLinesCase{"RemainderOnTheSameLine", {"100.005"}, 1, "250.00", "0.00", {"250.00"}},
        ShownLinesCase{"TwoThirdDecimalsThatRoundApart", {"100.005", "149.995"}, 0, "250.01", "-0.01", {}},
        ShownLinesCase{"ThirdDecimalsThatRoundTogether", {"100.004", "149.996"}, 0, "250.00", "0.00",
                       {"100.00", "150.00"}},
        ShownLinesCase{"FormulaLines", {"=500/3", "=250-500/3"}, 0, "250.00", "0.00", {"166.67", "83.33"}}),
    [](const ::testing::TestParamInfo<ShownLinesCase>& info) { return std::string(info.param.name); });

// Unbalanced lines: OK says what remains and keeps the editor while it holds edits; Cancel then
// asks, and No leaves the register as it was. An OK without edits closes after the message.
TEST_F(SplitEditorTest, UnbalancedLinesAreRefusedWithWhatRemains) {
  split([this](SplitTransactionDialog& d) {
    line(d, 1, "50");
    ui.expectMsgBox("Amount is not balanced.\r\n10.00 remaining.", kv::mb::OK, kv::mb::OKOnly, "Split Transaction");
    kv::test::click(d.cmdKVSplit(1));
    EXPECT_TRUE(d.Visible());
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Cancel);
    kv::test::click(d.cmdKVSplit(2));
    EXPECT_TRUE(d.Visible());
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No);
    pressKey(d, kv::key::Escape);
  });
  EXPECT_EQ(shown(1), "1001||60.00|ACME HARDWARE|");
  EXPECT_FALSE(IsRowInBlock(1));

  // A remaining 1,250.00 is that much, not 1.
  grid.SetText(col::Charge, 1, "1,260.00");
  split([this](SplitTransactionDialog& d) {
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), "1,260.00");
    line(d, 1, "10");
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Yes);
    ui.expectMsgBox("Amount is not balanced.\r\n1,250.00 remaining.", kv::mb::OK, kv::mb::OKOnly, "Split Transaction");
    kv::test::closeWindow(d);
    EXPECT_TRUE(d.Visible());
    line(d, 2, "1,250.00");
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Yes);
    kv::test::closeWindow(d);
  });
  EXPECT_EQ(shown(1), "1001||10.00|ACME HARDWARE|10.00");
  EXPECT_EQ(shown(2), "1001||1,250.00|ACME HARDWARE|1,250.00");

  split([this](SplitTransactionDialog& d) {
    ui.expectMsgBox("Amount is not balanced.\r\n10.00 remaining.", kv::mb::OK, kv::mb::OKOnly, "Split Transaction");
    kv::test::click(d.cmdKVSplit(1));
  });
  EXPECT_TRUE(ui.allAnswered());
}

// An investment row of 10 units for 1,000.00 shows each line's shares beside its amount: Calc
// Amount and Calc Qty work from the ratio to the transaction; Remainder fills the active line with
// what remains, the quantity too. A bank row shows no Qty column.
TEST_F(SplitEditorTest, FigureCommandsOfAnInvestmentRow) {
  row(1, "Chg", "", "1,000.00", "10", "ACME");
  split([](SplitTransactionDialog& d) {
    EXPECT_FALSE(d.grdSplit.ColHidden(SplitTransactionDialog::kQtyCol));
    EXPECT_TRUE(d.cmdKVSplit(5).Enabled());
    line(d, 1, "", "4");
    d.grdSplit.SetActiveCell(1, 1);
    kv::test::click(d.cmdKVSplit(5));
    EXPECT_EQ(d.grdSplit.GetText(1, 1), "400.00");
    line(d, 2, "250");
    d.grdSplit.SetActiveCell(1, 2);
    kv::test::click(d.cmdKVSplit(6));
    EXPECT_EQ(d.grdSplit.GetText(2, 2), "2.5000");
    d.grdSplit.SetActiveCell(1, 3);
    kv::test::click(d.cmdKVSplit(4));
    EXPECT_EQ(d.grdSplit.GetText(1, 3), "350.00");
    EXPECT_EQ(d.grdSplit.GetText(2, 3), "3.5000");
    EXPECT_FALSE(d.cmdKVSplit(4).Enabled());
    kv::test::click(d.cmdKVSplit(1));
  });
  EXPECT_EQ(grid.GetText(col::SecQty, 1), "4.0000");
  EXPECT_EQ(grid.GetText(col::Shares, 2), "2.500");
  EXPECT_EQ(grid.GetText(col::Charge, 3), "350.00");

  // A bank row has no quantity: the two Calc commands are off and only amounts balance.
  grid.SetActiveCell(col::Post, 5);
  row(5, "1005", "", "12.00", "", "BANK");
  split([](SplitTransactionDialog& d) {
    EXPECT_TRUE(d.grdSplit.ColHidden(SplitTransactionDialog::kQtyCol));
    EXPECT_FALSE(d.cmdKVSplit(5).Enabled());
    EXPECT_FALSE(d.cmdKVSplit(6).Enabled());
    pressKey(d, kv::key::Escape);
  });
}

// The lines of an investment row (40 shares sold for 2,400.00) share its quantity by their
// amounts unless a line's quantity is its own: once the amounts balance the last sharing line
// takes what the others leave, so the shares written add up to the 40; a line against the sale
// (a negative amount) takes none; quantities of their own that do not add up are refused with
// what to do.
struct ShareCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> lines;  // amount and own quantity, lines 1, 2, ...
  int remainderLine;                                       // 0: none
  std::vector<std::string> retyped;                        // amounts typed over lines 1, 2, ... after
  std::vector<std::string> shares;                         // the rows' quantities; empty: refused
  friend std::ostream& operator<<(std::ostream& os, const ShareCase& c) { return os << c.name; }
};

class SplitShares : public SplitEditorTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(SplitShares, LinesShareTheRowsQuantityByTheirAmounts) {
  const ShareCase& c = GetParam();
  row(1, "Dep", "2,400.00", "", "40", "ACME");
  split([&](SplitTransactionDialog& d) {
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      line(d, static_cast<int>(i) + 1, c.lines[i].first, c.lines[i].second);
    if (c.remainderLine > 0) {
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, c.remainderLine);
      kv::test::click(d.cmdKVSplit(4));
    }
    for (std::size_t i = 0; i < c.retyped.size(); ++i) line(d, static_cast<int>(i) + 1, c.retyped[i]);
    if (c.shares.empty()) {
      okRefusedThenLeft(d, "Qty is not balanced.\r\n5.0000 remaining.\r\nThe lines' shares must add up to the "
                           "transaction's: select a line and press Remainder (F4) to give it the shares that remain.");
      return;
    }
    kv::test::click(d.cmdKVSplit(1));
  });
  const std::vector<std::string> expected = c.shares.empty() ? std::vector<std::string>{"40"} : c.shares;
  std::vector<std::string> written;
  for (std::size_t r = 1; r <= expected.size(); ++r) written.push_back(grid.GetText(col::SecQty, static_cast<int>(r)));
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(ui.allAnswered());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitShares,
    ::testing::Values(
        ShareCase{"ByAmountWithTheRemainder", {{"1400", ""}}, 2, {}, {"23.3333", "16.6667"}},
        ShareCase{"ThreeEqualLinesAddUp", {{"800", ""}, {"800", ""}, {"800", ""}}, 0, {},
                  {"13.3333", "13.3333", "13.3334"}},
        // A line of 0.00 sells no shares: the rounding's last share goes to the last line of an amount.
        ShareCase{"ALastLineOfNothingTakesNoShares", {{"800", ""}, {"800", ""}, {"800", ""}, {"0.00", ""}}, 0, {},
                  {"13.3333", "13.3333", "13.3334", "0.0000"}},
        ShareCase{"AmountsChangedAfterTheRemainder", {{"1400", ""}}, 2, {"1500", "900"}, {"25.0000", "15.0000"}},
        ShareCase{"AQuantityOfItsOwnAndAShare", {{"1400", "30"}}, 2, {}, {"30.0000", "10.0000"}},
        ShareCase{"QuantitiesOfTheirOwnThatDoNotAddUp", {{"1400", "20"}, {"1000", "15"}}, 0, {}, {}},
        // A commission taken out of the sale (the remainder, -50.00) sells none: the 40 are the
        // sale's lines', by their part of the 2,450.00 they sold for.
        ShareCase{"ACommissionOutOfTheSaleTakesNone", {{"2450", ""}}, 2, {}, {"40.0000", ""}},
        ShareCase{"TwoLotsAndTheirCommission", {{"1450", ""}, {"1000", ""}}, 3, {}, {"23.6735", "16.3265", ""}}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

// Alt+2 goes to line 2, F4 puts the remainder there, Delete empties a cell, Enter goes on to the
// next line, F3 confirms; a typed access letter clicks its button.
TEST_F(SplitEditorTest, TheEditorsKeys) {
  split([](SplitTransactionDialog& d) {
    d.grdSplit.SetFocus();
    line(d, 1, "20");
    pressKey(d, '2', kv::shiftmask::Alt);
    EXPECT_EQ(d.grdSplit.ActiveRow(), 2);
    pressKey(d, kv::key::F4);
    EXPECT_EQ(d.grdSplit.GetText(1, 2), "40.00");
    pressKey(d, kv::key::Delete);
    EXPECT_EQ(d.grdSplit.GetText(1, 2), "");
    EXPECT_EQ(d.grdSplit.GetText(1, SplitTransactionDialog::kRemainingRow), "40.00");
    pressKey(d, kv::key::Return);
    EXPECT_EQ(d.grdSplit.ActiveRow(), 3);
    d.cmdKVSplit(2).SetFocus();
    kv::test::typeChar(d, 'r');
    EXPECT_EQ(d.grdSplit.GetText(1, 3), "40.00");
    pressKey(d, kv::key::F3);
  });
  EXPECT_EQ(shown(1), "1001||20.00|ACME HARDWARE|20.00");
  EXPECT_EQ(shown(2), "1001||40.00|ACME HARDWARE|40.00");
}

// The Split command: a matched row is refused; the split row's highlight is off while the editor
// is open and back on the active row afterwards; without data rows nothing opens.
TEST_F(SplitEditorTest, TheSplitCommandRefusesAMatchedRowAndMovesTheHighlight) {
  ledger.MaxCols = kMaxCols;
  ledger.MaxRows = 1;
  LayoutRegisterColumns(ledger, 1, kMaxCols);
  MarkRowsMatched(2, 1, true);
  grid.SetActiveCell(col::Post, 2);
  ui.expectMsgBox("Matched transactions cannot be split.");
  SplitEditor::OpenSplitEditor();  // no editor: the script below would have been asked for
  EXPECT_EQ(shown(2), "1002||5.00|NEXT ROW|");

  grid.SetActiveCell(col::Post, 1);
  HighlightRegisterPair(1);
  split([](SplitTransactionDialog& d) {
    EXPECT_EQ(HighlightedRegisterRow(), 0);
    pressKey(d, kv::key::Escape);
  });
  EXPECT_EQ(HighlightedRegisterRow(), 1);

  grid.MaxRows = 0;
  SplitEditor::OpenSplitEditor();
  EXPECT_TRUE(ui.allAnswered());
}

}  // namespace
