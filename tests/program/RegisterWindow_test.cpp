// The register window: its layout, its start on a statement, the post question and its close.
#include "program/RegisterWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "accounts/ChartWindow.h"
#include "import/UnpostedFile.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerConnection.h"
#include "base/Session.h"
#include "payees/PayeeBoxDialog.h"
#include "platform/db/DbErrors.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/PostRow.h"
#include "posting/PostRun.h"
#include "posting/SplitTransactionDialog.h"
#include "posting/SummaryWindow.h"
#include "posting/TransactionSummary.h"
#include "program/ProgramStart.h"
#include "register/Matching.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "support/ReadRefused.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

namespace mb = kv::mb;
using Register::col::Name;

std::string iniText(const char* section, const char* key, const std::string& file) {
  std::string buffer(256, ' ');
  const long n = kv::GetPrivateProfileString(section, key, "", buffer, 256, file);
  return buffer.substr(0, static_cast<std::size_t>(n));
}

// The transactions posted after transaction `lastTrans`: each its payee and amount ("Gas-N-Go 45.67").
std::vector<std::string> postedSince(kv::Connection& db, const std::string& lastTrans) {
  std::vector<std::string> written;
  for (const auto& row : db.execute("SELECT p.Pay_Name, t.Amount FROM Transactions t JOIN Payee p "
                                    "ON p.Entity_No = t.Entity_No AND p.Pay_No = t.Pay_No WHERE t.Trans_No > " +
                                        lastTrans + " ORDER BY t.Trans_No",
                                    {})
                            .rows) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", std::stod(row[1].toText()));
    written.push_back(row[0].toText() + " " + amount);
  }
  return written;
}

// ---- layout ----

struct LayoutCase {
  const char* name;
  bool toolbar, panel, statusBar;
  std::int16_t split;
  int innerHeight;
  // expected, twips
  int frameTop, gridHeight, splitterTop, ledgerTop, ledgerHeight;
};
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, SplitsTheAreaBetweenTheGrids) {
  const LayoutCase& c = GetParam();
  kv::test::TestBackend ui;
  RegisterWindow w;
  w.mnuShowToolBar.Checked = c.toolbar;
  w.tbrToolBar.Move(0, 0, 11970, 630);
  w.fraBrokerStmt.Visible = c.panel;
  w.sbrStatusBar.Visible = c.statusBar;
  w.SplitPercent = c.split;
  w.setClientSize(11850, c.innerHeight);
  w.ArrangeRegisterWindow();
  EXPECT_EQ(w.fraGrd.Top(), c.frameTop);
  EXPECT_EQ(w.grdKVTrn.Top(), 240);
  EXPECT_EQ(w.grdKVTrn.Height(), c.gridHeight);
  EXPECT_EQ(w.picSplit.Top(), c.splitterTop);
  EXPECT_EQ(w.picSplit.Width(), 11850 - 75);
  EXPECT_EQ(w.fraHVTrn.Top(), c.ledgerTop);
  EXPECT_EQ(w.fraHVTrn.Height(), c.ledgerHeight);
  EXPECT_EQ(w.grdKVTrn.Width(), 11850);
  EXPECT_TRUE(w.fraGrd.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        // 50 x Int(6000 - 75 - 37.5) / 100 = 2944; the grid below its frame's caption band.
        LayoutCase{"HalfOfSixThousand", false, false, false, 50, 6000, 0, 2704, 2944, 3019, 2981},
        // A split of 100 still leaves the ledger grid its headings, three rows and a scroll bar:
        // 240 + 5 x 255.
        LayoutCase{"TheLedgerKeepsThreeRows", false, false, false, 100, 6000, 0, 4170, 4410, 4485, 1515},
        // Toolbar 630 and panel 1260 above, status bar 315 below: area 5295; 86 x 5182 / 100 would
        // leave the ledger 764 twips, not one row, so it keeps its three.
        LayoutCase{"ToolbarPanelAndStatusBar", true, true, true, 86, 7500, 1890, 3465, 3705, 5670, 1515},
        // A window too small for both: the register grid keeps a row, the ledger what remains.
        LayoutCase{"ASmallWindow", false, false, false, 86, 1500, 0, 765, 1005, 1080, 420}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutOnResize, AMinimisedWindowIsNotLaidOut) {
  kv::test::TestBackend ui;
  RegisterWindow w;
  w.setClientSize(11850, 6000);
  w.ArrangeRegisterWindow();
  const int height = w.grdKVTrn.Height();
  w.WindowState = 1;
  w.setClientSize(11850, 3000);
  w.Form_Resize();
  EXPECT_EQ(w.grdKVTrn.Height(), height);
  w.WindowState = 0;
  w.Form_Resize();
  EXPECT_LT(w.grdKVTrn.Height(), height);
}

// ---- on the demo ledger ----

using RegisterWindowTest = kvtest::RegisterWindowTest;

TEST_P(RegisterWindowTest, StartsOnTheStatementMatchedAgainstTheLedger) {
  start();
  RegisterWindow& w = window();
  ASSERT_TRUE(w.Visible());
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(postEnabledDuringLoad);
  EXPECT_TRUE(w.mnuFilePost.Enabled());
  EXPECT_TRUE(w.tbrToolBar.Buttons.find("Post")->Enabled());

  // The load names the account (masked) and the statement in the caption.
  EXPECT_EQ(w.Caption(), "Korvane Transactions - XXXXXX5678 - " + statementFile);
  EXPECT_EQ(w.fraGrd.Caption(), "New &Korvane Transactions");
  EXPECT_EQ(w.mnuFileOpen.Caption(), "&Open Korvane File...");
  EXPECT_EQ(w.mnuKVTranOptions.Caption(), "Korvane Transaction &Options...");
  EXPECT_EQ(w.mnuHelpAbout.Caption(), "&About Korvane...");
  EXPECT_EQ(w.mnuViewBrokerTranFile.Caption(), "Bank &Transaction File");
  EXPECT_EQ(w.mnuViewInvestmentData.Caption(), "Bank D&ata");
  EXPECT_EQ(w.mnuViewBrokerStmt.Caption(), "&Bank Statement");
  EXPECT_EQ(w.fraBrokerStmt.Caption(), "Bank Statement");
  EXPECT_EQ(w.chkRememberPay.Caption(), "&Remember Payee by Name");
  EXPECT_FALSE(w.mnuSubtotalbySymbol.Visible());
  EXPECT_FALSE(w.mnuPositions.Visible());
  EXPECT_FALSE(w.grdKVTrn.DisplayRowHeaders());
  EXPECT_EQ(w.picSplit.Height(), 75);
  EXPECT_EQ(w.MousePointer(), 0);
  EXPECT_EQ(w.mnuMmm(3).Caption(), "&March");
  EXPECT_EQ(w.mnuMmm(5).Caption(), "Ma&y");
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(w.mnuMmm(m).Checked(), m == 3) << m;

  // Both grids filled: the statement's 14 lines beside the journal account's 33 ledger rows.
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 14);
  EXPECT_TRUE(w.grdHVTrn.Visible());
  EXPECT_EQ(w.grdHVTrn.DataRowCnt(), 33);
  int matched = 0;
  for (int r = 1; r <= 14; ++r) matched += Register::IsRowMatched(r);
  EXPECT_EQ(matched, 10);
  // Sorted by date: the first row is the rent check of March 4th, shown in the panel.
  EXPECT_EQ(w.grdKVTrn.ActiveRow(), 1);
  EXPECT_EQ(w.grdKVTrn.ActiveCol(), 18);
  EXPECT_EQ(w.grdKVTrn.GetText(Name, 1), "CHECK 1003");
  EXPECT_EQ(w.lblBrokerStmt(7).Caption(), "Check#: 1003");
  EXPECT_EQ(w.lblBrokerStmt(6).Caption(), "Amount: -1,450.00");
  EXPECT_EQ(Register::HighlightedRegisterRow(), 1);
}

// The load lays out the ledger-side cells before the rows come in; every loaded row has them,
// with the edit lock of the five columns a user may not edit by default.
TEST_P(RegisterWindowTest, EveryLoadedRowHasTheLedgerSideCellsLaidOut) {
  start();
  const kv::SpreadGrid& grid = window().grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 14);
  namespace col = Register::col;
  for (int r = 1; r <= grid.DataRowCnt(); ++r) {
    for (const Register::ColumnLayout& k : Register::RegisterColumns()) {
      // Match? and Post? are the matching's own, row by row.
      if (k.col <= col::Post || k.cellType < 0) continue;
      const auto& f = grid.cellFormat(k.col, r);
      EXPECT_EQ(f.type, k.cellType) << k.col << "," << r;
      if (k.cellType == kv::spread::TypeFloat) {
        EXPECT_EQ(f.decimals, k.decimals) << k.col;
        EXPECT_EQ(f.separator, k.separator) << k.col;
        EXPECT_EQ(f.floatMin, k.amountLimits ? "0" : kv::SpreadGrid::CellFormat{}.floatMin) << k.col;
      }
      EXPECT_EQ(f.maxEditLen, k.maxEditLen) << k.col;
    }
    for (int c : {col::Id, col::LedgerDate, col::Status, col::Deposit, col::Charge})
      EXPECT_TRUE(grid.cellLocked(c, r)) << c << "," << r;
    EXPECT_FALSE(grid.ColHidden(col::Payee));
    EXPECT_TRUE(grid.GetText(col::MatchNo, r).empty() || Register::IsRowMatched(r)) << r;
  }
}

