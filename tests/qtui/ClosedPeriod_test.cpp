// The Set Closed Period window in the real desktop backend, offscreen: filled as a caller fills
// it, shown modally, driven by keys sent to its widgets from inside its own event loop, and
// read after it hides itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "accounts/ClosedPeriodDialog.h"
#include "platform/runtime/Folders.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "support/TempFolder.h"

namespace {

using kvtest::qt::pressKey;

class QtClosedPeriod : public testing::Test {
 protected:
  QtClosedPeriod() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  ~QtClosedPeriod() override {
    if (f.Loaded()) f.Unload();
    kv::resetFolders();
  }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }
  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder dir;
  kv::qt::QtBackend ui;
  ClosedPeriodDialog f;
};

TEST_F(QtClosedPeriod, AYearAndAMonthChosenByKeysComeBackAfterOK) {
  const char* const names[] = {"&Jan", "&Feb", "Ma&r", "&Apr", "Ma&y", "J&un",
                               "Ju&l", "Au&g", "&Sep", "&Oct", "&Nov", "&Dec"};
  f.Load();
  for (const char* y : {"2022", "2023", "2024"}) f.cboYear.AddItem(y);
  f.cboYear.Text = "2024";
  f.cboYear.Tag = "2024";
  for (int i = 1; i <= 12; ++i) f.optMth(i).Tag = names[i - 1];
  f.optOpenClosed(2).Value = true;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    QWidget* year = widgetOf(f.cboYear);
    ASSERT_NE(year, nullptr);
    pressKey(year, Qt::Key_Minus, Qt::NoModifier, "-");  // one year back
    EXPECT_EQ(f.cboYear.Text(), "2023");
    pressKey(widgetOf(f.optOpenClosed(2)), Qt::Key_R, Qt::NoModifier, "r");  // the access letter of "Ma&r"
    ASSERT_EQ(f.ActiveControl(), &f.optMth(3));
    pressKey(widgetOf(f.optMth(3)), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(f.optMth(3).Caption(), "Ma&r  (Closed)");
    EXPECT_EQ(f.optMth(4).Caption(), "&Apr");
    pressKey(widgetOf(f.optMth(3)), Qt::Key_Return);
  });
  f.Show(kv::vbModal);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.cmdClosedMonths(1).Tag(), "False");
  EXPECT_TRUE(f.optOpenClosed(2).Value());
  EXPECT_TRUE(f.optMth(3).Value());
  EXPECT_EQ(f.cboYear.Text(), "2023");
}

}  // namespace
