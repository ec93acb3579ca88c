// The register window's menus, toolbar and preferences on the demo ledger: the first start's
// defaults, preferences kept over a restart, the edit right, toolbar dispatch, months, Copy,
// Find and the commands of other windows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounts/ChartWindow.h"
#include "base/Base64.h"
#include "base/Session.h"
#include "dialogs/FindDialog.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeBoxDialog.h"
#include "platform/runtime/Ini.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"
#include "users/UserProfiles.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

class RegisterMenus : public kvtest::RegisterWindowTest {
 protected:
  RegisterWindow& w() { return window(); }
  void SetUp() override {
    RegisterWindowTest::SetUp();
  }
  // Counts the chart of accounts windows opened, each closed by its Close item.
  int charts = 0;
  void countCharts() {
    ui->onModal("frmCOA", [this](kv::Form& form) {
      ++charts;
      kv::test::chooseMenu(static_cast<ChartWindow&>(form).mnuClose);
    });
  }
  void TearDown() override {
    ChartWindow::release();
    RegisterWindowTest::TearDown();
  }
  std::string hvwin(const char* section, const char* key) {
    std::string buffer(1024, ' ');
    const long n = kv::GetPrivateProfileString(section, key, "", buffer, 1024, windows.file("HVWIN.INI"));
    return buffer.substr(0, static_cast<std::size_t>(n));
  }
  void setHvwin(const char* section, const char* key, const std::string& value) {
    ASSERT_NE(kv::WritePrivateProfileString(section, key, value, windows.file("HVWIN.INI")), 0);
  }
  // The program closed and started again on the same windows folder.
  void restart() {
    EXPECT_THROW(w().mnuFileClose.userClick(), kv::ProgramEnded);
    RegisterWindow::release();
    resetProgram();
    start();
  }
  std::vector<std::string> buttons() {
    std::vector<std::string> keys;
    for (const auto& b : w().tbrToolBar.Buttons) keys.push_back(b->Key());
    return keys;
  }
  int rowNamed(const std::string& name) {
    for (int r = 1; r <= w().grdKVTrn.DataRowCnt(); ++r)
      if (w().grdKVTrn.GetText(col::Name, r) == name) return r;
    return 0;
  }
};

TEST_P(RegisterMenus, AFirstStartTakesTheDefaultsAndWritesThemBack) {
  start();
  const struct {
    kv::Menu* item;
    bool checked;
  } marks[] = {{&w().mnuShowStatusBar, true},      {&w().mnuViewInvestmentData, false},
               {&w().mnuViewRowNo, false},         {&w().mnuViewMatched, true},
               {&w().mnuViewBrokerStmt, true},     {&w().mnuViewPayNo, false},
               {&w().mnuViewActNo, false},         {&w().mnuViewTransSummaryAfterLoad, true},
               {&w().mnuViewTransSummaryAfterPost, true}, {&w().mnuAllowEdit, false},
               {&w().mnuShowToolBar, true},        {&w().mnuShowToolBarText, true}};
  for (const auto& m : marks) EXPECT_EQ(m.item->Checked(), m.checked) << m.item->name();
  EXPECT_TRUE(w().sbrStatusBar.Visible());
  EXPECT_TRUE(w().grdKVTrn.ColHidden(col::PayNo));
  EXPECT_TRUE(w().grdKVTrn.ColHidden(col::Account));
  // The load hides the ledger-side columns until the display pass, which shows them.
  for (int c : {col::Match, col::Post, col::LedgerDate, col::Payee, col::Charge, col::AccountName, col::Memo})
    EXPECT_FALSE(w().grdKVTrn.ColHidden(c)) << c;
  EXPECT_EQ(w().SplitPercent, 86);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Post", "Open", "Split", "Options", "Help", "Close"}));
  EXPECT_TRUE(w().tbrToolBar.Visible());
  EXPECT_TRUE(w().mnuToolBarIcons(2).Checked());
  EXPECT_FALSE(w().mnuToolBarIcons(2).Enabled());
  EXPECT_TRUE(w().mnuToolBarIcons(1).Enabled());
  EXPECT_TRUE(w().mnuKVTranOptions.Enabled());
  EXPECT_TRUE(w().tbrToolBar.Buttons.find("Options")->Enabled());
  EXPECT_TRUE(w().tbrToolBar.Buttons.find("Split")->Enabled());

  EXPECT_THROW(w().mnuFileClose.userClick(), kv::ProgramEnded);
  const std::map<std::string, std::string> written = {
      {"TBPreference", "Post:Open:Split:Options:Help:Close:"}, {"ToolBar", "1"}, {"ToolBarText", "1"},
      {"ToolBarIcons", "0"}, {"StatusBar", "1"}, {"ViewBankTransactions", "0"}, {"ViewRowNo", "0"},
      {"ViewMatch", "1"}, {"ViewBankStmt", "1"}, {"ViewPayNo", "0"}, {"ViewActNo", "0"},
      {"ViewTransactionSummary", "1"}, {"ViewTransactionSummaryafterPost", "1"}, {"Edit", "0"},
      {"Split", "86"}, {"SoftwareUpdateReminder", "1"}};
  for (const auto& [key, value] : written) EXPECT_EQ(hvwin("Korvane", key.c_str()), value) << key;
  // The reminder and the widths are written as numbers with their leading blank.
  const std::string file = windows.read("HVWIN.INI");
  EXPECT_NE(file.find("SoftwareUpdateReminder= 1"), std::string::npos);
  EXPECT_NE(file.find("21ColWidth= 20"), std::string::npos);
}