// The columns both grids show after a load: count, heading, width and hidden, column by column.
TEST_P(RegisterWindowTest, ALoadShowsTheRegistersColumnsInBothGrids) {
  start();
  const RegisterWindow& w = window();
  auto columns = [](const kv::SpreadGrid& grid) {
    std::string text = std::to_string(grid.MaxCols()) + ":";
    char width[16];
    for (int c = 1; c <= grid.MaxCols(); ++c) {
      std::snprintf(width, sizeof width, "%g", static_cast<double>(grid.ColWidth(c)));
      text += " " + std::to_string(c) + (grid.ColHidden(c) ? "-" : "=") + width + "'" + grid.GetText(c, 0) + "'";
    }
    return text;
  };
  // '-' hidden, '=' shown, then the width and the heading.
  EXPECT_EQ(columns(w.grdKVTrn),
            "38: 1-7'Account' 2-4'Code' 3-8'Date' 4-0'' 5-6'Check#' 6-8'Ref#' 7-9'Amount' 8-6'Name' 9-0'' "
            "10-6'Bank' 11-0'' 12-0'' 13-10'FITID' 14-20'Comment' 15-0'' 16-0'match#' 17=5'Match?' 18=5'Post?' "
            "19=5'ID' 20=8'Date' 21=20'Payee/Payor' 22-4'Pay#' 23=3'Status' 24=11'Deposit' 25=11'Charge' "
            "26=25'Account' 27-4'Acct#' 28-0'' 29-0'' 30-0'' 31=20'Memo' 32-0'' 33-0'' 34-0'' 35-0'' 36-0'' "
            "37-0'' 38-0''");
  EXPECT_EQ(columns(w.grdHVTrn),
            "38: 1-9'' 2-9'' 3-9'' 4-9'' 5-9'' 6-9'' 7-9'' 8-9'' 9-9'' 10-9'' 11-9'' 12-9'' 13-9'' 14-9'' 15-9'' "
            "16-9'' 17=5'Match?' 18=9' ' 19=5'ID' 20=8'Date' 21=20'Payee/Payor' 22=4'Pay#' 23=3'Status' "
            "24=11'Deposit' 25=11'Charge' 26=25'Account' 27=4'Acct#' 28-0'' 29-0'' 30-0'' 31=20'Memo' 32-0'' "
            "33-0'' 34-0'' 35-0'' 36-0'' 37-0'' 38-0''");
}

// After a load the register's font colours every loaded cell, and each row's other amount cell
// is greyed: the security cells are not, though the audit greys them on its own.
TEST_P(RegisterWindowTest, ALoadedRowGreysOnlyItsOtherAmountCell) {
  start();
  const kv::SpreadGrid& grid = window().grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 14);
  namespace col = Register::col;
  std::string colours;
  for (int r = 1; r <= grid.DataRowCnt(); ++r) {
    for (int c : {col::Deposit, col::Charge, col::SecDate, col::SecQty, col::SecText})
      colours += grid.cellBackColor(c, r) == Register::kButtonFaceColour        ? 'g'
                 : grid.cellBackColor(c, r) == Register::GetRegisterCellColour() ? '.'
                                                                                 : '?';
    colours += ' ';
  }
  // Row 1 is the active row, highlighted.
  EXPECT_EQ(colours, "g???? g.... g.... g.... .g... g.... .g... g.... g.... g.... g.... .g... .g... g.... ");
}

TEST_P(RegisterWindowTest, ClosingTheFileSelectionWithoutAFileEndsTheProgram) {
  ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
  EXPECT_THROW(ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "korvane"), kv::ProgramEnded);
  // The shutdown ran: the window's position is saved.
  EXPECT_EQ(iniText("Korvane", "Width", windows.file("HVWIN.INI")), std::to_string(window().Width()));
}

// Every "section]key" of an INI file with its value.
std::map<std::string, std::string> iniEntries(const std::string& path) {
  std::map<std::string, std::string> entries;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return entries;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      entries[section + "]" + line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return entries;
}

// What changed from `before` to `after`: "~" a value changed, "-" a key gone, "+" a key added
// (only keys of sections beginning with `addedIn` count; "" counts every key).
std::string settingsChanges(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after, const std::string& addedIn = "") {
  std::string changes;
  for (const auto& [key, value] : before) {
    auto it = after.find(key);
    if (it == after.end()) changes += "-" + key + " ";
    else if (it->second != value) changes += "~" + key + "=" + it->second + " ";
  }
  for (const auto& [key, value] : after)
    if (!before.count(key) && key.rfind(addedIn, 0) == 0) changes += "+" + key + " ";
  return changes;
}

// Opening the program and closing it at once changes none of its settings: no column widths of a
// register never laid out, the account's statement dates and Remember Payee as they were. The
// two windows write only what they read (their place, their bars, the institution shown).
TEST_P(RegisterWindowTest, ClosingAtOnceKeepsEverySettingForTheNextStart) {
  const std::string hvwin = windows.file("HVWIN.INI");
  const std::string options = ledger->folder().file(hostledger::DemoEntityName(demoOptions) + ".gdo");
  // Widths a user chose in an earlier run.
  kv::WritePrivateProfileString("Korvane Transactions", "21ColWidth", "30", hvwin);
  kv::WritePrivateProfileString("Korvane Transactions", "37ColWidth", "0", hvwin);
  const auto hvwinBefore = iniEntries(hvwin), optionsBefore = iniEntries(options);
  ASSERT_EQ(optionsBefore.count("0012345678]Datemmddyy"), 1u);
  ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::pressKey(f, 'X', kv::shiftmask::Ctrl); });
  EXPECT_THROW(ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "korvane"), kv::ProgramEnded);
  EXPECT_EQ(settingsChanges(optionsBefore, iniEntries(options)), "");
  EXPECT_EQ(settingsChanges(hvwinBefore, iniEntries(hvwin), "Korvane Transactions]"), "");
}

// A second File > Open closed without a file goes back to the unposted rows as the user left
// them: no new display pass or matching runs over them.
TEST_P(RegisterWindowTest, ASecondOpenClosedWithoutAFileKeepsTheRowsAsTheyWere) {
  start();
  RegisterWindow& w = window();
  const int rows = w.grdKVTrn.DataRowCnt();
  ASSERT_GT(rows, 0);
  int shown = 1;
  while (w.grdKVTrn.RowHidden(shown)) ++shown;
  w.grdKVTrn.SetText(Register::col::Memo, shown, "edited by the user");
  int unposted = 0;
  for (int row = 1; row <= rows; ++row) unposted += w.grdKVTrn.RowHidden(row) ? 0 : 1;
  ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
  ui->expectMsgBox("No Bank transaction file selected.\r\n\r\n" + std::to_string(unposted) +
                       " unposted transactions are in the register.\r\nSave them to the unposted transaction "
                       "file:\r\n" +
                       statementFile.substr(0, statementFile.size() - 4) + ".unp\r\nbefore ending Korvane?\r\n\r\n"
                                                                           "Cancel returns to the transactions.",
                   mb::Cancel);
  w.mnuFileOpen.userClick();
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(w.grdKVTrn.DataRowCnt(), rows);
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Memo, shown), "edited by the user");
  EXPECT_EQ(Register::GetTransactionFileName(), statementFile);
}

TEST_P(RegisterWindowTest, PostAsksForTheShownRowsToPostOfTheRangeAndMonth) {
  start();
  RegisterWindow& w = window();
  // The ten matched rows carry their cleared status to the ledger; of the four new ones, the fuel
  // and the bank's fee have their remembered payees and are marked, the check and the interest not.
  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::No, mb::YesNoCancel + mb::Question, "Korvane");
  w.mnuFilePost.userClick();

  // The user marks the other new rows too; a block of rows 1 to 12 names its rows to post.
  for (int r = 1; r <= 14; ++r)
    if (!Register::IsRowMatched(r)) Register::CheckPostFlag(r);
  w.grdKVTrn.userSelectBlock(17, 1, 18, 12);
  ui->expectMsgBox("Post 12 Selected Transactions for Mar?", mb::Cancel);
  w.mnuFilePost.userClick();

  // Rows hidden from view count as they are: with matched rows hidden, their statuses are still to
  // carry, beside the four new rows.
  Register::ShowMatchedRows(false);
  w.grdKVTrn.userSelectBlock(17, 1, 18, 14);
  ui->expectMsgBox("Post 14 Selected Transactions for Mar?", mb::No);
  w.mnuFilePost.userClick();

  RegisterOptions::SetPostMonth(2);
  w.grdKVTrn.userClearSelection();
  ui->expectMsgBox("Post 14 Transactions for month based on date of each transaction?", mb::No);
  w.mnuFilePost.userClick();

  // Yes hands the range to posting: the ten statuses are carried, the two rows with a payee are
  // posted, the two without are refused and keep their marks. The active row (the first, matched)
  // is hidden, as posting hides what it posted, with the combo boxes and the panel empty; the
  // window says how many marked rows were left, and offers no exit, since not all were posted.
  ui->expectMsgBox("Post 14 Transactions for month based on date of each transaction?", mb::Yes);
  closeSummary();
  ui->expectMsgBox("2 marked transactions were not posted; they are still shown in the register.\r\n\r\n"
                   "Correct any row that was refused, then post again.",
                   mb::OK, mb::Exclamation, "Korvane");
  w.tbrToolBar.userButtonClick(*w.tbrToolBar.Buttons.find("Post"));
  EXPECT_TRUE(w.Loaded());
  EXPECT_FALSE(w.cboPayee.Visible());
  EXPECT_EQ(w.lblBrokerStmt(7).Caption(), "");
  EXPECT_EQ(w.CountRowsToPost(1, 14), 2);

  // On a shown row too the refused rows, still marked, are told.
  int shown = 1;
  while (w.grdKVTrn.RowHidden(shown)) ++shown;
  w.grdKVTrn.SetActiveCell(18, shown);
  ui->expectMsgBox("Post 2 Transactions for month based on date of each transaction?", mb::Yes);
  closeSummary();
  ui->expectMsgBox(PostRun::NotPostedText(2));
  w.mnuFilePost.userClick();
}

