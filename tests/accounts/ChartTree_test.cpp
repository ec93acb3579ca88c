// The chart tree: reading the chart into the window's caches and building the tree under the
// custom or master chart, with the duplicate-key box, damaged entries and damaged balance rows.
#include "accounts/ChartTree.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/AccountQualifierDialog.h"
#include "accounts/ChartCommands.h"
#include "support/MemoryCap.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
namespace mb = kv::mb;

class ChartTreeTest : public ChartFixture {};

constexpr const char* kCustomOutline =
    "R_Chart of Accounts|Chart of Accounts\n"
    "  F_ 7|Assets\n"
    "    G_ 8|Cash\n"
    "      C_ 9|Bank\n"
    "        A_Checking|Checking\n"
    "        A_Savings|Savings\n"
    "        A_Petty Cash|Petty Cash\n"
    "  F_ 11|Liabilities\n"
    "    G_ 12|Cards\n"
    "      C_ 13|Credit Cards\n"
    "        A_Visa|Visa\n"
    "  F_ 14|Equity\n"
    "  F_ 15|Income\n"
    "    G_ 16|Earned\n"
    "      C_ 17|Wages\n"
    "        A_Salary|Salary\n"
    "  F_ 18|Expenses\n";

TEST_P(ChartTreeTest, CustomChartLeavesOutFoldersWithoutAccountsMasterShowsThemAll) {
  seed(standardChart());
  ChartWindow& w = open();
  EXPECT_EQ(outline(w.tvwCOA), kCustomOutline);
  EXPECT_TRUE(w.mnuCustomMaster(1).Checked());
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "R_Chart of Accounts");
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Tag(), "3");  // the chart position
  EXPECT_EQ(w.tvwCOA.Nodes.find("F_7"), nullptr);  // the number goes in with its leading blank

  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const std::string master = outline(w.tvwCOA);
  EXPECT_NE(master.find("R_Chart of Accounts|Master Chart of Accounts\n"), std::string::npos);
  EXPECT_NE(master.find("        A_Petty Cash|Petty Cash\n      C_ 10|Empty Category\n"), std::string::npos);
  EXPECT_NE(master.find("  F_ 18|Expenses\n    G_ 19|Home\n      C_ 20|Repairs\n"), std::string::npos);
  EXPECT_FALSE(w.mnuCustomMaster(2).Enabled());
  EXPECT_TRUE(w.mnuCustomMaster(1).Enabled());

  kv::test::chooseMenu(w.mnuCustomMaster(1));
  EXPECT_EQ(outline(w.tvwCOA), kCustomOutline);
}

TEST_P(ChartTreeTest, AtMostOneAccountOpensOnTheMasterChart) {
  seed({{1, 0, 7, "Assets"}, {2, 1000, 8, "Cash"}, {3, 1000, 9, "Bank"}, {4, 1010, 2, "Checking"}});
  ChartWindow& w = open();
  EXPECT_FALSE(w.mnuCustomMaster(1).Checked());
  EXPECT_TRUE(w.mnuCustomMaster(2).Checked());
  EXPECT_TRUE(w.mnuCustomMaster(1).Enabled());
  EXPECT_FALSE(w.mnuCustomMaster(2).Enabled());
  EXPECT_EQ(w.tvwCOA.Nodes(1).Text(), "Master Chart of Accounts");
}

TEST_P(ChartTreeTest, AnEmptyChartHoldsOnlyTheRoot) {
  seed({});
  ChartWindow& w = open();
  ChartTree::BuildChartTree(w);
  EXPECT_EQ(w.tvwCOA.Nodes.Count(), 1);
  EXPECT_FALSE(w.tvwCOA.Nodes(1).Expanded());
}

std::string duplicateBox(const std::string& kind, const std::string& name, int number, int index) {
  return "Duplicate " + kind + " Name:\r\n     " + name + "\r\n\r\nChange name for " + kind + " number " +
         std::to_string(number) + " with index: " + std::to_string(index) +
         "\r\n\r\nRun Test & Correct for Chart of Account Index to remove duplicates.\r\n\r\nSelect Abort to Ignore All.";
}

TEST_P(ChartTreeTest, DuplicateAccountNamesGoInUnderKeysOfTheirOwn) {
  auto chart = standardChart();
  chart[4].name = chart[5].name = "Checking";  // accounts 3 and 4 at positions 5 and 6
  seed(chart);
  ui->expectMsgBox(duplicateBox("Account", "Checking", 3, 5), mb::Ignore, mb::AbortRetryIgnore + mb::DefaultButton3);
  ui->expectMsgBox(duplicateBox("Account", "Checking", 4, 6), mb::Ignore);
  ChartWindow& w = open();
  const kv::Node& bank = w.tvwCOA.Nodes("C_ 9");
  ASSERT_EQ(bank.Children(), 3);
  EXPECT_EQ(bank.children()[1]->Key(), "A_Checking31");
  EXPECT_EQ(bank.children()[2]->Key(), "A_Checking42");

  // Abort ignores every later duplicate while the window object lives.
  ui->expectMsgBox(duplicateBox("Account", "Checking", 3, 5), mb::Abort);
  ChartCommands::Refresh(w);
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").children()[2]->Key(), "A_Checking42");
  w.Unload();
  open();
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(ChartTreeTest, ADuplicateFolderStaysAFolder) {
  auto chart = standardChart();
  chart.insert(chart.begin() + 6, {2, 1000, 8, "Cash"});  // group 8 listed twice, at 2 and 7
  seed(chart);
  ChartWindow& w = open();  // the custom chart leaves the second one out: no category with accounts
  ui->expectMsgBox(duplicateBox("Group", "Cash", 8, 7), mb::Ignore);
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const kv::Node* again = w.tvwCOA.Nodes.find("G_Cash81");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Parent()->Key(), "F_ 7");
  EXPECT_EQ(again->Children(), 1);  // the empty category after it
}