// Views, the toolbar, the split and the column widths survive a restart.
TEST_P(RegisterMenus, PreferencesSurviveARestart) {
  start();
  w().mnuViewPayNo.userClick();
  w().mnuViewBrokerStmt.userClick();
  w().mnuShowStatusBar.userClick();
  w().mnuToolBarIcons(1).userClick();
  w().mnuShowToolBarText.userClick();
  w().SplitPercent = 60;
  w().grdKVTrn.userResizeColumn(col::Payee, 30);
  EXPECT_EQ(w().grdHVTrn.ColWidth(col::Payee), 30);
  restart();
  EXPECT_TRUE(w().mnuViewPayNo.Checked());
  EXPECT_FALSE(w().grdKVTrn.ColHidden(col::PayNo));
  EXPECT_FALSE(w().mnuViewBrokerStmt.Checked());
  EXPECT_FALSE(w().fraBrokerStmt.Visible());
  EXPECT_FALSE(w().sbrStatusBar.Visible());
  EXPECT_TRUE(w().mnuToolBarIcons(1).Checked());
  EXPECT_FALSE(w().mnuShowToolBarText.Checked());
  EXPECT_EQ(w().SplitPercent, 60);
  EXPECT_EQ(w().grdKVTrn.ColWidth(col::Payee), 30);
  EXPECT_EQ(w().grdHVTrn.ColWidth(col::Payee), 30);
}

// A toolbar list saved without its ToolBar key hides the toolbar; a split outside 1..100 is 86;
// widths load only when column 37's key is there, and a negative width is passed over.
TEST_P(RegisterMenus, SavedPreferencesAreReadAsTheyStand) {
  setHvwin("Korvane", "TBPreference", "Post:Close:Jan");
  setHvwin("Korvane", "Split", "140");
  setHvwin("Korvane Transactions", "21ColWidth", "33");
  start();
  EXPECT_FALSE(w().tbrToolBar.Visible());
  EXPECT_FALSE(w().mnuShowToolBar.Checked());
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Post", "Close", "Jan"}));
  EXPECT_EQ(w().SplitPercent, 86);
  EXPECT_EQ(w().grdKVTrn.ColWidth(col::Payee), 20);

  EXPECT_THROW(w().mnuFileClose.userClick(), kv::ProgramEnded);
  setHvwin("Korvane Transactions", "21ColWidth", "33");
  setHvwin("Korvane Transactions", "26ColWidth", "-4");
  setHvwin("Korvane Transactions", "31ColWidth", "0");
  RegisterWindow::release();
  resetProgram();
  start();
  EXPECT_EQ(w().grdKVTrn.ColWidth(col::Payee), 33);
  EXPECT_EQ(w().grdKVTrn.ColWidth(col::AccountName), 25);
  EXPECT_EQ(w().grdKVTrn.ColWidth(col::Memo), 0);
  EXPECT_EQ(w().grdHVTrn.ColWidth(col::Memo), 0);
}