// The demo as a returning user sees it: the remembered payees mark the fuel and the bank's fee;
// Post writes those two into the ledger, and the ledger grid shows them with their transaction
// numbers. View > Matched Transactions hides and shows them with the other matched ledger rows.
TEST_P(RegisterWindowTest, PostWritesTheMarkedDemoRowsAndTheLedgerGridShowsThem) {
  start();
  RegisterWindow& w = window();
  std::map<std::string, int> rowOf = rowsByName();
  struct NewLine {
    const char* name;
    const char* payee;
    const char* account;
  };
  const NewLine lines[] = {{"GAS-N-GO #1234", "Gas-N-Go", "Fuel"},
                           {"MONTHLY SERVICE FEE", "Main Street Bank", "Bank Fees"},
                           {"CHECK 1004", "", ""},
                           {"INTEREST PAID", "", ""}};
  for (const NewLine& l : lines) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(rowOf.count(l.name), 1u);
    const int r = rowOf[l.name];
    EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, r), l.payee);
    EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, r), l.account);
    EXPECT_EQ(Register::IsRowToBePosted(r), *l.payee != 0);
  }

  auto db = ledger->connect();
  auto number = [&](const std::string& select) {
    const auto result = db->execute(select, {});
    return result.rows.empty() || result.rows[0][0].isNull() ? 0.0 : std::stod(result.rows[0][0].toText());
  };
  const long lastTrans = static_cast<long>(number("SELECT MAX(Trans_No) FROM Transactions"));
  const std::string checkingMarch =
      "SELECT Balance3 FROM Balances WHERE Account_No = " + std::to_string(journal()) + " AND Yr = 2024";
  const double checkingBefore = number(checkingMarch);

  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();

  // Two new ledger transactions of March, with the remembered payees and their accounts.
  std::vector<std::string> written;
  for (const auto& row : db->execute("SELECT t.Trans_No, t.Mth, p.Pay_Name, a.Account_Name, t.Amount FROM Transactions t "
                                     "JOIN Payee p ON p.Entity_No = t.Entity_No AND p.Pay_No = t.Pay_No "
                                     "JOIN Accounts a ON a.Entity_No = t.Entity_No AND a.Account_No = t.Account_No "
                                     "WHERE t.Trans_No > " + std::to_string(lastTrans) + " ORDER BY t.Trans_No",
                                     {})
                             .rows) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", std::stod(row[4].toText()));
    written.push_back(row[0].toText() + " " + row[1].toText() + " " + row[2].toText() + " " + row[3].toText() + " " +
                      amount);
  }
  const std::string first = std::to_string(lastTrans + 1), second = std::to_string(lastTrans + 2);
  EXPECT_EQ(written, (std::vector<std::string>{first + " 3 Gas-N-Go Fuel 45.67", second + " 3 Main Street Bank Bank Fees 5.00"}));
  EXPECT_NEAR(number(checkingMarch), checkingBefore - 50.67, 0.001);

  // The register hides what it posted; the unmarked rows stay shown.
  for (const NewLine& l : lines) {
    const int r = rowOf[l.name];
    EXPECT_EQ(w.grdKVTrn.RowHidden(r), *l.payee != 0) << l.name;
    if (*l.payee) {
      EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Post, r), "Posted") << l.name;
    }
  }
  // The ledger grid holds the two new transactions below the month's 33, shown.
  ASSERT_EQ(w.grdHVTrn.DataRowCnt(), 35);
  const std::vector<std::tuple<int, std::string, std::string, std::string>> copies = {
      {34, first, "Gas-N-Go", "45.67"}, {35, second, "Main Street Bank", "5.00"}};
  for (const auto& [r, trans, payee, charge] : copies) {
    EXPECT_EQ(std::to_string(Register::GetLedgerRowTransNo(r)), trans);
    EXPECT_EQ(w.grdHVTrn.GetText(Register::col::Payee, r), payee);
    EXPECT_EQ(w.grdHVTrn.GetText(Register::col::Charge, r), charge);
    EXPECT_FALSE(w.grdHVTrn.RowHidden(r)) << r;
  }

  // View > Matched Transactions is on the menu, checked: unchecking hides the matched ledger rows
  // and the posted copies; checking shows them again.
  ASSERT_TRUE(w.mnuView.Visible());
  ASSERT_TRUE(w.mnuViewMatched.Visible());
  EXPECT_TRUE(w.mnuViewMatched.Checked());
  auto shownLedgerRows = [&] {
    int shown = 0;
    for (int r = 1; r <= w.grdHVTrn.DataRowCnt(); ++r) shown += w.grdHVTrn.RowHidden(r) ? 0 : 1;
    return shown;
  };
  EXPECT_EQ(shownLedgerRows(), 35);
  w.mnuViewMatched.userClick();
  EXPECT_FALSE(w.mnuViewMatched.Checked());
  EXPECT_TRUE(w.grdHVTrn.RowHidden(34));
  EXPECT_TRUE(w.grdHVTrn.RowHidden(35));
  EXPECT_EQ(shownLedgerRows(), 35 - 2 - 11);  // the ten statement lines matched eleven ledger rows
  w.mnuViewMatched.userClick();
  EXPECT_TRUE(w.mnuViewMatched.Checked());
  EXPECT_EQ(shownLedgerRows(), 35);
  EXPECT_TRUE(ui->allAnswered());
}

// A download cut short inside its thirteenth transaction (the bank's fee: no closing tags, no
// balance) is told with the lines read before the register shows them. The lines read load and
// post as the user marks them; the fee, whose payee is remembered and would have been marked,
// is not in the register and never reaches the ledger.
TEST_P(RegisterWindowTest, ACutStatementIsToldBeforeItsLinesShowAndOnlyThoseLinesPost) {
  const std::string name = statementFile.substr(statementFile.rfind('/') + 1);
  const std::string whole = statements.read(name);
  statements.write(name, whole.substr(0, whole.find("MONTHLY SERVICE FEE")));
  ui->expectMsgBox("The statement file ends early, before the end of the statement:\r\n" + statementFile +
                       "\r\n\r\nStatement lines read: 12\r\nThe lines after them are missing from the file. "
                       "Download the statement again to get them.",
                   mb::OK, mb::Exclamation, "Korvane");
  // The summary after the load follows the rows shown: the cut was told by then.
  bool toldBeforeShown = false;
  ui->onModal("frmKVSum", [&](kv::Form& f) {
    toldBeforeShown = ui->allAnswered();
    kv::test::pressKey(f, kv::key::Return);
  });
  start();
  RegisterWindow& w = window();
  EXPECT_TRUE(toldBeforeShown);
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 12);
  std::map<std::string, int> rowOf = rowsByName();
  EXPECT_EQ(rowOf.count("MONTHLY SERVICE FEE"), 0u);
  EXPECT_EQ(rowOf.count("INTEREST PAID"), 0u);
  ASSERT_EQ(rowOf.count("GAS-N-GO #1234"), 1u);
  EXPECT_TRUE(Register::IsRowToBePosted(rowOf["GAS-N-GO #1234"]));

  auto db = ledger->connect();
  const auto lastTrans = db->execute("SELECT MAX(Trans_No) FROM Transactions", {}).rows[0][0].toText();
  ui->expectMsgBox("Post 11 Transactions for Mar?", mb::Yes);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(postedSince(*db, lastTrans), std::vector<std::string>{"Gas-N-Go 45.67"});
}

