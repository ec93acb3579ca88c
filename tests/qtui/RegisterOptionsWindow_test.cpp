// The register options window in the real desktop backend, offscreen, opened from the register's
// Tools menu on the demo ledger: its tabs switch, keypad "+" expands the payee tree (with Ctrl,
// the whole branch), OK writes the options file and the register matches again after a change
// of the match days. Pictures are saved beside the test program (qtui_options*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/ProgramEnd.h"
#include "posting/SummaryWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "register/LedgerFixture.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

namespace col = Register::col;
using W = RegisterOptionsWindow;

// Each test gets its own demo ledger, windows folder and desktop backend. SetUp writes the demo
// statement and program settings before any window starts, and TearDown releases the register and
// resets the modules so that nothing carries over to the next test.
class QtOptionsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(windows.path());
    ledger.writeHvsqlIni();
    // Ending the program throws kv::ProgramEnded, which a test can catch. TearDown removes this
    // handler again.
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
    kvtest::ResetRegisterModules();
    hostledger::DemoOptions demo;
    // The year written here is the one passed to ProgramStart::Main in start().
    demo.year = 2024;
    hostledger::WriteDemoStatement(ledger.folder().file("statements"), demo);
    hostledger::WriteDemoProgramSettings(ledger.folder().path(), ledger.folder().file("statements"), demo);
  }
  void TearDown() override {
    // TearDown undoes SetUp in reverse order: release the window and run its queued events first,
    // then reset the modules and loader, then clear the handler and folders last.
    RegisterWindow::release();
    kvtest::qt::settle();
    kvtest::ResetRegisterModules();
    StatementLoader::reset();
    kv::SetProgramEndHandler(nullptr);
    kv::resetFolders();
  }
  RegisterWindow& start() {
    // Both callbacks must be set up before ProgramStart::Main runs, because the file-selection and
    // summary forms appear during it. The zero-delay timer clicks Load on whatever form is active
    // once events run.
    QTimer::singleShot(0, [] {
      auto* selection = dynamic_cast<FileSelectionWindow*>(kv::ActiveForm());
      // An ASSERT inside this void lambda only returns from the lambda, not from the test.
      ASSERT_NE(selection, nullptr);
      selection->cmdKVPrices(4).userClick();
    });
    kvtest::qt::whenFormShown("frmKVSum", [](kv::Form& f) { static_cast<SummaryWindow&>(f).cmdKVSum(1).userClick(); });
    ProgramStart::Main(std::to_string(ledger.demo().checking) + " 3 1 2024", "korvane");
    RegisterWindow& w = RegisterWindow::instance();
    // The register's window must be active so that keys sent to the focused widget reach it.
    QApplication::setActiveWindow(ui.windowOf(w));
    kvtest::qt::settle();
    return w;
  }
  // Counts data rows from 1 to DataRowCnt whose MatchNo cell is not empty. For example, match
  // numbers 1, blank and 2 give 2.
  int matchedRows(const RegisterWindow& w) {
    int n = 0;
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) n += w.grdKVTrn.GetText(col::MatchNo, r).empty() ? 0 : 1;
    return n;
  }
  // Sends the key to whichever widget has focus, as the desktop does. It then settles so that
  // whatever the key set off has finished before the test checks anything.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    kvtest::qt::pressKey(focus, k, mods);
    kvtest::qt::settle();
  }

  // Members are built in declaration order, so the QApplication exists before the ledger, folder
  // and backend are.
  QApplication& app = kvtest::qt::App();
  kvtest::TempLedger ledger{kv::Engine::SQLite, true};
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

TEST_F(QtOptionsWindow, OpensFromToolsSwitchesTabsExpandsAndSaves) {
  RegisterWindow& w = start();
  const int before = matchedRows(w);
  ASSERT_GT(before, 0);
  bool shown = false;
  // This runs when the menu click below shows the options form, so it must be set up before that
  // click. All checks on the window happen here, and it ends by clicking OK.
  kvtest::qt::whenFormShown("frmKVTrnOptions", [&](kv::Form& f) {
    shown = true;
    auto& o = static_cast<W&>(f);
    kvtest::qt::settle();
    EXPECT_EQ(o.MatchDaysListValue(0, o.cboMatchDays(0).ListIndex()), 7);
    kvtest::qt::saveShot(ui, o, "qtui_options_general.png");
    auto* tabs = dynamic_cast<QWidget*>(kvtest::qt::widgetOf(ui, o.tabKVTrnOpt));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->count(), 3);
    // Clicks at the centre of the tab's rectangle, as a mouse user would.
    kvtest::qt::click(bar, bar->tabRect(W::AssignTab).center());
    kvtest::qt::settle();
    EXPECT_EQ(o.tabKVTrnOpt.Tab(), W::AssignTab);
    auto* tree = dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(ui, o.tvwKVTrnOpt));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    auto treeKey = [&](int k, Qt::KeyboardModifiers mods) {
      tree->setFocus();
      kvtest::qt::settle();
      key(k, mods);
    };
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("Transactions")); });
    kvtest::qt::settle();
    // Ctrl with keypad minus on the root collapses the branch, so POS starts closed and the expand
    // check that follows means something.
    treeKey(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_FALSE(o.tvwKVTrnOpt.Nodes("POS").Expanded());
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("POS")); });
    kvtest::qt::settle();
    treeKey(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(o.tvwKVTrnOpt.Nodes("POS").Expanded()) << "keypad + expands";
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("Transactions")); });
    kvtest::qt::settle();
    // Ctrl with keypad plus on the root must open nested nodes such as SRVCHG, not only the first
    // level.
    treeKey(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_TRUE(o.tvwKVTrnOpt.Nodes("SRVCHG").Expanded()) << "Ctrl with keypad + expands the whole branch";
    kv::RunEvent([&] { o.tvwKVTrnOpt.userClickNode(o.tvwKVTrnOpt.Nodes("POS--gas-n-go #")); });
    kvtest::qt::settle();
    EXPECT_EQ(o.lblPay.Caption(), "Point of sale debit or credit-gas-n-go #");
    EXPECT_EQ(o.cboPay.Text(), "Gas-N-Go") << "the demo's remembered payee";
    kvtest::qt::saveShot(ui, o, "qtui_options_assign.png");

    kvtest::qt::click(bar, bar->tabRect(W::GeneralTab).center());
    kvtest::qt::settle();
    // Choosing entry 0 in both match-day boxes counts as a change, so Apply becomes enabled, and
    // OK stores "0".
    kv::RunEvent([&] { o.cboMatchDays(0).userSelect(0); });
    kv::RunEvent([&] { o.cboMatchDays(1).userSelect(0); });
    EXPECT_TRUE(o.cmdKVTrnOpt(W::ApplyButton).Enabled());
    kvtest::qt::click(kvtest::qt::widgetOf(ui, o.cmdKVTrnOpt(W::OkButton)));
  });
  kv::RunEvent([&] { w.mnuKVTranOptions.userClick(); });
  kvtest::qt::settle();
  EXPECT_TRUE(shown);
  std::string buffer(64, '\0');
  // The call returns the number of characters it wrote, so the substring drops the unused zero
  // padding of the 64-character buffer.
  const long n = kv::GetPrivateProfileString(Register::CurrentBankAccountNumber(), "NumberofMatchDays", "", buffer, 64,
                                             RegisterOptions::TrnOptionsFile());
  EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), "0");
  // Fewer rows are matched once the match days shrink to 0.
  EXPECT_LT(matchedRows(w), before) << "matched again within the exact date";
}

}  // namespace
