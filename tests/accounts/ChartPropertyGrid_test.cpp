// The property grid: its columns, the rows each view lists for the selected node, the cells of
// account and folder rows with their locks and shading, the edit row's highlight and sorting.
#include "accounts/ChartPropertyGrid.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/ChartGridColumns.h"
#include "controls/SpreadGridOps.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
constexpr long kShade = SpreadGridOps::kShadeColor;

class ChartGridTest : public ChartFixture {
 protected:
  // Clicks the node and lets the grid follow (the 100 ms refresh).
  void select(ChartWindow& w, const std::string& key) {
    // Clicking a node only starts the refresh timer; advancing 0.1 s lets it fire so the grid
    // holds the new node's rows.
    kv::test::clickNode(w.tvwCOA, key);
    ui->advance(0.1);
  }
  // Reads rows 1 to MaxRows of one column, leaving out the heading row 0.
  static std::vector<std::string> column(ChartWindow& w, int col) {
    std::vector<std::string> out;
    for (int row = 1; row <= w.grdAcct.MaxRows(); ++row) out.push_back(w.grdAcct.GetText(col, row));
    return out;
  }
};

TEST_P(ChartGridTest, ColumnsShownByDefaultAndTheMonthsBalanceHeading) {
  seed(standardChart());
  ChartWindow& w = open();
  std::vector<int> shown;
  // A column counts as shown only when its width is positive, so hidden columns have width zero or
  // less.
  for (int c = 1; c <= 25; ++c)
    if (w.grdAcct.ColWidth(c) > 0) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 4, 5, 6, 7, 13, 14}));
  EXPECT_EQ(w.grdAcct.GetText(1, 0), "Account Name");
  // The balance heading names the current month, which is Mar under this fixture.
  EXPECT_EQ(w.grdAcct.GetText(4, 0), "Mar Balance");
  EXPECT_EQ(w.grdAcct.GetText(15, 0), "1 Price");
  EXPECT_EQ(w.grdAcct.GetText(24, 0), "0 Proceeds");
  EXPECT_EQ(w.PropColumnCaptions[1], "Name");
  // Unloading stores each column's width under a setting keyed "COL" plus its heading.
  w.Unload();
  EXPECT_FALSE(setting("COLMar Balance").empty());
  // A hidden column keeps its default width as a negative number, and the setting stores that
  // negative value as it is.
  EXPECT_EQ(setting("COLNo"), std::to_string(w.PropColumnDefaultWidths[2]));  // hidden: stored negative
  EXPECT_LT(w.PropColumnDefaultWidths[2], 0);
}

// With the root selected on open, the grid lists every account in chart order.
TEST_P(ChartGridTest, RowsOfEachViewForTheSelectedNode) {
  seed(standardChart());
  ChartWindow& w = open();
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"Checking", "Savings", "Petty Cash", "Visa", "Salary"}));
  EXPECT_EQ(w.lblCOA(4).Caption(), "       Contents of: Chart of Accounts     For current month: Mar");
  select(w, "A_Savings");
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"Checking", "Savings", "Petty Cash"}));
  EXPECT_EQ(w.lblCOA(4).Caption(), "       Contents of: Bank     For current month: Mar");
  // RowData holds the account's position in the chart: Savings is 5.
  EXPECT_EQ(w.grdAcct.RowData(2), 5);  // the chart position
  // Under this view the grid lists all five accounts, although Savings is still selected.
  kv::test::chooseMenu(w.mnuViewAccounts(2));
  EXPECT_EQ(column(w, 1).size(), 5u);
  kv::test::chooseMenu(w.mnuViewAccounts(3));
  // In the Folders view, selecting the root lists the five classes, and the heading becomes Class
  // Name.
  select(w, "R_Chart of Accounts");
  EXPECT_EQ(column(w, 1),
            (std::vector<std::string>{"Assets", "Liabilities", "Equity", "Income", "Expenses"}));
  EXPECT_EQ(w.grdAcct.GetText(1, 0), "Class Name");
  EXPECT_EQ(w.grdAcct.ColWidth(3), 0);  // the Folders view hides the account-only columns
  // An income or expense folder has no format: an empty, shaded cell.
  EXPECT_EQ(w.grdAcct.GetText(5, 1), "(none)");
  EXPECT_EQ(w.grdAcct.GetText(5, 4), "");
  EXPECT_EQ(w.grdAcct.cellBackColor(5, 4), kShade);
}