// The demo's fuel line written without its <TRNAMT> is told by its line at the load and is not in
// the register: the post writes the bank's fee alone, and no transaction of 0.00 for the fuel.
TEST_P(RegisterWindowTest, ALineWithoutItsAmountIsToldAndNeverPostsZero) {
  const std::string name = statementFile.substr(statementFile.rfind('/') + 1);
  std::string text = statements.read(name);
  const std::size_t fuel = text.find("<TRNAMT>", text.rfind("<STMTTRN>", text.find("GAS-N-GO")));
  text.erase(fuel, text.find("\r\n", fuel) + 2 - fuel);
  statements.write(name, text);
  ui->expectMsgBoxStartingWith("Statement line whose amount cannot be read skipped:\r\nAccount 0012345678, ",
                               mb::Yes);
  start();
  RegisterWindow& w = window();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(rowsByName().count("GAS-N-GO #1234"), 0u);

  auto db = ledger->connect();
  const auto lastTrans = db->execute("SELECT MAX(Trans_No) FROM Transactions", {}).rows[0][0].toText();
  ui->expectMsgBox("Post 11 Transactions for Mar?", mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(postedSince(*db, lastTrans), std::vector<std::string>{"Main Street Bank 5.00"});
}

// The statement proposed at the start is one this user may not read (another user's, in a shared
// folder): the error box says so, and Abort ends the load there. No box says the file held no
// transactions, no summary follows, the register is empty as after a load that brought no row, and
// the status bar names the file not loaded, which the caption does not. Once the file can be read,
// File > Open loads it.
TEST_P(RegisterWindowTest, AStatementThatCannotBeReadIsToldAndAbortEndsItsLoad) {
  {
    const kvtest::ReadRefused refused(statementFile);
    ui->expectMsgBox("Error:Permission denied 70\r\n while reading transaction file " + statementFile, mb::Abort);
    // No summary is looked for: one shown would find no script.
    ui->onModal("frmKVPrices",
                [](kv::Form& f) { kv::test::click(static_cast<FileSelectionWindow&>(f).cmdKVPrices(4)); });
    ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "korvane");
  }
  EXPECT_TRUE(ui->allAnswered());
  RegisterWindow& w = window();
  EXPECT_EQ(w.grdKVTrn.DataRowCnt(), 0);
  EXPECT_EQ(w.sbrStatusBar.Panels(1).Text(), "File not loaded: " + statementFile);
  EXPECT_EQ(w.Caption(), "Korvane Transactions");
  EXPECT_FALSE(w.mnuFilePrint.Enabled());

  acceptProposedStatement();
  w.mnuFileOpen.userClick();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(w.grdKVTrn.DataRowCnt(), 14);
}

TEST_P(RegisterWindowTest, AnEmptyRegisterHasNothingToPostAndOffersToExit) {
  // A statement without the account: the load says so and leaves the register empty.
  statements.write(statementFile.substr(statementFile.rfind('/') + 1), "OFXHEADER:100\r\n<OFX>\r\n</OFX>\r\n");
  ui->expectMsgBox(StatementLoader::EmptyLoadMessage(
      {.OfxInstitutionSeen = true, .AccountFoundFlag = false, .OfxHeaderAccepted = true}, "0012345678", statementFile));
  start();
  RegisterWindow& w = window();
  EXPECT_EQ(w.grdKVTrn.DataRowCnt(), 0);
  EXPECT_EQ(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt()), 0);
  ui->expectMsgBox("No transactions to post.\r\n\r\nExit Korvane?", mb::No);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(w.Loaded());
  ui->expectMsgBox("No transactions to post.\r\n\r\nExit Korvane?", mb::Yes);
  EXPECT_THROW(w.mnuFilePost.userClick(), kv::ProgramEnded);
}

// "All transactions posted." only when it is true. Another program deletes the fuel row's payee
// after the load: the post refuses the row with the payee's box, and the window tells that one
// marked row was left, instead of offering to exit, though the active row (matched) was hidden.
// The row is left without the payee and unmarked: a second Post has nothing marked and says only
// that.
TEST_P(RegisterWindowTest, ARowRefusedForItsDeletedPayeeIsToldNotPosted) {
  start();
  RegisterWindow& w = window();
  const int fuel = rowsByName().at("GAS-N-GO #1234");
  const auto other = ledger->connect();
  const std::string gas =
      other->execute("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Gas-N-Go'", {}).rows.at(0).at(0).toText();
  other->execute("DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = " + gas, {});

  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::Yes);
  ui->expectMsgBox("Payee/Payor:\r\n     Gas-N-Go (" + gas +
                   ")\r\nis no longer in the ledger.\r\n\r\nRows naming it are not posted: give them a payee again.");
  closeSummary();
  ui->expectMsgBox("1 marked transaction was not posted; it is still shown in the register.\r\n\r\n"
                   "Correct any row that was refused, then post again.",
                   mb::OK, mb::Exclamation, "Korvane");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(w.grdKVTrn.RowHidden(w.grdKVTrn.ActiveRow()));
  EXPECT_FALSE(Register::IsPostChecked(fuel));
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, fuel), "");
  EXPECT_FALSE(w.grdKVTrn.RowHidden(fuel));

  w.grdKVTrn.SetActiveCell(Register::col::Post, 1);
  ui->expectMsgBox("No transactions checked to be posted.");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(w.Loaded());
}

// The payroll deposit of 03/28 is matched with the journal's newest transaction, its status to
// carry, and the fuel is open. Another user deletes that transaction; this program's post of the
// fuel, before the payroll row in the run, takes its number. The payroll row's status does not go
// into the fuel, whatever this program keeps of its own posts: the row is told as its transaction
// deleted meanwhile, named as read, and shows again unmatched and marked with the payee and
// account the transaction had, where the fuel was marked cleared and all was said posted. The next
// Post puts the deposit into the ledger, where the row came back without them, unmarked, and the
// next Post had nothing to post.
TEST_P(RegisterWindowTest, AStatusGoesNotIntoThisProgramsPostThatTookItsTransactionsNumber) {
  start();
  RegisterWindow& w = window();
  const std::map<std::string, int> rowOf = rowsByName();
  w.grdKVTrn.SetText(Register::col::Status, rowOf.at("GAS-N-GO #1234"), "O");
  // The later of the two payroll rows, both of one name.
  const int payroll = rowOf.at("ACME CORP PAYROLL");
  ASSERT_EQ(w.grdKVTrn.GetText(Register::col::LedgerDate, payroll), "03/28/2024");
  ASSERT_TRUE(Register::IsRowToBePosted(payroll));
  const auto other = ledger->connect();
  const std::string year = " FROM Transactions WHERE Entity_No = 1 AND Yr = 2024";
  const std::string newest = other->execute("SELECT MAX(Trans_No)" + year, {}).rows.at(0).at(0).toText();
  other->execute("DELETE" + year + " AND Trans_No = " + newest, {});

  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::Yes);
  ui->expectMsgBox("1 matched row no longer matches: another user deleted its ledger transaction after this "
                   "statement was loaded.\r\n\r\n03/28/2024  deposit 2,100.00  Acme Corp: ledger transaction " +
                       newest + " (03/28/2024  deposit 2,100.00  Acme Corp)\r\n\r\nThe row is shown unmatched and "
                       "marked, with the payee and account of that transaction: post again to put its line into the "
                       "ledger.",
                   mb::OK, mb::Exclamation);
  closeSummary();
  ui->expectMsgBox(kvtest::OneRowPutBackText, mb::OK, mb::Exclamation, "Korvane");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  // The fuel, under the deleted transaction's number, open as it was posted.
  const auto fuel = other->execute("SELECT Trans_No, Status" + year + " AND Amount = 45.67", {}).rows;
  ASSERT_EQ(fuel.size(), 1u);
  EXPECT_EQ(fuel[0].at(0).toText(), newest);
  EXPECT_EQ(fuel[0].at(1).toText(), "4");
  EXPECT_FALSE(w.grdKVTrn.RowHidden(payroll));
  EXPECT_FALSE(Register::IsRowMatched(payroll));
  EXPECT_TRUE(Register::IsPostChecked(payroll));
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, payroll), "Acme Corp");
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, payroll), "Salary");

  ui->expectMsgBox("Post 1 Transactions for Mar?", mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Post, payroll), "Posted");
  // After the fuel, the fee of the first Post and the deposit of the second.
  EXPECT_EQ(postedSince(*other, newest), (std::vector<std::string>{"Main Street Bank 5.00", "Acme Corp 2100.00"}));
}

