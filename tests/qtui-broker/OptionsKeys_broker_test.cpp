// The broker edition's Transaction Options in the real desktop backend, offscreen, on the
// investor's demo, driven by the keys the desktop delivers: Alt and a letter chooses the month
// option the window shows chosen, and OK writes that one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <functional>
#include <string>
#include <vector>

#include "HostLedger.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Ini.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using W = RegisterOptionsWindow;

hostledger::DemoOptions brokerDemo2024() {
  hostledger::DemoOptions o;
  o.broker = true;
  o.year = 2024;
  return o;
}

class QtBrokerOptionsKeys : public testing::Test {
 protected:
  QtBrokerOptionsKeys() { kvtest::qt::prepareDemoStart(ledger, windows, brokerDemo2024()); }
  ~QtBrokerOptionsKeys() override { kvtest::qt::endProgram(); }

  // Transaction Options opened from the register, `script` run on it once shown.
  void withOptions(RegisterWindow& w, const std::function<void(W&)>& script) {
    bool shown = false;
    kvtest::qt::whenFormShown("frmKVTrnOptions", [&](kv::Form& f) {
      shown = true;
      kvtest::qt::settle();
      script(static_cast<W&>(f));
    });
    kv::RunEvent([&] { w.mnuKVTranOptions.userClick(); });
    kvtest::qt::settle();
    ASSERT_TRUE(shown);
  }
  // Alt and the letter, as the desktop delivers it to the focused widget.
  static void altKey(Qt::Key letter) {
    kvtest::qt::pressShortcut(QApplication::focusWidget(), letter, Qt::AltModifier);
    kvtest::qt::settle();
  }
  bool checked(kv::Control& option) {
    auto* b = qobject_cast<QAbstractButton*>(kvtest::qt::widgetOf(ui, option));
    return b && b->isChecked();
  }
  static std::string storedPostMonth() {
    std::string buffer(16, '\0');
    const long n = kv::GetPrivateProfileString(Register::CurrentBankAccountNumber(), "PostMonth", "", buffer, 16,
                                               RegisterOptions::TrnOptionsFile());
    return buffer.substr(0, static_cast<std::size_t>(n));
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempLedger ledger{kv::Engine::SQLite, true, brokerDemo2024()};
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

// The user's road: a click on Date of Transaction and OK store it; then a click on it again, Alt+S
// and OK store Month Selected, the option the window shows chosen.
TEST_F(QtBrokerOptionsKeys, AltSChoosesMonthSelectedAndOkWritesIt) {
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().brokerage, "galdrin");
  withOptions(w, [&](W& o) {
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.optPostMonth(2)));
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  EXPECT_EQ(storedPostMonth(), "2");
  withOptions(w, [&](W& o) {
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.optPostMonth(2)));
    altKey(Qt::Key_S);
    EXPECT_EQ(o.ActiveControl(), &o.optPostMonth(1));
    EXPECT_TRUE(o.optPostMonth(1).Value());
    EXPECT_TRUE(checked(o.optPostMonth(1)));
    EXPECT_FALSE(checked(o.optPostMonth(2)));
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  EXPECT_EQ(storedPostMonth(), "1");
}

// A letter a button shares with an option (the short-term button given S again here): the focus
// goes round the two and presses no button, and whenever it reaches Month Selected, that option is
// chosen, in the model and on the screen alike.
TEST_F(QtBrokerOptionsKeys, AnOptionASharedLetterReachesIsChosen) {
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().brokerage, "galdrin");
  kvtest::qt::BoxLog boxes(QMessageBox::Ok);
  withOptions(w, [&](W& o) {
    o.cmdKVTrnOpt(W::ShortTermButton).Caption = "&Short-term Capital Gains...";
    kvtest::qt::settle();
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.optPostMonth(2)));
    bool reached = false;
    for (int press = 0; press < 4; ++press) {
      altKey(Qt::Key_S);
      if (o.ActiveControl() != &o.optPostMonth(1)) continue;
      reached = true;
      EXPECT_TRUE(o.optPostMonth(1).Value()) << "press " << press;
      EXPECT_TRUE(checked(o.optPostMonth(1))) << "press " << press;
      EXPECT_FALSE(checked(o.optPostMonth(2))) << "press " << press;
    }
    EXPECT_TRUE(reached);
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  EXPECT_EQ(boxes.shown, std::vector<std::string>{}) << "the short-term button was pressed";
  EXPECT_EQ(storedPostMonth(), "1");
}

}  // namespace