TEST_P(ChartGridTest, CellsOfAnIncomeAndABalanceSheetAccount) {
  // Column 8 of the Salary row reads Investments from this section entry.
  ledger->folder().write("HV.INI", "[Section]\nSection3=Investments\n");
  seed(standardChart());
  // The income amount is given negative here; the grid is expected to show it as 1,200.00 in
  // column 4.
  balance(6, 0, -1200, -12.34);
  balance(2, 100, 250);
  ChartWindow& w = open();
  select(w, "C_ 17");
  ASSERT_EQ(w.grdAcct.MaxRows(), 1);
  kv::SpreadGrid& g = w.grdAcct;
  EXPECT_EQ(g.GetText(1, 1), "Salary");
  EXPECT_EQ(g.GetText(4, 1), "1,200.00");
  EXPECT_EQ(g.GetText(6, 1), "Wages, Salaries, Tips");
  EXPECT_EQ(g.GetText(7, 1), "1040");
  EXPECT_EQ(g.GetText(8, 1), "Investments");
  EXPECT_EQ(g.GetText(9, 1), "Income");
  EXPECT_EQ(g.GetText(10, 1), "Earned");
  EXPECT_EQ(g.GetText(11, 1), "Wages");
  EXPECT_EQ(g.GetText(18, 1), "12.34");
  // An income account leaves every balance-sheet column empty, locked and shaded.
  for (int c : {3, 5, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(g.GetText(c, 1), "") << c;
    EXPECT_TRUE(g.cellLocked(c, 1)) << c;
    EXPECT_EQ(g.cellBackColor(c, 1), kShade) << c;
  }
  // Payment is open to the right (not shaded); its column stays locked until its editing is offered.
  EXPECT_NE(g.cellBackColor(18, 1), kShade);
  select(w, "C_ 9");
  EXPECT_EQ(g.GetText(3, 1), "100.00");
  EXPECT_EQ(g.GetText(4, 1), "250.00");
  EXPECT_NE(g.cellBackColor(3, 1), kShade);
  EXPECT_EQ(g.GetText(5, 1), "(none)");
  EXPECT_EQ(g.GetText(16, 1), "         ");  // no entry date
  // Row 2 is Savings, a balance-sheet account, so the income-only columns on it are shaded.
  for (int c : {2, 4, 7, 9, 10, 11, 12}) EXPECT_EQ(g.cellBackColor(c, 2), kShade) << c;
}

TEST_P(ChartGridTest, AClosedFirstMonthLocksEveryStartingBalance) {
  seed(standardChart());
  Session::EntitySettings()[112] = 1;
  Session::EntitySettings()[116] = Year;
  ChartWindow& w = open();
  // Rows 1 to 4 are Checking, Savings, Petty Cash and Visa; the Salary row is not checked.
  for (int row = 1; row <= 4; ++row) {
    EXPECT_TRUE(w.grdAcct.cellLocked(3, row)) << row;
    EXPECT_EQ(w.grdAcct.cellBackColor(3, row), kShade) << row;
  }
}

TEST_P(ChartGridTest, InactiveAccountsInItalicsUnderAllYears) {
  seed(standardChart());
  // Giving Savings a delete date drops it from the default active view.
  exec("UPDATE Accounts SET Delete_Date = '2002-12-31' WHERE Entity_No = 7 AND Account_No = 3");
  ChartWindow& w = open();
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"Checking", "Petty Cash", "Visa", "Salary"}));
  // Under this view inactive accounts come back in italics, and column 14 shows the delete year.
  kv::test::chooseMenu(w.mnuViewActive(3));
  ASSERT_EQ(w.grdAcct.GetText(1, 2), "Savings");
  EXPECT_TRUE(w.grdAcct.cellItalic(1, 2));
  EXPECT_FALSE(w.grdAcct.cellItalic(1, 1));
  EXPECT_EQ(w.grdAcct.GetText(14, 2), "2002");
}

TEST_P(ChartGridTest, SortingLastsUntilTheNextFill) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuViewAcctsSortByItems(2));  // by name
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"Checking", "Petty Cash", "Salary", "Savings", "Visa"}));
  // Choosing the same sort a second time reverses the order.
  kv::test::chooseMenu(w.mnuViewAcctsSortByItems(2));  // again: descending
  EXPECT_EQ(column(w, 1).front(), "Visa");
  // After sorting, EditRow follows the grid's active row.
  EXPECT_EQ(w.EditRow, w.grdAcct.ActiveRow());
  // A fresh fill puts the rows back in chart order, but the sort item stays checked.
  select(w, "F_ 7");
  EXPECT_EQ(column(w, 1), (std::vector<std::string>{"Checking", "Savings", "Petty Cash"}));
  EXPECT_TRUE(w.mnuViewAcctsSortByItems(2).Checked());
}

TEST_P(ChartGridTest, ShowColumnsCommands) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuColShowALInfo);
  std::vector<int> shown;
  for (int c = 1; c <= 25; ++c)
    if (w.grdAcct.ColWidth(c) > 0) shown.push_back(c);
  // This command shows column 2 and columns 15 to 25, and hides columns 5 to 14.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
  kv::test::chooseMenu(w.mnuColDefault);
  // Default shows exactly the columns whose stored default width is positive.
  for (int c = 1; c <= 25; ++c) EXPECT_EQ(w.grdAcct.ColWidth(c) > 0, w.PropColumnDefaultWidths[c] > 0) << c;
  kv::test::chooseMenu(w.mnuViewDetailItems(2));
  // Turning on a detail item shows its column at the absolute value of its stored default width.
  EXPECT_EQ(w.grdAcct.ColWidth(2), -w.PropColumnDefaultWidths[2]);
  EXPECT_TRUE(w.mnuViewDetailItems(2).Checked());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartGridTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