// The payroll deposit of 03/28 is matched with the journal's newest transaction, its status to
// carry. Another user moves that transaction to 03/27: the post names the row with the transaction
// as it is now, carries nothing and leaves the row unmatched and unmarked for the user to check.
// The user opens the statement's unposted file: the load reads the ledger as it is now (the
// transaction on 03/27), where it kept the ledger rows of the first and every post told the row as
// changed until the program started again; the row still waits for the user's check, paired with
// nothing and unmarked, where the load paired it with the transaction as changed and the next post
// carried the status into it unasked (another payee's entry of the line's figures, stored under
// the number, would have taken the status alike). Once the user has looked (a click on its Post?
// box: the ledger holds its line as corrected), a post carries nothing.
TEST_P(RegisterWindowTest, ALoadReadsTheLedgerAsItIsThenAndAWaitingRowStaysUnpaired) {
  start();
  RegisterWindow& w = window();
  int payroll = rowsByName().at("ACME CORP PAYROLL");
  ASSERT_EQ(w.grdKVTrn.GetText(Register::col::LedgerDate, payroll), "03/28/2024");
  ASSERT_TRUE(Register::IsRowToBePosted(payroll));
  const int ledgerRow = Register::FindMatchedLedgerRow(payroll, 1);
  const std::string payee = w.grdHVTrn.GetText(Register::col::Payee, ledgerRow);
  const auto other = ledger->connect();
  const std::string year = " FROM Transactions WHERE Entity_No = 1 AND Yr = 2024";
  const std::string newest = other->execute("SELECT MAX(Trans_No)" + year, {}).rows.at(0).at(0).toText();
  ASSERT_EQ(std::to_string(Register::GetLedgerRowTransNo(ledgerRow)), newest);
  const auto status = [&] {
    return other->execute("SELECT Status" + year + " AND Trans_No = " + newest, {}).rows.at(0).at(0).toText();
  };
  const std::string open = status();
  other->execute("UPDATE Transactions SET Trans_Date = '2024-03-27' WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " +
                     newest,
                 {});

  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::Yes);
  ASSERT_EQ(w.grdKVTrn.GetText(Register::col::Payee, payroll), "");
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/28/2024  deposit 2,100.00  ACME CORP PAYROLL: ledger transaction " +
                                             newest + " (now 03/27/2024  deposit 2,100.00  " + payee +
                                             "; its date was 03/28/2024)",
                                             "a payee and an account"),
                   mb::OK, mb::Exclamation);
  closeSummary();
  ui->expectMsgBox(kvtest::OneRowToCheckText, mb::OK, mb::Exclamation, "Korvane");
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_FALSE(Register::IsRowMatched(payroll));
  EXPECT_FALSE(Register::IsRowToBePosted(payroll));

  const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
  const std::string bank = Register::GetBankId();
  StatementLoader::SetFileSelectionWindow([&] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(unposted);
  });
  closeSummary();
  ui->expectMsgBoxStartingWith("3 unposted transactions are in the register.", mb::No);
  w.mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  payroll = rowsByName().at("ACME CORP PAYROLL");
  EXPECT_TRUE(Register::RowWaitsForCheck(payroll));
  EXPECT_FALSE(Register::IsRowMatched(payroll));
  EXPECT_FALSE(Register::IsRowToBePosted(payroll));
  int read = 0;
  for (int l = 1; l <= w.grdHVTrn.DataRowCnt(); ++l)
    if (std::to_string(Register::GetLedgerRowTransNo(l)) == newest) read = l;
  ASSERT_GT(read, 0);
  EXPECT_EQ(w.grdHVTrn.GetText(Register::col::LedgerDate, read), "03/27/2024");
  EXPECT_FALSE(Register::IsLedgerRowMatched(read));

  ui->expectMsgBox(kvtest::WaitingRowNeedsText("a payee and an account"), mb::OK, mb::Exclamation);
  w.grdKVTrn.userToggleCheck(Register::col::Post, payroll);
  ui->expectMsgBox("No transactions checked to be posted.");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(status(), open);
  EXPECT_FALSE(Register::IsRowToBePosted(payroll));
}

// A selected block above the fuel row whose marked rows all post leaves the fuel row and the
// marked rows after it: no question offers to exit over them, and nothing says a row was left.
TEST_P(RegisterWindowTest, ABlockPostedWholeAsksNothingWhileRowsBelowItStayMarked) {
  start();
  RegisterWindow& w = window();
  const int fuel = rowsByName().at("GAS-N-GO #1234");
  w.grdKVTrn.SetActiveCell(Register::col::Post, 1);
  w.grdKVTrn.userSelectBlock(17, 1, 18, fuel - 1);
  const int marked = w.CountRowsToPost(1, fuel - 1);
  ui->expectMsgBox("Post " + std::to_string(marked) + " Selected Transactions for Mar?", mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(w.grdKVTrn.RowHidden(1));
  EXPECT_EQ(w.CountRowsToPost(1, fuel - 1), 0);
  EXPECT_TRUE(Register::IsPostChecked(fuel));
}

// After the load another user books 50.00 more on the rent check's transaction 29 (CHECK 1003,
// nothing to carry), and the user posts with the fuel and the fee unmarked: nothing is checked to
// post, but the run checks the matched rows, tells the check as changed and leaves it unmatched
// and unmarked, waiting for the user's check. A post of the fuel does not say all transactions
// were posted while the check waits; once the user has looked (a click on its Post? box: the
// ledger holds its line as changed, and the check has no payee to post with), the check is still a
// row left in the register, and the post of the fee does not say so either.
TEST_P(RegisterWindowTest, AllIsNotSaidPostedWhileARowWaitsForTheUsersCheck) {
  clearMarchInTheLedger();
  start();
  RegisterWindow& w = window();
  const int check = rowsByName().at("CHECK 1003"), fuel = rowsByName().at("GAS-N-GO #1234"),
            fee = rowsByName().at("MONTHLY SERVICE FEE");
  ASSERT_TRUE(Register::IsRowMatched(check));
  for (const int row : {fuel, fee}) ASSERT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, row));
  ledger->connect()->execute("UPDATE Transactions SET Amount = Amount + 50 WHERE Entity_No = 1 AND Yr = 2024 AND "
                             "Trans_No = 29",
                             {});
  ASSERT_EQ(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt()), 0);
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/04/2024  charge 1,450.00  CHECK 1003: ledger transaction 29 (now "
                                             "03/01/2024  charge 1,500.00  Landlord Properties/Apt 4B; its amount "
                                             "was 1,450.00)",
                                             "a payee and an account"),
                   mb::OK, mb::Exclamation);
  ui->expectMsgBox("No transactions checked to be posted.");
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_FALSE(Register::IsRowToBePosted(check));

  const auto postAlone = [&](int row) {
    w.grdKVTrn.SetActiveCell(Register::col::Post, row);
    ASSERT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, row));
    ui->expectMsgBox("Post 1 Transactions for Mar?", mb::Yes);
    closeSummary();
    w.mnuFilePost.userClick();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Post, row), "Posted");
  };
  ASSERT_NO_FATAL_FAILURE(postAlone(fuel));
  EXPECT_TRUE(Register::RowWaitsForCheck(check));

  ui->expectMsgBox(kvtest::WaitingRowNeedsText("a payee and an account"), mb::OK, mb::Exclamation);
  w.grdKVTrn.userToggleCheck(Register::col::Post, check);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_FALSE(Register::IsRowToBePosted(check));
  ASSERT_NO_FATAL_FAILURE(postAlone(fee));
  EXPECT_EQ(ledger->connect()->execute("SELECT COUNT(*) FROM Transactions WHERE Check_No = 1003", {}).rows.at(0).at(0)
                .toText(),
            "1");
}

// After the load another user gives the rent check's transaction 29 to another payee of the list
// (nothing to carry): the post tells it changed, naming its payee as it was, and says the check
// needs a payee and an account (unpaired, it has neither). A click on its Post? box chooses to post
// it, leaves it unmarked and waiting, and says what it needs; given a payee and an account it is
// marked, and the user, who found the ledger without its line, posts it.
TEST_P(RegisterWindowTest, AWaitingRowSaysWhatItNeedsAndIsMarkedOnceGivenIt) {
  clearMarchInTheLedger();
  start();
  RegisterWindow& w = window();
  const int check = rowsByName().at("CHECK 1003");
  for (const int row : {rowsByName().at("GAS-N-GO #1234"), rowsByName().at("MONTHLY SERVICE FEE")})
    ASSERT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, row));
  ledger->connect()->execute("UPDATE Transactions SET Pay_No = (SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND "
                             "Pay_Name = 'Main Street Grocery') WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 29",
                             {});
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/04/2024  charge 1,450.00  CHECK 1003: ledger transaction 29 (now "
                                             "03/01/2024  charge 1,450.00  Main Street Grocery; its payee was Landlord "
                                             "Properties/Apt 4B)",
                                             "a payee and an account"),
                   mb::OK, mb::Exclamation);
  ui->expectMsgBox("No transactions checked to be posted.");
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  ASSERT_TRUE(Register::RowWaitsForCheck(check));

  ui->expectMsgBox(kvtest::WaitingRowNeedsText("a payee and an account"), mb::OK, mb::Exclamation);
  w.grdKVTrn.userToggleCheck(Register::col::Post, check);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_TRUE(Register::RowChosenToPost(check));
  EXPECT_FALSE(Register::IsRowToBePosted(check));

  // The payee brings its account (Rent, its automatic entry's).
  ui->deliverSentKeys(true);
  kv::RunEvent([&] { w.grdKVTrn.userMoveTo(Register::col::Payee, check); });
  ASSERT_EQ(w.ActiveControl(), &w.cboPayee);
  kv::test::type(w.cboPayee, "landlord properties");
  kv::test::pressKey(w, kv::key::Tab);
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, check), "Landlord Properties/Apt 4B");
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, check), "Rent");
  EXPECT_TRUE(Register::IsPostChecked(check));
  ui->expectMsgBox("Post 1 Transactions for Mar?", mb::Yes);
  closeSummary();
  {
    // Whether the run then offers to exit is not this test's to say.
    kvtest::BoxHook exit(*ui, kvtest::BoxHook::Answer([](const std::string& prompt) -> std::optional<int> {
      if (prompt.rfind("All transactions posted.", 0) == 0) return mb::No;
      return std::nullopt;
    }));
    w.mnuFilePost.userClick();
  }
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Post, check), "Posted");
  EXPECT_EQ(ledger->connect()->execute("SELECT COUNT(*) FROM Transactions WHERE Check_No = 1003", {}).rows.at(0).at(0)
                .toText(),
            "2");
}

