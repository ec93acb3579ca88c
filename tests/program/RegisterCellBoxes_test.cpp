// The payee and account boxes over the register's current row, on the demo ledger: typing,
// committing with Tab and Enter, Esc, the blank-name questions, the add questions and their
// limits, the row keys and stepping. The keyboard hook's Enter and Left reach the box as the
// desktop delivers them (the test backend presses the keys SendKeys sends).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accounts/AccountBoxDialog.h"
#include "accounts/ChartWindow.h"
#include "desktop/ThreeButtonQuestion.h"
#include "payees/PayeeNameWindow.h"
#include "dialogs/OptionBoxDialog.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/LedgerConnection.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterOptionsWindow.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

namespace col = Register::col;
namespace key = kv::key;
namespace mb = kv::mb;

class RegisterBoxes : public kvtest::RegisterWindowTest {
 protected:
  RegisterWindow& w() { return window(); }
  void SetUp() override {
    RegisterWindowTest::SetUp();
    if (IsSkipped()) return;
    start();
    ui->deliverSentKeys(true);
    rowOf = rowsByName();
  }
  // The user clicks the cell.
  void moveTo(int c, int row) {
    kv::RunEvent([&] { w().grdKVTrn.userMoveTo(c, row); });
  }
  void press(int k, int shift = 0) { kv::test::pressKey(w(), k, shift); }
  std::string cell(int c, int row) { return w().grdKVTrn.GetText(c, row); }
  // The add question (frmAlertB3) answered with a button, after its checks ran.
  void answerQuestion(const std::string& text, int button, std::function<void(ThreeButtonQuestionWindow&)> check = {}) {
    ui->onModal("frmAlertB3", [=](kv::Form& f) {
      auto& box = static_cast<ThreeButtonQuestionWindow&>(f);
      EXPECT_EQ(box.lblAlertB3.Caption(), text);
      if (check) check(box);
      kv::test::click(box.cmdAlertB3(button));
    });
  }
  std::map<std::string, int> rowOf;
};

// The demo's path: CHECK 1004 gets a payee and an account typed into the boxes, is posted, and the
// ledger grid and the Transactions table have it.
TEST_P(RegisterBoxes, ATypedPayeeAndAccountPostTheCheck) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::Payee, row);
  ASSERT_EQ(w().ActiveControl(), &w().cboPayee);
  kv::test::type(w().cboPayee, "o'neil's hardware");
  press(key::Tab);
  EXPECT_EQ(cell(col::Payee, row), "O'Neil's Hardware");
  EXPECT_EQ(kv::Val(cell(col::PayNo, row)), 8);
  EXPECT_EQ(w().ActiveControl(), &w().cboPayee);
  EXPECT_EQ(w().grdKVTrn.ActiveCol(), col::Payee);
  // Tab on the kept name: on to Status, in the grid, past the hidden Pay#.
  press(key::Tab);
  EXPECT_EQ(w().grdKVTrn.ActiveCol(), col::Status);
  EXPECT_EQ(w().ActiveControl(), &w().grdKVTrn);

  moveTo(col::AccountName, row);
  ASSERT_EQ(w().ActiveControl(), &w().cboAccount);
  kv::test::type(w().cboAccount, "home repairs");
  EXPECT_EQ(w().cboAccount.Text(), "HOME REPAIRS");
  press(key::Return);
  EXPECT_EQ(cell(col::AccountName, row), "Home Repairs");
  EXPECT_EQ(kv::Val(cell(col::AcctNo, row)), 14);
  EXPECT_EQ(w().ActiveControl(), &w().cboAccount);
  EXPECT_TRUE(Register::IsPostChecked(row));

  auto db = ledger->connect();
  const long before = static_cast<long>(kv::Val(db->execute("SELECT MAX(Trans_No) FROM Transactions", {}).rows[0][0].toText()));
  ui->expectMsgBox("Post 13 Transactions for Mar?", mb::Yes);
  closeSummary();
  w().mnuFilePost.userClick();
  const auto written = db->execute("SELECT p.Pay_Name, a.Account_Name, t.Amount, t.Check_No FROM Transactions t "
                                   "JOIN Payee p ON p.Entity_No = t.Entity_No AND p.Pay_No = t.Pay_No "
                                   "JOIN Accounts a ON a.Entity_No = t.Entity_No AND a.Account_No = t.Account_No "
                                   "WHERE t.Trans_No > " + std::to_string(before) + " AND t.Check_No = 1004",
                                   {});
  ASSERT_EQ(written.rows.size(), 1u);
  EXPECT_EQ(written.rows[0][0].toText(), "O'Neil's Hardware");
  EXPECT_EQ(written.rows[0][1].toText(), "Home Repairs");
  EXPECT_EQ(kv::Val(written.rows[0][2].toText()), 250);
  bool shown = false;
  for (int r = 1; r <= w().grdHVTrn.DataRowCnt(); ++r)
    shown = shown || (w().grdHVTrn.GetText(col::Payee, r) == "O'Neil's Hardware" &&
                      w().grdHVTrn.GetText(col::Id, r) == "1004" && !w().grdHVTrn.RowHidden(r));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(RegisterBoxes, EscRestoresTheTextThenTogglesTheSelection) {
  const int row = rowOf.at("GAS-N-GO #1234");
  moveTo(col::Payee, row);
  w().cboPayee.userEdited("Gas-N-Go more", 13);
  press(key::Escape);
  EXPECT_EQ(w().cboPayee.Text(), "Gas-N-Go");
  press(key::Escape);
  EXPECT_EQ(w().cboPayee.SelLength(), 8);
  press(key::Escape);
  EXPECT_EQ(w().cboPayee.SelLength(), 0);
  EXPECT_EQ(w().cboPayee.SelStart(), 8);
  // Leaving with the text unchanged writes nothing.
  moveTo(col::Memo, row);
  EXPECT_EQ(cell(col::Payee, row), "Gas-N-Go");
}

