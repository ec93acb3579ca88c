// The broker demo as scripts/demo --broker starts it: galdrin on the investor's ledger loads the
// brokerage account's investment statement, matches the transfer the ledger holds, and posts the
// other rows with their holdings and a sold-position account, on both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountListScript.h"
#include "broker/BrokerWindowFixture.h"
#include "base/TextEdits.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/DbErrors.h"
#include "base/Session.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/RegisterDisplay.h"
#include "platform/runtime/Files.h"
#include "dialogs/PickListDialog.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterOptionsWindow.h"
#include "posting/SummaryWindow.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/ArrivedTransactions.h"
#include "platform/grids/CellValues.h"
#include "support/StatementCount.h"

namespace {

using namespace Register;

class BrokerDemo : public kvtest::BrokerWindowTest {
 protected:
  std::string accountNo(const char* name) {
    return rows(std::string("SELECT Account_No FROM Accounts WHERE Account_Name = '") + name + "'");
  }
  // The row of the demo statement's line of that code ("by" the buy of 10 ACME for 1,000.00, "sl"
  // the sale of 40 for 2,400.00).
  int rowOfCode(const char* code) {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    int row = 1;
    while (row <= grid.DataRowCnt() && grid.GetText(col::Code, row) != code) ++row;
    EXPECT_LE(row, grid.DataRowCnt()) << code;
    return row;
  }
  // The register's rows' payees, each followed by "|", and how many rows are marked to post.
  std::string rowPayees(int& marked) {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    std::string payees;
    marked = 0;
    for (int r = 1; r <= grid.DataRowCnt(); ++r) {
      payees += grid.GetText(col::Payee, r) + "|";
      marked += IsPostChecked(r);
    }
    return payees;
  }
  // The quantities of the register's rows from `row` on, as posting reads them.
  std::string quantities(int row, int count) {
    std::string shown;
    for (int r = row; r < row + count; ++r) shown += (r > row ? "|" : "") + window().grdKVTrn.GetText(col::SecQty, r);
    return shown;
  }
  // File > Save Unposted Transactions, then File > Open of the file saved, the rows in the register
  // given up (No): the register holds the `count` rows the file brings back. `edit`, when given,
  // changes the file's text in between, as a user's editor does.
  void saveAndOpenAgain(int count, const std::function<std::string(std::string)>& edit = {},
                        const std::function<void()>& boxes = {}) {
    ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted(edit, boxes));
    ASSERT_EQ(window().grdKVTrn.DataRowCnt(), count);
  }
  // The account made an empty retirement plan account (format 23): its balances go to the opening
  // balances, so that the ledger's still sum to 0.
  void makeEmptyRetirementPlan(const char* name) {
    const std::string plan = accountNo(name), opening = accountNo("Opening Balances");
    for (int m = 0; m <= 12; ++m) {
      const std::string column = "Balance" + std::to_string(m);
      std::string balance = rows("SELECT " + column + " FROM Balances WHERE Yr = 2024 AND Account_No = " + plan);
      balance.pop_back();
      ledger->connect()->execute("UPDATE Balances SET " + column + " = " + column + " + " + balance +
                                     " WHERE Yr = 2024 AND Account_No = " + opening,
                                 {});
    }
    std::string zeros;
    for (int m = 0; m <= 12; ++m) zeros += std::string(m ? ", " : "") + "Balance" + std::to_string(m) + " = 0";
    ledger->connect()->execute("UPDATE Balances SET " + zeros + " WHERE Yr = 2024 AND Account_No = " + plan, {});
    ledger->connect()->execute("UPDATE Accounts SET Format_Type = 23 WHERE Account_No = " + plan, {});
  }
  // The account made an empty retirement plan, and the buy of 10 ACME for 1,000.00 split into
  // 600.00 and the remainder, whose 400.00 is given the account: the buy's row.
  int splitBuyIntoAnEmptyRetirementPlan(const char* account) {
    makeEmptyRetirementPlan(account);
    start();
    const int buy = rowOfCode("by");
    split(buy, {"600"});
    giveAccount(buy + 1, account);
    return buy;
  }
  // File > Post Transactions on `count` marked rows, of which one is refused for its account with
  // the box `refusal`: the window then tells the row left, still shown.
  void postRefusingOne(int count, const std::string& refusal) {
    ui->expectMsgBox("Post " + std::to_string(count) + " Transactions for Mar?", kv::mb::Yes);
    ui->expectMsgBox(refusal, kv::mb::OK, kv::mb::Exclamation);
    closeSummary();
    ui->expectMsgBox("1 marked transaction was not posted; it is still shown in the register.\r\n\r\nCorrect any "
                     "row that was refused, then post again.",
                     kv::mb::OK, kv::mb::Exclamation, "Galdrin");
    window().mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
  }
  // The months (0..12) whose balances do not sum to zero, joined by blanks; "" when all do.
  std::string unbalancedMonths() {
    std::string months;
    for (int m = 0; m <= 12; ++m) {
      const std::string column = "Balance" + std::to_string(m);
      if (rows("SELECT ROUND(SUM(" + column + "), 2) FROM Balances WHERE Yr = 2024") != "0\n")
        months += (months.empty() ? "" : " ") + std::to_string(m);
    }
    return months;
  }
  // ACME given to the row once a sale has made sold positions named after it: the name typed is
  // the start of theirs too, and ACME is picked from the account list that shows them.
  void giveAcmeFromTheList(int row) {
    kvtest::AnswerAccountList(*ui, std::stoi(accountNo("ACME")));
    giveAccount(row, "ACME");
  }
  // The amounts the ledger's transactions booked on the account.
  std::string booked(const char* account) {
    return rows("SELECT Amount FROM Transactions WHERE Account_No = " + accountNo(account));
  }
};

TEST_P(BrokerDemo, TheStatementLoadsMatchesAndPostsWithHoldingsAndASoldPosition) {
  start();
  RegisterWindow& w = window();
  kv::SpreadGrid& grid = w.grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 6);
  int matched = 0, marked = 0;
  for (int r = 1; r <= 6; ++r) {
    matched += IsRowMatched(r);
    marked += IsPostChecked(r);
  }
  EXPECT_EQ(matched, 1);
  EXPECT_EQ(marked, 5);

  ui->expectMsgBox("Post 6 Transactions for Mar?", kv::mb::Yes);
  closeSummary();
  ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());

  // ACME: 100 held, 10 bought, 40 of the 110 sold; the 40 are ACME_SLD#1. BETA: 2.5 reinvested.
  const std::string acme = accountNo("ACME");
  EXPECT_EQ(rows("SELECT Format_Type, Qty FROM Accounts WHERE Account_No = " + acme), "7|70\n");
  const std::string sold = rows("SELECT Format_Type, Qty, Last_Check_No FROM Accounts WHERE Account_Name = 'ACME_SLD#1'");
  EXPECT_EQ(sold, "48|40|" + acme);
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'BETA FUND'"), "52.5\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Memos"), "3\n");
  EXPECT_EQ(kv::ReadWholeFile(ledger->folder().file("SYM2.PRN")), "ACME\r\nBETA\r\n");
  // The sale's gain goes to the ledger's short-term gain account, which the demo's options name
  // (the buy earlier in the month made the holding's acquisition recent), and none to account 0.
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT Amount FROM Distributions WHERE Account_No = " + shortTerm), "-218.18\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Distributions WHERE Account_No = 0 AND Amount <> 0"), "0\n");
  // Every month's balances still sum to zero.
  std::string sums;
  for (int m = 0; m <= 12; ++m) {
    std::string sum("SELECT ROUND(SUM(Balance");
    sum.append(std::to_string(m)).append("), 2) FROM Balances WHERE Yr = 2024");
    sums += rows(sum);
  }
  std::string zeros;
  for (int m = 0; m <= 12; ++m) zeros += "0\n";
  EXPECT_EQ(sums, zeros);
}