// The rent check (CHECK 1003, nothing to carry) has its payee remembered for its statement name.
// After the load another user books 50.00 more on its transaction 29: the post tells it changed and
// leaves it waiting, unmatched and unmarked, with the payee and account of its own. The rows are
// saved and opened again, as in a later session or by another user of the folder, who never saw
// that box: a click on the check's Post? box marks it and says that the ledger may hold its line
// already, where it marked the row without a word and a post booked the line a second time. Saved
// and opened once more, the marked row comes back waiting and unmarked again.
TEST_P(RegisterWindowTest, AClickThatMarksAWaitingRowSaysTheLedgerMayHoldItsLine) {
  clearMarchInTheLedger();
  ASSERT_NE(kv::WritePrivateProfileString("0012345678", "CHECK--check 1003", "Landlord Properties/Apt 4B",
                                          ledger->folder().file("Demo Household.gdo")),
            0);
  start();
  RegisterWindow& w = window();
  int check = rowsByName().at("CHECK 1003");
  ASSERT_TRUE(Register::IsRowMatched(check));
  for (const int row : {rowsByName().at("GAS-N-GO #1234"), rowsByName().at("MONTHLY SERVICE FEE")})
    ASSERT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, row));
  ledger->connect()->execute("UPDATE Transactions SET Amount = Amount + 50 WHERE Entity_No = 1 AND Yr = 2024 AND "
                             "Trans_No = 29",
                             {});
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/04/2024  charge 1,450.00  Landlord Properties/Apt 4B: ledger "
                                             "transaction 29 (now 03/01/2024  charge 1,500.00  Landlord "
                                             "Properties/Apt 4B; its amount was 1,450.00)"),
                   mb::OK, mb::Exclamation);
  ui->expectMsgBox("No transactions checked to be posted.");
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  ASSERT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, check), "Landlord Properties/Apt 4B");
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, check), "Rent");

  const std::string unposted = PostRun::UnpostedFileName();
  w.mnuFileSave.userClick();
  ASSERT_TRUE(ui->allAnswered());
  const std::string bank = Register::GetBankId();
  StatementLoader::SetFileSelectionWindow([&] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(unposted);
  });
  closeSummary();
  ui->expectMsgBoxStartingWith(std::to_string(UnpostedFile::UnpostedRowCount()) +
                                   " unposted transactions are in the register.",
                               mb::No);
  w.mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  check = rowsByName().at("CHECK 1003");
  ASSERT_TRUE(Register::RowWaitsForCheck(check));
  ASSERT_FALSE(Register::IsRowToBePosted(check));

  ui->expectMsgBox(kvtest::WaitingRowMarkedText, mb::OK, mb::Exclamation);
  w.grdKVTrn.userToggleCheck(Register::col::Post, check);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_TRUE(Register::IsRowToBePosted(check));

  // Marked, it still waits until it is posted: saved and opened again, it comes back waiting and
  // unmarked, matched with nothing, for the user to check the ledger as it is then.
  ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
  check = rowsByName().at("CHECK 1003");
  EXPECT_TRUE(Register::RowWaitsForCheck(check));
  EXPECT_FALSE(Register::IsRowToBePosted(check));
  EXPECT_FALSE(Register::IsRowMatched(check));
}

// korvane on its demo with the March transactions already at the statement's status, so that the
// rows matched with them have nothing to carry; the block of rows from the fuel on is selected,
// every marked row in it, its first row active. `hardware` is the row matched with O'Neil's
// Hardware 120.00, outside the block.
class BlockPostOverMatchedRows : public kvtest::RegisterWindowTest {
 protected:
  void startAndSelect() {
    clearMarchInTheLedger();
    start();
    RegisterWindow& w = window();
    hardware = rowsByName().at("O'NEIL'S HARDWARE");
    fuel = rowsByName().at("GAS-N-GO #1234");
    ASSERT_LT(hardware, fuel);
    ASSERT_TRUE(Register::IsRowMatched(hardware));
    ASSERT_FALSE(Register::IsRowToBePosted(hardware));
    last = w.grdKVTrn.DataRowCnt();
    w.grdKVTrn.SetActiveCell(Register::col::Post, fuel);
    w.grdKVTrn.userSelectBlock(17, fuel, 18, last);
    marked = w.CountRowsToPost(fuel, last);
    ASSERT_EQ(marked, w.CountRowsToPost(1, last));
    ui->expectMsgBox("Post " + std::to_string(marked) + " Selected Transactions for Mar?", mb::Yes);
  }

  // How the read that checks the matched rows at the run's end fails.
  enum class CheckFailure { Abort, Ignore, Retry, LostSession };
  void postWhenTheCheckFails(CheckFailure failure);

  int hardware = 0, fuel = 0, last = 0, marked = 0;
};

// After the load another user deletes O'Neil's Hardware 120.00, booked as 80.00 of Home Repairs and
// 40.00 of Furnishings. The block's post tells of its row, gives it back as the two lines it was
// booked in, marked, keeps them in the unposted file beside the renamed statement and says they
// were left, where it asked whether to exit as all was posted and wrote the unposted file without
// the line. The next post puts 80.00 and 40.00 back into the ledger on those accounts.
TEST_P(BlockPostOverMatchedRows, KeepsARowOutsideTheBlockWhoseTransactionWasDeleted) {
  ASSERT_NO_FATAL_FAILURE(startAndSelect());
  RegisterWindow& w = window();
  const auto other = ledger->connect();
  const std::string march = " FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Mth = 3 AND Amount = 120";
  ASSERT_EQ(other->execute("SELECT COUNT(*)" + march, {}).rows.at(0).at(0).toText(), "1");
  deleteMatchedTransaction(hardware);
  ASSERT_EQ(other->execute("SELECT COUNT(*)" + march, {}).rows.at(0).at(0).toText(), "0");

  ui->expectMsgBox("1 matched row no longer matches: another user deleted its ledger transaction after this "
                   "statement was loaded.\r\n\r\n03/21/2024  charge 120.00  O'Neil's Hardware: ledger transaction 40 "
                   "(03/20/2024  charge 120.00  O'Neil's Hardware), split into the 2 lines it was booked in\r\n\r\n"
                   "The rows are shown unmatched and marked, each with the payee of that transaction and the account "
                   "of its line: post again to put the statement line into the ledger.",
                   mb::OK, mb::Exclamation);
  closeSummary();
  ui->expectMsgBox(kvtest::OneRowPutBackText, mb::OK, mb::Exclamation, "Korvane");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(w.Loaded());
  EXPECT_TRUE(w.grdKVTrn.RowHidden(fuel + 1));
  for (const auto& [row, amount, account] : {std::tuple{hardware, "80.00", "Home Repairs"},
                                             std::tuple{hardware + 1, "40.00", "Furnishings"}}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(Register::IsRowMatched(row));
    EXPECT_FALSE(w.grdKVTrn.RowHidden(row));
    EXPECT_TRUE(Register::IsPostChecked(row));
    EXPECT_EQ(Register::GetRowAmountText(row), amount);
    EXPECT_EQ(w.grdKVTrn.GetText(Register::col::Payee, row), "O'Neil's Hardware");
    EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, row), account);
  }
  EXPECT_EQ(Register::RowsOfItsLine(hardware), (std::vector<std::int32_t>{hardware, hardware + 1}));
  // The block and the active row stay on the rows they were, one further down.
  int col = 0, top = 0, col2 = 0, bottom = 0;
  ASSERT_TRUE(w.grdKVTrn.GetSelectedBlock(col, top, col2, bottom));
  EXPECT_EQ(std::vector<int>({col, top, col2, bottom}), std::vector<int>({17, fuel + 1, 18, last + 1}));
  EXPECT_EQ(w.grdKVTrn.ActiveRow(), fuel + 1);
  const std::string statement = Register::GetTransactionFileName();
  EXPECT_EQ(statement.substr(statement.size() - 4), ".of9");
  const std::string unposted = kv::ReadWholeFile(UnpostedFile::UnpostedFileName(statement));
  for (const int row : {hardware, hardware + 1})
    EXPECT_NE(unposted.find(UnpostedFile::UnpostedLine(row) + "\r\n"), std::string::npos) << unposted;

  w.grdKVTrn.userClearSelection();
  ui->expectMsgBox("Post 2 Transactions for Mar?", mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  // Each line a charge of the payee to its account.
  std::vector<std::string> posted;
  for (const auto& r : other->execute("SELECT a.Account_Name, t.Amount, t.Check_No, p.Pay_Name FROM Transactions t "
                                      "JOIN Accounts a ON a.Entity_No = t.Entity_No AND a.Account_No = t.Account_No "
                                      "JOIN Payee p ON p.Entity_No = t.Entity_No AND p.Pay_No = t.Pay_No WHERE "
                                      "t.Entity_No = 1 AND t.Yr = 2024 AND t.Mth = 3 AND t.Journal_No = ? AND "
                                      "p.Pay_Name = 'O''Neil''s Hardware' ORDER BY t.Amount DESC",
                                      {journal()})
                            .rows)
    posted.push_back(r.at(0).toText() + " " + std::to_string(std::llround(r.at(1).toDouble() * 100)) + " " +
                     r.at(2).toText() + " " + r.at(3).toText());
  EXPECT_EQ(posted, (std::vector<std::string>{"Home Repairs 8000 0 O'Neil's Hardware",
                                              "Furnishings 4000 0 O'Neil's Hardware"}));
}