// A user without the Change right of the program (207) cannot edit the ledger side nor change the
// font, and "0" is written for Edit; without right 408 the chart of accounts stays closed, by its
// menu and its toolbar button alike.
TEST_P(RegisterMenus, RightsLockEditingFontsAndTheChart) {
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "pw", .cleared = {{207, kvtest::RightChange}, {408, kvtest::RightView}}}});
  UserProfiles::reset();
  setHvwin("Korvane", "Edit", "1");
  setHvwin("Korvane", "TBPreference", "Post:C of A:Close");
  setHvwin("Korvane", "ToolBar", "1");
  start(" clerk " + Base64::EncodeStr64("pw"));
  EXPECT_FALSE(w().mnuFont.Enabled());
  EXPECT_FALSE(w().mnupuFont.Enabled());
  EXPECT_FALSE(w().mnuAllowEdit.Checked());
  EXPECT_FALSE(w().mnuAllowEdit.Enabled());
  EXPECT_FALSE(w().mnuToolsCOA.Enabled());
  kv::Button* chart = w().tbrToolBar.Buttons.find("C of A");
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->Enabled());
  countCharts();
  w().tbrToolBar.userButtonClick(*chart);
  EXPECT_EQ(charts, 0);
  EXPECT_THROW(w().mnuFileClose.userClick(), kv::ProgramEnded);
  EXPECT_EQ(hvwin("Korvane", "Edit"), "0");
}

TEST_P(RegisterMenus, ToolbarButtonsRunTheirMenuItems) {
  setHvwin("Korvane", "TBPreference", "C of A:&Prev:Dec:Summary");
  setHvwin("Korvane", "ToolBar", "1");
  start();
  auto click = [&](const std::string& key) {
    kv::Button* button = w().tbrToolBar.Buttons.find(key);
    ASSERT_NE(button, nullptr) << key;
    w().tbrToolBar.userButtonClick(*button);
  };
  countCharts();
  click("C of A");
  EXPECT_EQ(charts, 1);
  click("&Prev");
  EXPECT_EQ(Session::CurrentMonth(), 2);
  EXPECT_TRUE(w().mnuMmm(2).Checked());
  EXPECT_FALSE(w().mnuMmm(3).Checked());
  click("Dec");
  EXPECT_EQ(Session::CurrentMonth(), 12);
  // A key the window has no command for (a hand-edited list) says so.
  ui->expectMsgBox("No Tool bar click for button:\r\nBogus");
  w().ToolbarButtonClick("Bogus");
  bool summary = false;
  ui->onModal("frmKVSum", [&](kv::Form& f) {
    summary = true;
    kv::test::pressKey(f, kv::key::Return);
  });
  click("Summary");
  EXPECT_TRUE(summary);
}

// The Help menu's About and its web button reach the windows that serve them.
TEST_P(RegisterMenus, HelpCommandsReachTheirWindows) {
  setHvwin("Korvane", "TBPreference", "Web");
  setHvwin("Korvane", "ToolBar", "1");
  start();
  bool about = false;
  ui->onModal("frmAbout", [&](kv::Form& f) {
    about = true;
    EXPECT_EQ(f.Caption(), "About Korvane");
    kv::test::pressKey(f, kv::key::Escape);
  });
  w().mnuHelpAbout.userClick();
  EXPECT_TRUE(about);
  ui->expectMsgBox("No web host is set for the HV Help Desk.", mb::OK, mb::Exclamation, "HVI on the Web");
  w().tbrToolBar.userButtonClick(*w().tbrToolBar.Buttons.find("Web"));
}

TEST_P(RegisterMenus, MonthsWrapWithinTheYear) {
  start();
  w().mnuMmm(1).userClick();
  w().mnuPrevMth.userClick();
  EXPECT_EQ(Session::CurrentMonth(), 12);
  EXPECT_TRUE(w().mnuMmm(12).Checked());
  EXPECT_FALSE(w().mnuMmm(1).Checked());
  int key = 'N';
  w().sendKeyUp(&w().grdKVTrn, key, kv::shiftmask::Alt);
  EXPECT_EQ(Session::CurrentMonth(), 1);
}