// Payees whose names begin with the remembered ones ("ACME Securities 1", ...) stand beside them
// in the payee list: the rows still take the payees remembered, those of the whole names, and
// are marked and posted with them as without the others.
TEST_P(BrokerDemo, RememberedPayeesAreThoseOfTheirWholeNames) {
  std::vector<std::string> names;
  for (const char* remembered : {"ACME Securities", "ACME Dividends", "Beta Fund Shares", "Beta Fund Dividends"})
    for (int i = 1; i <= 3; ++i) names.push_back(std::string(remembered) + " " + std::to_string(i));
  kvtest::AddPayees(*ledger->connect(), names);
  start();
  int marked = 0;
  const std::string payees = rowPayees(marked);
  EXPECT_EQ(payees, "|ACME Securities|ACME Securities|ACME Dividends|Beta Fund Shares|Beta Fund Dividends|");
  EXPECT_EQ(marked, 5);
  postMarkedRows(6);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions t JOIN Payee p ON p.Entity_No = t.Entity_No AND p.Pay_No = t.Pay_No "
                 "WHERE p.Pay_Name LIKE '% _'"),
            "0\n");
}

// Another program stored second payees of the remembered names: ACME Securities after a TAB,
// Beta Fund Shares after a no-break space, and ACME Dividends twice, after a no-break space and
// before one. galdrin leaves the rows of ACME Securities (a TAB before a name is no mark a memory
// keeps) and of ACME Dividends (neither as remembered) to the user, without a payee and unmarked,
// where each was given one of them; Beta Fund Shares stays the payee carrying it as remembered.
TEST_P(BrokerDemo, ARememberedNameTwoPayeesCarryIsLeftToTheUser) {
  const auto connection = ledger->connect();
  connection->execute("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 1 AND Pay_Name = 'ACME Dividends'",
                      {std::string("\xC2\xA0" "ACME Dividends")});
  kvtest::AddPayees(*connection, {"\tACME Securities", "\xC2\xA0" "Beta Fund Shares", "ACME Dividends\xC2\xA0"});
  // The rows left are told once the load has shown them, each name with its rows.
  ui->expectMsgBox("3 rows were left without a payee: the names remembered for them are each carried by more than "
                   "one payee.\r\n\r\n     ACME Securities (2 rows): 2 payees carry it, 1 of them with a blank, a tab "
                   "or another blank before or after it\r\n     ACME Dividends (1 row): 2 payees carry it, 2 of them "
                   "with a blank, a tab or another blank before or after it\r\n\r\nType the name in a row's "
                   "Payee/Payor cell to choose the payee from the list. Renaming one of the payees to the name the "
                   "other carries merges the two, which ends the choice.");
  start();
  EXPECT_TRUE(ui->allAnswered());
  int marked = 0;
  const std::string payees = rowPayees(marked);
  EXPECT_EQ(payees, "||||Beta Fund Shares|Beta Fund Dividends|");
  EXPECT_EQ(marked, 2);
}

// The demo's statement as a broker writes it that puts every figure on the line after its tag
// (<TOTAL>, <UNITS>, <TRNAMT>, <AVAILCASH>, ... alone on their lines): galdrin reads each figure,
// and the post books the dividend of 45.00, the shares and the holdings as from the demo's own.
TEST_P(BrokerDemo, FiguresOnTheLinesAfterTheirTagsPostAsWritten) {
  const std::string name = statementFile.substr(statementFile.rfind('/') + 1);
  std::string text = statements.read(name);
  for (const std::string tag : {"<TOTAL>", "<UNITS>", "<UNITPRICE>", "<COMMISSION>", "<TRNAMT>", "<AVAILCASH>"})
    text = TextEdits::ReplaceText(text, tag, tag + "\r\n");
  statements.write(name, text);
  start();
  RegisterWindow& w = window();
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 6);
  ui->expectMsgBox("Post 6 Transactions for Mar?", kv::mb::Yes);
  closeSummary();
  ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT Amount FROM Transactions WHERE Journal_No = " + std::to_string(journal()) +
                 " AND Trans_Date = '2024-03-15'"),
            "45\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_No = " + accountNo("ACME")), "70\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'BETA FUND'"), "52.5\n");
}

// The demo's dividend of 45.00 written without its <TOTAL> is told by its line at the load and is
// not in the register: the post books the other rows, and no dividend of 0.00.
TEST_P(BrokerDemo, ADividendWithoutItsTotalIsToldAndNeverPostsZero) {
  const std::string name = statementFile.substr(statementFile.rfind('/') + 1);
  std::string text = statements.read(name);
  text = TextEdits::ReplaceText(text, "<INCOMETYPE>DIV\r\n<TOTAL>45.00\r\n", "<INCOMETYPE>DIV\r\n");
  statements.write(name, text);
  ui->expectMsgBoxStartingWith("Statement line whose amount cannot be read skipped:\r\nAccount ", kv::mb::Yes);
  start();
  RegisterWindow& w = window();
  EXPECT_TRUE(ui->allAnswered());
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 5);
  ui->expectMsgBox("Post 5 Transactions for Mar?", kv::mb::Yes);
  closeSummary();
  ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Journal_No = " + std::to_string(journal()) +
                 " AND Trans_Date = '2024-03-15'"),
            "0\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_No = " + accountNo("ACME")), "70\n");
}

// The buy of 10 ACME for 1,000.00 split into 600.00 and the remainder, as a user splits it, and
// posted; the posted statement opened again (File > Open offers the posted file): the buy pairs
// with its two posted lines as one and is not marked, so no post books its cash and shares again.
TEST_P(BrokerDemo, APostedSplitBuyLoadedAgainPairsWithItsLines) {
  start();
  RegisterWindow& w = window();
  kv::SpreadGrid& grid = w.grdKVTrn;
  int buy = 1;
  while (buy <= grid.DataRowCnt() && grid.GetText(col::Code, buy) != "by") ++buy;
  ASSERT_LE(buy, grid.DataRowCnt());
  grid.SetActiveCell(col::Post, buy);
  ui->onModal("frmKVSplit", [](kv::Form& f) {
    auto& d = static_cast<SplitTransactionDialog&>(f);
    EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, "600.00"));
    d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, 2);
    kv::test::click(d.cmdKVSplit(4));
    kv::test::click(d.cmdKVSplit(1));
  });
  w.mnuSplitTrn.userClick();
  ASSERT_EQ(grid.DataRowCnt(), 7);
  postMarkedRows(7);

  const std::string bank = Register::GetBankId(), posted = Register::GetTransactionFileName();
  StatementLoader::SetFileSelectionWindow([bank, posted] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(posted);
  });
  closeSummary();
  w.mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  ASSERT_EQ(grid.DataRowCnt(), 6);
  buy = 1;
  while (grid.GetText(col::Code, buy) != "by") ++buy;
  EXPECT_TRUE(IsRowMatched(buy));
  EXPECT_FALSE(IsRowToBePosted(buy));
  int paired = 0;
  for (int l = 1; l <= w.grdHVTrn.DataRowCnt(); ++l) paired += w.grdHVTrn.GetText(col::MatchNo, l) == grid.GetText(col::MatchNo, buy);
  EXPECT_EQ(paired, 2);
  // Every row of the statement is in the ledger: nothing is left to post.
  for (int r = 1; r <= grid.DataRowCnt(); ++r) EXPECT_FALSE(IsRowToBePosted(r)) << r;
}