// The read that checks the matched rows at the run's end fails: its box answered Abort or Ignore,
// or the server ends the session as the read goes out. No matched row is known to be out of the
// ledger, nor known to be in it: every one is kept in the unposted file beside the rows left to
// post, the statement keeps its name, a box says so, and the window does not ask whether to exit
// as all was posted; where the statement was renamed and the file written without them, so that a
// line another user had deleted was in neither. Retry reads again: the rows are checked, and the
// statement renamed and the file written without them (all is not said posted: the rows outside
// the block are left).
void BlockPostOverMatchedRows::postWhenTheCheckFails(CheckFailure failure) {
  if (failure == CheckFailure::LostSession && GetParam() != kv::Engine::MariaDB)
    GTEST_SKIP() << "an embedded ledger has no session to lose";
  ASSERT_NO_FATAL_FAILURE(startAndSelect());
  RegisterWindow& w = window();
  const std::string statement = Register::GetTransactionFileName();
  std::vector<int> matched;
  for (int row = 1; row <= last; ++row)
    if (Register::IsRowMatched(row)) matched.push_back(row);
  ASSERT_GE(matched.size(), 5u);
  bool failed = false;
  LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
    if (!kvtest::ReadsTransactionsByNumbers(sql) || failed) return std::nullopt;
    failed = true;
    if (failure != CheckFailure::LostSession)
      return kv::StatementFault{kv::RuntimeError(kv::dberr::CommandError, "injected")};
    const std::string id =
        LedgerConnection::SQLConnection()->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText();
    ledger->connect()->execute("KILL CONNECTION " + id, {});
    return std::nullopt;
  });
  const bool checked = failure == CheckFailure::Retry;
  const std::string unposted = PostRun::UnpostedFileName();
  if (failure == CheckFailure::LostSession)
    ui->expectMsgBoxStartingWith("The connection to the database server was lost:\r\n");
  else
    ui->expectMsgBoxStartingWith("SQL Query Error",
                                 failure == CheckFailure::Abort ? mb::Abort : failure == CheckFailure::Ignore ? mb::Ignore
                                                                                                            : mb::Retry);
  if (!checked)
    ui->expectMsgBox(std::to_string(matched.size()) + " matched rows were not checked against the ledger, which could "
                     "not be read: another user may have deleted their ledger transactions after this statement was "
                     "loaded. They are kept in the unposted file\r\n" + unposted + "\r\nwith the lines still to "
                     "post, and the statement file keeps its name.\r\n\r\n" +
                     (failure == CheckFailure::LostSession
                          ? "Start Korvane again, then open the statement or its unposted file: each line is matched "
                            "with the ledger as it is then."
                          : "Post again once the ledger can be read: the rows are checked then."),
                     mb::OK, mb::Exclamation);
  closeSummary();
  w.mnuFilePost.userClick();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(failed);
  EXPECT_TRUE(w.Loaded());
  EXPECT_TRUE(w.grdKVTrn.RowHidden(fuel));
  EXPECT_EQ(w.CountRowsToPost(1, last), 0);
  EXPECT_EQ(Register::GetTransactionFileName(), checked ? statement.substr(0, statement.size() - 1) + "9" : statement);
  EXPECT_EQ(kv::FileExists(statement), !checked);
  const std::string kept = kv::ReadWholeFile(PostRun::UnpostedFileName());
  for (const int row : matched) {
    EXPECT_TRUE(Register::IsRowMatched(row)) << row;
    EXPECT_EQ(kept.find(UnpostedFile::UnpostedLine(row) + "\r\n") != std::string::npos, !checked) << row;
  }
}
TEST_P(BlockPostOverMatchedRows, KeepsEveryMatchedRowWhenTheCheckIsAborted) { postWhenTheCheckFails(CheckFailure::Abort); }
TEST_P(BlockPostOverMatchedRows, KeepsEveryMatchedRowWhenTheCheckIsIgnored) { postWhenTheCheckFails(CheckFailure::Ignore); }
TEST_P(BlockPostOverMatchedRows, ChecksEveryMatchedRowWhenTheReadIsRetried) { postWhenTheCheckFails(CheckFailure::Retry); }
TEST_P(BlockPostOverMatchedRows, KeepsEveryMatchedRowWhenTheSessionIsLostAtTheCheck) {
  postWhenTheCheckFails(CheckFailure::LostSession);
}

INSTANTIATE_TEST_SUITE_P(Engines, BlockPostOverMatchedRows, kvtest::AllEngines(), kvtest::EngineName);

// A refused insert of the fuel row (the fee left unmarked), its error box answered Ignore, then on
// the next post Abort: each run tells the marked row it left, never that all were posted. The
// aborted run keeps the rows still to post in the unposted file, as a finished run does, and the
// statement keeps its name.
TEST_P(RegisterWindowTest, ARowLeftByIgnoreOrAbortIsToldNotPostedAndKept) {
  start();
  RegisterWindow& w = window();
  const std::map<std::string, int> rowOf = rowsByName();
  const int fuel = rowOf.at("GAS-N-GO #1234");
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(Register::col::Post, rowOf.at("MONTHLY SERVICE FEE")));
  w.grdKVTrn.SetActiveCell(Register::col::Post, 1);
  RegisterOptions::SetRenameFile(true);
  const std::string statement = Register::GetTransactionFileName();
  const std::string unposted = PostRun::UnpostedFileName();
  // The database layer's own boxes about the refused statement are answered Abort; the run's box
  // goes to the script.
  kvtest::BoxHook boxes(*ui, kvtest::BoxHook::Answer([](const std::string& prompt) -> std::optional<int> {
    if (prompt.rfind("SQL ", 0) != 0) return std::nullopt;
    return mb::Abort;
  }));
  LedgerConnection::SQLConnection()->SetFaultHook([](const std::string& sql) -> std::optional<kv::StatementFault> {
    // The transaction's row, its table's name quoted as the engine quotes it.
    if (sql.rfind("INSERT INTO ", 0) == 0 && sql.substr(12, 14).find("Transactions") != std::string::npos)
      return kv::StatementFault{kv::RuntimeError(kv::dberr::CommandError, "refused")};
    return std::nullopt;
  });
  const std::string notPosted =
      "1 marked transaction was not posted; it is still shown in the register.\r\n\r\n"
      "Correct any row that was refused, then post again.";
  const std::string runBox = "Error:" + std::string(PostRow::RowNotWrittenText) + " " +
                             std::to_string(PostRow::RowNotWritten) + "\r\nPosting Transactions in Row: " +
                             std::to_string(fuel);

  ui->expectMsgBox("Post 11 Transactions for Mar?", mb::Yes);
  ui->expectMsgBox(runBox, mb::Ignore, mb::AbortRetryIgnore);
  closeSummary();
  ui->expectMsgBox(notPosted);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  EXPECT_FALSE(w.grdKVTrn.RowHidden(fuel));

  kv::DeleteFile(unposted);
  Register::SetTransactionFileName(statement);
  ui->expectMsgBox("Post 1 Transactions for Mar?", mb::Yes);
  ui->expectMsgBox(runBox, mb::Abort, mb::AbortRetryIgnore);
  ui->expectMsgBox(notPosted);
  w.mnuFilePost.userClick();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  EXPECT_EQ(Register::GetTransactionFileName(), statement);
  // The four new rows, in the register's order: the matched ones are in the ledger.
  std::string left;
  for (int row = 1; row <= w.grdKVTrn.DataRowCnt(); ++row)
    if (!Register::IsRowMatched(row)) left += UnpostedFile::UnpostedLine(row) + "\r\n";
  EXPECT_EQ(statements.read(unposted.substr(unposted.rfind('/') + 1)), left);
}

TEST_P(RegisterWindowTest, ClosingSavesThePositionAndRememberPayeeUnloadsTheRestAndEnds) {
  start();
  RegisterWindow& w = window();
  kv::Form other("frmOther");
  other.Load();
  w.chkRememberPay.Value = 0;
  int key = 'C';
  EXPECT_THROW(w.sendKeyUp(&w.grdKVTrn, key, kv::shiftmask::Alt), kv::ProgramEnded);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(other.Loaded());
  const std::string hvwin = windows.file("HVWIN.INI");
  EXPECT_EQ(iniText("Korvane", "Width", hvwin), std::to_string(w.Width()));
  EXPECT_EQ(iniText("0012345678", "RememberPayee", Session::TransactionOptionsFilePath()), "0");
}

