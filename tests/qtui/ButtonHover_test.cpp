// The mouse over a button in the real desktop backend, offscreen, moved as the desktop reports a
// move: the button turns bold. In the About window the others turn plain (the focused OK too), and
// moving on over the frame or the window leaves every button plain; in the file-selection window a
// button under the mouse turns bold beside the focused one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <string>

#include "base/Session.h"
#include "import/FileSelectionWindow.h"
#include "platform/runtime/Folders.h"
#include "program/AboutWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"

namespace {

using kvtest::qt::moveMouse;

class QtButtonHover : public testing::Test {
 protected:
  QtButtonHover() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  ~QtButtonHover() override {
    Register::reset();
    Session::reset();
    kv::resetFolders();
  }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }
  // The buttons of an array drawn bold, by index, as "1 3".
  template <typename Array>
  std::string boldOnes(Array& buttons, std::initializer_list<int> indexes) {
    std::string bold;
    for (int i : indexes)
      if (widgetOf(buttons(i))->font().bold()) bold += (bold.empty() ? "" : " ") + std::to_string(i);
    return bold;
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder dir;
  kv::qt::QtBackend ui;
};

TEST_F(QtButtonHover, AboutBoldsTheButtonUnderTheMouseAlone) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<AboutWindow*>(kv::ActiveForm());
    ASSERT_NE(w, nullptr);
    shown = true;
    // System Info (2) stays out: without the program it is disabled, which shows its caption bold.
    const auto all = {1, 3, 4, 5, 6, 7};
    kvtest::qt::settle();
    EXPECT_EQ(boldOnes(w->cmdAbout, all), "1") << "the focused OK";
    moveMouse(widgetOf(w->cmdAbout(3)));
    EXPECT_EQ(boldOnes(w->cmdAbout, all), "3") << "over Print";
    moveMouse(widgetOf(w->cmdAbout(4)));
    EXPECT_EQ(boldOnes(w->cmdAbout, all), "4") << "over Help";
    moveMouse(widgetOf(w->fraAbout), QPoint(4, widgetOf(w->fraAbout)->height() / 2));
    EXPECT_EQ(boldOnes(w->cmdAbout, all), "") << "over the frame";
    moveMouse(widgetOf(w->cmdAbout(5)));
    QWidget* client = widgetOf(w->cmdAbout(5))->parentWidget();
    moveMouse(client, QPoint(client->width() - 4, client->height() - 4));
    EXPECT_EQ(boldOnes(w->cmdAbout, all), "") << "over the window";
    w->cmdAbout(1).userClick();
  });
  AboutWindow::ShowAboutBox();
  EXPECT_TRUE(shown);
}

TEST_F(QtButtonHover, FileSelectionBoldsTheButtonUnderTheMouse) {
  Session::SetCurrentEntity("Demo");
  Register::SetBankAccountNumber("12345");
  RegisterOptions::SaveBrokerIdOption("12345", "WaMu");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
    ASSERT_NE(w, nullptr);
    shown = true;
    kvtest::qt::settle();
    const auto browse = {2, 5};
    moveMouse(widgetOf(w->cmdKVPrices(2)));
    EXPECT_EQ(boldOnes(w->cmdKVPrices, browse), "2") << "over Browse";
    moveMouse(widgetOf(w->cmdKVPrices(5)));
    EXPECT_EQ(boldOnes(w->cmdKVPrices, browse), "2 5") << "over Change Bank, Browse not yet plain";
    moveMouse(widgetOf(w->fraBrokerBank), QPoint(3, widgetOf(w->fraBrokerBank)->height() - 3));
    EXPECT_EQ(boldOnes(w->cmdKVPrices, browse), "") << "over the frame";
    w->Unload();
  });
  Register::SetTransactionFileName("");
  FileSelectionWindow::ShowSelection();
  EXPECT_TRUE(shown);
}

}  // namespace
