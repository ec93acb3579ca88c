// The property grid's list and A/L cells: tax code, section, format and active years of an
// account or carried under a folder on request, the A/L information of an account, a pasted text
// that is not in the cell's list, a date the ledger cannot store, Delete and Escape, and a
// failure at each write of a carried change leaving ledger and memory as they were.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/CashFlowSections.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartGridEditing.h"
#include "accounts/ChartTree.h"
#include "accounts/TaxCodes.h"
#include "ledger/AccountFormats.h"
#include "platform/runtime/Text.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartGridCellsTest : public ChartFixture {
 protected:
  static std::vector<Entry> chart() {
    std::vector<Entry> c = upperChart();
    c[2].taxCode = 7;  // Bank
    c[6].taxCode = 8;  // Empty Category
    return c;
  }
  ChartWindow& openMaster() {
    ChartWindow& w = open();
    kv::test::chooseMenu(w.mnuCustomMaster(2));
    return w;
  }
  // The grid showing the node's folders (Folders view) or accounts, with the row made current.
  kv::SpreadGrid& rowOf(ChartWindow& w, const std::string& key, int row, bool folders) {
    kv::Menu& view = w.mnuViewAccounts(folders ? 3 : 1);
    if (view.Enabled()) kv::test::chooseMenu(view);
    kv::test::clickNode(w.tvwCOA, key);
    ui->advance(0.1);
    kv::SpreadGrid& g = w.grdAcct;
    g.SetFocus();
    g.SetActiveCell(1, row);
    g.userClick(1, row);
    return g;
  }
  // The balance-sheet tax codes' list entry i (0 No Tax Effect) and its code.
  static std::string taxName(ChartWindow& w, std::size_t i) {
    const std::string& list = w.DropLists.balanceSheetTaxCodes;
    std::size_t start = 0;
    for (std::size_t n = 0; n < i; ++n) start = list.find('\t', start) + 1;
    return list.substr(start, list.find('\t', start) - start);
  }
  static std::string taxCode(ChartWindow& w, std::size_t i) {
    return std::to_string(TaxCodes::TaxCodeByName(taxName(w, i), w.TaxCodeTable));
  }
  Rows indexTaxCodes() { return rows("SELECT Index_No, Tax_Code FROM COAIdx WHERE Entity_No = 7 AND Index_No BETWEEN 1 AND 8 ORDER BY Index_No"); }
  Rows folderTaxCodes() { return rows("SELECT Group_No, Tax_Code FROM COA WHERE Entity_No = 7 AND Group_No IN (7, 8, 9, 10) ORDER BY Group_No"); }
  static std::vector<std::int16_t> memoryTaxCodes() {
    const auto& t = ChartIndexTable::COAIndexArrays().taxCodes;
    return {t.begin() + 1, t.begin() + 9};
  }
};