// The close writes the window's settings a section at a time: a first close, which finds none of
// them in HVWIN.INI, replaces the file once for its place, its toolbar, its status bar, its views
// and its columns' widths, not once a key (some fifty replacements, each waiting for the disk).
TEST_P(RegisterWindowTest, ClosingReplacesTheWindowSettingsOnceASection) {
  start();
  RegisterWindow& w = window();
  const std::string hvwin = windows.file("HVWIN.INI");
  ASSERT_EQ(iniText("Korvane Transactions", "37ColWidth", hvwin), "");
  std::vector<std::string> replaced;
  kv::SetReplaceFileHook([&](const std::string& path) { replaced.push_back(path); });
  EXPECT_THROW(w.mnuFileClose.userClick(), kv::ProgramEnded);
  kv::SetReplaceFileHook({});
  EXPECT_EQ(std::count(replaced.begin(), replaced.end(), hvwin), 5);
  EXPECT_EQ(iniText("Korvane", "ViewRowNo", hvwin), "0");
  EXPECT_EQ(iniText("Korvane", "Split", hvwin), "86");
  EXPECT_EQ(iniText("Korvane Transactions", "37ColWidth", hvwin), kv::Trim(kv::StrForm(w.grdKVTrn.ColWidth(37))));
}

TEST_P(RegisterWindowTest, AMinimisedWindowKeepsItsSavedPosition) {
  start();
  RegisterWindow& w = window();
  w.WindowState = 1;
  EXPECT_THROW(w.mnuFileClose.userClick(), kv::ProgramEnded);
  EXPECT_EQ(iniText("Korvane", "Width", windows.file("HVWIN.INI")), "");
}

TEST_P(RegisterWindowTest, AltKeysOfTheMonthsAreTakenAndOtherKeysPassOn) {
  start();
  RegisterWindow& w = window();
  for (int letter : {'N', 'P'}) {
    int key = letter;
    w.sendKeyUp(&w.grdKVTrn, key, kv::shiftmask::Alt);
    EXPECT_EQ(key, 0) << char(letter);
  }
  int plain = 'C';
  w.sendKeyUp(&w.grdKVTrn, plain, 0);
  EXPECT_EQ(plain, 'C');
  EXPECT_TRUE(w.Loaded());
}

TEST_P(RegisterWindowTest, F1OnTheGridAsksForTheWindowsHelp) {
  start();
  RegisterWindow& w = window();
  // A help folder with its index only: the window's caption names no page of it.
  std::filesystem::create_directories(ledger->folder().file("help"));
  ledger->folder().write("help/index.htm", "<html></html>");
  int key = kv::key::F1;
  w.sendKeyDown(&w.grdKVTrn, key, 0);
  EXPECT_EQ(key, 0);
  ASSERT_EQ(ui->shell().opened.size(), 1u);
  EXPECT_EQ(ui->shell().opened[0], ledger->folder().file("help/index.htm"));
}

TEST_P(RegisterWindowTest, F7OpensTheChartOfAccountsOnTheDemoChart) {
  start();
  RegisterWindow& w = window();
  std::string selected;
  ui->onModal("frmCOA", [&](kv::Form& form) {
    auto& chart = static_cast<ChartWindow&>(form);
    selected = chart.tvwCOA.SelectedItem()->Key();
    EXPECT_NE(chart.tvwCOA.Nodes.find("A_Checking - Main Street Bank"), nullptr);
    kv::test::chooseMenu(chart.mnuClose);
  });
  int key = kv::key::F7;
  w.sendKeyDown(&w.grdKVTrn, key, 0);
  EXPECT_EQ(selected, "R_Chart of Accounts");
  EXPECT_FALSE(ChartWindow::instance().Loaded());
  ChartWindow::release();
}

// Ctrl+D and the toolbar's Split button open the split editor on the active row; a matched row
// is refused.
TEST_P(RegisterWindowTest, TheSplitCommandOpensTheEditorOnTheActiveRow) {
  start();
  RegisterWindow& w = window();
  int row = 1;
  while (w.grdKVTrn.GetText(Name, row) != "CHECK 1004") ++row;
  w.grdKVTrn.SetActiveCell(Register::col::Post, row);
  int opened = 0;
  const auto cancel = [&opened](kv::Form& f) {
    ++opened;
    EXPECT_EQ(f.Caption(), "Split Transaction");
    kv::test::pressKey(f, kv::key::Escape);
  };
  ui->onModal("frmKVSplit", cancel);
  int key = 'D';
  w.sendKeyDown(&w.grdKVTrn, key, kv::shiftmask::Ctrl);
  EXPECT_EQ(key, 0);
  ui->onModal("frmKVSplit", cancel);
  w.tbrToolBar.userButtonClick(*w.tbrToolBar.Buttons.find("Split"));
  EXPECT_EQ(opened, 2);

  int matched = 1;
  while (!Register::IsRowMatched(matched)) ++matched;
  w.grdKVTrn.SetActiveCell(Register::col::Post, matched);
  ui->expectMsgBox("Matched transactions cannot be split.");
  w.mnuSplitTrn.userClick();
  EXPECT_TRUE(ui->allAnswered());
}

// The summary counts the statement's lines as the statement holds them: the fuel purchase split in
// two is one line, before the post (Ctrl+M) and after it, when its two rows posted make one posted
// line and the matched market purchase of the same code stays one line not posted.
TEST_P(RegisterWindowTest, TheSummaryCountsASplitLineOnce) {
  start();
  RegisterWindow& w = window();
  w.grdKVTrn.SetActiveCell(Register::col::Post, rowsByName().at("GAS-N-GO #1234"));
  ui->onModal("frmKVSplit", [](kv::Form& f) {
    auto& d = static_cast<SplitTransactionDialog&>(f);
    EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, "40.00"));
    EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 2, "5.67"));
    kv::test::click(d.cmdKVSplit(1));
  });
  w.mnuSplitTrn.userClick();
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 15);

  // The summary's shown rows above the reconcile block: description and columns 3 to 8.
  std::string summary;
  const auto readSummary = [&] {
    ui->onModal("frmKVSum", [&summary](kv::Form& f) {
      kv::FlexGrid& g = static_cast<SummaryWindow&>(f).flexKVSum;
      summary.clear();
      for (int r = 1; r <= TransactionSummary::GetLastSummaryRow(); ++r) {
        if (g.RowHidden(r)) continue;
        summary += g.TextMatrix(r, 2)();
        for (int c = 3; c <= 8; ++c) summary.append("|").append(g.TextDisplay(r, c));
        summary += "\n";
      }
      kv::test::pressKey(f, kv::key::Return);
    });
  };
  readSummary();
  int key = 'M';
  w.sendKeyDown(&w.grdKVTrn, key, kv::shiftmask::Ctrl);
  EXPECT_EQ(summary,
            "Deposit|1|225.25||0.00|1|225.25\n"
            "Direct deposit|2|4,200.00||0.00|2|4,200.00\n"
            "Interest earned or paid|1|1.23||0.00|1|1.23\n"
            "Subtotal|4|4,426.48||0.00|4|4,426.48\n"
            "Check|2|-1,700.00||0.00|2|-1,700.00\n"
            "Generic debit|4|-373.09||0.00|4|-373.09\n"
            "Service charge|1|-5.00||0.00|1|-5.00\n"
            "Point of sale debit or credit|2|-68.67||0.00|2|-68.67\n"
            "Electronic payment|1|-300.00||0.00|1|-300.00\n"
            "Subtotal|10|-2,446.76||0.00|10|-2,446.76\n"
            "Total|14|1,979.72||0.00|14|1,979.72\n");

  ui->expectMsgBox("Post 13 Transactions for Mar?", mb::Yes);
  readSummary();
  w.mnuFilePost.userClick();
  // The rows above the fee's stay as they were.
  EXPECT_EQ(summary.substr(summary.find("Service charge")),
            "Service charge|1|-5.00|1|-5.00||0.00\n"
            "Point of sale debit or credit|2|-68.67|1|-45.67|1|-23.00\n"
            "Electronic payment|1|-300.00||0.00|1|-300.00\n"
            "Subtotal|10|-2,446.76|2|-50.67|8|-2,396.09\n"
            "Total|14|1,979.72|2|-50.67|12|2,030.39\n");
  EXPECT_TRUE(ui->allAnswered());
}

// Tools > Periodic Transactions... opens payee maintenance with the payee box on the active row's
// payee, captioned like the item; closing the box ends it.
TEST_P(RegisterWindowTest, PeriodicTransactionsOpensThePayeeBoxOnTheRowsPayee) {
  start();
  RegisterWindow& w = window();
  EXPECT_TRUE(w.mnuPeriodicTrans.Visible());
  w.cboPayee.Tag = "1";
  std::string shown, caption;
  ui->onModal("frmPayBox", [&](kv::Form& f) {
    auto& box = static_cast<PayeeBoxDialog&>(f);
    shown = box.cboPayBox.Text();
    caption = box.Caption();
    kv::test::click(box.cmdPayBox(PayeeBoxDialog::CloseButton));
  });
  kv::test::chooseMenu(w.mnuPeriodicTrans);
  EXPECT_EQ(shown, "Acme Corp");
  EXPECT_EQ(caption, "Periodic Transactions");
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterWindowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
