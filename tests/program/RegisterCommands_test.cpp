// The register window's commands that hand rows on, on the demo ledger: Split Transaction and the
// automatic-entry marks, printing the grids, Save Unposted Transactions and Find Next Unresolved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "platform/forms/CommonDialog.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "posting/PostRun.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "support/HostCollations.h"
#include "support/TwoPrograms.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"
#include "users/UserProfiles.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

class RegisterCommands : public kvtest::RegisterWindowTest {
 protected:
  RegisterWindow& w() { return window(); }
  void SetUp() override {
    RegisterWindowTest::SetUp();
    if (IsSkipped()) return;
  }
  void started(const std::string& more = "") {
    start(more);
    rowOf = rowsByName();
    check = rowOf.at("CHECK 1004");
    fuel = rowOf.at("GAS-N-GO #1234");
  }
  void moveTo(int c, int row) {
    kv::RunEvent([&] { w().grdKVTrn.userMoveTo(c, row); });
  }
  // File > Post Transactions from the fuel row, every marked row posted; the highest transaction
  // number before the post.
  std::string postMarkedRows() {
    const std::string before = value("SELECT MAX(Trans_No) FROM Transactions");
    const int count = w().CountRowsToPost(1, w().grdKVTrn.DataRowCnt());
    w().grdKVTrn.SetActiveCell(col::Post, fuel);
    ui->expectMsgBox("Post " + std::to_string(count) + " Transactions for Mar?", mb::Yes);
    closeSummary();
    w().mnuFilePost.userClick();
    return before;
  }
  std::string cell(int c, int row) { return w().grdKVTrn.GetText(c, row); }
  std::string value(const std::string& sql) { return ledger->connect()->execute(sql, {}).rows.at(0).at(0).toText(); }
  std::map<std::string, int> rowOf;
  int check = 0, fuel = 0;
};

// Gas-N-Go 1 to 7, each with an automatic entry to Bank Fees, stand beside Gas-N-Go (Fuel) in the
// payee list: the fuel row, remembered as Gas-N-Go, is given Gas-N-Go and Fuel, marked, and posted
// so.
TEST_P(RegisterCommands, ARememberedPayeeAmongNamesThatBeginWithItIsPostedAsRemembered) {
  std::vector<std::string> names;
  for (int i = 1; i <= 7; ++i) names.push_back("Gas-N-Go " + std::to_string(i));
  const auto accountNo = [this](const char* name) {
    return value(std::string("SELECT Account_No FROM Accounts WHERE Entity_No = 1 AND Account_Name = '") + name + "'");
  };
  kvtest::AddPayees(*ledger->connect(), names, static_cast<long>(kv::Val(accountNo("Bank Fees"))));
  started();
  const std::string gas = value("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Gas-N-Go'");
  EXPECT_EQ(cell(col::Payee, fuel), "Gas-N-Go");
  EXPECT_EQ(kv::Val(cell(col::PayNo, fuel)), kv::Val(gas));
  EXPECT_EQ(cell(col::AccountName, fuel), "Fuel");
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  const std::string before = postMarkedRows();
  EXPECT_TRUE(ui->allAnswered());
  const std::string posted = " FROM Transactions WHERE Trans_No > " + before + " AND Amount = 45.67";
  EXPECT_EQ(value("SELECT Pay_No" + posted), gas);
  EXPECT_EQ(value("SELECT Account_No" + posted), accountNo("Fuel"));
}

// The demo loaded and posted on a payee table a host made in a Turkish collation (whose UPPER
// makes MAİN STREET BANK of Main Street Bank, which it holds apart from MAIN STREET BANK), or in
// others whose order is not the schema's: every row takes the payee and account it takes on the
// schema's table, and Post books every marked row (the bank's row was left, its payee "not
// found", and 11 rows of 12 posted).
TEST_P(RegisterCommands, TheDemoLoadsAndPostsOnEveryPayeeTableAsOnTheSchemas) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the collations are MariaDB's";
  const auto loadAndPost = [this] {
    started();
    std::vector<std::string> seen;
    for (int r = 1; r <= w().grdKVTrn.DataRowCnt(); ++r)
      seen.push_back(cell(col::Name, r) + " | " + cell(col::Payee, r) + " | " + cell(col::PayNo, r) + " | " +
                     cell(col::AccountName, r) + (Register::IsPostChecked(r) ? " | marked" : ""));
    const std::string before = postMarkedRows();
    EXPECT_TRUE(ui->allAnswered());
    seen.push_back("posted " + value("SELECT COUNT(*) FROM Transactions WHERE Trans_No > " + before));
    return seen;
  };
  const std::vector<std::string> schemas = loadAndPost();
  for (const char* collation : {"utf8mb4_turkish_ci", "latin5_turkish_ci", "utf8mb4_unicode_nopad_ci", "latin1_general_cs"}) {
    SCOPED_TRACE(collation);
    freshLedger();
    kvtest::ConvertTables(*ledger->connect(), {"Payee"}, collation);
    EXPECT_EQ(loadAndPost(), schemas);
  }
}