TEST_P(RegisterBoxes, AnEmptiedBoxAsksBeforeItBlanksTheRow) {
  const int row = rowOf.at("GAS-N-GO #1234");
  ASSERT_TRUE(Register::IsPostChecked(row));
  moveTo(col::Payee, row);
  w().cboPayee.userEdited("", 0);
  ui->expectMsgBox("Blank Payee name?", mb::No);
  press(key::Return);
  EXPECT_EQ(w().cboPayee.Text(), "Gas-N-Go");
  EXPECT_EQ(cell(col::Payee, row), "Gas-N-Go");

  w().cboPayee.userEdited("", 0);
  ui->expectMsgBox("Blank Payee name?", mb::Yes);
  press(key::Return);
  EXPECT_EQ(cell(col::Payee, row), "");
  EXPECT_EQ(cell(col::PayNo, row), " 0");
  EXPECT_FALSE(Register::IsPostChecked(row));

  moveTo(col::AccountName, row);
  w().cboAccount.userEdited("", 0);
  ui->expectMsgBox("Blank account name?", mb::Yes);
  press(key::Tab);
  EXPECT_EQ(cell(col::AccountName, row), "");
  EXPECT_TRUE(ui->allAnswered());
}

// An account of 256 characters is refused with its message; 255 are looked up, and the add
// question that follows keeps the current cell until it is answered.
TEST_P(RegisterBoxes, AccountNamesOfMoreThan255CharactersAreRefused) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::AccountName, row);
  const std::string longName(256, 'A');
  w().cboAccount.userEdited(longName, 256);
  ui->expectMsgBox("Account:\r\n     " + longName + "\r\nName cannot be longer than 255", mb::OK,
                   mb::OKOnly + mb::Exclamation);
  press(key::Tab);
  EXPECT_EQ(w().cboAccount.Text(), "");
  EXPECT_EQ(w().ActiveControl(), &w().cboAccount);

  const std::string name(255, 'B');
  w().cboAccount.userEdited(name, 255);
  answerQuestion("Account:\r\n     " + name + "\r\nnot found.\r\n\r\nAdd new account?", 2,
                 [this](ThreeButtonQuestionWindow& box) {
                   EXPECT_TRUE(box.cmdAlertB3(3).Enabled());  // the chart of accounts
                   EXPECT_FALSE(w().grdKVTrn.userMoveTo(col::Memo, 1));
                 });
  press(key::Tab);
  EXPECT_EQ(w().cboAccount.Text(), "");
  EXPECT_EQ(cell(col::AccountName, row), "");
  EXPECT_TRUE(w().CellLeaveAllowed);
}

TEST_P(RegisterBoxes, AnUnknownPayeeBecomesAMemoPayee) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::Payee, row);
  kv::test::type(w().cboPayee, "Corner Store");
  answerQuestion("Payee or Payor:\r\nCorner Store\r\nis not in the payee or payor list.\r\n\r\nAdd new payee or payor?", 3,
                 [](ThreeButtonQuestionWindow& box) { EXPECT_TRUE(box.cmdAlertB3(1).Enabled()); });
  press(key::Tab);
  EXPECT_EQ(cell(col::Payee, row), "Corner Store");
  EXPECT_EQ(cell(col::PayNo, row), "");
}

// "&Chart of Accounts" opens the chart with the typed name proposed for Add: the account added
// there under the selected category goes into the row.
TEST_P(RegisterBoxes, TheChartOfAccountsAddsTheTypedAccountForTheRow) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::AccountName, row);
  kv::test::type(w().cboAccount, "garden");
  answerQuestion("Account:\r\n     GARDEN\r\nnot found.\r\n\r\nAdd new account?", 3);
  ui->onModal("frmCOA", [this](kv::Form& f) {
    auto& chart = static_cast<ChartWindow&>(f);
    kv::Node* category = nullptr;
    for (const auto& n : chart.tvwCOA.Nodes)
      if (!category && n->Key().rfind("C_", 0) == 0 && n->Children() > 0) category = n.get();
    ASSERT_NE(category, nullptr);
    ui->onModal("frmActBox", [](kv::Form& box) {
      EXPECT_EQ(static_cast<AccountBoxDialog&>(box).cboActBox.Text(), "GARDEN");
      kv::test::pressKey(box, key::Return);
    });
    kv::test::clickNode(chart.tvwCOA, category->Key());
    chart.tvwCOA.SetFocus();
    kv::test::pressKey(chart, key::Insert);
    EXPECT_TRUE(chart.tvwCOA.Nodes.exists("A_GARDEN"));
    chart.Unload();
  });
  press(key::Tab);
  EXPECT_EQ(kv::UCase(cell(col::AccountName, row)), "GARDEN");
  auto db = ledger->connect();
  EXPECT_EQ(db->execute("SELECT Account_No FROM Accounts WHERE Account_Name = 'GARDEN'", {}).rows[0][0].toText(),
            kv::Trim(cell(col::AcctNo, row)));
  ChartWindow::release();
}