TEST_P(ChartGridCellsTest, ATaxCodeIsCarriedUnderAFolderOnlyWhenAskedTwice) {
  seed(chart());
  ChartWindow& w = openMaster();
  const std::string ira = taxName(w, 1);
  ASSERT_NE(taxCode(w, 1), "7");
  // A category with nothing under it, Yes: the category alone, in COA and COAIdx.
  kv::SpreadGrid& g = rowOf(w, "G_ 8", 2, true);
  ASSERT_EQ(g.GetText(1, 2), "Empty Category");
  ui->expectMsgBox("Change Tax Code for all accounts under:\r\n     Empty Category\r\nto " + ira + "?", kv::mb::Yes);
  pick(g, 6, 2, ira);
  const std::string c1 = taxCode(w, 1), c2 = taxCode(w, 2), c3 = taxCode(w, 3);
  EXPECT_EQ(indexTaxCodes(), (Rows{{"1", "0"}, {"2", "0"}, {"3", "7"}, {"4", "0"}, {"5", "0"}, {"6", "0"}, {"7", c1}, {"8", "0"}}));
  EXPECT_EQ(folderTaxCodes(), (Rows{{"7", "0"}, {"8", "0"}, {"9", "0"}, {"10", c1}}));
  // A class, Yes then No: the class's own rows only. Cancel at the first question: nothing.
  kv::SpreadGrid& classes = rowOf(w, "R_Chart of Accounts", 1, true);
  ASSERT_EQ(classes.GetText(1, 1), "Assets");
  const std::string prefix = "\r\n     Assets\r\nto " + taxName(w, 2) + "?";
  ui->expectMsgBox("Change Tax Code for all accounts under:" + prefix, kv::mb::Yes)
      .expectMsgBox("Are you sure you want to change all Tax Codes for all categories and accounts under:" + prefix, kv::mb::No);
  pick(classes, 6, 1, taxName(w, 2));
  EXPECT_EQ(indexTaxCodes()[0], (std::vector<std::string>{"1", c2}));
  EXPECT_EQ(indexTaxCodes()[1], (std::vector<std::string>{"2", "0"}));
  EXPECT_EQ(folderTaxCodes()[0], (std::vector<std::string>{"7", c2}));
  const Rows afterClass = indexTaxCodes();
  ui->expectMsgBox("Change Tax Code for all accounts under:\r\n     Assets\r\nto " + taxName(w, 3) + "?", kv::mb::Cancel);
  pick(classes, 6, 1, taxName(w, 3));
  EXPECT_EQ(classes.GetText(6, 1), taxName(w, 2));
  EXPECT_EQ(indexTaxCodes(), afterClass);
  // A group, Yes twice: everything up to the next group or class; the categories' COA rows keep
  // their own codes.
  kv::SpreadGrid& groups = rowOf(w, "F_ 7", 1, true);
  ASSERT_EQ(groups.GetText(1, 1), "Cash");
  ui->expectMsgBox("Change Tax Code for all accounts under:\r\n     Cash\r\nto " + taxName(w, 3) + "?", kv::mb::Yes)
      .expectMsgBox("Are you sure you want to change all Tax Codes for all categories and accounts under:\r\n     Cash\r\nto " +
                        taxName(w, 3) + "?",
                    kv::mb::Yes);
  pick(groups, 6, 1, taxName(w, 3));
  EXPECT_EQ(indexTaxCodes(), (Rows{{"1", c2}, {"2", c3}, {"3", c3}, {"4", c3}, {"5", c3}, {"6", c3}, {"7", c3}, {"8", "0"}}));
  EXPECT_EQ(folderTaxCodes(), (Rows{{"7", c2}, {"8", c3}, {"9", "0"}, {"10", c1}}));
  const auto code3 = static_cast<std::int16_t>(std::stoi(c3));
  EXPECT_EQ(memoryTaxCodes(), (std::vector<std::int16_t>{static_cast<std::int16_t>(std::stoi(c2)), code3, code3, code3,
                                                           code3, code3, code3, 0}));
  EXPECT_EQ(groups.GetText(7, 1), TaxCodes::TaxCodeForm(code3, w.TaxCodeTable));
}

TEST_P(ChartGridCellsTest, AFormatCarriedUnderAGroupLeavesASoldFormatAndActiveYearsOnlyTheAccounts) {
  seed(chart());
  exec("UPDATE Accounts SET Format_Type = 48 WHERE Entity_No = 7 AND Account_No = 4");
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "F_ 7", 1, true);
  const std::string stocks = AccountFormats::FormatDisplayName(w.FormatNames, 5);
  ui->expectMsgBox("Change Format for all under:\r\n     Cash\r\nto " + stocks + "?", kv::mb::Yes);
  pick(g, 5, 1, stocks);
  EXPECT_EQ(rows("SELECT Account_No, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No IN (2, 3, 4, 5) ORDER BY Account_No"),
            (Rows{{"2", "5"}, {"3", "5"}, {"4", "48"}, {"5", "0"}}));
  EXPECT_EQ(rows("SELECT Group_No, Format_Type FROM COA WHERE Entity_No = 7 AND Group_No IN (7, 8, 9, 10) ORDER BY Group_No"),
            (Rows{{"7", "0"}, {"8", "5"}, {"9", "5"}, {"10", "5"}}));
  EXPECT_EQ(w.Caches.account(4).formatType, 48);
  EXPECT_EQ(w.Caches.group(10).formatType, 5);
  // Active From under the group: the accounts only; No on Active To writes nothing.
  ui->expectMsgBox("Change Active From for all under:\r\n     Cash\r\nto 2003?", kv::mb::Yes);
  pick(g, 13, 1, "2003");
  EXPECT_EQ(rows("SELECT Account_No, Start_Date FROM Accounts WHERE Entity_No = 7 AND Account_No IN (2, 3, 4, 5) ORDER BY Account_No"),
            (Rows{{"2", "2003-01-01"}, {"3", "2003-01-01"}, {"4", "2003-01-01"}, {"5", "1801-01-01"}}));
  EXPECT_EQ(g.GetText(13, 1), "2003");
  ui->expectMsgBox("Change Active To for all under:\r\n     Cash\r\nto 2004?", kv::mb::No);
  pick(g, 14, 1, "2004");
  EXPECT_EQ(g.GetText(14, 1), "");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7 AND Delete_Date > '1801-01-01'"), (Rows{{"0"}}));
  // An account's section: no question.
  kv::SpreadGrid& accounts = rowOf(w, "C_ 9", 2, false);
  pick(accounts, 8, 2, CashFlowSections::SectionName(3));
  EXPECT_EQ(rows("SELECT Pass FROM COAIdx WHERE Entity_No = 7 AND Index_No = 5"), (Rows{{"3"}}));
}