TEST_P(RegisterCommands, SplitRefusesMatchedRowsAndHandsOthersOverUnhighlighted) {
  started();
  moveTo(col::Post, 1);
  ui->expectMsgBox("Matched transactions cannot be split.");
  w().mnuSplitTrn.userClick();  // the editor does not open
  EXPECT_EQ(Register::HighlightedRegisterRow(), 1);

  moveTo(col::Post, fuel);
  ASSERT_EQ(w().grdKVTrn.cellBackColor(col::Memo, fuel), Register::kHighlightColour);
  long inEditor = 0;
  bool opened = false;
  ui->onModal("frmKVSplit", [&](kv::Form& f) {
    opened = true;
    inEditor = w().grdKVTrn.cellBackColor(col::Memo, fuel);
    kv::test::pressKey(f, kv::key::Escape);
  });
  w().mnuSplitTrn.userClick();
  EXPECT_TRUE(opened);
  EXPECT_EQ(inEditor, Register::GetRegisterCellColour());
  EXPECT_EQ(w().grdKVTrn.cellBackColor(col::Memo, fuel), Register::kHighlightColour);
}

// The automatic-entry marks: refused on a memo payee, one at a time, spent on leaving the row.
TEST_P(RegisterCommands, AutomaticEntryMarksAreSpentOnLeavingTheRow) {
  started();
  ASSERT_TRUE(w().mnuAutoEntry(1).Enabled());
  moveTo(col::Post, check);  // no payee number: a memo payee
  ui->expectMsgBox("Automatic Entries are not allowed with Memo Payees.\r\nCannot Save or Null Auto Entry.");
  w().mnuAutoEntry(1).userClick();
  EXPECT_FALSE(w().mnuAutoEntry(1).Checked());
  EXPECT_EQ(Register::AutoEntryChoice(), 0);

  moveTo(col::Post, fuel);
  w().mnuAutoEntry(1).userClick();
  EXPECT_EQ(Register::AutoEntryChoice(), 1);
  w().mnuAutoEntry(2).userClick();
  EXPECT_EQ(Register::AutoEntryChoice(), 2);
  EXPECT_FALSE(w().mnuAutoEntry(1).Checked());
  EXPECT_TRUE(w().mnuAutoEntry(2).Checked());
  const std::string payee = w().grdKVTrn.GetText(col::PayNo, fuel);
  const auto storedLines = [&] {
    return ledger->connect()
        ->execute("SELECT COUNT(*) FROM PayeeAE WHERE Entity_No = 1 AND Pay_No = " + payee, {})
        .rows.at(0)
        .at(0)
        .toText();
  };
  ASSERT_EQ(storedLines(), "1");
  moveTo(col::Post, check);
  EXPECT_EQ(storedLines(), "0") << "Null Auto Entry cleared the fuel payee's entry on leaving its row";
  EXPECT_FALSE(w().mnuAutoEntry(2).Checked());
  EXPECT_EQ(Register::AutoEntryChoice(), 0);
  moveTo(col::Post, fuel);
  w().mnuAutoEntry(1).userClick();
  moveTo(col::Post, check);
  EXPECT_EQ(storedLines(), "1") << "Save Auto Entry made the fuel row its payee's entry";
}

// Save Auto Entry spent on leaving a charge row for a deposit row keeps the charge row's payee a
// payee, in an entity whose payees take the kind of their rows (its journal another account than
// 1): the payee's kind is the row saved's, where it was taken from the row moved to, and the fuel
// payee whose entry is a charge was made a payor.
TEST_P(RegisterCommands, AnAutomaticEntryTakesThePayeeKindOfTheRowItIsSavedFrom) {
  ledger->connect()->execute("UPDATE Entity SET Journal = 1010 WHERE Entity_No = 1", {});
  started();
  const int interest = rowOf.at("INTEREST PAID");
  ASSERT_EQ(w().grdKVTrn.GetText(col::Id, interest), "Dep");
  ASSERT_EQ(w().grdKVTrn.GetText(col::Id, fuel), "Chg");
  const std::string payee = w().grdKVTrn.GetText(col::PayNo, fuel);
  const auto kind = [&] {
    return ledger->connect()
        ->execute("SELECT PayeePayor FROM Payee WHERE Entity_No = 1 AND Pay_No = " + payee, {})
        .rows.at(0)
        .at(0)
        .toText();
  };
  ASSERT_EQ(kind(), "1");
  moveTo(col::Post, fuel);
  w().mnuAutoEntry(1).userClick();
  moveTo(col::Post, interest);
  EXPECT_EQ(kind(), "1");
}

