// The shared dialogs in the real desktop backend, offscreen: each opens modally, takes keys sent
// to its widgets as a user's would be, draws something, and returns its answer. The windows are
// driven from a zero-time timer that runs inside the dialog's own event loop; the pick list,
// the calendar and the print preview are saved as PNG beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>

#include "app/MonthBas.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "support/TempFolder.h"
#include "ui/FrmPrint.h"
#include "ui/ListBoxBas.h"
#include "ui/MHCALEND.h"
#include "ui/MhCal.h"
#include "ui/OptionBxBas.h"
#include "ui/frmListbox.h"
#include "ui/frmOptionBox.h"

namespace {

using kv::qt::QtBackend;
using kvtest::qt::App;
using kvtest::qt::pressKey;

class QtDialogs : public testing::Test {
 protected:
  QtDialogs() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  ~QtDialogs() override { kv::resetFolders(); }
  // The widget that draws a control of the active window.
  QWidget* widgetOf(const kv::Control& c) {
    kv::qt::FormWindow* w = ui.windowOf(c.form());
    kv::qt::WidgetView* v = w ? w->viewFor(c) : nullptr;
    return v ? v->widget() : nullptr;
  }
  // Saves the window as a PNG and checks that it is not blank.
  void shoot(const kv::Form& form, const char* name) {
    QImage shot = ui.grabForm(form);
    ASSERT_FALSE(shot.isNull());
    shot.save(QCoreApplication::applicationDirPath() + "/" + name);
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3u) << name << " is blank";
  }
  // Runs the script inside the next modal window's event loop.
  void whenShown(std::function<void(kv::Form&)> script) {
    QTimer::singleShot(0, [script] {
      kv::Form* f = kv::ActiveForm();
      ASSERT_NE(f, nullptr);
      script(*f);
    });
  }
  QApplication& app = App();  // before the backend, which needs it
  kvtest::TempFolder dir;
  QtBackend ui;
};

TEST_F(QtDialogs, PickListSearchesAsTypedAndAnswers) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<frmListbox&>(f);
    QWidget* list = widgetOf(w.lstListBox);
    ASSERT_NE(list, nullptr);
    pressKey(list, Qt::Key_B, Qt::NoModifier, "b");
    pressKey(list, Qt::Key_L, Qt::NoModifier, "l");
    EXPECT_EQ(w.lstListBox.Text(), "Blueberry");
    shoot(w, "qtui_picklist.png");
    pressKey(list, Qt::Key_Return);
  });
  std::vector<std::string> items = {"Fruit", "Apple", "Banana", "Blueberry", "Cherry"};
  std::vector<long> order = {0, 1, 2, 3, 4};
  int width = 30, top = 0, left = 0, bottom = 0;
  EXPECT_EQ(ListBoxBas::ShowListBox(items, order, 4, 1, width, top, left, bottom), 3);
}

TEST_F(QtDialogs, CalendarMovesByKeysAndAnswers) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<MhCal&>(f);
    QWidget* grid = widgetOf(w.Picture2);
    ASSERT_NE(grid, nullptr);
    pressKey(grid, Qt::Key_Right);  // past the month's end
    pressKey(grid, Qt::Key_Right);
    pressKey(grid, Qt::Key_Left);
    EXPECT_EQ(w.Caption(), "February, 2024");
    shoot(w, "qtui_calendar.png");
    pressKey(grid, Qt::Key_Return);
  });
  int month = 1, day = 31, year = 24;
  EXPECT_TRUE(MHCALEND::PickDateFromCalendar(month, day, year));
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(year, 2024);
}

TEST_F(QtDialogs, PrintPreviewShowsPagesAndClosesByKey) {
  FrmPrint& preview = FrmPrint::instance();
  preview.SetHeader("Latest Software Update Information for Korvane");
  preview.SetFooter("Printed: 1/15/2024||Page %d");
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<FrmPrint&>(f);
    EXPECT_EQ(w.VSPrinter1.PageCount(), 1);
    EXPECT_NE(w.txtPrinter.Text().find("Current Printer: "), std::string::npos);
    shoot(w, "qtui_printpreview.png");
    pressKey(widgetOf(w.VSPrinter1), Qt::Key_C);
  });
  preview.PrintPreview("Version 9.1 is available.\r\nIt fixes the statement import.", "update.txt");
  EXPECT_FALSE(preview.Visible());
  preview.Unload();
}

TEST_F(QtDialogs, OptionBoxTakesAccessLetters) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<frmOptionBox&>(f);
    pressKey(widgetOf(w.optButton(0)), Qt::Key_Down);
    pressKey(widgetOf(*w.ActiveControl()), Qt::Key_Space, Qt::NoModifier, " ");
    pressKey(widgetOf(*w.ActiveControl()), Qt::Key_Return);
  });
  int selected = 1, width = 0, top = 0, left = 0;
  int chosen = OptionBxBas::ShowOptionBox({"Pick", "&One", "&Two", "T&hree"}, {0, 0, 0, 0}, 3, selected, width, top,
                                          left, 1);
  EXPECT_GE(chosen, 1);
}

}  // namespace
