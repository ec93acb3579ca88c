// The chart window's settings: read at load, written at unload, with the odd values a settings
// file can hold and the columns a user may not view.
#include "accounts/ChartSettings.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "platform/runtime/Files.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
namespace mb = kv::mb;

class ChartSettingsTest : public ChartFixture {};

TEST_P(ChartSettingsTest, AnEmptySectionGivesTheDefaults) {
  seed(standardChart());
  ChartWindow& w = open();
  EXPECT_TRUE(w.sbrCOA.Visible());
  EXPECT_TRUE(w.mnuIncludeSold.Checked());
  EXPECT_TRUE(w.mnuViewAccounts(1).Checked());
  EXPECT_FALSE(w.mnuViewAccounts(1).Enabled());
  EXPECT_TRUE(w.mnuViewActive(1).Checked());
  EXPECT_EQ(w.SplitPercent, 41);
  for (int c = 1; c <= 25; ++c) EXPECT_EQ(w.PropColumnWidths[c], w.PropColumnDefaultWidths[c]) << c;
  w.Unload();
  for (const char* key : {"StatusBar", "IncludeSold", "ViewProp", "ViewActive"}) EXPECT_EQ(setting(key), "1") << key;
  EXPECT_EQ(setting("Split"), "41");
}

TEST_P(ChartSettingsTest, OddValuesInTheSection) {
  seed(standardChart());
  setSetting("ViewProp", "0");
  setSetting("ViewActive", "3");
  setSetting("Split", "0");
  setSetting("COLName", "-1500");
  setSetting("StatusBar", "0");
  setSetting("IncludeSold", "0");
  ui->expectMsgBox("Invalid ini settings for View Prop 0", mb::OK);
  ChartWindow& w = open();
  EXPECT_TRUE(w.mnuViewAccounts(1).Checked());
  EXPECT_TRUE(w.mnuViewActive(3).Checked());
  EXPECT_FALSE(w.mnuViewActive(3).Enabled());
  EXPECT_TRUE(w.mnuViewActive(1).Enabled());
  EXPECT_EQ(w.SplitPercent, 41);
  EXPECT_FALSE(w.sbrCOA.Visible());
  EXPECT_FALSE(w.mnuIncludeSold.Checked());
  EXPECT_EQ(w.grdAcct.ColWidth(1), 0);
  EXPECT_FALSE(w.mnuViewDetailItems(1).Checked());
  kv::test::chooseMenu(w.mnuViewDetailItems(1));
  EXPECT_EQ(w.grdAcct.ColWidth(1), 1500);
  w.grdAcct.ColWidth(1) = 1234;  // as the user drags it
  w.Unload();
  EXPECT_EQ(setting("COLName"), "1234");
  EXPECT_EQ(setting("ViewActive"), "3");
  EXPECT_EQ(setting("StatusBar"), "0");

  setSetting("COLName", "0");
  ChartWindow& again = open();
  EXPECT_EQ(again.PropColumnWidths[1], -std::abs(again.PropColumnDefaultWidths[1]));
}

TEST_P(ChartSettingsTest, ColumnsTheUserMayNotViewKeepTheirStoredWidths) {
  seed(standardChart());
  setSetting("COLStarting Balance", "77");
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "clerk", {{402, kvtest::RightView}}}});
  kvtest::LogOn("CLERK");
  ChartWindow& w = open();
  for (int c : {3, 4}) {
    EXPECT_EQ(w.grdAcct.ColWidth(c), 0) << c;
    EXPECT_FALSE(w.mnuViewDetailItems(c).Enabled()) << c;
    EXPECT_FALSE(w.mnuProp(c).Enabled()) << c;
  }
  kv::test::chooseMenu(w.mnuColShowAll);
  EXPECT_EQ(w.grdAcct.ColWidth(3), 0);
  w.Unload();
  EXPECT_EQ(setting("COLStarting Balance"), "77");
  EXPECT_EQ(setting("COLMar Balance"), "");
}

// A load ended by Abort in one of its phases has not shown the user the window's settings: the
// unload writes none of them, and the settings file stays as it was.
TEST_P(ChartSettingsTest, ALoadEndedByAbortLeavesTheSettingsFileAsItWas) {
  seed(standardChart());
  setSetting("Split", "60");
  setSetting("COLName", "1500");
  const std::string before = kv::ReadWholeFile(settingsFile());
  // A phase before the settings' meets an error: a menu item it captions is missing.
  ChartWindow::instance().mnugotoClass.Unload(4);
  ui->expectMsgBox("Error: 340 Control array element '4' doesn't exist\r\nwhile Loading Chart of Accounts in "
                   "phase:8\r\nForms loaded: 1",
                   mb::Abort);
  ChartWindow& w = open();
  EXPECT_EQ(w.SplitPercent, 41) << "the settings were not read";
  w.Unload();
  EXPECT_EQ(kv::ReadWholeFile(settingsFile()), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartSettingsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