TEST_P(RegisterCommands, AutomaticEntriesNeedTheChangeRight) {
  kvtest::InstallFunctionList();
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "pw", .cleared = {{223, kvtest::RightChange}}}});
  UserProfiles::reset();
  started(" clerk " + Base64::EncodeStr64("pw"));
  EXPECT_FALSE(w().mnuAutoEntry(1).Enabled());
  EXPECT_FALSE(w().mnuAutoEntry(2).Enabled());
}

TEST_P(RegisterCommands, PrintingAGridAsksAndPrintsItLandscape) {
  started();
  kv::test::TestPrinter printer;
  ui->expectMsgBox("Print New Transactions?", mb::Yes, mb::YesNoCancel + mb::Question);
  w().mnuFilePrint.userClick();
  ASSERT_EQ(printer.printed().size(), 1u);
  const kv::PrintDocument& doc = printer.printed()[0];
  const std::string title = w().Caption() + "  New Korvane Transactions";
  EXPECT_EQ(doc.name, title);
  EXPECT_EQ(doc.cancelText, "Printing " + title);
  EXPECT_EQ(doc.setup.orientation, kv::orientation::Landscape);
  EXPECT_NE(doc.text().find("CHECK 1004"), std::string::npos);
  EXPECT_NE(doc.pageText(1).find("Page 1"), std::string::npos);

  ui->expectMsgBox("Print Existing HV Transactions?", mb::No);
  w().mnuFilePrintExisting.userClick();
  EXPECT_EQ(printer.printed().size(), 1u);

  // Every row hidden: nothing to print.
  for (int r = 1; r <= w().grdKVTrn.DataRowCnt(); ++r) w().grdKVTrn.RowHidden(r) = true;
  ui->expectMsgBox("No transactions to print.");
  w().mnuFilePrint.userClick();
  EXPECT_TRUE(ui->allAnswered());
}

// A statement under a folder whose path holds "/r" and "/p", as removable media and report folders
// do: both prints show the title as it reads on one header line, with the date and the page number
// at its right.
TEST_P(RegisterCommands, AStatementPathInTheTitlePrintsAsItReads) {
  const std::string folder = statements.file("runs/reports/pat");
  statementFile = hostledger::WriteDemoStatement(folder, demoOptions);
  hostledger::WriteDemoProgramSettings(ledger->folder().path(), folder, demoOptions, ledger->demo());
  started();
  ASSERT_NE(w().Caption().find("/runs/reports/pat/fx"), std::string::npos);
  kv::test::TestPrinter printer;
  printer.setup.paperHeight = 24480;  // 17 inches across the landscape page: 198 characters
  const std::string right = kv::Format(kv::Today(), "Short Date") + " Page 1";
  const std::pair<kv::Menu*, std::string> prints[] = {{&w().mnuFilePrint, "New Korvane Transactions"},
                                                      {&w().mnuFilePrintExisting, "Existing Halvorn Transactions"}};
  for (const auto& [item, frame] : prints) {
    ui->expectMsgBox(TextEdits::CaptionTextPlain(item->Caption()) + "?", mb::Yes);
    item->userClick();
    ASSERT_FALSE(printer.printed().empty());
    const kv::PrintDocument& doc = printer.printed().back();
    const std::string title = w().Caption() + "  " + frame;
    const std::string page = doc.pageText(1);
    const std::string header = page.substr(0, page.find('\n'));
    EXPECT_EQ(header, title + std::string(198 - title.size() - right.size(), ' ') + right);
    // The line below the header is the headings'.
    int headerY = -1, nextY = 1 << 30;
    for (const kv::PrintItem& i : doc.pages[0].items)
      if (i.kind == kv::PrintItem::Kind::Text && i.text == right) headerY = i.y;
    for (const kv::PrintItem& i : doc.pages[0].items)
      if (i.kind == kv::PrintItem::Kind::Text && i.y > headerY) nextY = std::min(nextY, i.y);
    for (const kv::PrintItem& i : doc.pages[0].items)
      if (i.kind == kv::PrintItem::Kind::Text && i.y == nextY) {
        EXPECT_TRUE(i.font.bold) << i.text << " stands right below the header";
      }
  }
  EXPECT_EQ(printer.printed().size(), 2u);
}