TEST_P(RegisterMenus, TheUpdateReminderIsWrittenAtOnce) {
  start();
  w().mnuSoftwareUpdateReminder.userClick();
  EXPECT_NE(windows.read("HVWIN.INI").find("SoftwareUpdateReminder= 0"), std::string::npos);
  w().mnuSoftwareUpdateReminder.userClick();
  EXPECT_NE(windows.read("HVWIN.INI").find("SoftwareUpdateReminder= 1"), std::string::npos);
  // Small Icons twice: the second choice changes nothing.
  w().mnuToolBarIcons(1).userClick();
  w().mnuToolBarIcons(1).Click();
  EXPECT_TRUE(w().mnuToolBarIcons(1).Checked());
  EXPECT_FALSE(w().mnuToolBarIcons(2).Checked());
}

// Find Next before any Find asks for the text; a hit in the ledger grid moves the ledger grid
// alone, never the register's current row.
TEST_P(RegisterMenus, FindAsksFirstAndStaysInItsGrid) {
  start();
  ui->onModal("frmFind", [](kv::Form& f) {
    auto& find = static_cast<FindDialog&>(f);
    kv::test::type(find.cboFind, "Fastnet");
    kv::test::click(find.cmdFind(0));
  });
  w().mnuFindNext.userClick();
  const int fastnet = rowNamed("FASTNET ONLINE");
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), fastnet);
  EXPECT_EQ(Register::HighlightedRegisterRow(), fastnet);

  const int registerRow = w().grdKVTrn.ActiveRow();
  w().LedgerGridActive = true;
  w().grdHVTrn.SetActiveCell(col::Payee, 1);
  w().mnuFindNext.userClick();
  EXPECT_GT(w().grdHVTrn.ActiveRow(), 1);
  EXPECT_EQ(w().grdHVTrn.GetText(col::Payee, w().grdHVTrn.ActiveRow()), "FastNet");
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), registerRow);
  EXPECT_EQ(Register::HighlightedLedgerRow(), w().grdHVTrn.ActiveRow());
}

TEST_P(RegisterMenus, CopyTakesTheBoxOrTheActiveCell) {
  start();
  const int fuel = rowNamed("GAS-N-GO #1234");
  kv::RunEvent([&] { w().grdKVTrn.userMoveTo(col::Payee, fuel); });
  ASSERT_EQ(w().ActiveControl(), &w().cboPayee);
  w().mnuEditCopy.userClick();
  EXPECT_EQ(ui->clipboard(), "Gas-N-Go");
  kv::RunEvent([&] { w().grdKVTrn.userMoveTo(col::Charge, fuel); });
  w().mnuEditCopy.userClick();
  EXPECT_EQ(ui->clipboard(), "45.67");
}

TEST_P(RegisterMenus, CheckAndUncheckAllFollowTheRowsValidity) {
  start();
  const int fuel = rowNamed("GAS-N-GO #1234"), check = rowNamed("CHECK 1004");
  w().mnuEditUncheckall.userClick();
  EXPECT_FALSE(Register::IsPostChecked(fuel));
  EXPECT_EQ(w().grdKVTrn.GetText(col::Post, 1), "Clr");  // matched rows keep their status
  w().mnuEditCheckall.userClick();
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  EXPECT_FALSE(Register::IsPostChecked(check));
}