// Another program gives the ACME holding another security after the load: the buy and the sale
// of ACME are refused at posting, each with its box, and the window tells the two marked rows left
// instead of offering to exit. Both are still shown, unmarked and without the account.
TEST_P(BrokerDemo, InvestmentRowsRefusedAtPostingAreToldNotPosted) {
  start();
  RegisterWindow& w = window();
  ledger->connect()->execute("UPDATE Accounts SET Account_Desc = 'ZZZ' WHERE Account_Name = 'ACME'", {});
  ui->expectMsgBox("Post 6 Transactions for Mar?", kv::mb::Yes);
  for (int refused = 0; refused < 2; ++refused) ui->expectMsgBoxStartingWith(OtherSecurityText("ACME", "ZZZ", "ACME"));
  closeSummary();
  ui->expectMsgBox("2 marked transactions were not posted; they are still shown in the register.\r\n\r\n"
                   "Correct any row that was refused, then post again.",
                   kv::mb::OK, kv::mb::Exclamation, "Galdrin");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(w.CountRowsToPost(1, 6), 0);
  int shown = 0;
  for (int row = 1; row <= 6; ++row) shown += w.grdKVTrn.RowHidden(row) ? 0 : 1;
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "100\n");
}

// The ledger rows read again by a File > Open after the demo's post show each investment
// transaction as reading its lines and memo alone shows it: quantity, trade date, symbol or tax
// basis, its second and third lines. And they cost the same statements when every investment
// transaction of the journal is there twice: the lines and memos are read all at once.
TEST_P(BrokerDemo, InvestmentLedgerRowsReadAgainAreTheRowsEachReadAloneGives) {
  start();
  postMarkedRows(6);
  RegisterWindow& w = window();
  kv::SpreadGrid& ledgerGrid = w.grdHVTrn;
  const int statements = kvtest::StatementsOf(LoadLedgerRowsOnce);
  const std::int32_t journal = Session::JournalAccountNo();
  const auto transactions = TransactionsTable::TRNReadJournalAfter(journal, 0);
  ASSERT_TRUE(transactions.has_value());
  const int rows = ledgerGrid.DataRowCnt();
  LedgerRowNames names;
  int investments = 0;
  for (int r = 1; r <= rows; ++r) {
    const std::int32_t transNo = GetLedgerRowTransNo(r);
    const auto t = std::find_if(transactions->begin(), transactions->end(),
                                [transNo](const auto& read) { return read.trn.transNo == transNo; });
    ASSERT_NE(t, transactions->end()) << transNo;
    investments += t->trn.invMemoNo > 0 ? 1 : 0;
    const std::int32_t alone = AppendLedgerRow();
    WriteLedgerRow(alone, t->trn, journal, names);
    for (int c = col::Source; c <= kMaxCols; ++c)
      EXPECT_EQ(ledgerGrid.GetText(c, r), ledgerGrid.GetText(c, alone)) << "transaction " << transNo << " column " << c;
  }
  EXPECT_EQ(investments, 3);  // the buy, the sale and the reinvestment

  const auto db = ledger->connect();
  db->execute("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, Amount, "
              "Amt_Currency, Dis_Ptr) SELECT d.Entity_No, d.Dis_No, d.Yr, d.Trans_No + 1000, d.Line_No, d.Account_No, "
              "d.Memos, d.Amount, d.Amt_Currency, d.Dis_Ptr FROM Distributions d JOIN Transactions t ON "
              "t.Entity_No = d.Entity_No AND t.Yr = d.Yr AND t.Trans_No = d.Trans_No WHERE t.InvMemo_No > 0",
              {});
  db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
              "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) SELECT Entity_No, Trans_No + 1000, Yr, "
              "Mth, Journal_No, Check_No, Pay_No, Trans_Date, Status, Amount, Amt_Currency, Account_No, Dis_No, "
              "InvMemo_No FROM Transactions WHERE InvMemo_No > 0",
              {});
  EXPECT_EQ(kvtest::StatementsOf(LoadLedgerRowsOnce), statements);
  EXPECT_EQ(ledgerGrid.DataRowCnt(), rows + investments);
}

// The sale of 40 ACME for 2,400.00 split by amount, as a user splits it (the quantity column is
// hidden): 1,400.00 on line 1 and the remainder on line 2. Each line takes its share of the 40
// shares by its amount, the shares adding up to the 40 sold, so each sale record carries its part,
// the gain goes with it, and ACME and both records take the 60 it was sold at: the sale's price, not
// a line's amount over its rounded shares (1,400.00 for 23.3333 is 60.0000857).
TEST_P(BrokerDemo, ASplitSaleSharesItsQuantityByTheLinesAmounts) {
  start();
  RegisterWindow& w = window();
  kv::SpreadGrid& grid = w.grdKVTrn;
  int sale = 1;
  while (sale <= grid.DataRowCnt() && grid.GetText(col::Charge, sale) != "2,400.00" &&
         grid.GetText(col::Deposit, sale) != "2,400.00")
    ++sale;
  ASSERT_LE(sale, grid.DataRowCnt());
  grid.SetActiveCell(col::Post, sale);
  ui->onModal("frmKVSplit", [](kv::Form& f) {
    auto& d = static_cast<SplitTransactionDialog&>(f);
    EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, "1400"));
    d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, 2);
    kv::test::click(d.cmdKVSplit(4));
    EXPECT_EQ(d.grdSplit.GetText(SplitTransactionDialog::kAmountCol, 2), "1,000.00");
    kv::test::click(d.cmdKVSplit(1));
  });
  w.mnuSplitTrn.userClick();
  EXPECT_EQ(grid.GetText(col::SecQty, sale) + " " + grid.GetText(col::SecQty, sale + 1), "23.3333 16.6667");
  postMarkedRows(7);

  // ACME: 110 held before the sale, 70 after it, at the sale's price.
  EXPECT_EQ(rows("SELECT Qty, Price FROM Accounts WHERE Account_Name = 'ACME'"), "70|60\n");
  // The month's holding figures carry the sale's price too, as the account does.
  EXPECT_EQ(rows("SELECT b.Qty3, b.Price3 FROM Balances b JOIN Accounts a ON a.Entity_No = b.Entity_No "
                 "AND a.Account_No = b.Account_No WHERE a.Account_Name = 'ACME'"),
            "70|60\n");
  EXPECT_EQ(rows("SELECT Account_Name, Qty, Proceeds, Price FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' "
                 "ORDER BY Account_Name"),
            "ACME_SLD#1|23.3333|1400|60\nACME_SLD#2|16.6667|1000|60\n");
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 14 ORDER BY Qty DESC"), "23.3333\n16.6667\n");
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT ROUND(SUM(Amount), 2) FROM Distributions WHERE Account_No = " + shortTerm), "-218.18\n");
}