// A statement deep in folders on the printer's own landscape page (126 characters across): the
// title gives up characters from its middle for "…" so that it stays on the header's line beside
// the date and page number, its end ("New Korvane Transactions") whole.
TEST_P(RegisterCommands, ALongStatementPathKeepsThePrintsHeaderOnOneLine) {
  const std::string folder = statements.file("Downloaded statements of 2024/First National Bank/Checking/March");
  statementFile = hostledger::WriteDemoStatement(folder, demoOptions);
  hostledger::WriteDemoProgramSettings(ledger->folder().path(), folder, demoOptions, ledger->demo());
  started();
  kv::test::TestPrinter printer;
  ui->expectMsgBox("Print New Transactions?", mb::Yes);
  w().mnuFilePrint.userClick();
  ASSERT_EQ(printer.printed().size(), 1u);
  const std::string title = w().Caption() + "  New Korvane Transactions";
  const std::string right = kv::Format(kv::Today(), "Short Date") + " Page 1";
  const std::size_t kept = 126 - right.size() - 1 - 1, head = (kept + 1) / 2;
  ASSERT_GT(title.size(), kept + 1) << "a title that fits the line";
  const std::string shown = title.substr(0, head) + "\u2026" + title.substr(title.size() - (kept - head));
  const std::string page = printer.printed()[0].pageText(1);
  EXPECT_EQ(page.substr(0, page.find('\n')), shown + std::string(126 - (kept + 1) - right.size(), ' ') + right);
}

// Save Unposted over an existing file asks first (No is the default); No offers the Save dialog
// with the unposted filter of the statement's name, which asks before it replaces a file.
TEST_P(RegisterCommands, SavingUnpostedRowsOverAFileAsksFirst) {
  started();
  Register::SetTransactionFileName(statements.file("ck013125.ofx"));
  const std::string unposted = PostRun::UnpostedFileName();
  ASSERT_EQ(unposted, statements.file("ck013125.unp"));
  // No file yet: saved without a question.
  w().mnuFileSave.userClick();
  const std::string first = statements.read("ck013125.unp");
  ASSERT_NE(first.find("CHECK 1004"), std::string::npos);

  const std::string question = "File already exists!\r\n" + unposted + "\r\n\r\nWrite over it?";
  const int style = mb::YesNoCancel + mb::DefaultButton2;
  // The fuel row is posted now: a save leaves its line out.
  Register::MarkRowPosted(fuel);
  w().grdKVTrn.RowHidden(fuel) = true;
  ui->expectMsgBox(question, mb::Cancel, style, "Save Unposted Transactions");
  w().mnuFileSave.userClick();
  EXPECT_EQ(statements.read("ck013125.unp"), first);

  const std::string other = statements.file("other.prn");
  ui->expectMsgBox(question, mb::No, style);
  ui->expectDialog(kv::DialogKind::Save, [&](kv::CommonDialog& d) {
    EXPECT_EQ(d.Filter, "Unposted Files (ck*.unp)|ck*.unp|Print Files (*.prn)|*.prn|Text Files (*.txt)|*.txt|"
                        "Comma Delimited (*.csv)|*.csv|All Files (*.*)|*.*");
    EXPECT_EQ(d.FileName, "ck013125.unp");
    EXPECT_TRUE(std::filesystem::is_directory(d.InitDir)) << d.InitDir;
    EXPECT_TRUE(std::filesystem::equivalent(d.InitDir, statements.path())) << "the statement's folder";
    EXPECT_EQ(d.DefaultExt, "Prn");
    EXPECT_EQ(d.DialogTitle, "Save Unposted Transactions");
    EXPECT_TRUE(d.Flags & kv::cdlflags::OverwritePrompt);
    d.FileName = other;
    return true;
  });
  w().mnuFileSave.userClick();
  EXPECT_EQ(statements.read("ck013125.unp"), first);
  EXPECT_EQ(statements.read("other.prn").find("GAS-N-GO"), std::string::npos);
  EXPECT_NE(first.find("GAS-N-GO"), std::string::npos);

  ui->expectMsgBox(question, mb::No, style);
  ui->expectDialogCancel(kv::DialogKind::Save);
  w().mnuFileSave.userClick();
  EXPECT_EQ(statements.read("ck013125.unp"), first);

  ui->expectMsgBox(question, mb::Yes, style);
  w().mnuFileSave.userClick();
  EXPECT_EQ(statements.read("ck013125.unp"), statements.read("other.prn"));
  EXPECT_TRUE(ui->allAnswered());
}

