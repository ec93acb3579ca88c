// Subtotal, Total and the pop-up menu's preparation over a small register of hand-made rows: runs
// of one code and date around the active row, hidden rows passed over, the deposit side, blocks
// of one amount column or of Deposit and Charge.
#include <gtest/gtest.h>

#include <string>

#include "base/RegisterHeadings.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "testui/TestBackend.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

class RegisterSubtotals : public ::testing::Test {
 protected:
  void SetUp() override {
    Register::LayoutRegisterColumns(w.grdKVTrn, 1, Register::kMaxCols);
    std::string titles;  // the checking-account headings give the deposit word "Dep"
    RegisterHeadings::BuildRegisterColumnTitles(102, titles);
  }
  void TearDown() override {
    Register::reset();
    RegisterHeadings::reset();
  }
  // One register row: code, ID, date and the amount on the ID's side.
  void row(int r, const char* code, const char* id, const char* date, const char* amount) {
    kv::SpreadGrid& g = w.grdKVTrn;
    g.SetText(col::Code, r, code);
    g.SetText(col::Id, r, id);
    g.SetText(col::LedgerDate, r, date);
    g.SetText(std::string(id) == "Dep" ? col::Deposit : col::Charge, r, amount);
  }
  void fill() {
    row(1, "DEBIT", "Chg", "03/04/2026", "10.00");
    row(2, "DEBIT", "Chg", "03/04/2026", "20.00");
    row(3, "DEBIT", "Chg", "03/04/2026", "30.00");
    row(4, "DEBIT", "Chg", "03/04/2026", "40.00");
    row(5, "DEBIT", "Chg", "03/05/2026", "50.00");
    row(6, "DEP", "Dep", "03/05/2026", "1,000.00");
    row(7, "DEP", "Dep", "03/05/2026", "200.00");
    w.grdKVTrn.RowHidden(2) = true;
  }
  const std::string line = "\r\n     ";
  kv::test::TestBackend ui;
  RegisterWindow w;
};

