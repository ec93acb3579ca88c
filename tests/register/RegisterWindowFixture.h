// The program as the host starts it, on the demo ledger of one engine (DataFixture), set up as
// `hostledger create --program` leaves it: the demo's OFX statement of March 2024 for checking
// account 0012345678 in a statements folder, the options file proposing that statement and the
// folder kept in HVWIN.INI (a temporary windows folder). start() runs the program entry with the
// command line's words; the file-selection window that File > Open shows accepts the statement it
// proposes, so the real load driver reads it. Every module the start-up touches is reset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HostLedger.h"
#include "base/FiscalMonths.h"
#include "desktop/HelpPages.h"
#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/DataFixture.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"
#include "program/ProgramStart.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/LedgerFixture.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "support/PostingBoxes.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace kvtest {

class RegisterWindowTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetProgram();
    kv::SetWindowsFolder(windows.path());
    statementFile = hostledger::WriteDemoStatement(statements.path(), demoOptions);
    hostledger::WriteDemoProgramSettings(ledger->folder().path(), statements.path(), demoOptions, ledger->demo());
  }
  void TearDown() override {
    RegisterWindow::release();
    resetProgram();
    DataFixture::TearDown();
  }
  static void resetProgram() {
    ResetRegisterModules();
    StatementLoader::reset();
    FiscalMonths::reset();
    HelpPages::reset();
    ResetUserProfiles();
    kv::resetOwnFiles();
    kv::SetRegionalSeparators({});
  }
  // The demo statement's account: checking, or the brokerage account of the broker demo.
  long journal() const { return demoOptions.broker ? ledger->demo().brokerage : ledger->demo().checking; }
  // The host's words: Journal# Month# Entity# Year, then any more.
  kv::EndReason start(const std::string& more = "") {
    acceptProposedStatement();
    return ProgramStart::Main(std::to_string(journal()) + " 3 1 2024" + more, demoOptions.broker ? "galdrin" : "korvane");
  }
  RegisterWindow& window() { return RegisterWindow::instance(); }
  // The register row of each statement line, by its name (the demo's names are unique).
  std::map<std::string, int> rowsByName() {
    std::map<std::string, int> rows;
    const kv::SpreadGrid& grid = window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r) rows[grid.GetText(Register::col::Name, r)] = r;
    return rows;
  }
  // The next file-selection window takes the statement it proposes (its Load button); the
  // summary that follows the load is closed.
  void acceptProposedStatement() {
    ui->onModal("frmKVPrices", [this](kv::Form& f) {
      ++loads;
      postEnabledDuringLoad = window().mnuFilePost.Enabled();
      kv::test::click(static_cast<FileSelectionWindow&>(f).cmdKVPrices(4));
    });
    closeSummary();
  }
  // The next transaction summary (after a load or a posting run) is closed with O&K.
  void closeSummary() {
    ui->onModal("frmKVSum", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Return); });
  }
  // A new ledger made as the first was, the program and its settings as the fixture leaves them
  // before a start, and the statements folder holding the demo statement alone: a test of several
  // cases starts each afresh.
  void freshLedger() {
    RegisterWindow::release();
    resetProgram();
    resetAll();
    makeLedger();
    freshFiles();
  }
  // The statements folder holding the demo statement alone, and the program's settings beside the
  // ledger as the fixture writes them (options of the demo's account only, no symbol file).
  void freshFiles() {
    kv::SetWindowsFolder(windows.path());
    for (const auto& entry : std::filesystem::directory_iterator(statements.path()))
      std::filesystem::remove_all(entry.path());
    std::filesystem::remove(ledger->folder().file(hostledger::DemoEntityName(demoOptions) + ".gdo"));
    std::filesystem::remove(ledger->folder().file("SYM2.PRN"));
    statementFile = hostledger::WriteDemoStatement(statements.path(), demoOptions);
    hostledger::WriteDemoProgramSettings(ledger->folder().path(), statements.path(), demoOptions, ledger->demo());
  }
  // The demo's March transactions at the statement's status (C), as the host leaves them once the
  // user has cleared them: the rows the load matches with them have nothing to carry.
  void clearMarchInTheLedger() {
    ledger->connect()->execute("UPDATE Transactions SET Status = 2 WHERE Entity_No = 1 AND Yr = 2024 AND Mth = 3", {});
  }
  // Another user deletes the ledger transaction the row is matched with, and its lines.
  void deleteMatchedTransaction(int row) {
    const std::string where = " WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " +
                              std::to_string(Register::GetLedgerRowTransNo(Register::FindMatchedLedgerRow(row, 1)));
    const auto other = ledger->connect();
    other->execute("DELETE FROM Distributions" + where, {});
    other->execute("DELETE FROM Transactions" + where, {});
  }
  // What the next post tells when it finds a row's matched transaction deleted since the load: the
  // box naming the row and the transaction as read (`named`), given back marked, the summary, and
  // the window's word that the row was put back to post again.
  void expectDeletedRowLeft(const std::string& named) {
    ui->expectMsgBox(kvtest::DeletedRowBoxText(named), kv::mb::OK, kv::mb::Exclamation);
    closeSummary();
    ui->expectMsgBox(kvtest::OneRowPutBackText, kv::mb::OK, kv::mb::Exclamation,
                     demoOptions.broker ? "Galdrin" : "Korvane");
  }
  // The row split by its Split command into the amounts typed over lines 1, 2, ..., and the
  // remainder (its button) on the line after them.
  void split(int row, const std::vector<std::string>& amounts) {
    window().grdKVTrn.SetActiveCell(Register::col::Post, row);
    ui->onModal("frmKVSplit", [amounts](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      for (std::size_t i = 0; i < amounts.size(); ++i)
        EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, static_cast<int>(i) + 1, amounts[i]));
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, static_cast<int>(amounts.size()) + 1);
      kv::test::click(d.cmdKVSplit(4));
      kv::test::click(d.cmdKVSplit(1));
    });
    window().mnuSplitTrn.userClick();
    EXPECT_TRUE(ui->allAnswered());
  }
  // The row split by its Split command as split() does, with shares typed over a line's where
  // given ("" leaves the line its share).
  struct SplitLine {
    std::string amount, shares;
  };
  void splitWithShares(int row, const std::vector<SplitLine>& lines) {
    window().grdKVTrn.SetActiveCell(Register::col::Post, row);
    ui->onModal("frmKVSplit", [lines](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, line, lines[i].amount));
        if (!lines[i].shares.empty()) {
          EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kQtyCol, line, lines[i].shares));
        }
      }
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, static_cast<int>(lines.size()) + 1);
      // The remainder, where the lines leave one.
      if (d.cmdKVSplit(4).Enabled()) kv::test::click(d.cmdKVSplit(4));
      kv::test::click(d.cmdKVSplit(1));
    });
    window().mnuSplitTrn.userClick();
    EXPECT_TRUE(ui->allAnswered());
  }
  // The account typed into the row's Account cell, as a user gives it.
  void typeAccount(int row, const std::string& name) {
    RegisterWindow& w = window();
    ui->deliverSentKeys(true);
    kv::RunEvent([&] { w.grdKVTrn.userMoveTo(Register::col::AccountName, row); });
    ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
    // The name typed over the one the box shows.
    w.cboAccount.SelStart(0);
    w.cboAccount.SelLength(static_cast<int>(w.cboAccount.Text().size()));
    kv::test::type(w.cboAccount, name);
    kv::test::pressKey(w, kv::key::Return);
    EXPECT_TRUE(ui->allAnswered());
  }
  // The same, the account found and taken.
  void giveAccount(int row, const std::string& name) {
    typeAccount(row, name);
    EXPECT_EQ(window().grdKVTrn.GetText(Register::col::AccountName, row), name);
  }
  // The box of an unposted file's load naming the rows it brought back without an account (rows
  // as the box names them), as the load shows it: the next File > Open expects it.
  // `left`: for each row, whether the user had left it unmarked at the save (none when empty).
  static std::string rowsBackWithoutAccountText(const std::vector<std::string>& rows, const std::vector<bool>& left = {}) {
    const bool one = rows.size() == 1;
    const auto leftCount = static_cast<std::size_t>(std::count(left.begin(), left.end(), true));
    std::string named;
    for (std::size_t i = 0; i < rows.size(); ++i)
      named += rows[i] + (!one && i < left.size() && left[i] ? "  (left unmarked)" : "") + "\r\n";
    return std::to_string(rows.size()) + (one ? " row came" : " rows came") +
           " back from the unposted file without an account: a row comes back only on the account it had when it "
           "was saved, and " + (one ? "the row" : "each") +
           " had another than the one the load gives it, or none, or the file does not say which.\r\n\r\n" + named +
           "\r\n" +
           (one ? "The row is shown unmarked. Give it its account, then post it."
                : "The rows are shown unmarked. Give each its account, then post it.") +
           (leftCount == 0 ? ""
            : one          ? " You had left it unmarked: given its account, it stays so until you mark its Post? box."
            : leftCount == 1
                ? " The row marked \"(left unmarked)\" stays so, given its account, until you mark its Post? box."
                : " The rows marked \"(left unmarked)\" stay so, given their accounts, until you mark their Post? "
                  "boxes.");
  }
  // An unposted file's text as an earlier version wrote it: each line without the words after its
  // fields' closing quotes (the note after the last, the user's choices after field 15), which
  // that version did not write.
  static std::string asEarlierVersionsFile(const std::string& text) {
    std::string out;
    for (const std::string& line : kv::SplitAnyLines(text))
      if (!line.empty()) out += withoutWordsAfterFields(line) + "\r\n";
    return out;
  }
  // A line of an unposted file without the words after its fields' closing quotes.
  static std::string withoutWordsAfterFields(const std::string& line) {
    std::string out;
    bool inField = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"' && inField && i + 1 < line.size() && line[i + 1] == '"') {
        out += "\"\"";
        ++i;
        continue;
      }
      if (c == '"') {
        inField = !inField;
        out += c;
        // Passed over up to the next comma, as every version reads it.
        if (!inField) {
          const std::size_t comma = line.find(',', i + 1);
          i = (comma == std::string::npos ? line.size() : comma) - 1;
        }
        continue;
      }
      out += c;
    }
    return out;
  }
  // File > Save Unposted Transactions, then File > Open of the file saved, the rows in the register
  // let go (No). `edit`, when given, changes the file's text in between, as a user's editor does.
  void saveAndOpenUnposted(const std::function<std::string(std::string)>& edit = {},
                           const std::function<void()>& boxes = {}) {
    window().mnuFileSave.userClick();
    openUnposted(edit, boxes);
  }
  // File > Open of the statement's unposted file as it is (edited first by `edit`), the register's
  // rows let go; `boxes` expects the boxes the load shows after the question over those rows.
  void openUnposted(const std::function<std::string(std::string)>& edit = {}, const std::function<void()>& boxes = {}) {
    RegisterWindow& w = window();
    const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    ASSERT_TRUE(kv::FileExists(unposted));
    if (edit) kv::WriteWholeFile(unposted, edit(kv::ReadWholeFile(unposted)));
    const std::string bank = Register::GetBankId();
    StatementLoader::SetFileSelectionWindow([bank, unposted] {
      Register::SetBankId(bank);
      Register::SetTransactionFileName(unposted);
    });
    closeSummary();
    ui->expectMsgBoxStartingWith(std::to_string(UnpostedFile::UnpostedRowCount()) +
                                     " unposted transactions are in the register.",
                                 kv::mb::No);
    if (boxes) boxes();
    w.mnuFileOpen.userClick();
    ASSERT_TRUE(ui->allAnswered());
  }

  TempFolder windows, statements;
  std::string statementFile;
  int loads = 0;
  bool postEnabledDuringLoad = true;
};

}  // namespace kvtest