// The Save dialog of Save Unposted refuses the files the program reads at its start, here the
// connection settings, the register options and a user-profile file not made yet, and anything but
// a plain file (a FIFO, a device), before anything opens it: the refusal says which it is and asks
// for another name, names the file, nothing is saved there or elsewhere, and the files stay as
// they were.
TEST_P(RegisterCommands, SavingUnpostedRowsOverTheProgramsOwnFilesIsRefused) {
  started();
  Register::SetTransactionFileName(statements.file("ck013125.ofx"));
  w().mnuFileSave.userClick();
  const std::string unposted = statements.read("ck013125.unp");
  const std::string question = "File already exists!\r\n" + PostRun::UnpostedFileName() + "\r\n\r\nWrite over it?";
  const std::string fifo = statements.file("pipe.unp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string own =
      "Permission denied: this is one of the program's own files (its ledger, its settings or the statement it "
      "shows), which it never writes over. Type the name of another file.\r\nError: 70";
  const auto notPlain = [](const char* kind) {
    return std::string("Path/File access error: this name is ") + kind +
           ", not a plain file, so nothing was written to it. Type the name of a file.\r\nError: 75";
  };
  const std::pair<std::string, std::string> refused[] = {
      {LedgerConnection::GetSQLIniPath(), own},
      {Session::TransactionOptionsFilePath(), own},
      {UserProfiles::UserProfileFilePath(), own},
      {fifo, notPlain("a FIFO (a pipe to another program)")},
      {"/dev/null", notPlain("a device")}};
  for (const auto& [typed, why] : refused) {
    SCOPED_TRACE(typed);
    const bool existed = kv::FileExists(typed), plain = std::filesystem::is_regular_file(typed);
    const std::string before = plain ? kv::ReadWholeFile(typed) : "";
    ui->expectMsgBox(question, mb::No, mb::YesNoCancel + mb::DefaultButton2);
    ui->expectDialog(kv::DialogKind::Save, [&](kv::CommonDialog& d) {
      d.FileName = typed;
      return true;
    });
    ui->expectMsgBox(why + "\r\n\r\nFile name:\r\n" + typed);
    w().mnuFileSave.userClick();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(kv::FileExists(typed), existed);
    if (plain) {
      EXPECT_EQ(kv::ReadWholeFile(typed), before);
    }
    EXPECT_EQ(statements.read("ck013125.unp"), unposted);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Where the plain ck013125.unp holds another statement's rows, the statement's own unposted file is
// ck013125.ofx.unp. No to writing over it offers that name in the Save dialog, not the other
// statement's file, and the name chosen there stays the statement's own. The loaded statement
// itself is refused as the file to save to, by any name: its lines are what the register shows.
TEST_P(RegisterCommands, SavingUnpostedRowsProposesTheStatementsOwnFileAndRefusesTheStatement) {
  started();
  const std::string statement = statements.file("ck013125.ofx");
  statements.write("ck013125.ofx", "OFXHEADER:100\r\n");
  statements.write("ck013125.unp", "\"CHECK\",\"Another statement's row\"\r\n");
  statements.write("ck013125.ofx.unp", "\"CHECK\",\"An earlier save of the statement's rows\"\r\n");
  Register::SetTransactionFileName(statement);
  const std::string own = PostRun::UnpostedFileName();
  ASSERT_EQ(own, statements.file("ck013125.ofx.unp"));
  const std::string question = "File already exists!\r\n" + own + "\r\n\r\nWrite over it?";
  const int style = mb::YesNoCancel + mb::DefaultButton2;

  for (const std::string& typed : {statement, statements.path() + "/./ck013125.ofx"}) {
    SCOPED_TRACE(typed);
    ui->expectMsgBox(question, mb::No, style);
    ui->expectDialog(kv::DialogKind::Save, [&](kv::CommonDialog& d) {
      d.FileName = typed;
      return true;
    });
    ui->expectMsgBox(
        "Permission denied: this is one of the program's own files (its ledger, its settings or the statement it "
        "shows), which it never writes over. Type the name of another file.\r\nError: 70\r\n\r\nFile name:\r\n" +
        typed);
    w().mnuFileSave.userClick();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(statements.read("ck013125.ofx"), "OFXHEADER:100\r\n");
  }

  ui->expectMsgBox(question, mb::No, style);
  ui->expectDialog(kv::DialogKind::Save, [&](kv::CommonDialog& d) {
    EXPECT_EQ(d.FileName, "ck013125.ofx.unp");
    d.FileName = own;
    return true;
  });
  w().mnuFileSave.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_NE(statements.read("ck013125.ofx.unp").find("GAS-N-GO"), std::string::npos);
  EXPECT_EQ(statements.read("ck013125.unp"), "\"CHECK\",\"Another statement's row\"\r\n");
  EXPECT_TRUE(Register::IsSavedUnpostedFile(statement, own));
}

// Find Next Unresolved: from the Account cell of an unresolved row on to the next one; from its
// Payee cell to its own Account cell; past the end it asks to go on from the top.
TEST_P(RegisterCommands, FindNextUnresolvedMovesToTheNextRowWithoutAnAccount) {
  started();
  auto nextUnresolved = [&](int from) {
    for (int r = from; r <= w().grdKVTrn.DataRowCnt(); ++r)
      if (w().grdKVTrn.GetText(col::AccountName, r).empty()) return r;
    return 0;
  };
  w().grdKVTrn.SetActiveCell(col::AccountName, check);
  w().mnuFindNextUnresolved.userClick();
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), nextUnresolved(check + 1));
  EXPECT_EQ(w().grdKVTrn.ActiveCol(), col::AccountName);
  EXPECT_EQ(w().AccountComboRow, w().grdKVTrn.ActiveRow());

  w().grdKVTrn.SetActiveCell(col::Payee, check);
  w().mnuFindNextUnresolved.userClick();
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), check);
  EXPECT_EQ(w().grdKVTrn.ActiveCol(), col::AccountName);

  // Scrolled down to the last row, the search goes on from the top: the row found is brought
  // into view, with the account box over it.
  const int last = w().grdKVTrn.DataRowCnt();
  w().grdKVTrn.SetText(col::AccountName, last, "");
  w().grdKVTrn.SetActiveCell(col::AccountName, last);
  w().grdKVTrn.userScrollTo(w().grdKVTrn.LeftCol(), last);
  ui->expectMsgBox("No more unresolved\r\nContinue from top?", mb::Yes, mb::YesNoCancel + mb::DefaultButton2);
  w().mnuFindNextUnresolved.userClick();
  const int found = nextUnresolved(1);
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), found);
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(w().grdKVTrn.GetCellPos(col::AccountName, found, x, y, width, height) &&
              y + height <= w().grdKVTrn.Height())
      << "top row " << w().grdKVTrn.TopRow();
  EXPECT_EQ(w().AccountComboRow, found);
  EXPECT_TRUE(w().cboAccount.Visible());
}

