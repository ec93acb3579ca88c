// The chart window's commands: their states by the selected level and the user's rights, the
// toolbar and its preferences, Refresh.
#include "accounts/ChartCommands.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/ChartSelection.h"
#include "dialogs/ToolbarCustomizationWindow.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
namespace mb = kv::mb;

class ChartCommandsTest : public ChartFixture {};

struct StateCase {
  const char* key;
  bool add, del, rename, move;
  bool expandTo[3], collapseTo[3];
};

TEST_P(ChartCommandsTest, CommandStatesFollowTheSelectedLevel) {
  seed(standardChart());
  ChartWindow& w = open();
  ui->setClipboard("text");
  const StateCase cases[] = {
      {"R_Chart of Accounts", false, false, false, false, {true, true, true}, {true, true, true}},
      {"F_ 7", false, false, true, false, {false, true, true}, {true, true, true}},
      {"G_ 8", false, false, true, false, {false, false, true}, {true, true, true}},
      {"C_ 9", true, false, true, false, {false, false, false}, {false, false, true}},
      {"A_Savings", true, true, true, true, {false, false, false}, {false, false, false}},
  };
  for (const StateCase& c : cases) {
    kv::test::clickNode(w.tvwCOA, c.key);
    EXPECT_EQ(w.mnuAdd.Enabled(), c.add) << c.key;
    EXPECT_EQ(w.mnuDelete.Enabled(), c.del) << c.key;
    EXPECT_EQ(w.mnuRename.Enabled(), c.rename) << c.key;
    EXPECT_EQ(w.mnuUp.Enabled(), c.move) << c.key;
    EXPECT_EQ(w.mnuDown.Enabled(), c.move) << c.key;
    EXPECT_EQ(w.mnuEditPaste.Enabled(), std::string(c.key) != "R_Chart of Accounts") << c.key;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(w.mnuExpandtoLevel(i).Enabled(), c.expandTo[i - 1]) << c.key << " expand to " << i;
      EXPECT_EQ(w.mnuCollapsetoLevel(i).Enabled(), c.collapseTo[i - 1]) << c.key << " collapse to " << i;
    }
    // An expanded folder can be collapsed; an account neither.
    const bool account = std::string(c.key).starts_with("A_");
    EXPECT_EQ(w.mnuCollapse.Enabled(), !account) << c.key;
    EXPECT_FALSE(w.mnuExpand.Enabled()) << c.key;
  }
  kv::test::clickNode(w.tvwCOA, "C_ 13");
  kv::test::chooseMenu(w.mnuCollapse);
  EXPECT_TRUE(w.mnuExpand.Enabled());
  EXPECT_FALSE(w.mnuCollapse.Enabled());
}

TEST_P(ChartCommandsTest, RightsOfTheUserTurnCommandsOff) {
  seed(standardChart());
  ChartWindow& w = open();
  w.Rights.name = false;
  ui->setClipboard("text");
  kv::test::clickNode(w.tvwCOA, "A_Savings");
  EXPECT_FALSE(w.mnuRename.Enabled());
  EXPECT_FALSE(w.mnuUp.Enabled());
  EXPECT_FALSE(w.mnuEditPaste.Enabled());
  EXPECT_TRUE(w.mnuDelete.Enabled());
}