// OK to the question opens the new-payee window; its OK adds the payee, whose number the row takes.
TEST_P(RegisterBoxes, AnUnknownPayeeIsAddedThroughTheNewPayeeWindow) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::Payee, row);
  kv::test::type(w().cboPayee, "Corner Store");
  answerQuestion("Payee or Payor:\r\nCorner Store\r\nis not in the payee or payor list.\r\n\r\nAdd new payee or payor?", 1);
  std::string caption;
  ui->onModal("frmChgPayName", [&caption](kv::Form& f) {
    auto& name = static_cast<PayeeNameWindow&>(f);
    caption = name.Caption();
    EXPECT_EQ(name.txtPayName.Text(), "Corner Store");
    EXPECT_FALSE(name.cmdChgPayName(PayeeNameWindow::DeleteButton).Visible());
    kv::test::click(name.cmdChgPayName(PayeeNameWindow::OkButton));
  });
  press(key::Tab);
  EXPECT_EQ(caption, "New Payee/Payor");
  EXPECT_EQ(cell(col::Payee, row), "Corner Store");
  EXPECT_NE(cell(col::PayNo, row), "");
  EXPECT_EQ(ledger->connect()->execute("SELECT COUNT(*) FROM Payee WHERE Pay_Name = 'Corner Store'", {}).rows[0][0].toText(),
            "1");
}

// A new account made from the cell is one database transaction with the row: a write that fails
// leaves the ledger and the row as they were.
TEST_P(RegisterBoxes, AFailedNewAccountLeavesLedgerAndRowUnchanged) {
  const int row = rowOf.at("CHECK 1004");
  auto db = ledger->connect();
  const std::string accounts = db->execute("SELECT COUNT(*) FROM Accounts", {}).rows[0][0].toText();
  moveTo(col::AccountName, row);
  kv::test::type(w().cboAccount, "garden");
  answerQuestion("Account:\r\n     GARDEN\r\nnot found.\r\n\r\nAdd new account?", 1);
  ui->onModal("frmOptionBox", [](kv::Form& f) {
    auto& box = static_cast<OptionBoxDialog&>(f);
    kv::test::click(box.optButton(4));
    kv::test::click(box.cmdOptionBox(1));
  });
  const auto connection = LedgerConnection::SQLConnection();
  connection->SetFaultHook(kv::FailWhere([](const std::string& sql) { return sql.find("AccountIdx") != std::string::npos &&
                                                                            sql.rfind("SELECT", 0) != 0; },
                                         kv::RuntimeError(3146, "ODBC--call failed.")));
  ui->expectMsgBox("SQL Add Record Error 3146\r\nODBC--call failed.\r\nfor ACTIDX", mb::Abort);
  press(key::Tab);
  connection->SetFaultHook(nullptr);
  EXPECT_EQ(cell(col::AccountName, row), "");
  EXPECT_EQ(cell(col::AcctNo, row), "");
  EXPECT_EQ(db->execute("SELECT COUNT(*) FROM Accounts", {}).rows[0][0].toText(), accounts);
  EXPECT_TRUE(ui->allAnswered());
}

// Typed text stops at the limits: a payee name at 255 characters takes only "/", after which the
// "for" text may follow up to 511 in all; an account stops at 255 and is typed in capitals.
TEST_P(RegisterBoxes, TypingStopsAtTheNameLimits) {
  const int row = rowOf.at("CHECK 1004");
  moveTo(col::Payee, row);
  w().cboPayee.userEdited(std::string(255, 'a'), 255);
  kv::test::type(w().cboPayee, "x");
  EXPECT_EQ(ui->beeps(), 1);
  kv::test::type(w().cboPayee, "/for");
  EXPECT_EQ(w().cboPayee.Text(), std::string(255, 'a') + "/for");
  w().cboPayee.userEdited(std::string(511, 'a'), 511);
  kv::test::type(w().cboPayee, "/");
  EXPECT_EQ(ui->beeps(), 2);
  EXPECT_EQ(kv::CharCount(w().cboPayee.Text()), 511u);
  press(key::Escape);

  moveTo(col::AccountName, row);
  kv::test::type(w().cboAccount, "ab");
  EXPECT_EQ(w().cboAccount.Text(), "AB");
  w().cboAccount.userEdited(std::string(255, 'C'), 255);
  kv::test::type(w().cboAccount, "d");
  EXPECT_EQ(ui->beeps(), 3);
  press(key::Escape);
}

// Up and Down step over hidden rows and stay at the ends; Page Down stops at the last data row.
TEST_P(RegisterBoxes, RowKeysStepOverHiddenRowsAndStopAtTheEnds) {
  w().mnuViewMatched.userClick();  // the matched rows hide: CHECK 1004, fuel, interest, fee remain
  const int check = rowOf.at("CHECK 1004"), fuel = rowOf.at("GAS-N-GO #1234"),
            interest = rowOf.at("INTEREST PAID"), fee = rowOf.at("MONTHLY SERVICE FEE");
  moveTo(col::Payee, check);
  ASSERT_EQ(w().ActiveControl(), &w().cboPayee);
  press(key::Up);
  EXPECT_EQ(w().PayeeComboRow, check);
  ASSERT_EQ(w().ActiveControl(), &w().cboPayee);
  press(key::Down);
  EXPECT_EQ(w().PayeeComboRow, fuel);
  EXPECT_EQ(w().ActiveControl(), &w().cboPayee);
  EXPECT_EQ(w().lblBrokerStmt(11).Caption(), "Name: GAS-N-GO #1234");
  press(key::Down);
  EXPECT_EQ(w().PayeeComboRow, interest);
  press(key::Down);
  press(key::Down);
  EXPECT_EQ(w().PayeeComboRow, fee);
  press(key::PageUp);
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), 1);
  // Row 1 is hidden, and so is the box over it: the register grid has the focus, not the box.
  EXPECT_FALSE(w().cboPayee.Visible());
  EXPECT_EQ(w().ActiveControl(), &w().grdKVTrn);
  moveTo(col::Payee, fee);
  press(key::PageDown);
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), w().grdKVTrn.DataRowCnt());
}

