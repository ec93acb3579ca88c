// Moving about the chart tree: node clicks, the status path, class jumps by key, expanding and
// collapsing by level.
#include "accounts/ChartNavigation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ChartFixture.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
namespace key = kv::key;
namespace shift = kv::shiftmask;

class ChartNavigationTest : public ChartFixture {
 protected:
  ChartWindow& openStandard() {
    seed(standardChart());
    ChartWindow& w = open();
    w.tvwCOA.SetFocus();
    return w;
  }
  static std::string expanded(ChartWindow& w) {
    std::string out;
    for (const auto& node : w.tvwCOA.Nodes)
      if (node->Children() > 0 && node->Expanded()) out += node->Key() + ";";
    return out;
  }
};

TEST_P(ChartNavigationTest, ANodeClickRemembersTheNodeAndShowsItsPath) {
  ChartWindow& w = openStandard();
  EXPECT_EQ(w.sbrCOA.Panels(1).Text(), "Chart of Accounts" + std::string(10, ' ') + " Path: Chart of Accounts");
  kv::test::clickNode(w.tvwCOA, "C_ 9");
  EXPECT_EQ(w.sbrCOA.Panels(1).Text(), "Category: Bank" + std::string(10, ' ') +
                                           " Path: Chart of Accounts\\Assets\\Cash\\Bank" + std::string(11, ' ') +
                                           "3 Account(s)");
  EXPECT_EQ(w.LastNodeIndex, w.tvwCOA.Nodes("C_ 9").Index());
  EXPECT_EQ(w.LastNodeText, "Bank");
  // The grid follows 100 ms after the last of quick selections, showing it.
  EXPECT_EQ(w.grdAcct.MaxRows(), 5);
  ui->advance(0.05);
  kv::test::clickNode(w.tvwCOA, "A_Visa");
  ui->advance(0.05);
  EXPECT_EQ(w.grdAcct.MaxRows(), 5);
  ui->advance(0.05);
  EXPECT_EQ(w.grdAcct.MaxRows(), 1);
  EXPECT_FALSE(w.Timer1.running());
}

// Letters typed into the tree select the first node whose name begins with them (the desktop's
// type-ahead, played here as the desktop plays it: the key, then the selection if it moved). A
// burst of them fills the grid once, for the node it ends on; a letter that leaves the selection
// where it is keeps the grid waiting too.
TEST_P(ChartNavigationTest, LettersTypedIntoTheTreeFillTheGridOnceForTheNodeTheyEndOn) {
  ChartWindow& w = openStandard();
  int fills = 0;
  w.Timer1.Timer = [&w, &fills, fill = w.Timer1.Timer] {
    ++fills;
    fill();
  };
  std::string typed;
  for (const char c : std::string("SAL")) {
    kv::test::typeChar(w, c);
    typed += c;
    for (kv::Node* node : w.tvwCOA.outline()) {
      std::string name = node->Text();
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (name.rfind(typed, 0) != 0) continue;
      if (node != w.tvwCOA.SelectedItem()) kv::test::clickNode(w.tvwCOA, node->Key());
      break;
    }
    ui->advance(0.06);
  }
  EXPECT_EQ(fills, 0);
  ui->advance(0.1);
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Text(), "Salary");
  EXPECT_EQ(w.lblCOA(4).Caption(), "       Contents of: Wages     For current month: Mar");
  ASSERT_EQ(w.grdAcct.MaxRows(), 1);
  EXPECT_EQ(w.grdAcct.GetText(1, 1), "Salary");
  // A key that types nothing (a function key) leaves the wait as it was.
  kv::test::clickNode(w.tvwCOA, "A_Visa");
  ui->advance(0.06);
  kv::test::pressKey(w, key::F8);
  ui->advance(0.05);
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(w.grdAcct.GetText(1, 1), "Visa");
}

TEST_P(ChartNavigationTest, CtrlDigitsJumpToTheClasses) {
  ChartWindow& w = openStandard();
  kv::test::pressKey(w, '1', shift::Ctrl | shift::Shift);  // Ctrl with Shift is no window key
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "R_Chart of Accounts");
  kv::test::pressKey(w, '1', shift::Ctrl);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 7");
  kv::test::pressKey(w, '4', shift::Ctrl | shift::Shift);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 7");
  kv::test::pressKey(w, '4', shift::Ctrl);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 15");
  EXPECT_EQ(w.LastNodeIndex, 0);  // selected from code: no node click
  kv::test::pressKey(w, key::PageDown, shift::Ctrl);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 18");
  kv::test::pressKey(w, key::PageDown, shift::Ctrl);  // no class after the expenses
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 18");
  kv::test::pressKey(w, '0', shift::Ctrl);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "R_Chart of Accounts");
}

TEST_P(ChartNavigationTest, CollapseAndExpandByLevel) {
  ChartWindow& w = openStandard();
  const std::string all = "R_Chart of Accounts;F_ 7;G_ 8;C_ 9;F_ 11;G_ 12;C_ 13;F_ 15;G_ 16;C_ 17;";
  EXPECT_EQ(expanded(w), all);
  kv::test::chooseMenu(w.mnuCollapsetoLevel(1));  // root selected: only the root stays open
  EXPECT_EQ(expanded(w), "R_Chart of Accounts;");
  kv::test::chooseMenu(w.mnuExpandtoLevel(3));  // to categories: classes and groups open
  EXPECT_EQ(expanded(w), "R_Chart of Accounts;F_ 7;G_ 8;F_ 11;G_ 12;F_ 15;G_ 16;");
  kv::test::chooseMenu(w.mnuExpandtoLevel(4));
  EXPECT_EQ(expanded(w), all);
  kv::test::chooseMenu(w.mnuCollapsetoLevel(2));  // groups and below closed, classes kept
  EXPECT_EQ(expanded(w), "R_Chart of Accounts;F_ 7;F_ 11;F_ 15;");
  kv::test::pressKey(w, key::Add, shift::Ctrl);
  EXPECT_EQ(expanded(w), all);
  kv::test::pressKey(w, key::Subtract, shift::Ctrl);
  EXPECT_EQ(expanded(w), "R_Chart of Accounts;");
}

TEST_P(ChartNavigationTest, ARunOfAccountsEndsTheWalk) {
  seed({{1, 0, 7, "Assets"}, {2, 1000, 8, "Cash"}, {3, 1000, 9, "Bank"}, {4, 1010, 2, "Checking"},
        {2, 2000, 21, "Investments"}, {4, 2010, 3, "Brokerage"}, {3, 2100, 22, "Funds"}, {4, 2110, 4, "Fund A"}});
  ChartWindow& w = open();
  // An account that follows a group without a category of its own lands after the last account
  // placed.
  EXPECT_EQ(w.tvwCOA.Nodes("A_Brokerage").Parent()->Key(), "C_ 9");
  // A group whose first child is an account (as moving accounts can leave it): the walk leaves
  // the categories after that account as they were.
  w.tvwCOA.Nodes.Add(&w.tvwCOA.Nodes("C_ 22"), kv::tvw::Previous, "A_Loose", "Loose");
  w.tvwCOA.Nodes("G_ 21").Expanded(false);
  w.tvwCOA.Nodes("C_ 22").Expanded(false);
  kv::test::chooseMenu(w.mnuExpandtoLevel(4));
  EXPECT_TRUE(w.tvwCOA.Nodes("G_ 21").Expanded());
  EXPECT_FALSE(w.tvwCOA.Nodes("C_ 22").Expanded());
  EXPECT_TRUE(w.tvwCOA.Nodes("C_ 9").Expanded());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartNavigationTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