// Payee maintenance from the register, on the fuel row's payee or on one just added: the payee
// box takes the name, the periodic window goes on to Change Name, where the script answers.
class PayeeMaintenanceFromTheRegister : public RegisterCommands {
 protected:
  void maintain(const std::string& payee, std::function<void(PayeeNameWindow&)> answer) {
    ui->onModal("frmPayBox", [payee](kv::Form& f) {
      auto& box = static_cast<PayeeBoxDialog&>(f);
      box.cboPayBox.Text = payee;
      kv::test::click(box.cmdPayBox(PayeeBoxDialog::OkButton));
    });
    ui->onModal("frmPerTrans", [](kv::Form& f) {
      kv::test::click(static_cast<PeriodicTransactionsWindow&>(f).cmdPerTrans(PeriodicTransactionsWindow::ChangeNameButton));
    });
    ui->onModal("frmChgPayName", [answer](kv::Form& f) { answer(static_cast<PayeeNameWindow&>(f)); });
    ui->onModal("frmPayBox", [](kv::Form& f) {
      kv::test::click(static_cast<PayeeBoxDialog&>(f).cmdPayBox(PayeeBoxDialog::CloseButton));
    });
    kv::test::chooseMenu(w().mnuPeriodicTrans);
  }
  // Gas-N-Go merged into the payee of that name, as payee maintenance merges them.
  static bool mergeGasInto(const std::string& gas, const std::string& target, const std::string& targetName) {
    PayeesTable::PayeeRecord shown;
    shown.PayNo = static_cast<std::int32_t>(kv::Val(gas));
    PayeeRecords::ReadPayeeRecord(shown);
    std::int16_t mode = PayeeChanges::DeleteReassigning;
    return PayeeChanges::DeletePayee(mode, shown, 1, {static_cast<std::int32_t>(kv::Val(target)), targetName, ""});
  }
};