// Ctrl+Down in an empty payee box takes the payee text of the row above; the row takes it only
// when the box is left.
TEST_P(RegisterBoxes, CtrlDownInAnEmptyBoxCopiesThePayeeAbove) {
  const int interest = rowOf.at("INTEREST PAID");
  w().grdKVTrn.SetText(col::Payee, interest - 1, "Acme Corp");
  moveTo(col::Payee, interest);
  press(key::Down, kv::shiftmask::Ctrl);
  EXPECT_EQ(w().cboPayee.Text(), "Acme Corp");
  EXPECT_EQ(cell(col::Payee, interest), "");
  press(key::Tab);
  EXPECT_EQ(cell(col::Payee, interest), "Acme Corp");
  EXPECT_EQ(kv::Val(cell(col::PayNo, interest)), 1);
}

// Shift+Tab is Left: with the whole text selected it moves to the cell before the box's.
TEST_P(RegisterBoxes, ShiftTabWithTheWholeTextSelectedMovesLeft) {
  const int fuel = rowOf.at("GAS-N-GO #1234");
  moveTo(col::AccountName, fuel);
  w().cboAccount.SelStart(0);
  w().cboAccount.SelLength(4);
  press(key::Tab, kv::shiftmask::Shift);
  EXPECT_EQ(w().grdKVTrn.ActiveCol(), col::Charge);
  EXPECT_EQ(w().ActiveControl(), &w().grdKVTrn);
}

// Right after the load the first row is current: matched, its boxes are disabled and its ledger
// side locked as after any move onto it (its posting carries only the ledger transaction's status,
// so a payee or an account given it would be shown and never written).
TEST_P(RegisterBoxes, AMatchedFirstRowIsLockedRightAfterTheLoad) {
  const int first = w().grdKVTrn.ActiveRow();
  ASSERT_EQ(first, rowOf.at("CHECK 1003"));
  ASSERT_TRUE(Register::IsRowMatched(first));
  const auto expectLocked = [&](bool locked, const char* when) {
    EXPECT_EQ(w().cboPayee.Enabled(), !locked) << when;
    EXPECT_EQ(w().cboAccount.Enabled(), !locked) << when;
    EXPECT_EQ(w().grdKVTrn.cellLocked(col::Memo, w().grdKVTrn.ActiveRow()), locked) << when;
  };
  expectLocked(true, "after the load");
  moveTo(col::Post, rowOf.at("CHECK 1004"));
  expectLocked(false, "on an unmatched row");
  moveTo(col::Post, first);
  expectLocked(true, "moved back");
}

// The boxes after a pass that moves, adds or removes rows: over the active row with its texts, or
// closed when that row is hidden.
class BoxesAfterAPass : public RegisterBoxes {
 protected:
  // The row a box stands over in the grid's view; 0 when it stands over none or is hidden.
  int rowUnder(const kv::ComboBox& box) {
    if (!box.Visible()) return 0;
    const kv::SpreadGrid& grid = w().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r) {
      int x = 0, y = 0, width = 0, height = 0;
      if (grid.GetCellPos(col::Payee, r, x, y, width, height) && box.Top() == grid.Top() + y - 13) return r;
    }
    return 0;
  }
  void expectBoxesOnTheActiveRow() {
    const int row = w().grdKVTrn.ActiveRow();
    if (w().grdKVTrn.RowHidden(row)) {
      EXPECT_FALSE(w().cboPayee.Visible());
      EXPECT_FALSE(w().cboAccount.Visible());
      return;
    }
    EXPECT_EQ(rowUnder(w().cboPayee), row);
    EXPECT_EQ(rowUnder(w().cboAccount), row);
    EXPECT_EQ(w().PayeeComboRow, row);
    EXPECT_EQ(w().AccountComboRow, row);
    EXPECT_EQ(w().cboPayee.Text(), cell(col::Payee, row));
    EXPECT_EQ(w().cboAccount.Text(), cell(col::AccountName, row));
  }
  // Tools > Transaction Options, worked by the script.
  void options(std::function<void(RegisterOptionsWindow&)> script) {
    ui->onModal("frmKVTrnOptions", [script](kv::Form& f) { script(static_cast<RegisterOptionsWindow&>(f)); });
    kv::test::chooseMenu(w().mnuKVTranOptions);
  }
};

// The repro: CHECK 1004 moves down when the exact dates unmatch the rows above it; the boxes go
// with it, and a payee typed there is CHECK 1004's.
TEST_P(BoxesAfterAPass, ARematch) {
  w().mnuViewMatched.userClick();
  const int check = rowOf.at("CHECK 1004"), before = rowOf.at("CHECK 1003");
  moveTo(col::Payee, check);
  ASSERT_EQ(rowUnder(w().cboPayee), check);
  options([](RegisterOptionsWindow& o) {
    kv::test::choose(o.cboMatchDays(0), "0 - Exact Date");
    kv::test::choose(o.cboMatchDays(1), "0 - Exact Date");
    kv::test::click(o.cmdKVTrnOpt(RegisterOptionsWindow::OkButton));
  });
  ASSERT_FALSE(w().grdKVTrn.RowHidden(before)) << "no longer matched within the exact date";
  ASSERT_EQ(w().grdKVTrn.ActiveRow(), check);
  expectBoxesOnTheActiveRow();
}

// Apply gives the active row and a later one their remembered payees again: the box shows the
// active row's.
TEST_P(BoxesAfterAPass, ReappliedPayees) {
  const int fuel = rowOf.at("GAS-N-GO #1234"), fee = rowOf.at("MONTHLY SERVICE FEE");
  ASSERT_GT(fee, fuel);
  w().grdKVTrn.SetText(col::Payee, fee, "");
  w().grdKVTrn.SetText(col::Payee, fuel, "");
  moveTo(col::Post, fuel);
  ASSERT_EQ(w().cboPayee.Text(), "");
  options([this, fuel](RegisterOptionsWindow& o) {
    kv::test::click(o.optStatus(1));
    kv::test::click(o.cmdKVTrnOpt(RegisterOptionsWindow::ApplyButton));
    EXPECT_EQ(cell(col::Payee, fuel), "Gas-N-Go");
    expectBoxesOnTheActiveRow();
    kv::test::click(o.cmdKVTrnOpt(RegisterOptionsWindow::OkButton));
  });
  expectBoxesOnTheActiveRow();
}