// Tools > Transaction Options opens the options window over the register; OK writes the options
// file, and the register matches its rows again after a change of the match days.
TEST_P(RegisterMenus, TheOptionsWindowOpensFromTheToolsMenu) {
  start();
  auto matchedRows = [this] {
    int n = 0;
    for (int r = 1; r <= w().grdKVTrn.DataRowCnt(); ++r) n += w().grdKVTrn.GetText(col::MatchNo, r).empty() ? 0 : 1;
    return n;
  };
  const int before = matchedRows();
  ASSERT_GT(before, 0);
  const int fuel = rowNamed("GAS-N-GO #1234");
  w().grdKVTrn.SetText(col::Payee, fuel, "");
  bool shown = false;
  ui->onModal("frmKVTrnOptions", [this, &shown, fuel](kv::Form& f) {
    shown = true;
    auto& options = static_cast<RegisterOptionsWindow&>(f);
    EXPECT_EQ(options.imgKVTrnOpt(0).Picture(), w().Icon()) << "the register's icon";
    // Apply gives the rows the status and their remembered payees again.
    kv::test::click(options.optStatus(1));
    kv::test::click(options.cmdKVTrnOpt(RegisterOptionsWindow::ApplyButton));
    EXPECT_EQ(w().grdKVTrn.GetText(col::Payee, fuel), "Gas-N-Go");
    EXPECT_EQ(w().grdKVTrn.GetText(col::Status, fuel), "O");
    kv::test::choose(options.cboMatchDays(0), "0 - Exact Date");
    kv::test::choose(options.cboMatchDays(1), "0 - Exact Date");
    kv::test::clickTab(options.tabKVTrnOpt, RegisterOptionsWindow::RememberTab);
    kv::test::click(options.optRememberBy(2));
    kv::test::click(options.cmdKVTrnOpt(RegisterOptionsWindow::OkButton));
  });
  kv::test::chooseMenu(w().mnuKVTranOptions);
  EXPECT_TRUE(shown);
  EXPECT_EQ(RegisterOptions::GetNumberofMatchDays(), 0);
  const std::string section = Register::CurrentBankAccountNumber();
  std::string buffer(64, '\0');
  const long n = kv::GetPrivateProfileString(section, "NumberofMatchDaysforChecks", "", buffer, 64,
                                             RegisterOptions::TrnOptionsFile());
  EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(n)), "0");
  EXPECT_LT(matchedRows(), before) << "matched again within the exact date";
  EXPECT_EQ(w().chkRememberPay.Caption(), "&Remember Payee by Name and Comment");
}

// Tools > Automatic Entries on the fuel row opens Gas-N-Go's lines, and OK stores them as they
// were: line 1 keeps its Fuel account.
TEST_P(RegisterMenus, AutomaticEntriesLeftByOkKeepTheirAccount) {
  start();
  auto db = ledger->connect();
  const auto stored = [&] {
    std::vector<std::string> lines;
    for (const auto& r : db->execute("SELECT e.Line_No, e.Pay_Action, a.Account_Name FROM PayeeAE e "
                                     "JOIN Payee p ON p.Entity_No = e.Entity_No AND p.Pay_No = e.Pay_No "
                                     "LEFT JOIN Accounts a ON a.Entity_No = e.Entity_No AND a.Account_No = e.Account_No "
                                     "WHERE p.Pay_Name = 'Gas-N-Go' ORDER BY e.Line_No",
                                     {})
                              .rows)
      lines.push_back(r[0].toText() + " " + r[1].toText() + " " + r[2].toText());
    return lines;
  };
  const std::vector<std::string> before = stored();
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].substr(before[0].rfind(' ') + 1), "Fuel");
  kv::RunEvent([&] { w().grdKVTrn.userMoveTo(col::Payee, rowNamed("GAS-N-GO #1234")); });
  // The payee box proposes the row's payee: OK; after the lines it comes back, and Close ends.
  int boxes = 0;
  const std::function<void(kv::Form&)> payeeBox = [&](kv::Form& f) {
    auto& box = static_cast<PayeeBoxDialog&>(f);
    if (++boxes == 1) {
      EXPECT_EQ(box.cboPayBox.Text(), "Gas-N-Go");
      ui->onModal("frmPayBox", payeeBox);
      kv::test::click(box.cmdPayBox(PayeeBoxDialog::OkButton));
    } else {
      kv::test::click(box.cmdPayBox(PayeeBoxDialog::CloseButton));
    }
  };
  ui->onModal("frmPayBox", payeeBox);
  bool opened = false;
  ui->onModal("frmAutoEntry3", [&](kv::Form& f) {
    opened = true;
    kv::test::click(static_cast<AutoEntryWindow&>(f).cmdAutoEntry(8));
  });
  kv::test::chooseMenu(w().mnuAutomaticEntries);
  EXPECT_TRUE(opened);
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterMenus, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