// The sale of 40 ACME for 2,400.00 split to take its commission out: 2,450.00 typed, the
// remainder (-50.00, a charge) on line 2, which the user gives the expense "Interest Expense". The
// 40 shares belong to the line that sells them: it sells all 40 for 2,450.00, and the commission
// takes none, where the sale sold 40.8333 and the commission's -0.8333 went nowhere. ACME given
// to the commission again is refused: a charge that sells nothing is no trade of the holding.
TEST_P(BrokerDemo, ACommissionSplitOutOfASaleLeavesTheSharesWithTheSale) {
  start();
  const int sale = rowOfCode("sl");
  split(sale, {"2450"});
  ASSERT_EQ(window().grdKVTrn.GetText(col::Charge, sale + 1), "50.00");
  EXPECT_EQ(quantities(sale, 2), "40.0000|");
  giveAccount(sale + 1, "Interest Expense");
  EXPECT_EQ(quantities(sale, 2), "40.0000|");
  ui->expectMsgBox("Account:\r\n     ACME\r\nis an investment account; the row takes money out with a sale and sells "
                   "no shares.\r\n\r\nGive the row the account of the commission or fee, such as an expense account.",
                   kv::mb::OK, kv::mb::Exclamation);
  typeAccount(sale + 1, "ACME");
  EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, sale + 1), "Interest Expense");
  EXPECT_EQ(quantities(sale, 2), "40.0000|");
  postMarkedRows(7);

  // ACME: 110 held before the sale (basis 6,000.00), 70 after it with 70/110 of the basis.
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'ACME'"), "70|3818.18\n");
  EXPECT_EQ(rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%'"), "40|2450\n");
  // The gain is the 2,450.00 less the basis of the 40 sold (2,181.82); the commission is an expense.
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT ROUND(SUM(Amount), 2) FROM Distributions WHERE Account_No = " + shortTerm), "-268.18\n");
  EXPECT_EQ(booked("Interest Expense"), "50\n");
}

// The commission split out of the sale and left on ACME, as the split made it: the sale sells its
// 40 shares (a slip on its account and back takes none of them to the commission), and the
// commission, a charge that sells none, is not posted into ACME: its box says why and where it
// goes, and it waits without its account; given "Interest Expense", it posts there. Posted into
// ACME it made a sold position of nothing acquired after its sale (or, with the -0.8333 shares it
// took, added them to ACME) and booked a gain the charge never made.
TEST_P(BrokerDemo, ACommissionLeftOnItsHoldingWaitsForItsExpense) {
  start();
  RegisterWindow& w = window();
  const int sale = rowOfCode("sl");
  split(sale, {"2450"});
  // The sale's line given an expense by a slip and ACME again: the shares stay the sale's.
  giveAccount(sale, "Interest Expense");
  giveAccount(sale, "ACME");
  EXPECT_EQ(quantities(sale, 2), "40.0000|");
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(
      7, "Account:\r\n     ACME\r\nis an investment account; the row takes money out with a sale and sells no "
         "shares.\r\n\r\nThe row is not posted; its Account cell is left empty. Give it the account of the "
         "commission or fee there, such as an expense account."));
  ASSERT_FALSE(w.grdKVTrn.RowHidden(sale + 1));
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, sale + 1), "");
  EXPECT_FALSE(IsPostChecked(sale + 1));
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'ACME'"), "70|3818.18\n");
  EXPECT_EQ(rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%'"), "40|2450\n");

  giveAccount(sale + 1, "Interest Expense");
  postMarkedRows(1);
  EXPECT_EQ(booked("Interest Expense"), "50\n");
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT ROUND(SUM(Amount), 2) FROM Distributions WHERE Account_No = " + shortTerm), "-268.18\n");
}

// The buy of 10 ACME for 1,000.00 split into 990.00 and a fee of 10.00 on "Bank Fees": ACME
// buys its 10 shares for 990.00, where it bought 9.9. (The demo's indexes keep the order the
// program searches: "Bank Fees" typed is found.)
TEST_P(BrokerDemo, AFeeSplitOutOfABuyLeavesTheSharesWithTheBuy) {
  start();
  const int buy = rowOfCode("by");
  split(buy, {"990"});
  giveAccount(buy + 1, "Bank Fees");
  EXPECT_EQ(quantities(buy, 2), "10.0000|");
  postMarkedRows(7);

  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME'"), "10\n");
  // 100 + 10 - 40 shares; the basis of 6,000.00 less 10.00 (the fee) kept for 70 of 110.
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'ACME'"), "70|3811.82\n");
  EXPECT_EQ(booked("Bank Fees"), "10\n");
}

// The buy of 10 ACME split into 990.00 and a fee of 10.00 on "Bank Fees", the fee posted alone in a
// block: the 0.1 share the split window showed the fee is the buy's for good, so the buy, in the
// unposted file that post wrote, opened again and posted, buys all 10 for 990.00, not the 9.9 the
// split window showed it, with 0.1 share lost. Its line's figures (1,000.00 for 10 shares) are the
// buy's with the fee posted, which the file gives beside them: the buy posts its line's price of
// 100, as the direct post of the line does, where it posted its own of 99, told.
TEST_P(BrokerDemo, AFeePostedBeforeItsBuyLeavesItsSharesWithTheBuy) {
  start();
  RegisterWindow& w = window();
  const int buy = rowOfCode("by");
  split(buy, {"990"});
  giveAccount(buy + 1, "Bank Fees");
  ASSERT_EQ(quantities(buy, 2), "10.0000|");
  w.grdKVTrn.SetActiveCell(col::Post, buy + 1);
  w.grdKVTrn.userSelectBlock(col::Match, buy + 1, col::Post, buy + 1);
  ui->expectMsgBox("Post 1 Selected Transactions for Mar?", kv::mb::Yes);
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  w.grdKVTrn.userClearSelection();
  EXPECT_EQ(booked("Bank Fees"), "10\n");
  ASSERT_NO_FATAL_FAILURE(openUnposted());
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 6);
  ui->expectMsgBox("Post 6 Transactions for Mar?", kv::mb::Yes);
  closeSummary();
  ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());

  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME'"), "10\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "70\n");
}

// The sale split 800.00 / 800.00 / remainder saved to the unposted file and opened again: each
// line keeps its shares to the fourth decimal (13.3333, 13.3333, 13.3334), so the three post the
// 40 sold, where 13.333 each sold 39.999 and left ACME 70.001 shares at a basis of 3,818.24.
TEST_P(BrokerDemo, AnUnpostedFileKeepsASplitLinesShares) {
  start();
  const int sale = rowOfCode("sl");
  split(sale, {"800", "800"});
  ASSERT_EQ(quantities(sale, 3), "13.3333|13.3333|13.3334");
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(8));
  postMarkedRows(8);

  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'ACME'"), "70|3818.18\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
            "13.3333\n13.3333\n13.3334\n");
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT ROUND(SUM(Amount), 2) FROM Distributions WHERE Account_No = " + shortTerm), "-218.18\n");
}

// The commission split out of the sale, given "Interest Expense", saved to the unposted file and
// opened again: the file keeps the sale's 40 shares and none for the commission, which comes back
// without an account (it had another than ACME) and unmarked, told, not on ACME; given its expense
// again, the run posts as it would have: ACME 70 shares, the gain 268.18, the expense 50.00.
// It came back on ACME and marked, and posted a sold position of nothing and a gain of 50.00.
TEST_P(BrokerDemo, ACommissionSavedAndOpenedAgainIsNotPutOnItsHolding) {
  start();
  RegisterWindow& w = window();
  const int sale = rowOfCode("sl");
  split(sale, {"2450"});
  giveAccount(sale + 1, "Interest Expense");
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(7, {}, [&] { expectRowsBackWithoutAccount({"03/12/2024  charge 50.00  ACME Securities"}); }));
  const int commission = rowOfCode("sl") + 1;
  ASSERT_EQ(w.grdKVTrn.GetText(col::Charge, commission), "50.00");
  EXPECT_EQ(quantities(commission - 1, 2), "40.000|");
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, commission - 1) + "|" + w.grdKVTrn.GetText(col::AccountName, commission),
            "ACME|");
  EXPECT_FALSE(IsPostChecked(commission));
  // The register is the active window again once the file window is gone, as on the desktop.
  kv::RunEvent([&] { w.activatedByUser(); });
  giveAccount(commission, "Interest Expense");
  postMarkedRows(7);

  EXPECT_EQ(rows("SELECT Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'ACME'"), "70|3818.18\n");
  EXPECT_EQ(rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%'"), "40|2450\n");
  EXPECT_EQ(booked("Interest Expense"), "50\n");
}

