// The program when its ledger goes away: the server ends the session before a load or a posting
// run, or the ledger cannot be opened at start-up. The failure is told once; every window that
// waited on the ledger closes, the status bar and the pointer are reset, and posting stops at the
// first row with what it posted counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogs/Progress.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
#include "posting/PostRun.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

namespace mb = kv::mb;

const char* const kLossBox = "The connection to the database server was lost:\r\n";

class LostLedger : public kvtest::RegisterWindowTest {
 protected:
  // The server ends the program's session, as an administrator's KILL or a restart would.
  void killProgramSession() {
    const auto& program = LedgerConnection::SQLConnection();
    ASSERT_TRUE(program && program->isOpen());
    const std::string id = program->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText();
    ledger->connect()->execute("KILL CONNECTION " + id, {});
  }
  std::string statusText() { return window().sbrStatusBar.Panels(1).Text(); }
  void postOnALostSession(bool matchedHidden);
};

// The session ends while the file-selection window is open: the load meets it on its first read
// of the ledger. The loss is the one box; no progress window, pointer or status text is left, and
// the statement's rows are shown without ledger rows (none matched), its summary after them.
TEST_P(LostLedger, ALoadOnALostSessionLeavesNothingWaiting) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  ui->onModal("frmKVPrices", [this](kv::Form& f) {
    ++loads;
    killProgramSession();
    ui->expectMsgBoxStartingWith(kLossBox);
    kv::test::click(static_cast<FileSelectionWindow&>(f).cmdKVPrices(4));
  });
  closeSummary();
  ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "korvane");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(Progress::ProgressWindow(), nullptr);
  EXPECT_EQ(ui->mousePointer(), 0);
  EXPECT_NE(statusText(), Register::LedgerReadingText());
  RegisterWindow& w = window();
  EXPECT_TRUE(w.grdHVTrn.ReDraw());
  EXPECT_TRUE(w.grdKVTrn.ReDraw());
  EXPECT_TRUE(w.grdKVTrn.Visible());
  EXPECT_EQ(w.grdHVTrn.DataRowCnt(), 0);
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 14);
  for (int row = 1; row <= 14; ++row) {
    EXPECT_NE(w.grdKVTrn.GetText(Register::col::LedgerDate, row), "") << row;
    EXPECT_FALSE(Register::IsRowMatched(row)) << row;
  }
}

// The session ends after the load: Post tells the loss once and stops at the first row, with no
// box of its own; the rows stay in the register, marked, and go to the unposted file as a run's
// rows left do; the statement keeps its name and no summary follows, as after an Abort, and the
// window says that none of the marked rows was posted and that the program must be started again,
// at this Post and at the next.
void LostLedger::postOnALostSession(bool matchedHidden) {
  start();
  RegisterWindow& w = window();
  if (matchedHidden) Register::ShowMatchedRows(false);
  const int rows = w.grdKVTrn.DataRowCnt();
  const int marked = w.CountRowsToPost(1, rows);
  ASSERT_GT(marked, 0);
  // The ledger's transactions and their statuses: neither a posted row nor a matched row's status.
  const auto ledgerRows = [this] {
    const auto row = ledger->connect()->execute("SELECT COUNT(*), SUM(Status) FROM Transactions", {}).rows.at(0);
    return row.at(0).toText() + "/" + row.at(1).toText();
  };
  const std::string before = ledgerRows();
  const std::string statement = Register::GetTransactionFileName();
  RegisterOptions::SetRenameFile(true);
  killProgramSession();
  // File > Post: the loss told at the first (`told`), no row refused, and no post can succeed before
  // the program starts again: the box says so; nothing is written and the statement keeps its name.
  const auto postNothing = [&](bool told) {
    ui->expectMsgBox("Post " + std::to_string(marked) + " Transactions for Mar?", mb::Yes);
    if (told) ui->expectMsgBoxStartingWith(kLossBox);
    ui->expectMsgBox(std::to_string(marked) + " marked transactions were not posted; they are still shown in the "
                     "register.\r\n\r\nThe ledger can no longer be reached: start Korvane again, then post them.");
    kv::test::chooseMenu(w.mnuFilePost);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(w.CountRowsToPost(1, rows), marked);
    EXPECT_EQ(ledgerRows(), before);
    EXPECT_EQ(Register::GetTransactionFileName(), statement);
  };
  postNothing(true);
  EXPECT_TRUE(kv::FileExists(statement));
  // Matched rows hidden from view are rows still to post all the same: their statuses are still to
  // carry.
  EXPECT_EQ(statusText(), "Saved Unposted Transactions to file:" + PostRun::UnpostedFileName() + " with" +
                              kv::StrForm(rows) + " Transactions.");
  EXPECT_EQ(ui->mousePointer(), 0);
  EXPECT_TRUE(w.grdKVTrn.ReDraw());

  // A second Post: the loss was told, and the rows are still marked. Whatever row the run meets
  // first, it says so again, where it said that no transaction was checked to be posted.
  postNothing(false);
}

// The first row the run meets is a matched one.
TEST_P(LostLedger, PostingOnALostSessionStopsAtTheFirstRow) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  postOnALostSession(false);
}

// With the matched rows hidden from view (the active row among them) the run is the same: a hidden
// row is a row of the statement, its status still to carry.
TEST_P(LostLedger, PostingNewRowsOnALostSessionStopsAtTheFirstRow) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  postOnALostSession(true);
}

// The ledger cannot be opened at start-up (its file or database is missing) and the user goes on
// with Ignore: that failure is the one box, however many reads follow. Without the ledger the
// statement's bank is asked for; the user closes the file selection, which ends the program.
TEST_P(LostLedger, ALedgerThatDidNotOpenIsToldOnce) {
  if (GetParam() == kv::Engine::MariaDB) {
    std::string connect = ledger->connectString();
    connect.replace(connect.find(ledger->ledger().database), ledger->ledger().database.size(), "kv_no_such_ledger");
    ASSERT_NE(kv::WritePrivateProfileString("SQL", "Connect", connect, ini), 0);
  } else {
    ASSERT_TRUE(std::filesystem::remove(ledger->ledger().database));
  }
  ui->expectMsgBoxStartingWith("Cannot connect to the database server using connection string: ", mb::Ignore);
  ui->onModal("frmListbox", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
  ui->onModal("frmKVPrices", [this](kv::Form& f) {
    ++loads;
    kv::test::closeWindow(f);
  });
  EXPECT_THROW(ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "korvane"), kv::ProgramEnded);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_FALSE(LedgerConnection::IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Engines, LostLedger, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