TEST_P(ChartGridCellsTest, APastedTextNotInTheListRestoresTheCellAndWritesNothing) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "C_ 9", 1, false);
  failEveryWrite();
  for (int col : {5, 6, 8, 13}) {
    SCOPED_TRACE(col);
    const std::string before = g.GetText(col, 1);
    g.SetText(col, 1, "Not in the list");
    ChartGridEditing::GridChange(w, col, 1);
    EXPECT_EQ(g.GetText(col, 1), before);
  }
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(indexTaxCodes()[3], (std::vector<std::string>{"4", "0"}));
}

TEST_P(ChartGridCellsTest, ACarriedChangeFailingAtEachWriteLeavesLedgerAndMemoryAsTheyWere) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "F_ 7", 1, true);
  const std::string stocks = AccountFormats::FormatDisplayName(w.FormatNames, 5);
  const Rows accounts = rows("SELECT Account_No, Format_Type FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No");
  const Rows groups = rows("SELECT Group_No, Format_Type FROM COA WHERE Entity_No = 7 ORDER BY Group_No");
  const int writes = eachWriteFails(
      [&] {
        ui->expectMsgBox("Change Format for all under:\r\n     Cash\r\nto " + stocks + "?", kv::mb::Yes);
        pick(g, 5, 1, stocks);
      },
      [&] {
        EXPECT_EQ(rows("SELECT Account_No, Format_Type FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No"), accounts);
        EXPECT_EQ(rows("SELECT Group_No, Format_Type FROM COA WHERE Entity_No = 7 ORDER BY Group_No"), groups);
        EXPECT_EQ(w.Caches.account(2).formatType, 0);
        EXPECT_EQ(w.Caches.group(9).formatType, 0);
        EXPECT_EQ(g.GetText(5, 1), AccountFormats::FormatDisplayName(w.FormatNames, 0));
      });
  EXPECT_EQ(writes, 6);
}

// The tax code and the section are written to the chart index by position. Another user has
// moved entries there since the grid was filled (as many as before, so nothing has read the chart
// again): an account's own row, or the range under a folder, no longer holds what this window
// shows. Nothing is written, the chart is read again, and the user is told.
TEST_P(ChartGridCellsTest, AChartIndexAnotherUserRearrangedUnderTheCellIsNotWritten) {
  seed(chart());
  ChartWindow& w = openMaster();
  const auto stale = [&] {
    ui->expectMsgBox("Account has been moved in the Chart of Accounts.\r\nReselect account and try move again.")
        .expectMsgBox(ChartEdits::NotSavedMessage);
  };
  const auto unchanged = [&](const Rows& before) {
    EXPECT_EQ(rows("SELECT Index_No, Tax_Code, Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No"), before);
    EXPECT_EQ(memoryChartOrder(), storedChartOrder());
  };
  // CHECKING's tax code, with SAVINGS moved into its place.
  kv::SpreadGrid& accounts = rowOf(w, "C_ 9", 1, false);
  ASSERT_EQ(accounts.GetText(1, 1), "CHECKING");
  otherMovesRow("COAIdx", 5, 4);
  Rows before = rows("SELECT Index_No, Tax_Code, Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No");
  stale();
  pick(accounts, 6, 1, taxName(w, 1));
  unchanged(before);
  // Bank's section carried under it, with VISA moved in after its last account.
  kv::SpreadGrid& folders = rowOf(w, "G_ 8", 1, true);
  ASSERT_EQ(folders.GetText(1, 1), "Bank");
  otherMovesRow("COAIdx", 11, 7);
  before = rows("SELECT Index_No, Tax_Code, Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No");
  ui->expectMsgBoxStartingWith("Change Section for all under:", kv::mb::Yes);
  stale();
  pick(folders, 8, 1, CashFlowSections::SectionName(3));
  unchanged(before);
}

// The chart read again below a grid left as it was (every reading fills the grid anew; this one
// goes round that): SAVINGS's row carries a position that another user's account holds now in
// memory and in the ledger alike. Its change reaches neither; the grid is filled anew.
TEST_P(ChartGridCellsTest, ARowWhosePositionMemoryGaveToAnotherEntryIsNotWritten) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "C_ 9", 2, false);
  ASSERT_EQ(g.GetText(1, 2), "SAVINGS");
  otherAddsAccount(30, "AARDVARK", 1015, 1, 5);
  ChartTree::ReloadChart(w);
  const Rows before = rows("SELECT Index_No, Tax_Code, Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No");
  ui->expectMsgBox(std::string(ChartIndexTable::MovedText) + "\r\n" + ChartIndexTable::ReselectText);
  pick(g, 6, 2, taxName(w, 1));
  EXPECT_EQ(rows("SELECT Index_No, Tax_Code, Pass FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No"), before);
  EXPECT_EQ(g.GetText(1, 2), "AARDVARK");
  EXPECT_EQ(g.GetText(1, 3), "SAVINGS");
}