// Shares the user typed in the split window are the lines' own: the sale of 40 ACME split into
// 1,400.00 with 25 shares typed, 1,050.00 with 15 and the remainder (-50.00, its commission),
// which is given "Interest Expense": the lines keep 25 and 15 and post so, where the expense shared
// the 40 again by amount, 22.8571 and 17.1429. The 1,400.00 given "Interest Expense" and straight
// back ACME takes its 25 again and leaves the 1,050.00 its 15, where both were shared by amount
// from the first change on. The buy of 10 ACME for 1,000.00 split into 500.00
// with 5.5 typed, 300.00 and 200.00 sharing the 4.5 left (3 and 1.5): the 200.00 given "Bank
// Fees" leaves the 5.5 typed and gives its share to the 300.00 alone (4.5), where the 500.00 and
// the 300.00 shared the 10 again, 6.25 and 3.75.
TEST_P(BrokerDemo, ASplitKeepsTheSharesTheUserTyped) {
  start();
  const int sale = rowOfCode("sl");
  splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
  ASSERT_EQ(window().grdKVTrn.GetText(col::Charge, sale + 2), "50.00");
  ASSERT_EQ(quantities(sale, 3), "25.0000|15.0000|");
  giveAccount(sale + 2, "Interest Expense");
  EXPECT_EQ(quantities(sale, 3), "25.0000|15.0000|");
  giveAccount(sale, "Interest Expense");
  EXPECT_EQ(quantities(sale, 3), "|40.0000|");
  giveAccount(sale, "ACME");
  EXPECT_EQ(quantities(sale, 3), "25.0000|15.0000|");
  const int buy = rowOfCode("by");
  splitWithShares(buy, {{"500", "5.5"}, {"300", ""}});
  ASSERT_EQ(quantities(buy, 3), "5.5000|3.0000|1.5000");
  giveAccount(buy + 2, "Bank Fees");
  EXPECT_EQ(quantities(buy, 3), "5.5000|4.5000|");
  postMarkedRows(10);

  // Both at the line's price: its 2,400.00 over its 40 shares, as the sale posts unsplit.
  EXPECT_EQ(rows("SELECT Qty, Proceeds, Price FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
            "25|1400|60\n15|1050|60\n");
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME' ORDER BY Qty DESC"), "5.5\n4.5\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "70\n");
  EXPECT_EQ(booked("Interest Expense"), "50\n");
  EXPECT_EQ(booked("Bank Fees"), "200\n");
}

// Shares read back from the unposted file are the lines' own as typed ones are: the sale split into
// 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission (back without an account,
// told), saved and opened again, its 1,400.00 given "Interest Expense" and straight back ACME,
// keeps 25 and 15.
TEST_P(BrokerDemo, SharesReadBackStayTheLinesOwnThroughASlip) {
  start();
  const int sale = rowOfCode("sl");
  splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(8, {}, [&] { expectRowsBackWithoutAccount({"03/12/2024  charge 50.00  ACME Securities"}); }));
  ASSERT_EQ(quantities(sale, 3), "25.000|15.000|");
  // The register is the active window again once the file window is gone, as on the desktop.
  kv::RunEvent([&] { window().activatedByUser(); });
  giveAccount(sale, "Interest Expense");
  EXPECT_EQ(quantities(sale, 3), "|40.0000|");
  giveAccount(sale, "ACME");
  EXPECT_EQ(quantities(sale, 3), "25.0000|15.0000|");
}

// An empty retirement plan account (format 23) takes a buy as the IRA holding it becomes (format
// 24): the buy of 10 ACME for 1,000.00 split into 600.00 and the remainder, the 400.00 given such an
// account, keeps its 4 shares and buys them there, the 600.00 its 6 on ACME. The 600.00 took all 10
// and the account was made a holding of 0 shares at a basis of 400.00 without a word.
TEST_P(BrokerDemo, AnEmptyRetirementPlanAccountTakesItsLinesShares) {
  const int buy = splitBuyIntoAnEmptyRetirementPlan("Cash on Hand");
  EXPECT_EQ(quantities(buy, 2), "6.0000|4.0000");
  postMarkedRows(7);

  EXPECT_EQ(rows("SELECT Format_Type, Qty, Tax_Basis, Account_Desc FROM Accounts WHERE Account_Name = 'Cash on Hand'"),
            "24|4|400|ACME\n");
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME' ORDER BY Qty DESC"), "6\n4\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// The same split with all 10 shares typed on the 600.00, so that the 400.00 buys none: its line into
// the empty retirement plan account is refused at posting with a box naming the next step, and
// waits without its account; the 600.00 buys the 10. It made the account a holding of 0 shares.
TEST_P(BrokerDemo, ABuyOfNoSharesIntoAnEmptyRetirementPlanAccountIsRefused) {
  makeEmptyRetirementPlan("Cash on Hand");
  start();
  RegisterWindow& w = window();
  const int buy = rowOfCode("by");
  splitWithShares(buy, {{"600", "10"}});
  giveAccount(buy + 1, "Cash on Hand");
  ASSERT_EQ(quantities(buy, 2), "10.0000|0.0000");
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(
      7, "Account:\r\n     Cash on Hand\r\nis an investment account; the row takes money out with a buy and buys "
         "no shares.\r\n\r\nThe row is not posted; its Account cell is left empty. Give it the account of the "
         "commission or fee there, such as an expense account."));
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, buy + 1), "");
  EXPECT_FALSE(IsPostChecked(buy + 1));
  EXPECT_EQ(rows("SELECT Format_Type, Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'Cash on Hand'"), "23|0|0\n");
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME'"), "10\n");
}

// The buy of 10 ACME for 1,000.00 split into 1,010.00 and the remainder, a credit of 10.00 left on
// ACME: the buy buys its 10 shares for 1,010.00; the credit, which buys none, is refused with its
// box and waits without its account; given "Other Income", it posts there. It posted "Sold Qty 0"
// and proceeds of 10.00 on ACME.
TEST_P(BrokerDemo, ABuysCreditLeftOnItsHoldingWaitsForItsAccount) {
  start();
  RegisterWindow& w = window();
  const int buy = rowOfCode("by");
  split(buy, {"1010"});
  ASSERT_EQ(w.grdKVTrn.GetText(col::Deposit, buy + 1), "10.00");
  EXPECT_EQ(quantities(buy, 2), "10.0000|");
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(
      7, "Account:\r\n     ACME\r\nis an investment account; the row brings money in with a buy and buys no "
         "shares.\r\n\r\nThe row is not posted; its Account cell is left empty. Give it the account the credit "
         "goes to there, such as an income account."));
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, buy + 1), "");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Memos WHERE Memo_Type = 14 AND Qty = 0"), "0\n");
  EXPECT_EQ(rows("SELECT Memos, Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME'"), "Bought Qty|10\n");

  const std::string before = booked("Other Income");
  giveAccount(buy + 1, "Other Income");
  postMarkedRows(1);
  EXPECT_EQ(booked("Other Income"), before + "10\n");
  // 100 + 10 - 40 shares, the basis of 6,010.00 kept for 70 of 110.
  EXPECT_EQ(rows("SELECT Qty, Tax_Basis, Proceeds FROM Accounts WHERE Account_Name = 'ACME'"), "70|3824.55|0\n");
}