TEST_P(ChartCommandsTest, TheTreesPopUpMenuFollowsTheSelectedLevel) {
  seed(standardChart());
  ChartWindow& w = open();
  struct PopupCase {
    const char* key;
    bool separator, gotoProperties;
  };
  const PopupCase cases[] = {
      {"R_Chart of Accounts", false, false}, {"F_ 7", true, false}, {"G_ 8", true, false},
      {"C_ 9", true, false},                 {"A_Savings", true, true},
  };
  for (const PopupCase& c : cases) {
    kv::test::clickNode(w.tvwCOA, c.key);
    w.tvwCOA.SetFocus();
    bool shown = false;
    ui->expectPopup("mnuPUCOA", [&](kv::Menu&) -> kv::Menu* {
      shown = true;
      EXPECT_EQ(w.mnuPUCOASep2.Visible(), c.separator) << c.key;
      EXPECT_EQ(w.mnuPUCOAGotoProp.Visible(), c.gotoProperties) << c.key;
      // Add is on it for categories and accounts, Delete and the moves for accounts, Rename below
      // the root; the find, expand and qualifier items are always on it.
      const bool account = c.gotoProperties, category = std::string(c.key) == "C_ 9";
      EXPECT_EQ(w.mnuPUCOAAdd.Visible(), account || category) << c.key;
      for (kv::Menu* m : {&w.mnuPUCOADelete, &w.mnuPUCOAUp, &w.mnuPUCOADown})
        EXPECT_EQ(m->Visible(), account) << c.key << " " << m->name();
      EXPECT_EQ(w.mnuPUCOARename.Visible(), c.separator) << c.key;
      for (kv::Menu* m : {&w.mnuPUCOAExpand, &w.mnuPUCOAFindinChart, &w.mnuPUCOAQualifier})
        EXPECT_TRUE(m->Visible()) << c.key << " " << m->name();
      return nullptr;
    });
    kv::test::pressKey(w, 93);  // the context-menu key
    EXPECT_TRUE(shown) << c.key;
  }
  // Go to Properties from the account's menu: its name cell in the grid.
  ui->advance(0.1);
  ui->expectPopup("mnuPUCOA", [&](kv::Menu&) { return &w.mnuPUCOAGotoProp; });
  kv::test::pressKey(w, 93);
  EXPECT_EQ(w.ActiveControl(), &w.grdAcct);
  EXPECT_EQ(w.grdAcct.ActiveCol(), 1);
  EXPECT_EQ(w.grdAcct.GetText(1, w.grdAcct.ActiveRow()), "Savings");
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(ChartCommandsTest, ToolbarDefaultsAndAnUnknownButton) {
  seed(standardChart());
  ChartWindow& w = open();
  EXPECT_TRUE(w.tbrToolbar.Visible());
  EXPECT_TRUE(w.mnuToolBarIcons(2).Checked());
  EXPECT_FALSE(w.mnuToolBarIcons(2).Enabled());
  EXPECT_TRUE(w.mnuShowToolBarText.Checked());
  EXPECT_EQ(w.tbrToolbar.Buttons.Count(), 14);
  EXPECT_EQ(w.tbrToolbar.Buttons("Find").Caption(), "Find");
  w.Unload();
  EXPECT_EQ(setting("TBPreference"),
            "Add:Rename:Delete:Copy:Paste:Find:Expand:Collapse:Up:Down:COA Custom:COA Master:Help:Close:");
  EXPECT_EQ(setting("ToolBar"), "1");

  setSetting("TBPreference", "Copy:Bogus:Close:");
  setSetting("ToolBar", "");
  ChartWindow& again = open();
  EXPECT_FALSE(again.tbrToolbar.Visible());  // no "ToolBar" key reads as hidden
  EXPECT_FALSE(again.mnuShowToolBar.Checked());
  again.tbrToolbar.Visible = true;
  ui->expectMsgBox("No Tool bar click for button:\r\nBogus", mb::OK);
  kv::test::clickButton(again.tbrToolbar, "Bogus");
}

TEST_P(ChartCommandsTest, OptionsMenuShapesTheToolbar) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuToolBarIcons(1));  // small icons: the chart is read again
  EXPECT_TRUE(w.mnuToolBarIcons(1).Checked());
  EXPECT_FALSE(w.mnuToolBarIcons(1).Enabled());
  EXPECT_TRUE(w.mnuToolBarIcons(2).Enabled());
  EXPECT_EQ(w.tbrToolbar.ImageList(), &w.imlToolbarSmall);
  kv::test::chooseMenu(w.mnuShowToolBarText);
  EXPECT_EQ(w.tbrToolbar.Buttons("Find").Caption(), "");
  // Reset gives the default buttons with their texts; the check stays as it was.
  kv::test::chooseMenu(w.mnuToolBarReset);
  EXPECT_EQ(w.tbrToolbar.Buttons("Find").Caption(), "Find");
  EXPECT_FALSE(w.mnuShowToolBarText.Checked());
  // The customisation window: a button added there stays.
  ui->onModal("FrmCustomizeToolbar", [](kv::Form& f) {
    auto& c = static_cast<ToolbarCustomizationWindow&>(f);
    c.ListView1.userClickItem(c.ListView1.ListItems("Refresh"));
    kv::test::click(c.cmdTb(5));
    kv::test::click(c.cmdTb(0));
  });
  kv::test::doubleClick(w.tbrToolbar);
  EXPECT_NE(std::find(w.CurrentButtonList.begin(), w.CurrentButtonList.end(), "Refresh"), w.CurrentButtonList.end());
  EXPECT_TRUE(w.tbrToolbar.Buttons("Add").Visible());
  EXPECT_TRUE(w.tbrToolbar.Buttons("Paste").Visible());
  w.Unload();
  EXPECT_EQ(setting("ToolBarIcons"), "1");
  EXPECT_EQ(setting("ToolBarText"), "0");
  EXPECT_NE(setting("TBPreference").find("Refresh"), std::string::npos);
}

TEST_P(ChartCommandsTest, ToolbarButtonsRunTheirCommands) {
  seed(standardChart());
  ChartWindow& w = open();
  w.tvwCOA.SetFocus();
  w.tbrToolbar.Buttons.Add(0, "COA Inc", "COA Inc");
  kv::test::clickButton(w.tbrToolbar, "COA Inc");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 15");
  // The custom and master buttons act whatever the menu items' states.
  kv::test::clickButton(w.tbrToolbar, "COA Master");
  EXPECT_TRUE(w.mnuCustomMaster(2).Checked());
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "F_ 15");
  kv::test::clickButton(w.tbrToolbar, "Close");
  EXPECT_FALSE(w.Loaded());
}