// A second load whose rows are all matched (and hidden) leaves no row for the boxes: they stay
// closed, also when the window lays itself out again.
TEST_P(BoxesAfterAPass, AReloadWithNoRowShown) {
  w().mnuViewMatched.userClick();
  moveTo(col::Payee, rowOf.at("INTEREST PAID"));
  std::string ofx = kv::ReadWholeFile(statementFile);
  const auto from = ofx.find("<STMTTRN>"), to = ofx.find("</BANKTRANLIST>");
  const auto first = ofx.find("</STMTTRN>") + 12;
  ofx = ofx.substr(0, from) + ofx.substr(from, first - from) + ofx.substr(to);
  kv::WriteWholeFile(statementFile, ofx);
  acceptProposedStatement();
  // Hidden from view, the matched rows' statuses are still to carry: rows to post as the new ones.
  ui->expectMsgBoxStartingWith("14 unposted transactions are in the register.", mb::No);
  w().mnuFileOpen.userClick();
  ASSERT_EQ(w().grdKVTrn.DataRowCnt(), 1);
  ASSERT_TRUE(w().grdKVTrn.RowHidden(1));
  w().Width = w().Width() + 300;
  EXPECT_FALSE(w().cboPayee.Visible());
  EXPECT_FALSE(w().cboAccount.Visible());
}

// The statement's unposted file over several posts: the first post renames fx033124.ofx to
// fx033124.of9 and writes fx033124.unp; each later post rewrites that file with the rows still to
// post, so no posted row stays in the file File > Open Unposted proposes, and no second file
// appears beside it.
class UnpostedOverPosts : public RegisterBoxes {
 protected:
  void SetUp() override {
    RegisterBoxes::SetUp();
    if (IsSkipped()) return;
    stem = statementFile.substr(0, statementFile.size() - 4);
  }
  void giveRow(int row, const std::string& payee, const std::string& account) {
    moveTo(col::Payee, row);
    kv::test::type(w().cboPayee, payee);
    press(key::Tab);
    moveTo(col::AccountName, row);
    kv::test::type(w().cboAccount, account);
    press(key::Return);
    ASSERT_TRUE(Register::IsPostChecked(row));
  }
  // Post with Yes; the summary closed, and, where the post leaves no row in the register, the
  // question that all was posted answered No.
  void post(const std::string& question, bool noRowLeft = false) {
    ui->expectMsgBox(question, mb::Yes);
    closeSummary();
    if (noRowLeft) ui->expectMsgBox("All transactions posted.\r\n\r\nExit Korvane?", mb::No);
    w().mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
  }
  // The file's lines as the rows' lines.
  static std::string linesOf(std::initializer_list<int> rows) {
    std::string text;
    for (int row : rows) text += UnpostedFile::UnpostedLine(row) + "\r\n";
    return text;
  }
  void expectUnposted(const std::string& text) {
    EXPECT_EQ(Register::GetTransactionFileName(), stem + ".of9");
    EXPECT_EQ(kv::ReadWholeFile(stem + ".unp"), text);
    EXPECT_FALSE(kv::FileExists(stem + ".of9.unp"));
  }
  // Tools > Split Transaction: the row divided into two lines of these amounts.
  void split(int row, const char* first, const char* second) {
    moveTo(col::Post, row);
    ui->onModal("frmKVSplit", [=](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, first));
      EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 2, second));
      kv::test::click(d.cmdKVSplit(1));
    });
    w().mnuSplitTrn.userClick();
  }
  std::string stem;
};

// CHECK 1004 given a payee and an account after the first post goes out of the file at the second;
// the third post leaves nothing to post and the file empty.
TEST_P(UnpostedOverPosts, EachPostRewritesTheStatementsOwnFile) {
  const int check = rowOf.at("CHECK 1004"), interest = rowOf.at("INTEREST PAID");
  post("Post 12 Transactions for Mar?");
  expectUnposted(linesOf({check, interest}));

  giveRow(check, "o'neil's hardware", "home repairs");
  post("Post 1 Transactions for Mar?");
  expectUnposted(linesOf({interest}));

  giveRow(interest, "acme corp", "interest income");
  post("Post 1 Transactions for Mar?", true);
  expectUnposted("");
}

// The post's save of the rows left fails (fx033124.unp a folder here; a full disk for a user): its
// error box tells it, and no question to exit follows, since CHECK 1004 and INTEREST PAID, never
// marked, are in no file; the statement keeps its name, so that opening it again brings them
// back, where it was renamed as gone through.
TEST_P(UnpostedOverPosts, AFailedSaveOfTheRowsLeftOffersNoExit) {
  std::filesystem::create_directory(stem + ".unp");
  ui->expectMsgBox("Post 12 Transactions for Mar?", mb::Yes);
  ui->expectMsgBox("Error:" + kv::ErrorDescription(75) + " 75Saving unposted transaction file:\r\n" + stem + ".unp",
                   mb::Ignore);
  closeSummary();
  w().mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(Register::GetTransactionFileName(), stem + ".ofx");
  EXPECT_TRUE(kv::FileExists(stem + ".ofx"));
  EXPECT_FALSE(kv::FileExists(stem + ".of9"));
  for (const char* name : {"CHECK 1004", "INTEREST PAID"}) EXPECT_FALSE(w().grdKVTrn.RowHidden(rowOf.at(name))) << name;
}