// Shares are held only where a retirement plan is an asset: the 400.00 of the split buy given an
// empty retirement plan account of the Equity class is refused at posting with a box naming the
// next step and waits without its account, where its 4 shares became a holding of -4 shares at a
// basis of -400.00 beside the account's balance of +400.00. The refused line keeps the 4 shares the
// split window showed it, and the 600.00 buys only its 6, where it bought all 10 (ACME at a basis
// 400.00 short) and the 400.00, given ACME afterwards, was refused as buying none; given ACME, it
// buys its 4 for 400.00.
TEST_P(BrokerDemo, ALineRefusedForAPlanOutsideTheAssetsKeepsItsShares) {
  const int buy = splitBuyIntoAnEmptyRetirementPlan("Unrealized Gains");
  EXPECT_EQ(quantities(buy, 2), "6.0000|4.0000");
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(
      7, "Account:\r\n     Unrealized Gains\r\nis a retirement plan account of the Equity class; a retirement plan "
         "holds shares only as an Asset account.\r\n\r\nThe row is not posted; its Account cell is left empty. "
         "Give it another account, or type a new account name there to create a holding for ACME."));
  EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, buy + 1), "");
  EXPECT_EQ(quantities(buy + 1, 1), "4.0000");
  EXPECT_EQ(rows("SELECT Format_Type, Qty, Tax_Basis FROM Accounts WHERE Account_Name = 'Unrealized Gains'"),
            "23|0|0\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Distributions WHERE Account_No = " + accountNo("Unrealized Gains")), "0\n");
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME'"), "6\n");
  EXPECT_EQ(unbalancedMonths(), "");

  // Bring the register back to the front, as a user's click on it does after the boxes.
  kv::RunEvent([&] { window().activatedByUser(); });
  giveAcmeFromTheList(buy + 1);
  postMarkedRows(1);
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME' ORDER BY Qty DESC"), "6\n4\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "70\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// The buy of 10 ACME for 1,000.00 split into 500.00, 300.00 and 200.00, the last two given empty
// retirement plan accounts: the plan of the Equity class, which posting refuses as a holding,
// keeps the 3 shares the split window showed its line for the account it waits for, and the plan
// of the Asset class, a holding, its 2 beside ACME's 5.
TEST_P(BrokerDemo, AnEmptyRetirementPlanOutsideTheAssetsKeepsItsLinesShares) {
  makeEmptyRetirementPlan("Unrealized Gains");
  makeEmptyRetirementPlan("Cash on Hand");
  start();
  const int buy = rowOfCode("by");
  split(buy, {"500", "300"});
  ASSERT_EQ(quantities(buy, 3), "5.0000|3.0000|2.0000");
  giveAccount(buy + 1, "Unrealized Gains");
  giveAccount(buy + 2, "Cash on Hand");
  EXPECT_EQ(quantities(buy, 3), "5.0000|3.0000|2.0000");
}

// A sale whose short-term gain account another user removed from the ledger after the load is
// refused with a box that names the account as the load read it and a step that can be taken,
// where it named none and sent the user to a list that held no other: with no other account of a
// capital gains tax code, the box says to give one the code first; with one, to choose it with
// its button. Chosen so in the options window, over the entity's gone account, the sale posts
// its gain there.
TEST_P(BrokerDemo, ASaleWhoseGainAccountIsGoneNamesItAndAStepThatCanBeTaken) {
  start();
  RegisterWindow& w = window();
  std::string gains = accountNo("Capital Gains Short Term"), other = accountNo("Other Income");
  gains.pop_back();
  other.pop_back();
  const std::shared_ptr<kv::Connection> otherUser = ledger->connect();
  otherUser->execute("DELETE FROM Accounts WHERE Account_No = " + gains, {});
  const std::string gone = "Account " + gains + ":\r\n     Capital Gains Short Term\r\nis no longer in the ledger."
                           "\r\n\r\nThe row's gain or loss goes to it, so the row is not posted. ";
  const std::string choose = "with the Short-term Capital Gains button in Tools > Galdrin Transaction Options, then "
                             "post the row again.";
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(6, gone + "No other account is offered there: give an income account the "
                                                    "Tax Code \"Capital Gains-Short-term\" in Tools > Chart of "
                                                    "Accounts, choose it " + choose));
  otherUser->execute("UPDATE COAIdx SET Tax_Code = 13 WHERE Entity_No = 1 AND Group_No = " + other +
                         " AND Account_Code = 20300",
                     {});
  ASSERT_NO_FATAL_FAILURE(postRefusingOne(1, gone + "Choose another " + choose));

  ui->onModal("frmKVTrnOptions", [&](kv::Form& f) {
    auto& options = static_cast<RegisterOptionsWindow&>(f);
    ui->onModal("frmListbox", [&](kv::Form& l) {
      auto& list = static_cast<PickListDialog&>(l);
      list.lstListBox.ListIndex(list.lstListBox.items().find("Other Income (" + other + ")", false));
      kv::test::click(list.cmdListBox(1));
    });
    options.cmdKVTrnOpt(RegisterOptionsWindow::ShortTermButton).userClick();
    kv::test::click(options.cmdKVTrnOpt(RegisterOptionsWindow::OkButton));
  });
  w.mnuKVTranOptions.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT Cap_Gain_Short_ActNo FROM Entity WHERE Entity_No = 1"), other + "\n");
  postMarkedRows(1);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Distributions WHERE Account_No = " + other), "1\n");
}

// A hand-written unposted file: the sale split 800.00 / 800.00 / remainder saved, its shares
// written over with more decimals than the register keeps (13.33333, 13.333330 and 13.33334) and
// opened again. The line's rows keep its 40 shares: 13.3333, 13.3333 and 13.3334 sold, ACME 70 at
// 3,818.18 and the sale's price, where each row rounded alone sold 39.9999 (ACME 70.0001 at
// 3,818.19, a gain of 218.19 and a price of 60.00015).
TEST_P(BrokerDemo, AHandWrittenUnpostedFileKeepsItsLinesShares) {
  start();
  const int sale = rowOfCode("sl");
  split(sale, {"800", "800"});
  ASSERT_EQ(quantities(sale, 3), "13.3333|13.3333|13.3334");
  ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(8, [](std::string text) {
    const std::size_t first = text.find("\"13.3333\"");
    text.replace(first, 9, "\"13.33333\"");
    text.replace(text.find("\"13.3333\"", first + 10), 9, "\"13.333330\"");
    text.replace(text.find("\"13.3334\""), 9, "\"13.33334\"");
    return text;
  }));
  postMarkedRows(8);

  EXPECT_EQ(rows("SELECT Qty, Tax_Basis, Price FROM Accounts WHERE Account_Name = 'ACME'"), "70|3818.18|60\n");
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
            "13.3333\n13.3333\n13.3334\n");
  const std::string shortTerm = accountNo("Capital Gains Short Term");
  EXPECT_EQ(rows("SELECT ROUND(SUM(Amount), 2) FROM Distributions WHERE Account_No = " + shortTerm), "-218.18\n");
}