// Gas-N-Go merged into Main Street Bank: the fuel row names the bank, with its number, at once,
// and is posted with it, not with the deleted payee's number.
TEST_P(PayeeMaintenanceFromTheRegister, AMergedPayeesRowsTakeTheOtherPayee) {
  started();
  moveTo(col::Post, fuel);
  ASSERT_EQ(cell(col::Payee, fuel), "Gas-N-Go");
  ui->onModal("frmAlertB3", [](kv::Form& f) { kv::test::click(static_cast<ThreeButtonQuestionWindow&>(f).cmdAlertB3(1)); });
  ui->expectMsgBoxStartingWith("Delete payee:", mb::Yes).expectMsgBoxStartingWith("Payee:");
  maintain("Gas-N-Go", [](PayeeNameWindow& name) {
    name.txtPayName.Text = "Main Street Bank";
    kv::test::click(name.cmdChgPayName(PayeeNameWindow::OkButton));
  });
  const std::string bank = value("SELECT Pay_No FROM Payee WHERE Pay_Name = 'Main Street Bank'");
  EXPECT_EQ(cell(col::Payee, fuel), "Main Street Bank");
  EXPECT_EQ(kv::Val(cell(col::PayNo, fuel)), kv::Val(bank));
  EXPECT_EQ(cell(col::AccountName, fuel), "Fuel") << "the row keeps its account";
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  EXPECT_EQ(w().cboPayee.Text(), "Main Street Bank");
  EXPECT_EQ(kv::Val(w().cboPayee.Tag()), kv::Val(bank));

  const std::string before = postMarkedRows();
  EXPECT_EQ(value("SELECT Pay_No FROM Transactions WHERE Trans_No > " + before + " AND Amount = 45.67"), bank);
  EXPECT_TRUE(ui->allAnswered());
}

// Gas-N-Go renamed in payee maintenance: the fuel row shows the new name under the same number,
// and the ledger grid keeps the names it read.
TEST_P(PayeeMaintenanceFromTheRegister, ARenamedPayeesRowsShowItsNewName) {
  started();
  moveTo(col::Post, fuel);
  const std::string gas = cell(col::PayNo, fuel);
  ASSERT_EQ(cell(col::Payee, fuel), "Gas-N-Go");
  std::vector<std::string> ledgerPayees;
  for (int r = 1; r <= w().grdHVTrn.DataRowCnt(); ++r) ledgerPayees.push_back(w().grdHVTrn.GetText(col::Payee, r));
  ui->onModal("frmAlertB3", [](kv::Form& f) { kv::test::click(static_cast<ThreeButtonQuestionWindow&>(f).cmdAlertB3(1)); });
  maintain("Gas-N-Go", [](PayeeNameWindow& name) {
    name.txtPayName.Text = "Gas And Go";
    kv::test::click(name.cmdChgPayName(PayeeNameWindow::OkButton));
  });
  EXPECT_EQ(cell(col::Payee, fuel), "Gas And Go");
  EXPECT_EQ(cell(col::PayNo, fuel), gas);
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  EXPECT_EQ(w().cboPayee.Text(), "Gas And Go");
  for (int r = 1; r <= w().grdHVTrn.DataRowCnt(); ++r)
    EXPECT_EQ(w().grdHVTrn.GetText(col::Payee, r), ledgerPayees.at(static_cast<std::size_t>(r - 1))) << r;
  EXPECT_TRUE(ui->allAnswered());
}

// A merge the register's own maintenance items did not run (the new-payee window leads to payee
// maintenance too) is still followed before the rows are posted.
TEST_P(PayeeMaintenanceFromTheRegister, AMergeElsewhereIsFollowedBeforeThePost) {
  started();
  const std::string gas = value("SELECT Pay_No FROM Payee WHERE Pay_Name = 'Gas-N-Go'");
  const std::string bank = value("SELECT Pay_No FROM Payee WHERE Pay_Name = 'Main Street Bank'");
  ASSERT_TRUE(mergeGasInto(gas, bank, "Main Street Bank"));
  const std::string before = value("SELECT MAX(Trans_No) FROM Transactions");
  w().grdKVTrn.SetActiveCell(col::Post, fuel);
  ui->expectMsgBoxStartingWith("Post ", mb::Yes);
  closeSummary();
  w().mnuFilePost.userClick();
  EXPECT_EQ(value("SELECT Pay_No FROM Transactions WHERE Trans_No > " + before + " AND Amount = 45.67"), bank);
}