TEST_P(ChartCommandsTest, RefreshReadsTheChartAgainAndReselectsTheNodeByKey) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "A_Savings");
  // Another user adds an account before it: the node's position now belongs to another entry.
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, 30, 'Bonds', 1015)");
  exec("UPDATE COAIdx SET Index_No = Index_No + 100 WHERE Entity_No = 7 AND Index_No >= 5");
  exec("UPDATE COAIdx SET Index_No = Index_No - 99 WHERE Entity_No = 7 AND Index_No >= 105");
  exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_Type, Group_No) VALUES (7, 5, 1015, 4, 30)");
  exec("UPDATE COAIdx SET Account_Code = 20 WHERE Entity_No = 7 AND Index_No = 0");
  kv::test::chooseMenu(w.mnuRefresh);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Children(), 4);
  EXPECT_EQ(w.sbrCOA.Style(), kv::sbrstyle::Normal);
}

// The server ends the program's session while the chart is open: the selection check that meets
// the loss tells it once and refuses the entry; neither it nor Refresh reads an empty chart in
// place of the one shown, and nothing is left saying that it loads.
TEST_P(ChartCommandsTest, AChartOnALostSessionStaysAsItWasAndTellsTheLossOnce) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "A_Savings");
  const int nodes = w.tvwCOA.Nodes.Count();
  const auto& program = LedgerConnection::SQLConnection();
  exec("KILL CONNECTION " + program->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText());
  ui->expectMsgBoxStartingWith("The connection to the database server was lost:\r\n");
  kv::test::clickNode(w.tvwCOA, "A_Checking");
  kv::test::chooseMenu(w.mnuRefresh);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(w.tvwCOA.Nodes.Count(), nodes);
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  EXPECT_EQ(w.sbrCOA.Style(), kv::sbrstyle::Normal);
  EXPECT_EQ(ui->mousePointer(), 0);
}

// The server ends the program's session after the grid showed Savings's balances, and another
// program posts to Savings meanwhile: the grid filled afterwards (F5, a node clicked) lists the
// accounts without a figure, instead of the ones read before the loss.
TEST_P(ChartCommandsTest, AfterTheSessionIsLostTheGridShowsNoFigure) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  seed(standardChart());
  balance(3, 4350, 4350, 25);
  exec("UPDATE Balances SET Cost3 = 12, Qty3 = 3 WHERE Entity_No = 7 AND Account_No = 3");
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "C_ 9");
  ui->advance(0.1);
  kv::SpreadGrid& g = w.grdAcct;
  ASSERT_EQ(g.GetText(1, 2), "Savings");
  EXPECT_EQ(g.GetText(4, 2), "4,350.00");
  exec("UPDATE Balances SET Balance3 = 5800 WHERE Entity_No = 7 AND Account_No = 3");
  const auto& program = LedgerConnection::SQLConnection();
  exec("KILL CONNECTION " + program->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText());
  ui->expectMsgBoxStartingWith("The connection to the database server was lost:\r\n");
  const auto figures = [&g] {
    std::vector<std::string> out;
    for (int row = 1; row <= g.DataRowCnt(); ++row) {
      std::string line = g.GetText(1, row);
      for (int col : {3, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) line += "|" + g.GetText(col, row);
      out.push_back(line);
    }
    return out;
  };
  const std::string empty(12, '|');
  const std::vector<std::string> none{"Checking" + empty, "Savings" + empty, "Petty Cash" + empty};
  kv::test::chooseMenu(w.mnuRefresh);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(figures(), none);
  kv::test::clickNode(w.tvwCOA, "A_Checking");
  ui->advance(0.1);
  EXPECT_EQ(figures(), none);
}

TEST_P(ChartCommandsTest, TheSelectionCheckReloadsAChangedChartAndFindsTheEntryAgain) {
  seed(standardChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "A_Savings");
  // Another user adds an account before it: the chart is read again and Savings found by key.
  const auto addBonds = [&](std::int32_t number, const std::string& name) {
    exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, ?, ?, 1015)",
         {number, name});
    exec("UPDATE COAIdx SET Index_No = Index_No + 100 WHERE Entity_No = 7 AND Index_No >= 5");
    exec("UPDATE COAIdx SET Index_No = Index_No - 99 WHERE Entity_No = 7 AND Index_No >= 105");
    exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_Type, Group_No) VALUES (7, 5, 1015, 4, ?)",
         {number});
    exec("UPDATE COAIdx SET Account_Code = Account_Code + 1 WHERE Entity_No = 7 AND Index_No = 0");
  };
  addBonds(30, "Bonds");
  EXPECT_TRUE(ChartSelection::CheckSelectionCurrent(w));
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_Savings");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Tag(), "6");
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Children(), 4);

  // Renamed meanwhile as well: no node shows the entry any more.
  exec("UPDATE Accounts SET Account_Name = 'Savings Old' WHERE Entity_No = 7 AND Account_No = 3");
  addBonds(31, "Bills");
  ui->expectMsgBox("Selected account has been changed.\r\nSavings\r\n\r\nPlease reselect account.", mb::OK);
  EXPECT_FALSE(ChartSelection::CheckSelectionCurrent(w));
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartCommandsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