// Every road a user takes between a split of the sale of 40 ACME for 2,400.00 and its post, by
// amount (1,400.00 and the remainder: 23.3333 and 16.6667 shares) and with shares typed (25 on
// the 1,400.00, 15 on the 1,000.00): the shares each line posts are those the split window last
// showed it, adding up to the 40 sold, or the user is told before anything of the line posts. The
// roads: the 1,400.00 given Interest Expense and ACME again; given an empty retirement plan of the
// Equity class, refused at posting while the 1,000.00 posts, then given ACME; given Interest
// Expense, saved to the unposted file and opened again, then given ACME (the file keeps the row's
// own shares, though the row held none on the expense, and brings it back without an account,
// told, never on ACME marked); the same with the file the post of another row wrote, which no
// Save by the user precedes; the 1,000.00 split again into 600.00 and
// the remainder (the split window dividing its own shares); the amounts changed to 1,300.00 and
// 1,100.00 with Allow Editing (the shares stay the lines'); and the 1,400.00 on Interest Expense
// while the rest is posted, which holds the 1,000.00 back with a box, as it holds the 1,400.00's
// shares: given ACME and both posted, each posts its own.
TEST_P(BrokerDemo, EachLineOfASplitSalePostsTheSharesTheSplitWindowShowedIt) {
  enum class Road { SlipAndBack, RefusedThenGivenAHolding, SlipSavedAndOpened, SlipPostedAroundAndOpened, SplitAgain,
                    AmountsChanged, SlipWhileTheRestPosts };
  const std::pair<Road, const char*> roads[] = {
      {Road::SlipAndBack, "a slip off the holding and back"},
      {Road::RefusedThenGivenAHolding, "refused at Post, then given a holding"},
      {Road::SlipSavedAndOpened, "a slip saved to the unposted file and opened again"},
      {Road::SlipPostedAroundAndOpened, "a slip written by the post of another row and opened again"},
      {Road::SplitAgain, "a line split again"},
      {Road::AmountsChanged, "the amounts changed"},
      {Road::SlipWhileTheRestPosts, "a slip while the rest posts"}};
  // The sold positions' shares and proceeds, in the order of their shares.
  const auto soldPositions = [&] {
    return rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Qty, Proceeds");
  };
  // Each row's shares as posting reads them, to the fourth decimal.
  const auto shares = [&](int row, int count) {
    std::string shown;
    for (int r = row; r < row + count; ++r)
      shown += (r > row ? "|" : "") +
               kv::cells::FormatFixed(window().grdKVTrn.GetNumber(col::SecQty, r).value_or(0), 4, false);
    return shown;
  };
  bool first = true;
  for (const bool typed : {false, true}) {
    for (const auto& [road, name] : roads) {
      SCOPED_TRACE(std::string(typed ? "typed, " : "by amount, ") + name);
      if (!first) freshLedger();
      first = false;
      if (road == Road::RefusedThenGivenAHolding) makeEmptyRetirementPlan("Unrealized Gains");
      start();
      RegisterWindow& w = window();
      int sale = rowOfCode("sl");
      if (typed)
        splitWithShares(sale, {{"1400", "25"}, {"1000", "15"}});
      else
        split(sale, {"1400"});
      const std::string own = typed ? "25.0000|15.0000" : "23.3333|16.6667";
      ASSERT_EQ(shares(sale, 2), own);
      // What the sold positions are to hold: each line's shares for its amount.
      std::string expected = typed ? "15|1000\n25|1400\n" : "16.6667|1000\n23.3333|1400\n";
      switch (road) {
        case Road::SlipAndBack:
          giveAccount(sale, "Interest Expense");
          giveAccount(sale, "ACME");
          EXPECT_EQ(shares(sale, 2), own);
          postMarkedRows(7);
          break;
        case Road::RefusedThenGivenAHolding:
          giveAccount(sale, "Unrealized Gains");
          EXPECT_EQ(shares(sale, 2), own);
          ASSERT_NO_FATAL_FAILURE(postRefusingOne(
              7, "Account:\r\n     Unrealized Gains\r\nis a retirement plan account of the Equity class; a retirement "
                 "plan holds shares only as an Asset account.\r\n\r\nThe row is not posted; its Account cell is left "
                 "empty. Give it another account, or type a new account name there to create a holding for ACME."));
          EXPECT_EQ(shares(sale, 1), own.substr(0, 7));
          EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%'"),
                    typed ? "15\n" : "16.6667\n");
          kv::RunEvent([&] { w.activatedByUser(); });
          giveAcmeFromTheList(sale);
          postMarkedRows(1);
          break;
        case Road::SlipSavedAndOpened:
        case Road::SlipPostedAroundAndOpened: {
          giveAccount(sale, "Interest Expense");
          const auto told = [&] {
            expectRowsBackWithoutAccount({"03/12/2024  deposit 1,400.00  ACME Securities"});
          };
          int left = 7;
          if (road == Road::SlipSavedAndOpened) {
            ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain(7, {}, told));
          } else {
            // The buy posted alone: its run writes the rest to the unposted file.
            const int buy = rowOfCode("by");
            w.grdKVTrn.SetActiveCell(col::Post, buy);
            w.grdKVTrn.userSelectBlock(col::Match, buy, col::Post, buy);
            ui->expectMsgBox("Post 1 Selected Transactions for Mar?", kv::mb::Yes);
            closeSummary();
            w.mnuFilePost.userClick();
            ASSERT_TRUE(ui->allAnswered());
            w.grdKVTrn.userClearSelection();
            ASSERT_NO_FATAL_FAILURE(openUnposted({}, told));
            left = 6;
            ASSERT_EQ(w.grdKVTrn.DataRowCnt(), left);
          }
          kv::RunEvent([&] { w.activatedByUser(); });
          sale = rowOfCode("sl");
          // Without an account and unmarked, its shares still lent to the 1,000.00.
          EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, sale), "");
          EXPECT_FALSE(IsPostChecked(sale));
          EXPECT_EQ(shares(sale, 2), "0.0000|40.0000");
          giveAccount(sale, "ACME");
          EXPECT_EQ(shares(sale, 2), own);
          postMarkedRows(left);
          break;
        }
        case Road::SplitAgain:
          split(sale + 1, {"600"});
          EXPECT_EQ(shares(sale, 3), typed ? "25.0000|9.0000|6.0000" : "23.3333|10.0000|6.6667");
          expected = typed ? "6|400\n9|600\n25|1400\n" : "6.6667|400\n10|600\n23.3333|1400\n";
          postMarkedRows(8);
          break;
        case Road::AmountsChanged: {
          w.mnuAllowEdit.userClick();
          const auto typeAmount = [&](int row, const std::string& amount) {
            kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::Deposit, row); });
            w.grdKVTrn.SetFocus();
            for (const char ch : amount) kv::test::typeChar(w, ch);
            kv::test::pressKey(w, kv::key::Return);
          };
          typeAmount(sale, "1300");
          typeAmount(sale + 1, "1100");
          ASSERT_EQ(w.grdKVTrn.GetText(col::Deposit, sale) + " " + w.grdKVTrn.GetText(col::Deposit, sale + 1),
                    "1,300.00 1,100.00");
          EXPECT_EQ(shares(sale, 2), own);
          expected = typed ? "15|1100\n25|1300\n" : "16.6667|1100\n23.3333|1300\n";
          postMarkedRows(7);
          break;
        }
        case Road::SlipWhileTheRestPosts: {
          giveAccount(sale, "Interest Expense");
          ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, sale));
          ASSERT_FALSE(IsPostChecked(sale));
          ui->expectMsgBox("Post 6 Transactions for Mar?", kv::mb::Yes);
          ui->expectMsgBox(
              "1 row of a split line is not posted: it holds shares that rows of its line lent, on accounts that hold "
              "none, and this post leaves those rows.\r\n\r\n" +
                  RowText(sale + 1) + ": 40 shares, its own " + (typed ? "15" : "16.6667") + " and " +
                  (typed ? "25" : "23.3333") + " lent by rows this post leaves: " + RowText(sale) + " (" +
                  (typed ? "25" : "23.3333") + " shares, on Interest Expense)\r\n\r\nThe row is shown unmarked. "
                  "Give the rows that lent it shares their holding again, so that each row holds its own shares, or "
                  "post them with it.",
              kv::mb::OK, kv::mb::Exclamation);
          closeSummary();
          ui->expectMsgBox("1 marked transaction was not posted; it is still shown in the register.\r\n\r\n"
                           "Correct any row that was refused, then post again.",
                           kv::mb::OK, kv::mb::Exclamation, "Galdrin");
          w.mnuFilePost.userClick();
          ASSERT_TRUE(ui->allAnswered());
          EXPECT_EQ(soldPositions(), "");
          EXPECT_FALSE(IsPostChecked(sale + 1));
          kv::RunEvent([&] { w.activatedByUser(); });
          giveAccount(sale, "ACME");
          if (!IsPostChecked(sale)) {
            ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, sale));
          }
          ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, sale + 1));
          postMarkedRows(2);
          break;
        }
      }
      EXPECT_EQ(soldPositions(), expected);
      EXPECT_EQ(rows("SELECT SUM(Qty) FROM Memos WHERE Memo_Type = 14"), "40\n");
      EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "70\n");
      EXPECT_EQ(unbalancedMonths(), "");
    }
  }
}