// A payee deleted in maintenance (one the row was just given, without transactions): the row names
// no payee any more, and is not marked for posting with a deleted one.
TEST_P(PayeeMaintenanceFromTheRegister, ADeletedPayeesRowsLoseIt) {
  started();
  ui->deliverSentKeys(true);
  moveTo(col::Payee, check);
  kv::test::type(w().cboPayee, "Corner Store");
  ui->onModal("frmAlertB3", [](kv::Form& f) { kv::test::click(static_cast<ThreeButtonQuestionWindow&>(f).cmdAlertB3(1)); });
  ui->onModal("frmChgPayName", [](kv::Form& f) {
    kv::test::click(static_cast<PayeeNameWindow&>(f).cmdChgPayName(PayeeNameWindow::OkButton));
  });
  kv::test::pressKey(w(), kv::key::Tab);
  ASSERT_EQ(cell(col::Payee, check), "Corner Store");
  ASSERT_NE(cell(col::PayNo, check), "");
  moveTo(col::Post, check);
  ui->expectMsgBox("Delete Payee/Payor\r\nCorner Store", mb::Yes);
  maintain("Corner Store", [](PayeeNameWindow& name) {
    kv::test::click(name.cmdChgPayName(PayeeNameWindow::DeleteButton));
  });
  ASSERT_EQ(value("SELECT Pay_Name FROM Payee WHERE Pay_Name LIKE '~Del~Corner Store%'").substr(0, 17),
            "~Del~Corner Store");
  EXPECT_EQ(cell(col::Payee, check), "");
  EXPECT_EQ(cell(col::PayNo, check), "");
  EXPECT_FALSE(Register::IsPostChecked(check));
  EXPECT_EQ(w().cboPayee.Text(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// Another program merges Gas-N-Go into StreamFlix, as payee maintenance does, while this one shows
// the fuel row marked with Gas-N-Go. The post refuses that row with a box naming the payee and
// leaves it unposted, without the payee and unmarked, as a deletion in this program leaves it, so a
// second post does not meet it again; the other marked rows are posted, and nothing is stored
// under the deleted payee's number. The run's end tells that a marked row was not posted.
TEST_P(PayeeMaintenanceFromTheRegister, APayeeAnotherProgramMergedIsNotPosted) {
  started();
  const std::string gas = value("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Gas-N-Go'");
  const std::string flix = value("SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'StreamFlix'");
  const int fee = rowOf.at("MONTHLY SERVICE FEE");
  ASSERT_TRUE(Register::IsPostChecked(fuel));
  ASSERT_TRUE(Register::IsPostChecked(fee));
  moveTo(col::Post, fuel);
  const int marked = w().CountRowsToPost(1, w().grdKVTrn.DataRowCnt());
  // Neither program may work on the other's connection.
  const std::int16_t entity = LedgerConnection::CurrentEntityNo(), year = LedgerConnection::CurrentYear();
  LedgerConnection::reset();
  QueryRunner::reset();
  LedgerConnection::SetCurrentEntityNo(entity);
  LedgerConnection::SetCurrentYear(year);
  setting("LockWaitMs", "30000");
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"), [](const std::string&) { LedgerConnection::EnsureConnection(); },
      [&](const std::string& who, kvtest::OtherProgram& other) -> std::string {
        if (who == "second") {
          const bool merged = mergeGasInto(gas, flix, "StreamFlix");
          other.tell();
          return merged ? "merged" : "not merged";
        }
        other.hear();
        ui->expectMsgBox("Post " + std::to_string(marked) + " Transactions for Mar?", mb::Yes);
        ui->expectMsgBox("Payee/Payor:\r\n     Gas-N-Go (" + gas +
                         ")\r\nhas been deleted or merged into another payee.\r\n\r\nRows naming it are not posted: "
                         "give them a payee again.");
        closeSummary();
        ui->expectMsgBox(PostRun::NotPostedText(1));
        w().mnuFilePost.userClick();
        return "posted";
      });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "merged");
  EXPECT_EQ(outputs.first, "posted");
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 1 AND Pay_No = " + gas), "0");
  EXPECT_FALSE(Register::IsPostChecked(fuel));
  EXPECT_NE(cell(col::Post, fuel), "Posted");
  EXPECT_EQ(cell(col::PayNo, fuel), "");
  EXPECT_EQ(cell(col::Payee, fuel), "");
  EXPECT_EQ(cell(col::Post, fee), "Posted");
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterCommands, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, PayeeMaintenanceFromTheRegister, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