TEST_F(RegisterSubtotals, ARunOfOneCodeAndDatePassesHiddenRowsAndEndsAtADateChange) {
  fill();
  ui.expectMsgBox("Transaction subtotal is:" + line + "80.00" + line + "for  3 Generic debit transactions" + line +
                      "on 03/04/2026.",
                  mb::OK, mb::Information, "Subtotal");
  w.ShowSubtotal(w.grdKVTrn, 3, false, false);
  ui.expectMsgBox("Transaction subtotal is:" + line + "50.00" + line + "for  1 Generic debit transaction" + line +
                      "on 03/05/2026.",
                  mb::OK, mb::Information, "Subtotal");
  w.ShowSubtotal(w.grdKVTrn, 5, false, false);
  // A start row on the deposit side sums Deposit for the whole run.
  ui.expectMsgBox("Transaction subtotal is:" + line + "1,200.00" + line + "for  2 Deposit transactions" + line +
                      "on 03/05/2026.",
                  mb::OK, mb::Information, "Subtotal");
  w.ShowSubtotal(w.grdKVTrn, 7, false, false);
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(RegisterSubtotals, ByLedgerIdAndBySymbol) {
  fill();
  // The ledger grid's key is the ID; an ID the code list does not know stands as it is.
  ui.expectMsgBox("Transaction subtotal is:" + line + "80.00" + line + "for  3 Chg transactions" + line +
                      "on 03/04/2026.",
                  mb::OK, mb::Information, "Subtotal");
  w.ShowSubtotal(w.grdKVTrn, 1, false, true);
  w.grdKVTrn.SetText(col::CheckNo, 1, "ACME");
  w.grdKVTrn.SetText(col::CheckNo, 3, "ACME");
  ui.expectMsgBox("Transaction subtotal is:" + line + "40.00" + line + "for  2 Generic debit transactions" + line +
                      "on 03/04/2026" + line + "for symbol ACME.",
                  mb::OK, mb::Information, "Subtotal by Symbol");
  w.ShowSubtotal(w.grdKVTrn, 1, true, false);
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(RegisterSubtotals, TotalsOfABlock) {
  fill();
  w.grdKVTrn.userSelectBlock(col::Deposit, 3, col::Charge, 7);
  ui.expectMsgBox("Total Deposit is: 1,200.00\r\nTotal Charge is:  120.00\r\nNet Total is:         1,080.00" + line +
                      "for  5 transactions.",
                  mb::OK, mb::Information, "Total");
  w.DisplayTotalAmt(w.grdKVTrn);
  w.grdKVTrn.userSelectBlock(col::Charge, 1, col::Charge, 4);
  ui.expectMsgBox("Total Charge is: " + line + "80.00" + line + "for  3 transactions.", mb::OK, mb::Information,
                  "Total");
  w.DisplayTotalAmt(w.grdKVTrn);
  EXPECT_TRUE(ui.allAnswered());
}

// Amounts held at a third decimal count as their cells show them (10.005 shows 10.01), as they
// are posted: the sums are the shown amounts' sums.
TEST_F(RegisterSubtotals, AmountsCountAsTheirCellsShowThem) {
  fill();
  w.grdKVTrn.SetText(col::Charge, 1, "10.005");
  w.grdKVTrn.SetText(col::Charge, 3, "30.005");
  ASSERT_EQ(w.grdKVTrn.GetText(col::Charge, 1), "10.01");
  ui.expectMsgBox("Transaction subtotal is:" + line + "80.02" + line + "for  3 Generic debit transactions" + line +
                      "on 03/04/2026.",
                  mb::OK, mb::Information, "Subtotal");
  w.ShowSubtotal(w.grdKVTrn, 4, false, false);
  w.grdKVTrn.userSelectBlock(col::Charge, 1, col::Charge, 4);
  ui.expectMsgBox("Total Charge is: " + line + "80.02" + line + "for  3 transactions.", mb::OK, mb::Information,
                  "Total");
  w.DisplayTotalAmt(w.grdKVTrn);
  EXPECT_TRUE(ui.allAnswered());
}

TEST_F(RegisterSubtotals, AnEmptyGridHasNoMoreTransactions) {
  ui.expectMsgBox("No more transactions.", mb::OK, mb::Information);
  w.ShowSubtotal(w.grdKVTrn, 1, false, false);
  ui.expectMsgBox("No more transactions.", mb::OK, mb::Information);
  w.DisplayTotalAmt(w.grdKVTrn);
}

TEST_F(RegisterSubtotals, ThePopupOffersWhatTheBlockAllows) {
  fill();
  struct Case {
    int c1, r1, c2, r2;
    bool total, sort;
  };
  const Case cases[] = {{col::Charge, 1, col::Charge, 1, false, true},   {col::Charge, 1, col::Charge, 4, true, true},
                        {col::Payee, 1, col::Payee, 4, false, true},     {col::Deposit, 1, col::Charge, 4, true, false},
                        {col::Status, 1, col::Charge, 4, false, false},  {7, 2, 7, 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.c1) + "," + std::to_string(c.r1) + " " + std::to_string(c.c2) + "," + std::to_string(c.r2));
    w.grdKVTrn.userSelectBlock(c.c1, c.r1, c.c2, c.r2);
    w.SetPopupMenuItems(w.grdKVTrn);
    EXPECT_EQ(w.mnupuTotal.Enabled(), c.total);
    EXPECT_EQ(w.mnupuSort.Enabled(), c.sort);
    EXPECT_FALSE(w.mnupuSubtotalbySymbol.Visible());
  }
  // Split: one row, on a cell that is not locked.
  w.grdKVTrn.userClearSelection();
  w.grdKVTrn.SetActiveCell(col::Memo, 1);
  w.SetPopupMenuItems(w.grdKVTrn);
  EXPECT_TRUE(w.mnupuSplit.Enabled());
  w.grdKVTrn.SetActiveCell(col::Amount, 1);  // the imported amount is locked
  w.SetPopupMenuItems(w.grdKVTrn);
  EXPECT_FALSE(w.mnupuSplit.Enabled());
}

}  // namespace
