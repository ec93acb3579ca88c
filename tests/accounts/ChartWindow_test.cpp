// The chart window's frame: the layout of tree, splitter and grid, dragging the splitter and
// keeping it for the next opening, the rights fixed at load, and the register's way in.
#include "accounts/ChartWindow.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "platform/runtime/Values.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;
constexpr int P = 5 * kv::TwipsPerPixel;

class ChartWindowTest : public ChartFixture {};

TEST_P(ChartWindowTest, LayoutSharesTheWidthByTheSplit) {
  seed(standardChart());
  ChartWindow& w = open();
  const int W = w.ScaleWidth(), S = w.picSplit.Width();
  EXPECT_EQ(S, P);
  const int R = (W - S) - S / 2;
  EXPECT_EQ(w.tvwCOA.Width(), 41 * R / 100);
  EXPECT_EQ(w.picSplit.Left(), w.tvwCOA.Width());
  EXPECT_EQ(w.grdAcct.Left(), w.picSplit.Left() + S);
  EXPECT_EQ(w.grdAcct.Width(), W - w.grdAcct.Left() - P);
  EXPECT_EQ(w.lblCOA(4).Left(), w.grdAcct.Left() + P);
  EXPECT_EQ(w.fraCOA.Top(), w.tbrToolbar.Height());
  EXPECT_EQ(w.fraCOA.Height(), w.ScaleHeight() - w.fraCOA.Top() - w.sbrCOA.Height());

  // Without the toolbar and the status bar the frame takes their room.
  kv::test::chooseMenu(w.mnuShowToolBar);
  kv::test::chooseMenu(w.mnuViewStatusbar);
  EXPECT_EQ(w.fraCOA.Top(), 0);
  EXPECT_EQ(w.fraCOA.Height(), w.ScaleHeight());
}

TEST_P(ChartWindowTest, TheDraggedSplitterIsKeptForTheNextOpening) {
  seed(standardChart());
  ChartWindow& w = open();
  const int W = w.ScaleWidth(), S = w.picSplit.Width();
  // Dropped 1000 twips into the grid: the splitter's new left is the grid's left + 1000 - S.
  const double newLeft = kv::CInt(w.grdAcct.Left() + 1000.0 - S);
  kv::test::dragAndDrop(w.picSplit, &w.grdAcct, 1000, 40);
  const std::int16_t split = w.SplitPercent;
  EXPECT_EQ(split, kv::CInt(newLeft / (W - S) * 100));
  EXPECT_EQ(w.tvwCOA.Width(), split * ((W - S) - S / 2) / 100);
  w.Unload();
  EXPECT_EQ(setting("Split"), std::to_string(split));
  ChartWindow::release();
  ChartWindow& again = open();
  EXPECT_EQ(again.SplitPercent, split);

  // Far right: the splitter stops two dots short of the edge.
  kv::test::dragAndDrop(again.picSplit, &again.fraCOA, static_cast<float>(W + 2000), 40);
  EXPECT_EQ(again.picSplit.Left(), W - 2 * P);
  EXPECT_GE(again.grdAcct.Width(), 0);
}

TEST_P(ChartWindowTest, RightsOfTheUserAreFixedAtLoad) {
  seed(standardChart());
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{"CLERK", "clerk", {{407, kvtest::RightView}, {408, kvtest::RightDelete}}}});
  kvtest::LogOn("CLERK");
  ChartWindow& w = open();
  EXPECT_FALSE(w.mnuQualifier.Enabled());
  EXPECT_FALSE(w.mnuPUCOAQualifier.Enabled());
  EXPECT_FALSE(w.mnuPUPropQualifier.Enabled());
  EXPECT_TRUE(w.Rights.name);  // may rename,
  EXPECT_FALSE(w.Rights.del);  // but not delete,
  EXPECT_FALSE(w.Rights.activeFrom);  // so not change the active years either
  EXPECT_FALSE(w.Rights.activeTo);
  EXPECT_TRUE(w.Rights.startBalance);
}

TEST_P(ChartWindowTest, TheYearListOffersAnEmptyYear) {
  seed(standardChart());
  ChartWindow& w = open();
  EXPECT_EQ(w.DropLists.years, " \t2003\t2004");
  EXPECT_EQ(w.DropLists.formats.substr(0, 7), "(none)\t");
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartWindowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