// The summary names the edition it is shown by, in its caption and its heading.
TEST_P(BrokerDemo, TheSummaryNamesGaldrin) {
  start();
  std::string caption, heading;
  ui->onModal("frmKVSum", [&](kv::Form& f) {
    caption = f.Caption();
    heading = static_cast<SummaryWindow&>(f).lblRecTitle(3).Caption();
    kv::test::pressKey(f, kv::key::Return);
  });
  window().mnuViewTransSummary.userClick();
  EXPECT_EQ(caption, "Galdrin Transactions Summary");
  EXPECT_EQ(heading, "Galdrin Transactions Summary");
  EXPECT_TRUE(ui->allAnswered());
}

// galdrin's demo with the March transactions already at the statement's status: the transfer from
// checking, matched with the ledger's 5,000.00, has nothing to carry. After the load another user
// deletes that transaction, and the user posts a block of the other rows, every marked one. The run
// tells of the transfer, shows it again unmatched and keeps it in the unposted file, and says it
// was left, where it asked whether to exit as all was posted and wrote no unposted file at all.
TEST_P(BrokerDemo, ABlockPostKeepsTheTransferOutsideItWhoseTransactionWasDeleted) {
  clearMarchInTheLedger();
  start();
  RegisterWindow& w = window();
  kv::SpreadGrid& grid = w.grdKVTrn;
  int transfer = 1;
  while (transfer <= grid.DataRowCnt() && !IsRowMatched(transfer)) ++transfer;
  ASSERT_EQ(grid.GetText(col::Name, transfer), "TRANSFER FROM CHECKING");
  ASSERT_FALSE(IsRowToBePosted(transfer));
  const std::string transfers = "SELECT COUNT(*) FROM Transactions WHERE Yr = 2024 AND Mth = 3 AND Amount = 5000";
  ASSERT_EQ(rows(transfers), "1\n");
  deleteMatchedTransaction(transfer);
  ASSERT_EQ(rows(transfers), "0\n");

  const int first = transfer == 1 ? 2 : 1, last = transfer == 1 ? grid.DataRowCnt() : transfer - 1;
  grid.SetActiveCell(col::Post, first);
  grid.userSelectBlock(17, first, 18, last);
  const int marked = w.CountRowsToPost(first, last);
  ASSERT_EQ(marked, w.CountRowsToPost(1, grid.DataRowCnt()));
  ui->expectMsgBox("Post " + std::to_string(marked) + " Selected Transactions for Mar?", kv::mb::Yes);
  expectDeletedRowLeft("03/02/2024  deposit 5,000.00  Main Street Bank: ledger transaction 43 (03/02/2024  deposit "
                       "5,000.00  Main Street Bank)");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(w.CountRowsToPost(first, last), 0);
  EXPECT_FALSE(IsRowMatched(transfer));
  EXPECT_FALSE(grid.RowHidden(transfer));
  EXPECT_EQ(kv::ReadWholeFile(UnpostedFile::UnpostedFileName(GetTransactionFileName())),
            UnpostedFile::UnpostedLine(transfer) + "\r\n");
}

// The same deleted transfer, but the read that checks the matched rows at the run's end fails, its
// box answered Abort: the transfer is not known to be in the ledger, so the run keeps it in the
// unposted file as a line still to post and leaves the statement its name, told in a box, where it
// renamed the statement and wrote no unposted file at all, and the transfer was in neither.
TEST_P(BrokerDemo, ARunThatCannotCheckTheTransferKeepsItInTheUnpostedFile) {
  clearMarchInTheLedger();
  start();
  RegisterWindow& w = window();
  kv::SpreadGrid& grid = w.grdKVTrn;
  int transfer = 1;
  while (transfer <= grid.DataRowCnt() && !IsRowMatched(transfer)) ++transfer;
  ASSERT_EQ(grid.GetText(col::Name, transfer), "TRANSFER FROM CHECKING");
  deleteMatchedTransaction(transfer);
  const std::string statement = GetTransactionFileName();
  const std::string unposted = UnpostedFile::UnpostedFileName(statement);
  const int marked = w.CountRowsToPost(1, grid.DataRowCnt());
  LedgerConnection::SQLConnection()->SetFaultHook([](const std::string& sql) -> std::optional<kv::StatementFault> {
    if (!kvtest::ReadsTransactionsByNumbers(sql)) return std::nullopt;
    return kv::StatementFault{kv::RuntimeError(kv::dberr::CommandError, "injected")};
  });
  ui->expectMsgBox("Post " + std::to_string(marked) + " Transactions for Mar?", kv::mb::Yes);
  ui->expectMsgBoxStartingWith("SQL Query Error", kv::mb::Abort);
  ui->expectMsgBox("1 matched row was not checked against the ledger, which could not be read: another user may "
                   "have deleted its ledger transaction after this statement was loaded. It is kept in the unposted "
                   "file\r\n" + unposted + "\r\nwith the lines still to post, and the statement file keeps its "
                   "name.\r\n\r\nPost again once the ledger can be read: the row is checked then.",
                   kv::mb::OK, kv::mb::Exclamation);
  closeSummary();
  w.mnuFilePost.userClick();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(GetTransactionFileName(), statement);
  EXPECT_TRUE(kv::FileExists(statement));
  EXPECT_TRUE(IsRowMatched(transfer));
  EXPECT_EQ(kv::ReadWholeFile(unposted), UnpostedFile::UnpostedLine(transfer) + "\r\n");

  // Read again, the check finds the transfer gone and puts it back to post: with no row marked,
  // Post asks nothing first.
  expectDeletedRowLeft("03/02/2024  deposit 5,000.00  Main Street Bank: ledger transaction 43 (03/02/2024  deposit "
                       "5,000.00  Main Street Bank)");
  w.mnuFilePost.userClick();
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_FALSE(IsRowMatched(transfer));
  EXPECT_TRUE(IsRowToBePosted(transfer));
}

INSTANTIATE_TEST_SUITE_P(Engines, BrokerDemo, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