TEST_P(ChartGridCellsTest, ALInformationGoesToTheYearsRowOrTheAccountsRow) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "C_ 9", 1, false);  // CHECKING, an asset
  ASSERT_TRUE(g.userEditCell(18, 1, "12.34"));
  ASSERT_TRUE(g.userEditCell(20, 1, "500"));
  ASSERT_TRUE(g.userEditCell(25, 1, "Main account"));
  EXPECT_EQ(rows("SELECT Payment, Cost2, Cost3, Cost4, Cost12 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = 2"),
            (Rows{{"12.34", "0", "500", "500", "500"}}));
  EXPECT_EQ(w.Caches.account(2).payment, 1234);
  EXPECT_EQ(rows("SELECT Account_Desc FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{"Main account"}}));
  // The same value again writes nothing.
  failEveryWrite();
  ASSERT_TRUE(g.userEditCell(20, 1, "500"));
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  // A date the ledger's packed dates cannot hold is refused; Delete empties a date.
  ui->expectMsgBox("Date out of range: 01/01/1935");
  ASSERT_TRUE(g.userEditCell(19, 1, "01/01/1935"));
  EXPECT_EQ(rows("SELECT Date_Acquired FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{""}}));
  ASSERT_TRUE(g.userEditCell(19, 1, "02/03/2004"));
  EXPECT_EQ(rows("SELECT Date_Acquired FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{"2004-02-03"}}));
  g.SetActiveCell(19, 1);
  g.EditMode = false;
  kv::test::pressKey(w, kv::key::Delete);
  EXPECT_EQ(kv::Trim(g.GetText(19, 1)), "");
  EXPECT_EQ(w.Caches.account(2).acquired, 0);
  // Delete on Active From leaves it as it was.
  const std::string from = g.GetText(13, 1);
  g.SetActiveCell(13, 1);
  kv::test::pressKey(w, kv::key::Delete);
  EXPECT_EQ(g.GetText(13, 1), from);
  // A liability's payment is stored with the ledger's sign.
  kv::SpreadGrid& visa = rowOf(w, "C_ 13", 1, false);
  ASSERT_TRUE(visa.userEditCell(18, 1, "12.34"));
  EXPECT_EQ(rows("SELECT Payment FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = 5"), (Rows{{"-12.34"}}));
}

// Amounts and the check number are stored as their cells show them; the price and the quantity
// keep every decimal typed.
TEST_P(ChartGridCellsTest, ALAmountsAreStoredAsTheirCellsShowThem) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "C_ 9", 1, false);  // CHECKING, an asset
  const struct {
    int col;
    const char* typed;
    const char* shown;
  } cells[] = {{18, "12.345", "12.35"}, {20, "100.005", "100.01"}, {21, "2.675", "2.68"}, {24, "0.125", "0.13"},
               {17, "2.5", "3"},        {15, "1.2345", "1.23"},   {22, "3.125", "3.13"}};
  for (const auto& c : cells) {
    ASSERT_TRUE(g.userEditCell(c.col, 1, c.typed)) << c.col;
    EXPECT_EQ(g.GetText(c.col, 1), c.shown) << c.col;
  }
  EXPECT_EQ(rows("SELECT Payment, Cost3 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = 2"),
            (Rows{{"12.35", "100.01"}}));
  const ChartCaches::CachedAccount& stored = w.Caches.account(2);
  EXPECT_EQ(stored.payment, 1235);
  EXPECT_EQ(stored.costBasis, 10001);
  EXPECT_EQ(stored.taxBasis, 268);
  EXPECT_EQ(stored.proceeds, 13);
  EXPECT_EQ(stored.checkNo, 3);
  EXPECT_DOUBLE_EQ(stored.price, 1.2345);
  EXPECT_DOUBLE_EQ(stored.quantity, 3.125);
}

TEST_P(ChartGridCellsTest, EscapeInTheTaxCodeCellPutsBackAndAppliesTheFormerCode) {
  seed(chart());
  ChartWindow& w = openMaster();
  kv::SpreadGrid& g = rowOf(w, "C_ 9", 1, false);
  pick(g, 6, 1, taxName(w, 1));
  EXPECT_EQ(indexTaxCodes()[3], (std::vector<std::string>{"4", taxCode(w, 1)}));
  kv::test::pressKey(w, kv::key::Escape);
  EXPECT_EQ(g.GetText(6, 1), taxName(w, 0));
  EXPECT_EQ(indexTaxCodes()[3], (std::vector<std::string>{"4", "0"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartGridCellsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