// A split statement line posted over two posts, and a line split between two posts: the file
// holds the split rows still to post, as the register shows them.
TEST_P(UnpostedOverPosts, SplitLinesPostedOverTwoPosts) {
  const int check = rowOf.at("CHECK 1004");
  split(check, "100.00", "150.00");
  ASSERT_EQ(w().grdKVTrn.GetText(col::Name, check + 1), "CHECK 1004");
  const int interest = rowsByName().at("INTEREST PAID");
  giveRow(check, "o'neil's hardware", "home repairs");
  post("Post 13 Transactions for Mar?");
  expectUnposted(linesOf({check + 1, interest}));

  split(interest, "1.00", "0.23");
  giveRow(check + 1, "o'neil's hardware", "home repairs");
  post("Post 1 Transactions for Mar?");
  expectUnposted(linesOf({interest, interest + 1}));
}

// CHECK 1004 split into 100.00 and 150.00 and posted, then the posted statement loaded again
// (File > Open of fx033124.of9): the check's one statement line pairs with its two posted lines as
// one, so it is not offered for posting again.
TEST_P(UnpostedOverPosts, APostedSplitCheckLoadedAgainPairsWithItsLines) {
  giveRow(rowOf.at("CHECK 1004"), "o'neil's hardware", "home repairs");
  split(rowOf.at("CHECK 1004"), "100.00", "150.00");
  post("Post 14 Transactions for Mar?");
  const auto checks = [this] {
    return ledger->connect()
        ->execute("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 1 AND Check_No = 1004", {})
        .rows.at(0).at(0).toText();
  };
  ASSERT_EQ(checks(), "2");

  const std::string bank = Register::GetBankId();
  StatementLoader::SetFileSelectionWindow([this, bank] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(stem + ".of9");
  });
  closeSummary();
  ui->expectMsgBoxStartingWith("1 unposted transactions are in the register.", mb::No);
  w().mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  const int check = rowsByName().at("CHECK 1004");
  EXPECT_TRUE(Register::IsRowMatched(check));
  EXPECT_FALSE(Register::IsRowToBePosted(check));
  const kv::SpreadGrid& ledgerGrid = w().grdHVTrn;
  std::vector<std::string> paired;
  for (int l = 1; l <= ledgerGrid.DataRowCnt(); ++l)
    if (ledgerGrid.GetText(col::MatchNo, l) == cell(col::MatchNo, check))
      paired.push_back(ledgerGrid.GetText(col::Id, l) + " " + ledgerGrid.GetText(col::Charge, l));
  std::sort(paired.begin(), paired.end());
  EXPECT_EQ(paired, (std::vector<std::string>{"1004 100.00", "1004 150.00"}));
}

// A split charge's lines keep their kind through the unposted file: read back, a line of the
// charge's own direction is a charge again and a negative line (the opposite kind) a deposit, each
// of the amount the split gave it.
TEST_P(UnpostedOverPosts, SplitLinesReadBackAsTheKindTheSplitGaveThem) {
  const int check = rowOf.at("CHECK 1004");
  split(check, "300.00", "-50.00");
  const kv::SpreadGrid& grid = w().grdKVTrn;
  const auto amounts = [&](int row) {
    return std::pair{grid.GetText(col::Deposit, row), grid.GetText(col::Charge, row)};
  };
  const std::vector<std::pair<std::string, std::string>> shown = {amounts(check), amounts(check + 1)};
  ASSERT_EQ(shown[0].second, "300.00");
  ASSERT_EQ(shown[1].first, "50.00");
  w().mnuFileSave.userClick();
  ASSERT_TRUE(ui->allAnswered());

  w().grdKVTrn.MaxRows = 0;
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(stem + ".unp", Register::CurrentBankAccountNumber(), flags);
  Register::DisplayTransactions(false);
  std::vector<std::pair<std::string, std::string>> read;
  for (int row = 1; row <= grid.DataRowCnt(); ++row)
    if (grid.GetText(col::Name, row) == "CHECK 1004") read.push_back(amounts(row));
  std::sort(read.begin(), read.end());
  std::vector<std::pair<std::string, std::string>> expected = shown;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(read, expected);
}