TEST_P(ChartTreeTest, AnEntryOfNoTypeIsReportedAndSkipped) {
  auto chart = standardChart();
  chart.insert(chart.begin() + 3, {5, 1005, 99, "Damaged"});
  seed(chart);
  ChartWindow& w = open();  // the custom chart shows no entry of no type
  ui->expectMsgBox("Invalid type in loading Chart of Accounts 5", mb::OK);
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Children(), 3);
}

TEST_P(ChartTreeTest, BalanceRowsOfNoAccountDoNotStopTheLoad) {
  auto chart = standardChart();
  chart.push_back({4, 30140, 30500, "Boat Repairs"});
  seed(chart);
  balance(-1, 0, 0);  // the deleted-account row every delete writes
  balance(30500, 0, 75.5);
  balance(2, 100, 250);
  ChartWindow& w = open();
  EXPECT_EQ(w.Caches.account(30500).currentBalance, 7550);
  EXPECT_EQ(w.Caches.account(2).startBalance, 10000);
  ASSERT_NE(w.tvwCOA.Nodes.find("A_Boat Repairs"), nullptr);
  // A second load after the delete works as well.
  ChartCommands::Refresh(w);
  EXPECT_EQ(w.Caches.account(30500).currentBalance, 7550);
}

// The caches and the grid hold the accounts and folders there are: an account and a category
// numbered at the top of the 32-bit range open like any other, without anything growing to their
// numbers (the cap turns such growth into a failure).
TEST_P(ChartTreeTest, NumbersFarBeyondTheOthersOpenLikeAnyOther) {
  constexpr std::int32_t far = 2147483647;
  auto chart = standardChart();
  chart.insert(chart.begin() + 6, {3, 1040, far - 1, "Far Category"});
  chart.insert(chart.begin() + 7, {4, 1040, far, "Far Account"});
  seed(chart);
  balance(far, 12, 34.5);
  kvtest::MemoryCap cap;
  ChartWindow& w = open();
  ASSERT_NE(w.tvwCOA.Nodes.find("A_Far Account"), nullptr);
  EXPECT_EQ(w.tvwCOA.Nodes("A_Far Account").Parent()->Text(), "Far Category");
  EXPECT_EQ(w.Caches.account(far).currentBalance, 3450);
  int row = 0;
  for (int r = 1; r <= w.grdAcct.MaxRows(); ++r)
    if (w.grdAcct.GetText(1, r) == "Far Account") row = r;
  ASSERT_GT(row, 0) << "the grid of the root lists every account";
  EXPECT_EQ(w.grdAcct.GetText(2, row), "2147483647");
  EXPECT_EQ(w.grdAcct.GetText(11, row), "Far Category");
  EXPECT_EQ(w.grdAcct.MaxRows(), 6);
}

TEST_P(ChartTreeTest, CachesHoldBalancesAndHoldingsInTheNormalSign) {
  seed(standardChart());
  exec("UPDATE Accounts SET Qty = 10, Price = 2.5, Cost_Basis = 40 WHERE Entity_No = 7 AND Account_No = 5");
  balance(5, -50, -80);  // a liability's balance is stored negative
  balance(6, 0, -1200, -12.34);
  ChartWindow& w = open();
  EXPECT_EQ(w.Caches.account(5).startBalance, 5000);
  EXPECT_EQ(w.Caches.account(5).currentBalance, 8000);
  EXPECT_EQ(w.Caches.account(6).currentBalance, 120000);
  EXPECT_EQ(w.Caches.account(6).payment, 1234);
  // The Balances row of the month replaces the Accounts row's holding details: Qty there is 0.
  EXPECT_EQ(w.Caches.account(5).quantity, 0);
}

TEST_P(ChartTreeTest, QualifierFiltersAccountsAndTheRootShowsIt) {
  auto chart = standardChart();
  chart[3].name = "Checking/North";
  chart[4].name = "Savings/South";
  seed(chart);
  ChartWindow& w = open();
  int shown = 0;
  ui->onModal("frmAcctQual", [&](kv::Form& f) {
    auto& d = static_cast<AccountQualifierDialog&>(f);
    ++shown;
    d.cboAcctQual(AccountQualifierDialog::ExpressionMode).Text = "NORTH";
    kv::test::click(d.cmdAcctQual(AccountQualifierDialog::OkButton));
  });
  kv::test::chooseMenu(w.mnuQualifier);
  EXPECT_EQ(w.tvwCOA.Nodes(1).Text(), "Chart of Accounts/NORTH");
  EXPECT_EQ(w.tvwCOA.Nodes(1).Key(), "R_Chart of Accounts");
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Children(), 1);
  EXPECT_EQ(w.tvwCOA.Nodes.find("F_ 11")->Children(), 0);  // no account of the liabilities passes

  // Closing the window without a change rebuilds nothing.
  w.tvwCOA.Nodes("C_ 9").Text = "changed by hand";
  ui->onModal("frmAcctQual", [&](kv::Form& f) {
    ++shown;
    kv::test::click(static_cast<AccountQualifierDialog&>(f).cmdAcctQual(AccountQualifierDialog::CancelButton));
  });
  kv::test::chooseMenu(w.mnuQualifier);
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Text(), "changed by hand");
  EXPECT_EQ(shown, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartTreeTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