// The two questions of a File > Open over rows still to post (the file-selection window closed
// without a file, or a new statement loaded) name the unposted file the statement's post writes,
// and Yes writes the rows there: another statement's file of the same name keeps its rows, the
// statement's own file is rewritten.
class UnpostedQuestions : public UnpostedOverPosts {
 protected:
  enum class Road { Ending, Loading };
  void SetUp() override {
    UnpostedOverPosts::SetUp();
    if (IsSkipped()) return;
    download = kv::ReadWholeFile(statementFile);
  }
  // The rows still to post, as a save writes them.
  std::string unpostedLines() {
    std::string text;
    for (int row = 1; row <= w().grdKVTrn.DataRowCnt(); ++row)
      if (!w().grdKVTrn.RowHidden(row)) text += UnpostedFile::UnpostedLine(row) + "\r\n";
    return text;
  }
  // File > Open by the road, its question answered Yes: the question names `unposted`, which then
  // holds the rows that were still to post. The new statement is a later download of the
  // statement's name, with its first line alone.
  void saveAtTheQuestion(Road road, const std::string& unposted) {
    const std::string lines = unpostedLines();
    const auto count = std::count(lines.begin(), lines.end(), '\n');
    const std::string save = std::to_string(count) + " unposted transactions are in the register.\r\nSave them to "
                             "the unposted transaction file:\r\n" + unposted + "\r\n";
    const std::string back = "?\r\n\r\nCancel returns to the transactions.";
    if (road == Road::Ending) {
      ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
      ui->expectMsgBox("No Bank transaction file selected.\r\n\r\n" + save + "before ending Korvane" + back, mb::Yes);
      EXPECT_THROW(w().mnuFileOpen.userClick(), kv::ProgramEnded);
    } else {
      const auto first = download.find("</STMTTRN>") + 12;
      kv::WriteWholeFile(statementFile, download.substr(0, first) + download.substr(download.find("</BANKTRANLIST>")));
      acceptProposedStatement();
      ui->expectMsgBox(save + "before loading\r\n" + statementFile + back, mb::Yes);
      w().mnuFileOpen.userClick();
      EXPECT_EQ(w().grdKVTrn.DataRowCnt(), 1);
    }
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(kv::ReadWholeFile(unposted), lines);
  }
  // fx033124.unp holds another statement's rows: the post writes fx033124.of9.unp, and so does Yes
  // after a split changed the rows; the other statement's file stays as it was.
  void anotherStatementsFile(Road road) {
    const std::string other = "\"99999\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"-3.00\"\r\n";
    kv::WriteWholeFile(stem + ".unp", other);
    const int check = rowOf.at("CHECK 1004"), interest = rowOf.at("INTEREST PAID");
    post("Post 12 Transactions for Mar?");
    ASSERT_EQ(kv::ReadWholeFile(stem + ".of9.unp"), linesOf({check, interest}));
    split(check, "100.00", "150.00");
    saveAtTheQuestion(road, stem + ".of9.unp");
    EXPECT_EQ(kv::ReadWholeFile(stem + ".unp"), other);
  }
  // The first post wrote fx033124.unp; a split since changed the rows it holds, and it stays the
  // statement's own.
  void ownFile(Road road) {
    post("Post 12 Transactions for Mar?");
    split(rowOf.at("CHECK 1004"), "100.00", "150.00");
    saveAtTheQuestion(road, stem + ".unp");
    EXPECT_FALSE(kv::FileExists(stem + ".of9.unp"));
  }
  // Yes with the save failing (fx033124.unp a folder here; a read-only folder or a full disk for a
  // user): the save's error box, then the question again, whether the box was answered Abort or
  // Ignore, since the rows are in no file. Cancel returns to the rows as they were; Yes, once the
  // save can succeed, saves them and goes on.
  void failedSave(Road road) {
    const std::string path = stem + ".unp", lines = unpostedLines();
    const std::string question =
        (road == Road::Ending ? "No Bank transaction file selected.\r\n\r\n" : "") +
        std::to_string(std::count(lines.begin(), lines.end(), '\n')) +
        " unposted transactions are in the register.\r\nSave them to the unposted transaction file:\r\n" + path +
        (road == Road::Ending ? "\r\nbefore ending Korvane" : "\r\nbefore loading\r\n" + statementFile) +
        "?\r\n\r\nCancel returns to the transactions.";
    const std::string failed = "Error:" + kv::ErrorDescription(75) + " 75Saving unposted transaction file:\r\n" + path;
    const auto open = [&] {
      if (road == Road::Ending)
        ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
      else
        acceptProposedStatement();
    };
    std::filesystem::create_directory(path);
    open();
    for (const int answer : {mb::Abort, mb::Ignore}) {
      ui->expectMsgBox(question, mb::Yes);
      ui->expectMsgBox(failed, answer);
    }
    ui->expectMsgBox(question, mb::Cancel);
    w().mnuFileOpen.userClick();
    ASSERT_TRUE(ui->allAnswered());
    EXPECT_EQ(unpostedLines(), lines);

    open();
    ui->expectMsgBox(question, mb::Yes);
    ui->expectMsgBox(failed, mb::Ignore);
    ui->expectMsgBox(question, mb::Yes).whileShown([&] { std::filesystem::remove(path); });
    if (road == Road::Ending)
      EXPECT_THROW(w().mnuFileOpen.userClick(), kv::ProgramEnded);
    else
      w().mnuFileOpen.userClick();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(kv::ReadWholeFile(path), lines);
  }
  void deletedLineSaved(Road road);
  std::string download;
};

// O'Neil's Hardware, matched and unmarked by the user, its transaction (split 80.00 and 40.00)
// deleted by another user after the load: Yes at the question checks the matched rows before it
// saves, tells the row as deleted and gives it back as its two lines, which the file keeps, where
// the file was written without the line as in the ledger.
void UnpostedQuestions::deletedLineSaved(Road road) {
  const int hardware = rowOf.at("O'NEIL'S HARDWARE");
  ASSERT_TRUE(Register::IsRowMatched(hardware));
  if (Register::IsRowToBePosted(hardware)) Register::ResetPostCheckBox(hardware);
  deleteMatchedTransaction(hardware);
  const std::string save = std::to_string(UnpostedFile::UnpostedRowCount()) + " unposted transactions are in the register.\r\nSave them to the "
                           "unposted transaction file:\r\n" + stem + ".unp\r\n";
  const std::string back = "?\r\n\r\nCancel returns to the transactions.";
  const std::string told =
      "1 matched row no longer matches: another user deleted its ledger transaction after this statement was "
      "loaded.\r\n\r\n03/21/2024  charge 120.00  O'Neil's Hardware: ledger transaction 40 (03/20/2024  charge "
      "120.00  O'Neil's Hardware), split into the 2 lines it was booked in\r\n\r\nThe rows are shown unmatched and "
      "marked, each with the payee of that transaction and the account of its line: post again to put the statement "
      "line into the ledger.";
  if (road == Road::Ending) {
    ui->onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
    ui->expectMsgBox("No Bank transaction file selected.\r\n\r\n" + save + "before ending Korvane" + back, mb::Yes);
    ui->expectMsgBox(told, mb::OK, mb::Exclamation);
    EXPECT_THROW(w().mnuFileOpen.userClick(), kv::ProgramEnded);
  } else {
    const auto first = download.find("</STMTTRN>") + 12;
    kv::WriteWholeFile(statementFile, download.substr(0, first) + download.substr(download.find("</BANKTRANLIST>")));
    acceptProposedStatement();
    ui->expectMsgBox(save + "before loading\r\n" + statementFile + back, mb::Yes);
    ui->expectMsgBox(told, mb::OK, mb::Exclamation);
    w().mnuFileOpen.userClick();
  }
  EXPECT_TRUE(ui->allAnswered());
  const std::string saved = kv::ReadWholeFile(stem + ".unp");
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = saved.find("\"O'NEIL'S HARDWARE\"", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 2u) << saved;
}
TEST_P(UnpostedQuestions, ADeletedLineIsSavedBeforeEnding) { deletedLineSaved(Road::Ending); }
TEST_P(UnpostedQuestions, ADeletedLineIsSavedBeforeLoading) { deletedLineSaved(Road::Loading); }
TEST_P(UnpostedQuestions, AFailedSaveAsksAgainBeforeEnding) { failedSave(Road::Ending); }
TEST_P(UnpostedQuestions, AFailedSaveAsksAgainBeforeLoading) { failedSave(Road::Loading); }
TEST_P(UnpostedQuestions, AnotherStatementsFileKeptBeforeEnding) { anotherStatementsFile(Road::Ending); }
TEST_P(UnpostedQuestions, AnotherStatementsFileKeptBeforeLoading) { anotherStatementsFile(Road::Loading); }
TEST_P(UnpostedQuestions, TheOwnFileRewrittenBeforeEnding) { ownFile(Road::Ending); }
TEST_P(UnpostedQuestions, TheOwnFileRewrittenBeforeLoading) { ownFile(Road::Loading); }

// File > Open of the statement's own unposted file while rows still to post are in the register
// (CHECK 1004 split since the post wrote the file): the question names the file once and says what
// each answer does. Yes saves the rows there and loads them from it, the split check one line
// (its rows without an account, told: they had none); No loads the file as the post left it;
// Cancel keeps the rows, and the file, as they were.
TEST_P(UnpostedQuestions, OpeningTheFileTheRowsGoToSavesThemFirstOnYes) {
  const std::string path = stem + ".unp";
  post("Post 12 Transactions for Mar?");
  const int check = rowOf.at("CHECK 1004");
  split(check, "100.00", "150.00");
  const std::string posted = kv::ReadWholeFile(path), lines = unpostedLines();
  const auto rowsShown = [this] {
    int shown = 0;
    for (int row = 1; row <= w().grdKVTrn.DataRowCnt(); ++row) shown += w().grdKVTrn.RowHidden(row) ? 0 : 1;
    return shown;
  };
  const std::string bank = Register::GetBankId();
  const std::string question = "3 unposted transactions are in the register.\r\nSave them to the unposted transaction "
                               "file:\r\n" + path + "\r\nand load them again from it?\r\n\r\nNo loads the file as it "
                               "is now, without them.\r\nCancel returns to the transactions.";
  const auto open = [&](int answer) {
    StatementLoader::SetFileSelectionWindow([bank, path] {
      Register::SetBankId(bank);
      Register::SetTransactionFileName(path);
    });
    if (answer != mb::Cancel) closeSummary();
    ui->expectMsgBox(question, answer);
    if (answer == mb::Yes)
      ui->expectMsgBox(rowsBackWithoutAccountText({"03/22/2024  charge 100.00  CHECK 1004",
                                                   "03/22/2024  charge 150.00  CHECK 1004"}),
                       mb::OK, mb::Exclamation);
    w().mnuFileOpen.userClick();
    ASSERT_TRUE(ui->allAnswered());
  };

  open(mb::Cancel);
  EXPECT_EQ(kv::ReadWholeFile(path), posted);
  EXPECT_EQ(unpostedLines(), lines);
  EXPECT_EQ(Register::GetTransactionFileName(), stem + ".of9");
  EXPECT_EQ(w().sbrStatusBar.Panels(1).Text(), "File not loaded: " + path);

  open(mb::Yes);
  EXPECT_EQ(kv::ReadWholeFile(path), lines);
  EXPECT_EQ(rowsShown(), 3);
  EXPECT_EQ(Register::RowsOfItsLine(rowsByName().at("CHECK 1004")).size(), 2u);
}

TEST_P(UnpostedQuestions, OpeningTheFileTheRowsGoToLoadsItAsItIsOnNo) {
  const std::string path = stem + ".unp";
  post("Post 12 Transactions for Mar?");
  split(rowOf.at("CHECK 1004"), "100.00", "150.00");
  const std::string posted = kv::ReadWholeFile(path);
  const std::string bank = Register::GetBankId();
  StatementLoader::SetFileSelectionWindow([bank, path] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(path);
  });
  closeSummary();
  ui->expectMsgBoxStartingWith("3 unposted transactions are in the register.\r\nSave them to the unposted "
                               "transaction file:\r\n" + path + "\r\nand load them again from it?",
                               mb::No);
  w().mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(kv::ReadWholeFile(path), posted);
  EXPECT_EQ(w().grdKVTrn.DataRowCnt(), 2);
}

// A file an earlier run saved, holding some of the statement's rows and nothing else, is the
// statement's own: it is told by the rows in hand, not by the new statement's rows the register
// holds while the question is asked.
TEST_P(UnpostedQuestions, AFileOfTheStatementsRowsIsItsOwnBeforeLoading) {
  kv::WriteWholeFile(stem + ".unp", linesOf({rowOf.at("INTEREST PAID")}));
  saveAtTheQuestion(Road::Loading, stem + ".unp");
  EXPECT_FALSE(kv::FileExists(statementFile + ".unp"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterBoxes, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, BoxesAfterAPass, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, UnpostedOverPosts, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, UnpostedQuestions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
