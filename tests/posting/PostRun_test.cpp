// The posting run over the register on the demo ledger, on both engines.
#include "posting/PostRun.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/UnpostedFile.h"
#include "ledger/tables/TransactionsTable.h"
#include "ledger/BoxHook.h"
#include "platform/db/DbErrors.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "posting/PostRow.h"
#include "posting/PostingFixture.h"
#include "register/ArrivedTransactions.h"
#include "register/LedgerRows.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/RowAudit.h"
#include "register/TransactionCodes.h"
#include "support/PostingBoxes.h"
#include "support/TempFolder.h"

namespace {

using namespace Register;
using PostRun::PostTransactions;

class PostRunTest : public kvtest::PostingLedger {
 protected:
  void SetUp() override {
    PostingLedger::SetUp();
    if (IsSkipped()) return;
    statement = statements.file("stmt.ofx");
    statements.write("stmt.ofx", "OFXHEADER:100\r\n");
    SetTransactionFileName(statement);
    RegisterOptions::SetRenameFile(false);
    RegisterOptions::SetPostMonth(0);
  }
  // A marked row: its Post? box checked.
  void marked(int row, const Row& r) {
    grid.SetText(1, row, "0012345678");
    fill(row, r);
    CheckPostFlag(row);
  }
  // Another user of the host stores a transaction of account 42 into the journal, dated March `day`
  // of 2024; its number.
  std::int64_t storeAsAnotherUser(std::int32_t checkNo, std::int32_t payee, double amount, const std::string& day) {
    const std::int64_t next =
        db->execute("SELECT MAX(Trans_No) + 1 FROM Transactions WHERE Entity_No = 1 AND Yr = 2024", {}).rows.at(0).at(0).toInteger();
    db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, ?, ?, '2024-03-" +
                    day + "', 2, ?, '$', 42, 0, 0)",
                {next, std::int64_t{journal()}, std::int64_t{checkNo}, std::int64_t{payee}, amount});
    return next;
  }
  std::string transactionsOf42() { return rows("SELECT Mth, Check_No, Amount FROM Transactions WHERE Account_No = 42"); }
  // Row 1, of `status`, matched as a load matches it with transaction 901 of the journal (payee 57,
  // 12.34 on account 42, 03/15/2024), the ledger grid's only row.
  void matchRowWith901(const char* status) { matchRowWith(1, 901, {.status = status}); }
  // The same for `row` and transaction `transNo`, the ledger grid's only row, the row's cells from `r`.
  void matchRowWith(int row, std::int32_t transNo, const Row& r) {
    ledgerGrid.MaxRows = 1;
    matchRowWith(row, transNo, 1, r);
  }
  // The same shown in ledger row `ledgerRow`, the ledger grid's rows before it kept; the transaction
  // of payee `payNo` (below 0: a memo payee, whose row the caller writes).
  void matchRowWith(int row, std::int32_t transNo, int ledgerRow, const Row& r, std::int64_t payNo = 57) {
    db->execute("DELETE FROM Transactions WHERE Trans_No = ?", {transNo});
    db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, "
                "Account_No, Trans_Date) VALUES (1, ?, 2024, 3, ?, ?, 1, 12.34, 42, '2024-03-15')",
                {transNo, journal(), payNo});
    if (ledgerGrid.MaxRows() < ledgerRow) ledgerGrid.MaxRows = ledgerRow;
    ASSERT_NO_FATAL_FAILURE(writeLedgerRowOf(ledgerRow, transNo));
    grid.RowHidden(row) = false;
    // A new statement line: it does not wait as a case before may have left the row.
    SetRowWaitsForCheck(row, false);
    grid.SetText(1, row, "0012345678");
    fill(row, r);
    MarkRowsMatched(row, ledgerRow, true);
    CompareMatchedStatus(row, ledgerRow);
  }
  // Payee 57 as the fixture made it, after a case that merged it away.
  void restorePayee57() {
    db->execute("DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = 57", {});
    db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 57, 'ACME HARDWARE', 1)", {});
  }
  // Another user deletes the transaction and its lines.
  void deleteAsAnotherUser(std::int32_t transNo) {
    db->execute("DELETE FROM Distributions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?", {transNo});
    db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?", {transNo});
  }
  // The box that tells of one row unpaired as its transaction was deleted, given back marked: the row
  // named with it as read.
  void expectDeletedBox(const std::string& named) {
    ui->expectMsgBox(kvtest::DeletedRowBoxText(named), kv::mb::OK, kv::mb::Exclamation);
  }
  // The run's error box for a row.
  static std::string rowBox(int row) {
    return std::string("Error:") + PostRow::RowNotWrittenText + " " + std::to_string(PostRow::RowNotWritten) +
           "\r\nPosting Transactions in Row: " + std::to_string(row);
  }
  // The next writes of the transaction row fail, `times` of them.
  void failBalanceWrites(int times) {
    LedgerConnection::SQLConnection()->SetFaultHook([left = times](const std::string& sql) mutable
                                                 -> std::optional<kv::StatementFault> {
      if (left > 0 && kvtest::AddsToBalances(sql)) {
        --left;
        return kv::StatementFault{kv::RuntimeError(kv::dberr::CommandError, "injected")};
      }
      return std::nullopt;
    });
  }

  kvtest::TempFolder statements;
  std::string statement;
};

TEST_P(PostRunTest, SaysWhenThereIsNothingToPost) {
  ui->expectMsgBox("No transactions exist to post.");
  PostTransactions(1, 1);
  fill(1, {});
  fill(2, {});
  ui->expectMsgBox("No transactions checked to be posted.");
  EXPECT_FALSE(PostTransactions(1, 2).marked);
  EXPECT_EQ(transactionsOf42(), "");
  EXPECT_FALSE(kv::FileExists(statements.file("stmt.unp")));
  EXPECT_TRUE(ui->allAnswered());
}

// Marked valid rows are posted, hidden and shown as "Posted"; an invalid marked row and an
// unmarked row stay and go to the unposted file; the statement gets its new name.
TEST_P(PostRunTest, PostsTheMarkedValidRowsAndKeepsTheRest) {
  RegisterOptions::SetRenameFile(true);
  marked(1, {});
  marked(2, {.acctNo = ""});
  fill(3, {.id = "1003"});
  grid.SetText(1, 3, "0012345678");
  const PostRun::RunReport report = PostTransactions(1, 3);
  EXPECT_TRUE(report.marked);
  EXPECT_EQ(report.notPosted, 1) << "the invalid row; the unmarked one was never to post";

  EXPECT_EQ(transactionsOf42(), "3|1001|12.34\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(grid.RowHidden(1));
  EXPECT_EQ(grid.GetText(col::Post, 1), "Posted");
  EXPECT_FALSE(grid.RowHidden(2));
  EXPECT_TRUE(IsRowToBePosted(2));
  EXPECT_EQ(statusText(), "Saved Unposted Transactions to file:" + statements.file("stmt.unp") + " with 2 Transactions.");
  EXPECT_EQ(CodeTallies(1).count[TransactionCodes::TrnTypeIndex("CHECK")], 1);
  EXPECT_DOUBLE_EQ(CodeTallies(1).total[TransactionCodes::TrnTypeIndex("CHECK")], -12.34);
  EXPECT_EQ(kv::Format(GetPostedDate(), "mm/dd/yyyy"), "03/15/2024");

  EXPECT_EQ(GetTransactionFileName(), statements.file("stmt.of9"));
  EXPECT_TRUE(kv::FileExists(statements.file("stmt.of9")));
  EXPECT_FALSE(kv::FileExists(statement));
  EXPECT_EQ(statements.read("stmt.unp"), UnpostedFile::UnpostedLine(2) + "\r\n" + UnpostedFile::UnpostedLine(3) + "\r\n");
  EXPECT_TRUE(ui->allAnswered());

  // A second run finds nothing marked that it can post: the invalid row stays as it was.
  PostTransactions(1, 3);
  EXPECT_EQ(transactionsOf42(), "3|1001|12.34\n");
  EXPECT_TRUE(IsRowToBePosted(2));
}

// Two posts of one load, another user making the row's expense account an asset, or a stock
// holding, between them: the second post books the account's class totals as the ledger holds the
// account then, against the balance-sheet total (0) as the journal's, where the class the first
// post read put it against the income and expense total (-1) and left both totals off.
TEST_P(PostRunTest, EachPostReadsAnAccountsClassAsTheLedgerHoldsIt) {
  const std::string account42 = " WHERE Entity_No = 1 AND Account_No = 42";
  const struct {
    const char* made;
    std::string change;
  } cases[] = {
      {"an asset", "UPDATE Accounts SET Account_Code = 1500, Account_Class = 0" + account42},
      {"a stock holding", "UPDATE Accounts SET Account_Code = 2701, Account_Class = 0, Format_Type = 11" + account42},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    db->execute("UPDATE Accounts SET Account_Code = 30120, Account_Class = 4, Format_Type = 0" + account42, {});
    marked(++row, {.id = "1001"});
    PostTransactions(row, row);
    db->execute(c.change, {});
    marked(++row, {.id = "1002"});
    const auto before = balances();
    PostTransactions(row, row);
    std::map<long, long long> march;  // the accounts whose balances changed, by their change in March
    for (const auto& [account, months] : changes(before, balances())) march[account] = months[3];
    EXPECT_EQ(march, (std::map<long, long long>{{42, 1234}, {journal(), -1234}}));
    EXPECT_EQ(unbalancedMonths(), "");
  }
  EXPECT_TRUE(ui->allAnswered());
}

// By date: each row goes into the pass of its date's month, whatever its year.
TEST_P(PostRunTest, ByDateEachRowGoesIntoItsMonth) {
  RegisterOptions::SetPostMonth(2);
  marked(1, {.date = "04/02/2024", .id = "11"});
  marked(2, {.id = "12"});
  marked(3, {.date = "03/20/2023", .id = "13"});
  const int ledgerRows = ledgerGrid.MaxRows();
  PostTransactions(1, 3);
  EXPECT_EQ(transactionsOf42(), "3|12|12.34\n3|13|12.34\n4|11|12.34\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(grid.RowHidden(1) && grid.RowHidden(2) && grid.RowHidden(3));
  // The ledger grid is scrolled to the rows the run added.
  EXPECT_EQ(ledgerGrid.MaxRows(), ledgerRows + 3);
  EXPECT_EQ(ledgerGrid.TopRow(), ledgerRows + 1);
}

// A check split into two rows is one posted line once both rows are posted: the first row alone
// adds its amount and no line; a row that is a line by itself counts at once.
TEST_P(PostRunTest, ASplitLineCountsAsPostedWithItsLastRow) {
  marked(1, {.id = "31", .charge = "10.00"});
  marked(2, {.id = "31", .charge = "2.34", .acctNo = ""});
  marked(3, {.id = "32"});
  MarkSplitLine(1);
  grid.SetText(col::SplitLine, 2, grid.GetText(col::SplitLine, 1));
  const auto check = static_cast<std::size_t>(TransactionCodes::TrnTypeIndex("CHECK"));
  PostTransactions(1, 3);
  EXPECT_EQ(transactionsOf42(), "3|31|10\n3|32|12.34\n");
  EXPECT_EQ(CodeTallies(1).count[check], 1) << "the split check's second row is still to post";
  EXPECT_DOUBLE_EQ(CodeTallies(1).total[check], -22.34);

  fill(2, {.id = "31", .charge = "2.34"});
  CheckPostFlag(2);
  PostTransactions(2, 2);
  EXPECT_EQ(CodeTallies(1).count[check], 2);
  EXPECT_DOUBLE_EQ(CodeTallies(1).total[check], -24.68);
  EXPECT_EQ(StatementLineCount(), 2);
}

// Two lines of a statement alike (two purchases of one amount on one day): the second row is checked
// against what was posted since the ledger rows were read, which holds the first row's transaction.
// That transaction is this program's own: the second row is posted too, and nothing is said of
// another program.
TEST_P(PostRunTest, ARowIsNeverTakenForOneThisProgramPostedBeforeIt) {
  ReadLedgerRows(journal());
  marked(1, {.code = "POS", .id = "Chg"});
  marked(2, {.code = "POS", .id = "Chg"});
  PostTransactions(1, 2);
  EXPECT_EQ(transactionsOf42(), "3|0|12.34\n3|0|12.34\n");
  EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
  EXPECT_TRUE(ui->allAnswered());
}

// A transaction another user stored after the ledger rows were read is the row only when it is
// the row's statement line as posting stores it: of the row's payee (by its number: another user
// may rename it meanwhile, and another payee take its name), and for a check of its number,
// besides its amount and date. Anything else, however alike, leaves the row to post. A row found is
// not posted, and the run's box names it with the transactions it was found in, as they are in the
// ledger. Each case has a day of its own.
TEST_P(PostRunTest, AnotherUsersTransactionIsTheRowOnlyWhenItIsThatLine) {
  struct Stored {
    std::int32_t checkNo;
    std::int32_t payee;  // 57 the row's, 59 another of its name, 1 another
    double amount;
  };
  struct Case {
    const char* name;
    const char* code;
    const char* id;
    std::vector<Stored> stored;
    bool found;
    const char* renamed = nullptr;  // payee 57's name from before the transactions are stored
  };
  const Case cases[] = {
      {"a charge of another payee", "POS", "Chg", {{0, 1, 12.34}}, false},
      {"the charge of its payee", "POS", "Chg", {{0, 57, 12.34}}, true},
      {"its check of another payee", "CHECK", "1001", {{1001, 1, 12.34}}, false},
      {"its check", "CHECK", "1001", {{1001, 57, 12.34}}, true},
      {"charges of its payee adding up to a check", "CHECK", "1001", {{0, 57, 10.00}, {0, 57, 2.34}}, false},
      {"its check's lines", "CHECK", "1001", {{1001, 57, 10.00}, {1001, 57, 2.34}}, true},
      {"the charge of its payee renamed", "POS", "Chg", {{0, 57, 12.34}}, true, "ACME TOOLS"},
      {"its lines, their payee renamed", "POS", "Chg", {{0, 57, 10.00}, {0, 57, 2.34}}, true, "ACME TOOLS"},
      {"a charge of another payee of its name", "POS", "Chg", {{0, 59, 12.34}}, false},
  };
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 59, 'ACME HARDWARE', 1)", {});
  ReadLedgerRows(journal());
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++row;
    const std::string day = std::to_string(9 + row);
    marked(row, {.code = c.code, .date = ("03/" + day + "/2024").c_str(), .id = c.id});
    db->execute("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 1 AND Pay_No = 57",
                {std::string(c.renamed ? c.renamed : "ACME HARDWARE")});
    std::string transactions;
    for (const Stored& t : c.stored) {
      if (!transactions.empty()) transactions += " and ";
      transactions += std::to_string(storeAsAnotherUser(t.checkNo, t.payee, t.amount, day)) + " (03/" + day +
                      "/2024  charge " + kv::Format(t.amount, "#,##0.00") + "  " +
                      (c.renamed ? c.renamed : "ACME HARDWARE") + ")";
    }
    if (c.found)
      ui->expectMsgBox("1 row was posted by another program after this statement was loaded, and was not posted "
                       "again.\r\n\r\n03/" + day + "/2024  charge 12.34  ACME HARDWARE: ledger transaction" +
                       (c.stored.size() == 1 ? " " : "s ") + transactions +
                       "\r\n\r\nIt is now matched with that program's ledger transaction: nothing more needs doing "
                       "for it.");
    PostTransactions(row, row);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(grid.GetText(col::Post, row), c.found ? " " : "Posted");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Account_No = 42 AND Trans_Date = '2024-03-" + day + "'"),
              std::to_string(c.stored.size() + (c.found ? 0 : 1)) + "\n");
  }
}

// Another user's charge of the row's line, read by the check of a row posted before, is deleted
// before the row is posted: it is no posting of the row any more, and the row is posted, where it
// was taken as posted and left out of the ledger.
TEST_P(PostRunTest, ATransactionDeletedSinceItWasReadIsNoPostingOfTheRow) {
  ReadLedgerRows(journal());
  marked(1, {.code = "POS", .date = "03/20/2024", .id = "Chg", .charge = "1.00"});
  const std::int64_t theirs = storeAsAnotherUser(0, 57, 12.34, "15");
  PostTransactions(1, 1);
  db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?", {theirs});
  marked(2, {.code = "POS", .id = "Chg"});
  PostTransactions(2, 2);
  EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
  EXPECT_EQ(transactionsOf42(), "3|0|1\n3|0|12.34\n");
  EXPECT_TRUE(ui->allAnswered());
}

// Rows found posted by another user keep their pairs through a new matching run (the options'
// matching days changed): the line split here into 10.00 and 2.34 beside their 12.34, and the 5.00
// beside their 5.00 though a row of another payee of that amount and day comes first. None of
// them comes back marked, and posting again writes nothing, where they came back unmatched and
// marked and the next post wrote them a second time. The row of another payee stays unmatched.
TEST_P(PostRunTest, RowsFoundPostedElsewhereKeepTheirPairsThroughANewMatching) {
  ReadLedgerRows(journal());
  marked(1, {.code = "POS", .date = "03/20/2024", .id = "Chg", .charge = "10.00"});
  marked(2, {.code = "POS", .date = "03/20/2024", .id = "Chg", .charge = "2.34"});
  MarkSplitLine(1);
  grid.SetText(col::SplitLine, 2, grid.GetText(col::SplitLine, 1));
  fill(3, {.code = "POS", .date = "03/21/2024", .id = "Chg", .payee = "CORNER SHOP", .payNo = "", .charge = "5.00"});
  marked(4, {.code = "POS", .date = "03/21/2024", .id = "Chg", .charge = "5.00"});
  const std::string whole = std::to_string(storeAsAnotherUser(0, 57, 12.34, "20"));
  const std::string fee = std::to_string(storeAsAnotherUser(0, 57, 5.00, "21"));
  ui->expectMsgBox("3 rows were posted by another program after this statement was loaded, and were not posted "
                   "again.\r\n\r\n03/20/2024  charge 10.00  ACME HARDWARE: ledger transaction " + whole +
                   " (03/20/2024  charge 12.34  ACME HARDWARE)\r\n03/20/2024  charge 2.34  ACME HARDWARE: ledger "
                   "transaction " + whole + " (03/20/2024  charge 12.34  ACME HARDWARE)\r\n03/21/2024  charge 5.00  "
                   "ACME HARDWARE: ledger transaction " + fee + " (03/21/2024  charge 5.00  ACME HARDWARE)"
                   "\r\n\r\nThey are now matched with that program's ledger transactions: nothing more needs "
                   "doing for them.");
  PostTransactions(1, 4);
  ASSERT_TRUE(ui->allAnswered());
  const double matchedTotal = MatchedTotal();

  MatchTransactions(false);
  const auto transactionOf = [&](int row) {
    const std::int32_t ledgerRow = FindMatchedLedgerRow(row, 1);
    return ledgerRow < 1 ? std::string() : std::to_string(GetLedgerRowTransNo(ledgerRow));
  };
  EXPECT_EQ(transactionOf(1), whole);
  EXPECT_EQ(transactionOf(2), whole);
  EXPECT_EQ(transactionOf(4), fee);
  EXPECT_FALSE(IsRowMatched(3));
  for (const int row : {1, 2, 4}) {
    EXPECT_FALSE(IsRowToBePosted(row)) << row;
    EXPECT_EQ(grid.GetText(col::Post, row), " ") << row;
  }
  EXPECT_DOUBLE_EQ(MatchedTotal(), matchedTotal);
  ui->expectMsgBox("No transactions checked to be posted.");
  PostTransactions(1, 4);
  EXPECT_EQ(transactionsOf42(), "3|0|12.34\n3|0|5\n");
  EXPECT_TRUE(ui->allAnswered());
}

// A row the load paired with a transaction that another user deletes afterwards, its number then
// given to another program's post of a second row's line. Which of the two the transaction under
// the number is cannot be told (another user may as well have changed the first row's transaction
// into what it is now): the post of the second row writes nothing, leaves it unmarked and names the
// transaction that may be its line; the first row, outside the block, is told as its transaction
// changed, and left unmatched and unmarked. Where the first was told as deleted and given back to
// post, and the second shown as posted elsewhere, a change of the first row's transaction into the
// second's line lost that line. The user, having looked, marks the first row: its post writes it,
// and the ledger holds each line once.
TEST_P(PostRunTest, ANumberGivenOutAgainLeavesBothRowsItMayBeForTheUser) {
  RegisterOptions::SetNumberofMatchDays(7);
  const std::int64_t number = storeAsAnotherUser(0, 57, 12.34, "15");
  ReadLedgerRows(journal());
  fill(1, {.code = "POS", .date = "03/17/2024", .id = "Chg"});
  marked(2, {.code = "POS", .date = "03/21/2024", .id = "Chg", .charge = "5.00"});
  MatchTransactions(false);
  ASSERT_TRUE(IsRowMatched(1));
  db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?", {number});
  ASSERT_EQ(storeAsAnotherUser(0, 57, 5.00, "21"), number);
  const std::string now = std::to_string(number) + " (03/21/2024  charge 5.00  ACME HARDWARE";
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/17/2024  charge 12.34  ACME HARDWARE: ledger transaction " +
                                             std::to_string(number) + " (now 03/21/2024  charge 5.00  ACME HARDWARE; "
                                             "its date was 03/15/2024, its amount was 12.34)"),
                   kv::mb::OK, kv::mb::Exclamation);
  ui->expectMsgBox("1 row was not posted: a ledger transaction that may be its line was changed by another user after "
                   "this statement was loaded, or stored in place of one they deleted.\r\n\r\n03/21/2024  charge "
                   "5.00  ACME HARDWARE: ledger transaction " + now + ")\r\n\r\nThe row is left unmarked. Check the "
                   "transaction in the ledger, and post the row only if the ledger does not hold its line.",
                   kv::mb::OK, kv::mb::Exclamation);
  const PostRun::RunReport report = PostTransactions(2, 2);
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(report.toCheck, 2);
  EXPECT_EQ(report.refused, 0);
  EXPECT_EQ(PostRun::RunEndText(report),
            "2 rows were left for you to check, as the box above said: after this statement was loaded, another "
            "user changed ledger transactions that may be their lines.");
  for (const int row : {1, 2}) {
    EXPECT_FALSE(IsRowMatched(row)) << row;
    EXPECT_FALSE(IsRowToBePosted(row)) << row;
  }
  EXPECT_EQ(transactionsOf42(), "3|0|5\n");

  // The ledger holds the second row's line, not the first's.
  CheckPostFlag(1);
  PostTransactions(1, 2);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(grid.GetText(col::Post, 1), "Posted");
  EXPECT_FALSE(IsRowToBePosted(2));
  for (const char* amount : {"5", "12.34"})
    EXPECT_EQ(rows(std::string("SELECT COUNT(*) FROM Transactions WHERE Account_No = 42 AND Amount = ") + amount), "1\n")
        << amount;
}

// Two equal lines of one payee, 20.00 on one day: the load paired the first with the journal's
// newest transaction. Another user only books that transaction to another account. It is the
// first row's transaction still: the post of the second row names it as what may be the second's
// line (changed, or stored in place of one deleted: the ledger cannot tell) and writes nothing,
// and the first row is told as its transaction changed, with what changed; both are left
// unmarked. Where the first was told as deleted and the second as posted by another program, the
// words were untrue. The user, having looked, posts the second: each line is in the ledger once.
TEST_P(PostRunTest, TwoEqualLinesAreToldTrueWhenTheFirstOnesTransactionIsRebooked) {
  db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
              "Amt_Currency) VALUES (1, 44, 'Office Supplies', 4, 30130, 0, '$')",
              {});
  const std::int64_t number = storeAsAnotherUser(0, 57, 20.00, "15");
  ReadLedgerRows(journal());
  fill(1, {.code = "POS", .id = "Chg", .charge = "20.00"});
  marked(2, {.code = "POS", .id = "Chg", .charge = "20.00"});
  MatchTransactions(false);
  ASSERT_TRUE(IsRowMatched(1));
  ASSERT_FALSE(IsRowMatched(2));
  db->execute("UPDATE Transactions SET Account_No = 44 WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?", {number});
  const std::string n = std::to_string(number);
  ui->expectMsgBox(kvtest::ChangedRowBoxText("03/15/2024  charge 20.00  ACME HARDWARE: ledger transaction " + n +
                                             " (now 03/15/2024  charge 20.00  ACME HARDWARE; its account was Paint "
                                             "Supplies, now Office Supplies)"),
                   kv::mb::OK, kv::mb::Exclamation);
  ui->expectMsgBox("1 row was not posted: a ledger transaction that may be its line was changed by another user after "
                   "this statement was loaded, or stored in place of one they deleted.\r\n\r\n03/15/2024  charge "
                   "20.00  ACME HARDWARE: ledger transaction " + n + " (03/15/2024  charge 20.00  ACME HARDWARE)\r\n\r\n"
                   "The row is left unmarked. Check the transaction in the ledger, and post the row only if the ledger "
                   "does not hold its line.",
                   kv::mb::OK, kv::mb::Exclamation);
  EXPECT_EQ(PostTransactions(2, 2).toCheck, 2);
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Amount = 20"), "1\n");

  CheckPostFlag(2);
  EXPECT_EQ(PostTransactions(2, 2).notPosted, 0);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
  EXPECT_EQ(rows("SELECT Account_No FROM Transactions WHERE Amount = 20 ORDER BY Account_No"), "42\n44\n");
}

// A failed row write is rolled back: Retry writes it once, Ignore leaves it marked, Abort ends the
// run before the rows after it. Each run reports the marked rows it left; after Abort, as after a
// finished run, those rows are in the unposted file, and the statement keeps its name.
TEST_P(PostRunTest, AFailedRowIsRetriedIgnoredOrAbortedWithoutHalfARow) {
  RegisterOptions::SetRenameFile(true);
  marked(1, {.id = "21"});
  marked(2, {.id = "22"});
  marked(3, {.id = "23"});
  // The database layer's own error boxes ("SQL ...") are answered Abort; the run's go to the script.
  int databaseBoxes = 0;
  kvtest::BoxHook boxes(*ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
    if (prompt.rfind("SQL ", 0) != 0) return std::nullopt;
    ++databaseBoxes;
    return kv::mb::Abort;
  }));

  failBalanceWrites(1);
  ui->expectMsgBox(rowBox(1), kv::mb::Retry, kv::mb::AbortRetryIgnore);
  EXPECT_EQ(PostTransactions(1, 1).notPosted, 0);
  EXPECT_EQ(transactionsOf42(), "3|21|12.34\n");
  ASSERT_EQ(GetTransactionFileName(), statements.file("stmt.of9"));

  failBalanceWrites(1);
  ui->expectMsgBox(rowBox(2), kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  EXPECT_EQ(PostTransactions(2, 2).notPosted, 1);
  EXPECT_EQ(transactionsOf42(), "3|21|12.34\n");
  EXPECT_TRUE(IsRowToBePosted(2));
  EXPECT_FALSE(grid.RowHidden(2));

  kv::DeleteFile(statements.file("stmt.unp"));
  statements.write("stmt.ofx", "OFXHEADER:100\r\n");
  SetTransactionFileName(statement);
  failBalanceWrites(1);
  ui->expectMsgBox(rowBox(2), kv::mb::Abort, kv::mb::AbortRetryIgnore);
  const PostRun::RunReport aborted = PostTransactions(2, 3);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_TRUE(aborted.marked);
  EXPECT_EQ(aborted.notPosted, 2);
  EXPECT_EQ(transactionsOf42(), "3|21|12.34\n");
  EXPECT_FALSE(grid.RowHidden(3));
  EXPECT_TRUE(IsRowToBePosted(2) && IsRowToBePosted(3));
  EXPECT_EQ(statements.read("stmt.unp"), UnpostedFile::UnpostedLine(2) + "\r\n" + UnpostedFile::UnpostedLine(3) + "\r\n");
  EXPECT_EQ(statusText(), "Saved Unposted Transactions to file:" + statements.file("stmt.unp") + " with 2 Transactions.");
  EXPECT_EQ(GetTransactionFileName(), statement);
  EXPECT_EQ(databaseBoxes, 3);
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(ui->allAnswered());
}

// The unposted file of stmt.ofx is stmt.unp unless that file holds another statement's rows.
TEST_P(PostRunTest, TheUnpostedFileNeverReplacesAnotherStatements) {
  fill(1, {});
  grid.SetText(1, 1, "0012345678");
  EXPECT_EQ(PostRun::UnpostedFileName(), statements.file("stmt.unp"));
  statements.write("stmt.unp", UnpostedFile::UnpostedLine(1) + "\r\n");
  EXPECT_EQ(PostRun::UnpostedFileName(), statements.file("stmt.unp"));
  // Its lines ended with LFs by an editor, it still holds the statement's rows, as a load reads them.
  statements.write("stmt.unp", UnpostedFile::UnpostedLine(1) + "\n");
  EXPECT_EQ(PostRun::UnpostedFileName(), statements.file("stmt.unp"));
  statements.write("stmt.unp", "\"99999\",\"DEBIT\",\"01/05/2024\"\r\n");
  EXPECT_EQ(PostRun::UnpostedFileName(), statements.file("stmt.ofx.unp"));
}

// A stmt.unp the program cannot read is never taken for this statement's, nor does it stop the
// choice: the rows go beside the statement's own path. (A socket stands in for a file without
// read permission, which the tests' root user reads anyway.)
TEST_P(PostRunTest, AnUnreadableUnpostedFileIsNotTheStatementsOwn) {
  fill(1, {});
  const std::string path = statements.file("stmt.unp");
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(kv::FileExists(path));
  EXPECT_EQ(PostRun::UnpostedFileName(), statements.file("stmt.ofx.unp"));
  ::close(socket);
}

// A statement loaded from an unposted file, posted twice: each post rewrites the one unposted file
// beside it (stmt.un9.unp once stmt.unp is renamed, stmt.unp.unp without renaming) with the rows
// still to post. A file another program put under the statement's own name between two posts
// keeps its rows.
TEST_P(PostRunTest, EachPostRewritesTheStatementsOneUnpostedFile) {
  struct Case {
    const char* statement;
    bool rename;
    const char* renamed;
    const char* unposted;
  };
  for (const Case& c : {Case{"stmt.unp", true, "stmt.un9", "stmt.un9.unp"}, Case{"stmt.unp", false, "stmt.unp", "stmt.unp.unp"},
                        Case{"stmt.ofx", true, "stmt.of9", "stmt.unp"}}) {
    SCOPED_TRACE(std::string(c.statement) + (c.rename ? " renamed" : ""));
    for (const char* name : {"stmt.ofx", "stmt.unp", "stmt.un9", "stmt.un9.unp", "stmt.unp.unp"})
      if (kv::FileExists(statements.file(name))) kv::DeleteFile(statements.file(name));
    statements.write(c.statement, "kept\r\n");
    SetTransactionFileName(statements.file(c.statement));
    RegisterOptions::SetRenameFile(c.rename);
    grid.MaxRows = 0;  // a register of its own: row 1 marked, rows 2 and 3 not
    grid.MaxRows = 100;
    marked(1, {.id = "31"});
    for (int row : {2, 3}) {
      fill(row, {.id = row == 2 ? "32" : "33"});
      grid.SetText(1, row, "0012345678");
    }
    PostTransactions(1, 3);
    EXPECT_EQ(GetTransactionFileName(), statements.file(c.renamed));
    EXPECT_EQ(statements.read(c.unposted), UnpostedFile::UnpostedLine(2) + "\r\n" + UnpostedFile::UnpostedLine(3) + "\r\n");

    CheckPostFlag(2);
    PostTransactions(1, 3);
    EXPECT_TRUE(grid.RowHidden(2));
    EXPECT_EQ(statements.read(c.unposted), UnpostedFile::UnpostedLine(3) + "\r\n");
    EXPECT_EQ(statements.read(c.renamed), "kept\r\n");
  }
  EXPECT_FALSE(kv::FileExists(statements.file("stmt.of9.unp")));
  // Another statement's rows written over stmt.unp since the last post stay; this statement's
  // rows go beside its own path.
  const std::string other = "\"99999\",\"DEBIT\",\"01/05/2024\"\r\n";
  statements.write("stmt.unp", other);
  CheckPostFlag(3);
  PostTransactions(1, 3);
  EXPECT_EQ(statements.read("stmt.unp"), other);
  EXPECT_EQ(statements.read("stmt.of9.unp"), "");
  EXPECT_TRUE(ui->allAnswered());
}

// A run cut short (Abort at its first row) saves the statement's rows to its unposted file; the post
// that finishes the statement renames it and replaces that file, or removes it where the renamed
// statement's file has another name: the statement keeps one unposted file, never one listing rows
// since posted. So after an Abort, also with a row split since (its imported amount the first
// line's), and in a program started again, which saved nothing itself.
TEST_P(PostRunTest, APostThatFinishesTheStatementKeepsItsOneUnpostedFile) {
  struct Case {
    const char* name;
    const char* statement;
    bool splitSince, startedAgain;
    const char* cutShortFile;  // what the run cut short writes
    const char* unposted;      // what the finishing post writes
  };
  for (const Case& c : {Case{"split since", "stmt.ofx", true, false, "stmt.unp", "stmt.unp"},
                        Case{"started again", "stmt.ofx", false, true, "stmt.unp", "stmt.unp"},
                        Case{"unposted statement", "stmt.unp", false, false, "stmt.unp.unp", "stmt.un9.unp"},
                        Case{"unposted statement started again", "stmt.unp", false, true, "stmt.unp.unp",
                             "stmt.un9.unp"}}) {
    SCOPED_TRACE(c.name);
    // The database layer's own box of the failed write is answered Abort; the run's goes to the script.
    kvtest::BoxHook databaseBoxes(*ui, kvtest::BoxHook::Answer([](const std::string& prompt) -> std::optional<int> {
      return prompt.rfind("SQL ", 0) == 0 ? std::optional<int>(kv::mb::Abort) : std::nullopt;
    }));
    for (const char* name : {"stmt.ofx", "stmt.of9", "stmt.unp", "stmt.un9", "stmt.unp.unp", "stmt.un9.unp",
                             "stmt.of9.unp"})
      if (kv::FileExists(statements.file(name))) kv::DeleteFile(statements.file(name));
    statements.write(c.statement, "kept\r\n");
    SetTransactionFileName(statements.file(c.statement));
    RegisterOptions::SetRenameFile(true);
    grid.MaxRows = 0;
    grid.MaxRows = 100;
    marked(1, {.id = "41"});
    marked(2, {.id = "42"});
    marked(3, {.id = "43"});
    fill(4, {.id = "44"});
    grid.SetText(1, 4, "0012345678");
    for (int row = 1; row <= 4; ++row) grid.SetText(col::Name, row, "LINE " + std::to_string(row));
    failBalanceWrites(1);
    ui->expectMsgBox(rowBox(1), kv::mb::Abort, kv::mb::AbortRetryIgnore);
    PostTransactions(1, 4);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    ASSERT_EQ(statements.read(c.cutShortFile), [&] {
      std::string lines;
      for (int row = 1; row <= 4; ++row) lines += UnpostedFile::UnpostedLine(row) + "\r\n";
      return lines;
    }());
    if (c.splitSince) grid.SetText(col::Amount, 4, "-5.00");
    if (c.startedAgain) KeepSavedUnpostedFile("", "", "");

    PostTransactions(1, 4);
    EXPECT_EQ(GetTransactionFileName(), statements.file(c.statement).substr(0, statements.file(c.statement).size() - 1) + "9");
    EXPECT_EQ(statements.read(c.unposted), UnpostedFile::UnpostedLine(4) + "\r\n");
    for (const char* other : {"stmt.unp", "stmt.unp.unp", "stmt.of9.unp"})
      EXPECT_EQ(kv::FileExists(statements.file(other)), std::string(other) == c.unposted) << other;
    EXPECT_TRUE(ui->allAnswered());
  }
}

// An older file of the new name is replaced only when the user says so, and only by the statement
// itself: another program that renames the statement while the question is shown leaves the older
// file as it is. The statement's path changes only when the renaming was done. An empty file of that
// name makes the renaming fail.
TEST_P(PostRunTest, RenamingNeverDeletesAnOlderFileSilently) {
  const std::string renamed = statements.file("stmt.of9");
  statements.write("stmt.of9", "older");
  const std::string question = "The file " + renamed + " already exists.\r\nReplace it with the posted statement?";
  ui->expectMsgBox(question, kv::mb::No, kv::mb::YesNo + kv::mb::Question + kv::mb::DefaultButton2);
  PostRun::RenameStatementFile();
  EXPECT_EQ(GetTransactionFileName(), statement);
  EXPECT_EQ(statements.read("stmt.of9"), "older");

  // The renaming's error box of the error, answered Ignore.
  const auto renameFails = [&](int error) {
    ui->expectMsgBox("Error:" + kv::ErrorDescription(error) + " " + std::to_string(error) +
                         "\r\nwhile renaming Broker transaction file  from\r\n" + statement + " to\r\n" + renamed,
                     kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  };
  ui->expectMsgBox(question, kv::mb::Yes).whileShown([&] { kv::RenameFile(statement, statements.file("moved")); });
  renameFails(53);
  PostRun::RenameStatementFile();
  EXPECT_EQ(GetTransactionFileName(), statement);
  EXPECT_EQ(statements.read("stmt.of9"), "older");

  kv::RenameFile(statements.file("moved"), statement);
  ui->expectMsgBox(question, kv::mb::Yes);
  PostRun::RenameStatementFile();
  EXPECT_EQ(GetTransactionFileName(), renamed);
  EXPECT_EQ(statements.read("stmt.of9"), "OFXHEADER:100\r\n");

  statements.write("stmt.ofx", "again");
  statements.write("stmt.of9", "");
  SetTransactionFileName(statement);
  renameFails(58);
  PostRun::RenameStatementFile();
  EXPECT_EQ(GetTransactionFileName(), statement);
  EXPECT_EQ(statements.read("stmt.ofx"), "again");
  EXPECT_TRUE(ui->allAnswered());
}

// A statement file gone since the load (another program posted it and renamed it, or it was
// removed) is said to be gone, with or without a file of the new name, which stays as it is: no
// error box of a rename that cannot succeed, nothing renamed or deleted, the path kept.
TEST_P(PostRunTest, AStatementGoneSinceTheLoadIsToldAndNothingRenamed) {
  const std::string renamed = statements.file("stmt.of9");
  for (const char* posted : {static_cast<const char*>(nullptr), "posted"}) {
    SCOPED_TRACE(posted ? "renamed by another program" : "removed");
    if (kv::FileExists(statement)) kv::DeleteFile(statement);
    if (posted) statements.write("stmt.of9", posted);
    ui->expectMsgBox("The statement file\r\n" + statement +
                         "\r\nis no longer there: another program has renamed it or removed it since it was "
                         "loaded.\r\n\r\nNothing was renamed or deleted" +
                         (posted ? "; " + renamed + " is left as it is." : std::string(".")),
                     kv::mb::OK, kv::mb::Exclamation);
    PostRun::RenameStatementFile();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(GetTransactionFileName(), statement);
    EXPECT_EQ(kv::FileExists(renamed) ? statements.read("stmt.of9") : "", posted ? posted : "");
  }
}

// The end of a Post over every road of the statement's name: renamed; an older statement of the
// new name, with rows left in the unposted file its name gives, replaced (Yes) or kept (No: the
// question comes before anything is saved); a rename that fails (an empty file of the new name,
// which is not asked about, answered Abort); the statement gone, renamed by another
// program that posted it and saved its own rows left beside the new name; renaming off. For a
// statement of its own kind (stmt.ofx), an unposted file posted as a statement (stmt.unp, whose
// unposted file changes with its name) and one whose name ends in 9; with a row left and without,
// the statement's rows saved by hand before the Post or not. The rows left are in the file the
// statement's name gives them (none, or an empty one, when no row is left) and in no other file;
// no file holds a row this run posted; every file of another statement or program keeps what it
// held, but the older statement the user let the posted one replace.
TEST_P(PostRunTest, TheRowsLeftAreInTheFileTheStatementsNameGivesThemWhateverBecameOfTheName) {
  enum class Road { Renamed, Replaced, Declined, Fails, Gone, Off };
  const std::map<Road, const char*> roadNames = {{Road::Renamed, "renamed"}, {Road::Replaced, "older replaced"},
                                                  {Road::Declined, "older kept"},  {Road::Fails, "rename fails"},
                                                  {Road::Gone, "gone"},            {Road::Off, "renaming off"}};
  const std::string olderRows = "\"88888\",\"DEBIT\",\"01/05/2024\"\r\n";
  const std::string othersRows = "\"99999\",\"DEBIT\",\"01/05/2024\"\r\n";
  const auto files = [&] {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(statements.path()))
      all[entry.path().filename().string()] = statements.read(entry.path().filename().string());
    return all;
  };
  for (const char* name : {"stmt.ofx", "stmt.unp", "stmt.of9"}) {
    for (const auto& [road, roadName] : roadNames) {
      const std::string renamed = std::string(name).substr(0, std::strlen(name) - 1) + "9";
      // A name that ends in 9 has no older file of the new name, nor another program's rename.
      if (renamed == name && road != Road::Renamed && road != Road::Off) continue;
      for (const bool rowLeft : {false, true}) {
        for (const bool savedBefore : {false, true}) {
          SCOPED_TRACE(std::string(name) + ", " + roadName + (rowLeft ? ", a row left" : ", no row left") +
                       (savedBefore ? ", saved before" : ""));
          for (const auto& [file, bytes] : files()) kv::DeleteFile(statements.file(file));
          KeepSavedUnpostedFile("", "", "");
          statements.write(name, "kept\r\n");
          SetTransactionFileName(statements.file(name));
          RegisterOptions::SetRenameFile(road != Road::Off);
          grid.MaxRows = 0;
          grid.MaxRows = 100;
          marked(1, {.id = "31"});
          if (rowLeft) {
            fill(2, {.id = "32"});
            grid.SetText(1, 2, "0012345678");
          }
          const std::string postedLine = UnpostedFile::UnpostedLine(1);
          if (savedBefore) UnpostedFile::SaveStatementUnposted(PostRun::UnpostedFileName(), statements.file(name));
          const std::string rowsOfTheNewName = UnpostedFile::UnpostedFileName(statements.file(renamed));
          if (road == Road::Replaced || road == Road::Declined) {
            statements.write(renamed, "older\r\n");
            kv::WriteWholeFile(rowsOfTheNewName, olderRows);
          }
          if (road == Road::Fails) statements.write(renamed, "");
          if (road == Road::Gone) {
            kv::RenameFile(statements.file(name), statements.file(renamed));
            kv::WriteWholeFile(rowsOfTheNewName, othersRows);
          }
          const std::map<std::string, std::string> before = files();
          std::vector<std::string> shown;
          {
            kvtest::BoxHook boxes(*ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
              shown.push_back(prompt.substr(0, prompt.find("\r\n")));
              if (prompt.rfind("The file ", 0) == 0) return road == Road::Declined ? kv::mb::No : kv::mb::Yes;
              if (prompt.rfind("Error:", 0) == 0) return kv::mb::Abort;
              return kv::mb::OK;
            }));
            PostTransactions(1, rowLeft ? 2 : 1);
          }
          ASSERT_TRUE(grid.RowHidden(1));
          const bool renamedNow = (road == Road::Renamed || road == Road::Replaced) && renamed != name;
          EXPECT_EQ(GetTransactionFileName(), statements.file(renamedNow ? renamed : name));
          const std::string unposted = PostRun::UnpostedFileName();
          const std::string left = rowLeft ? UnpostedFile::UnpostedLine(2) + "\r\n" : std::string();
          const std::map<std::string, std::string> after = files();
          for (const auto& [file, bytes] : after) {
            if (statements.file(file) == unposted) {
              EXPECT_EQ(bytes, left) << file;
              continue;
            }
            EXPECT_EQ(bytes.find(postedLine), std::string::npos) << file << " holds the posted row";
            if (rowLeft) {
              EXPECT_EQ(bytes.find(UnpostedFile::UnpostedLine(2)), std::string::npos) << file;
            }
          }
          if (rowLeft) {
            EXPECT_TRUE(after.count(unposted.substr(statements.path().size() + 1))) << unposted;
          }
          for (const auto& [file, bytes] : before) {
            if (bytes != olderRows && bytes != othersRows && bytes != "older\r\n") continue;
            // The older statement replaced by the posted one, its rows left with it.
            if (road == Road::Replaced) continue;
            EXPECT_EQ(after.count(file) ? after.at(file) : "(removed)", bytes) << file;
          }
          EXPECT_TRUE(ui->allAnswered());
        }
      }
    }
  }
}

// A matched row whose status differs from its ledger row's carries its status into every ledger
// transaction of its match number; a matched row of equal status is not marked and writes nothing;
// a ledger transaction deleted meanwhile is not written again, and its row shows unmatched and
// marked, to post as the line it is, where it stayed matched and was told again at every Post.
TEST_P(PostRunTest, MatchedRowsCarryTheirStatusIntoTheirLedgerTransactions) {
  const char* insert = "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, "
                       "Account_No, Trans_Date) VALUES (1, ?, 2024, 3, ?, 57, 1, 12.34, 42, '2024-03-15')";
  for (long trans : {901L, 902L, 903L}) db->execute(insert, {trans, journal()});
  viewMatched.Checked = true;
  ledgerGrid.MaxRows = 4;
  for (int l = 1; l <= 4; ++l) {
    ledgerGrid.SetText(col::Source, l, std::to_string(l == 4 ? 999 : 900 + l));
    ledgerGrid.SetText(col::Status, l, "V");
    ledgerGrid.SetText(col::LedgerDate, l, "03/15/2024");
    ledgerGrid.SetText(col::Charge, l, "12.34");
    ledgerGrid.SetText(col::Payee, l, "ACME HARDWARE");
  }
  for (int r = 1; r <= 3; ++r) {
    grid.SetText(1, r, "0012345678");
    fill(r, {.status = r == 2 ? "V" : "C"});
  }
  MarkRowsMatched(1, 1, true);  // ledger rows 1 and 2 share row 1's match
  MarkRowsMatched(1, 2, false);
  CompareMatchedStatus(1, 1);
  MarkRowsMatched(2, 3, true);  // equal status: nothing to carry
  CompareMatchedStatus(2, 3);
  MarkRowsMatched(3, 4, true);  // its transaction is gone
  CompareMatchedStatus(3, 4);
  ASSERT_TRUE(IsRowToBePosted(1));
  ASSERT_FALSE(IsRowToBePosted(2));

  expectDeletedBox("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 999 (03/15/2024  charge 12.34  "
                   "ACME HARDWARE)");
  PostTransactions(1, 3);
  EXPECT_EQ(rows("SELECT Trans_No, Status FROM Transactions WHERE Trans_No > 900"), "901|2\n902|2\n903|1\n");
  EXPECT_TRUE(grid.RowHidden(1));
  EXPECT_EQ(ledgerGrid.GetText(col::Status, 1), "C");
  EXPECT_EQ(ledgerGrid.GetText(col::Status, 2), "C");
  EXPECT_FALSE(grid.RowHidden(2));
  EXPECT_FALSE(grid.RowHidden(3));
  EXPECT_FALSE(IsRowMatched(3));
  EXPECT_FALSE(IsLedgerRowMatched(4));
  EXPECT_TRUE(IsRowToBePosted(3));
  // The row of equal status is in the ledger as it stands: only the row whose transaction is gone
  // is left to post.
  EXPECT_EQ(statements.read("stmt.unp"), UnpostedFile::UnpostedLine(3) + "\r\n");
  EXPECT_TRUE(ui->allAnswered());
  // Row 1's status is the ledger's now: shown again (View > Matched Transactions), it is no row to
  // post nor to save, and shows its status as carried.
  grid.RowHidden(1) = false;
  EXPECT_FALSE(IsRowToBePosted(1));
  EXPECT_FALSE(IsStatusFlagSet(1));
  EXPECT_EQ(UnpostedFile::UnpostedRowCount(), 1);
}

// The matched transaction as its ledger row was written: another user changes it; or deletes it,
// and another program's post takes its number, which cannot be told from a change. The carry leaves
// that transaction as it is, names the row with its transaction as it is now and what changed, and
// shows the row unmatched and unmarked, for the user to post only where the ledger lacks its line,
// where a transaction of another payee was told as deleted and its row given back to post; a
// transaction still as read, its payee merged by another user since (the payee then leaves the
// list: its row removed, or kept under the deletion mark), takes the status. One given to another
// payee while its own is still in the list is changed: it may be another payee's entry stored
// under the number with the line's figures.
TEST_P(PostRunTest, AStatusIsCarriedOnlyIntoTheTransactionItsLedgerRowWasReadAs) {
  struct Case {
    const char* meanwhile;
    std::vector<std::string> statements;
    const char* stored;  // Pay_No, Status and Account_No of transaction 901 after the post
    bool deleted;        // told as deleted meanwhile
    const char* now;     // told as changed: the transaction as it is now; nullptr: not so told
  };
  db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
              "Amt_Currency) VALUES (1, 44, 'Office Supplies', 4, 30130, 0, '$')",
              {});
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 58, 'CORNER SHOP', 1)", {});
  const std::string mergedAway = "DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = 57";
  const std::string markedDeleted =
      "UPDATE Payee SET Pay_Name = '~Del~ACME HARDWARE (57)' WHERE Entity_No = 1 AND Pay_No = 57";
  const Case cases[] = {
      {"deleted, its number taken by another program's post",
       {"DELETE FROM Transactions WHERE Trans_No = 901",
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
        "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", 58, 1, 45.67, 44, '2024-03-15')"},
       "58|1|44\n", false,
       "03/15/2024  charge 45.67  CORNER SHOP; its amount was 12.34, its payee was ACME HARDWARE, its account was "
       "Paint Supplies, now Office Supplies"},
      {"its payee merged", {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901", mergedAway}, "58|2|42\n",
       false, nullptr},
      {"its payee merged, its row kept marked deleted",
       {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901", markedDeleted}, "58|2|42\n", false, nullptr},
      {"given to another payee", {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901"}, "58|1|42\n", false,
       "03/15/2024  charge 12.34  CORNER SHOP; its payee was ACME HARDWARE"},
      {"deleted, another payee's entry of its figures taking its number",
       {"DELETE FROM Transactions WHERE Trans_No = 901",
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
        "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", 58, 1, 12.34, 42, '2024-03-15')"},
       "58|1|42\n", false, "03/15/2024  charge 12.34  CORNER SHOP; its payee was ACME HARDWARE"},
      {"its amount changed", {"UPDATE Transactions SET Amount = 20 WHERE Trans_No = 901"}, "57|1|42\n", false,
       "03/15/2024  charge 20.00  ACME HARDWARE; its amount was 12.34"},
      {"its date changed", {"UPDATE Transactions SET Trans_Date = '2024-03-17' WHERE Trans_No = 901"}, "57|1|42\n",
       false, "03/17/2024  charge 12.34  ACME HARDWARE; its date was 03/15/2024"},
      // The bank's line as it was: only what changed tells it from the row.
      {"moved to another account", {"UPDATE Transactions SET Account_No = 44 WHERE Trans_No = 901"}, "57|1|44\n",
       false, "03/15/2024  charge 12.34  ACME HARDWARE; its account was Paint Supplies, now Office Supplies"},
      {"voided", {"UPDATE Transactions SET Status = 0 WHERE Trans_No = 901"}, "57|0|42\n", false,
       "03/15/2024  charge 12.34  ACME HARDWARE, voided"},
  };
  viewMatched.Checked = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    restorePayee57();
    ASSERT_NO_FATAL_FAILURE(matchRowWith901("C"));
    ASSERT_TRUE(IsRowToBePosted(1));
    for (const std::string& sql : c.statements) db->execute(sql, {});
    if (c.deleted)
      expectDeletedBox("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (03/15/2024  charge 12.34  "
                       "ACME HARDWARE)");
    if (c.now)
      ui->expectMsgBox(kvtest::ChangedRowBoxText("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (now " +
                                                 std::string(c.now) + ")"),
                       kv::mb::OK, kv::mb::Exclamation);
    const PostRun::RunReport report = PostTransactions(1, 1);
    const bool carried = !c.deleted && !c.now;
    EXPECT_EQ(rows("SELECT Pay_No, Status, Account_No FROM Transactions WHERE Trans_No = 901"), c.stored);
    EXPECT_EQ(grid.RowHidden(1), carried);
    EXPECT_EQ(report.notPosted, carried ? 0 : 1);
    EXPECT_EQ(report.putBack, c.deleted ? 1 : 0);
    EXPECT_EQ(report.toCheck, c.now ? 1 : 0);
    EXPECT_EQ(report.refused, 0);
    EXPECT_EQ(IsRowMatched(1), carried);
    EXPECT_EQ(IsRowToBePosted(1), c.deleted);
    EXPECT_EQ(ledgerGrid.GetText(col::Status, 1), carried ? "C" : "V");
    EXPECT_TRUE(ui->allAnswered());
  }
}

// The same for a transaction of a memo payee (a name typed for that one transaction): no merge moves
// a memo payee's transactions to another payee, so another payee under the number is another
// user's change or another's entry, told, and the status goes into nothing, whether the memo
// payee's row is still there or went with the transaction it named; where a memo payee gone from
// the list was taken for a merge, and the status went into another payee's entry. A memo payee's
// name written in other letter case keeps the transaction the line; another name under its number
// is told, as the memo payee of another entry that took both numbers once they were freed.
TEST_P(PostRunTest, AStatusIsCarriedIntoAMemoPayeesTransactionOnlyWhileItIsThatPayees) {
  struct Case {
    const char* meanwhile;
    std::vector<std::string> statements;
    const char* stored;  // Pay_No and Status of transaction 901 after the post
    const char* now;     // told as changed: the transaction as it is now; nullptr: not so told
  };
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 58, 'CORNER SHOP', 1)", {});
  const std::string memoPayeeGone = "DELETE FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = 5";
  // Deleted with its memo payee, and an entry of payee `payee` with its figures stored under 901.
  const auto reentered = [&](int payee) {
    return std::vector<std::string>{
        "DELETE FROM Transactions WHERE Trans_No = 901", memoPayeeGone,
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
        "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", " + std::to_string(payee) +
            ", 1, 12.34, 42, '2024-03-15')"};
  };
  std::vector<std::string> anotherMemoPayee = reentered(-6);
  anotherMemoPayee.push_back(
      "INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, 6, 2024, 'MARKET CART')");
  // The memo payee numbers are the year's largest plus one: the entry re-entered in its place may
  // take the deleted memo payee's number too, under another name.
  std::vector<std::string> anotherMemoPayeeOfItsNumber = reentered(-5);
  anotherMemoPayeeOfItsNumber.push_back(
      "INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, 5, 2024, 'MARKET CART')");
  const Case cases[] = {
      {"nothing", {}, "-5|2\n", nullptr},
      {"its memo payee renamed",
       {"UPDATE MemoPayees SET Memo_Pay_Name = 'Corner Stall' WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = 5"},
       "-5|2\n", nullptr},
      {"given another payee", {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901"}, "58|1\n",
       "03/15/2024  charge 12.34  CORNER SHOP; its payee was CORNER STALL"},
      {"given another payee, its memo payee removed",
       {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901", memoPayeeGone}, "58|1\n",
       "03/15/2024  charge 12.34  CORNER SHOP; its payee was CORNER STALL"},
      {"deleted with its memo payee, another payee's entry of its figures taking its number", reentered(58), "58|1\n",
       "03/15/2024  charge 12.34  CORNER SHOP; its payee was CORNER STALL"},
      {"deleted with its memo payee, another memo payee's entry of its figures taking its number", anotherMemoPayee,
       "-6|1\n", "03/15/2024  charge 12.34  MARKET CART; its payee was CORNER STALL"},
      {"deleted with its memo payee, another memo payee's entry of its figures taking both its numbers",
       anotherMemoPayeeOfItsNumber, "-5|1\n", "03/15/2024  charge 12.34  MARKET CART; its payee was CORNER STALL"},
      {"its memo payee given another name",
       {"UPDATE MemoPayees SET Memo_Pay_Name = 'MARKET CART' WHERE Entity_No = 1 AND Yr = 2024 AND Memo_Pay_No = 5"},
       "-5|1\n", "03/15/2024  charge 12.34  MARKET CART; its payee was CORNER STALL"},
  };
  viewMatched.Checked = true;
  // With the status to carry, checked as it is written; of equal status, checked at the run's end.
  for (const bool carry : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.meanwhile) + (carry ? ", a status to carry" : ", equal status"));
      db->execute("DELETE FROM MemoPayees", {});
      db->execute(
          "INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, 5, 2024, 'CORNER STALL')", {});
      ledgerGrid.MaxRows = 1;
      ASSERT_NO_FATAL_FAILURE(
          matchRowWith(1, 901, 1, {.payee = "CORNER STALL", .payNo = "-5", .status = carry ? "C" : "V"}, -5));
      ASSERT_EQ(IsRowToBePosted(1), carry);
      for (const std::string& sql : c.statements) db->execute(sql, {});
      if (c.now)
        ui->expectMsgBox(kvtest::ChangedRowBoxText("03/15/2024  charge 12.34  CORNER STALL: ledger transaction 901 "
                                                   "(now " + std::string(c.now) + ")"),
                         kv::mb::OK, kv::mb::Exclamation);
      if (!carry) ui->expectMsgBox("No transactions checked to be posted.");
      const PostRun::RunReport report = PostTransactions(1, 1);
      const std::string stored = c.stored;
      EXPECT_EQ(rows("SELECT Pay_No, Status FROM Transactions WHERE Trans_No = 901"),
                carry ? stored : stored.substr(0, stored.find('|')) + "|1\n");
      // A run that found nothing marked reports nothing: its box said all there is.
      if (carry) {
        EXPECT_EQ(report.toCheck, c.now ? 1 : 0);
      }
      EXPECT_EQ(IsRowMatched(1), !c.now);
      EXPECT_FALSE(IsRowToBePosted(1));
      EXPECT_TRUE(ui->allAnswered());
    }
  }
}

// A matched row of equal status carries nothing, and stands for its statement line only while its
// transaction is still the one its ledger row was read as. Another connection deletes it after the
// load (with its line); or changes it, another payee and all, or deletes it and another program's
// post takes its number, which cannot be told from a change. Post tells of a deleted one as the
// status carry does, and the row, hidden as matched, shows again unmatched and marked, counted as
// not posted and saved to the unposted file, where it left the register as in the ledger and the
// run ended as if everything was posted. A changed one may still be the row's line: the row shows
// unmatched but unmarked, for the user to decide, where one of another payee came back marked and
// was posted a second time. A transaction still as read, its payee merged meanwhile (the payee
// gone from the list), keeps the row matched; one given to another payee while its own is still
// listed, or another payee's entry of the line's figures stored under the number, does not.
TEST_P(PostRunTest, AMatchedRowOfEqualStatusStandsOnlyWhileItsTransactionIsAsRead) {
  const std::string theOthersPost =
      "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
      "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", 58, 1, 45.67, 44, '2024-03-15')";
  const std::string deleted[] = {"DELETE FROM Distributions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901",
                                 "DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901"};
  const char* anotherPayeeNow =
      "03/15/2024  charge 45.67  CORNER SHOP; its amount was 12.34, its payee was ACME HARDWARE, its account was "
      "Paint Supplies, now Office Supplies";
  const struct {
    const char* meanwhile;
    std::vector<std::string> statements;
    bool gone;        // told as deleted
    const char* now;  // told as changed: the transaction as it is now; nullptr: not so told
  } cases[] = {
      {"nothing", {}, false, nullptr},
      {"given to another payee", {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901"}, false,
       "03/15/2024  charge 12.34  CORNER SHOP; its payee was ACME HARDWARE"},
      {"deleted, another payee's entry of its figures taking its number",
       {deleted[0], deleted[1],
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
        "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", 58, 1, 12.34, 42, '2024-03-15')"},
       false, "03/15/2024  charge 12.34  CORNER SHOP; its payee was ACME HARDWARE"},
      {"deleted", {deleted[0], deleted[1]}, true, nullptr},
      {"deleted, its number taken by another program's post", {deleted[0], deleted[1], theOthersPost}, false,
       anotherPayeeNow},
      {"another payee, amount and account",
       {"UPDATE Transactions SET Pay_No = 58, Amount = 45.67, Account_No = 44 WHERE Trans_No = 901"}, false,
       anotherPayeeNow},
      {"its amount changed", {"UPDATE Transactions SET Amount = 20 WHERE Trans_No = 901"}, false,
       "03/15/2024  charge 20.00  ACME HARDWARE; its amount was 12.34"},
      {"moved to another account", {"UPDATE Transactions SET Account_No = 44 WHERE Trans_No = 901"}, false,
       "03/15/2024  charge 12.34  ACME HARDWARE; its account was Paint Supplies, now Office Supplies"},
      {"its payee merged",
       {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901",
        "DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = 57"},
       false, nullptr},
  };
  db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
              "Amt_Currency) VALUES (1, 44, 'Office Supplies', 4, 30130, 0, '$')",
              {});
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 58, 'CORNER SHOP', 1)", {});
  viewMatched.Checked = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    restorePayee57();
    ASSERT_NO_FATAL_FAILURE(matchRowWith901("V"));
    MatchedTotal() = GetRowSignedAmount(1);
    ASSERT_TRUE(grid.RowHidden(1));
    ASSERT_FALSE(IsRowToBePosted(1));
    for (const std::string& sql : c.statements) db->execute(sql, {});
    if (c.gone)
      expectDeletedBox("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (03/15/2024  charge 12.34  "
                       "ACME HARDWARE)");
    if (c.now)
      ui->expectMsgBox(kvtest::ChangedRowBoxText("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (now " +
                                                 std::string(c.now) + ")"),
                       kv::mb::OK, kv::mb::Exclamation);
    const bool stands = !c.gone && !c.now;
    if (!c.gone) ui->expectMsgBox("No transactions checked to be posted.");
    const PostRun::RunReport report = PostTransactions(1, 1);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(grid.RowHidden(1), stands);
    EXPECT_EQ(IsRowMatched(1), stands);
    EXPECT_EQ(IsLedgerRowMatched(1), stands);
    EXPECT_EQ(IsRowToBePosted(1), c.gone);
    EXPECT_EQ(report.notPosted, c.gone ? 1 : 0);
    EXPECT_DOUBLE_EQ(MatchedTotal(), stands ? GetRowSignedAmount(1) : 0);
    if (c.gone) {
      EXPECT_EQ(statements.read("stmt.unp"), UnpostedFile::UnpostedLine(1) + "\r\n");
    }
    // Nothing was written: the row waits for the user to post it.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Account_No = 42 AND Trans_No <> 901"), "0\n");
  }
}

// Rows 1 and 2 are matched with transactions 901 and 902 and have no status to carry: row 1 of
// equal status, row 2 of a status the run does not carry (R against the ledger's V). Row 3 is a
// line to post. Another user deletes both transactions after the load, and the user posts a block.
// A run that goes on to its end (its block marked, or a matched row of the block found gone)
// checks every matched row of the register first, the block's and the others together in one
// read: each row found gone is told, shown unmatched, counted as not posted and kept in the
// unposted file, where the rows outside the block left the register as in the ledger, the
// statement was renamed and the unposted file written without them. A block with nothing marked
// says so and reads nothing more. A read that fails leaves both rows unchecked: they are kept in
// the unposted file and the statement keeps its name.
TEST_P(PostRunTest, EveryMatchedRowOfTheRegisterIsCheckedBeforeARunEnds) {
  const struct {
    const char* name;
    bool rowToPostMarked;
    int first, last;  // the block
    bool deleted;     // 901 and 902 deleted by another user after the load
    int reads;        // statements reading the matched rows' transactions
    bool readFails;   // the read fails (its box answered Abort): the rows stay unchecked, said so
  } cases[] = {
      {"a block of the row to post", true, 3, 3, true, 1, false},
      {"nothing deleted", true, 3, 3, false, 1, false},
      {"a block of nothing marked", false, 3, 3, true, 0, false},
      {"a block whose matched row is gone", false, 1, 1, true, 2, false},
      {"the read failing", true, 3, 3, true, 1, true},
  };
  RegisterOptions::SetRenameFile(true);
  viewMatched.Checked = false;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = "stmt" + std::to_string(++n);
    statements.write(stem + ".ofx", "OFXHEADER:100\r\n");
    SetTransactionFileName(statements.file(stem + ".ofx"));
    grid.MaxRows = 0;
    grid.MaxRows = 100;
    LayoutRegisterColumns(grid, 1, kMaxCols);
    ledgerGrid.MaxRows = 0;
    ASSERT_NO_FATAL_FAILURE(matchRowWith(1, 901, 1, {.status = "V"}));
    ASSERT_NO_FATAL_FAILURE(matchRowWith(2, 902, 2, {.status = "R"}));
    ASSERT_TRUE(IsStatusFlagSet(2));
    ASSERT_TRUE(grid.RowHidden(1) && grid.RowHidden(2));
    ASSERT_FALSE(IsRowToBePosted(1) || IsRowToBePosted(2));
    const std::string id = std::to_string(2000 + n);
    if (c.rowToPostMarked)
      marked(3, {.id = id.c_str()});
    else
      fill(3, {.id = id.c_str()});
    grid.SetText(1, 3, "0012345678");
    if (c.deleted) {
      deleteAsAnotherUser(901);
      deleteAsAnotherUser(902);
    }
    const bool toTheEnd = c.rowToPostMarked || c.first == 1;
    const bool gone = c.deleted && toTheEnd && !c.readFails;
    if (c.readFails) {
      ui->expectMsgBoxStartingWith("SQL Query Error", kv::mb::Abort);
      ui->expectMsgBox("2 matched rows were not checked against the ledger, which could not be read: another user may "
                       "have deleted their ledger transactions after this statement was loaded. They are kept in the "
                       "unposted file\r\n" + statements.file(stem + ".unp") + "\r\nwith the lines still to post, and "
                       "the statement file keeps its name.\r\n\r\nPost again once the ledger can be read: the rows "
                       "are checked then.",
                       kv::mb::OK, kv::mb::Exclamation);
    }
    if (gone)
      ui->expectMsgBox("2 matched rows no longer match: another user deleted their ledger transactions after this "
                       "statement was loaded.\r\n\r\n"
                       "03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (03/15/2024  charge 12.34  "
                       "ACME HARDWARE)\r\n"
                       "03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 902 (03/15/2024  charge 12.34  "
                       "ACME HARDWARE)\r\n\r\n"
                       "The rows are shown unmatched and marked, with the payees and accounts of those transactions: "
                       "post again to put their lines into the ledger.",
                       kv::mb::OK, kv::mb::Exclamation);
    if (!toTheEnd) ui->expectMsgBox("No transactions checked to be posted.");
    int reads = 0;
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      if (!kvtest::ReadsTransactionsByNumbers(sql)) return std::nullopt;
      ++reads;
      if (!c.readFails) return std::nullopt;
      return kv::StatementFault{kv::RuntimeError(kv::dberr::CommandError, "injected")};
    });
    const PostRun::RunReport report = PostTransactions(c.first, c.last);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(report.notPosted, gone ? 2 : 0);
    EXPECT_EQ(report.matchesUnchecked, c.readFails);
    for (const int row : {1, 2}) {
      EXPECT_EQ(IsRowMatched(row), !gone) << row;
      EXPECT_EQ(grid.RowHidden(row), !gone) << row;
    }
    EXPECT_EQ(grid.GetText(col::Post, 3), c.rowToPostMarked ? "Posted" : "");
    EXPECT_EQ(kv::FileExists(statements.file(stem + ".of9")), toTheEnd && !c.readFails);
    // The rows still to post, the unmarked row 3 among them, are in the statement's unposted file.
    std::string kept;
    if (gone || c.readFails) kept = UnpostedFile::UnpostedLine(1) + "\r\n" + UnpostedFile::UnpostedLine(2) + "\r\n";
    if (toTheEnd && !c.rowToPostMarked) kept += UnpostedFile::UnpostedLine(3) + "\r\n";
    EXPECT_EQ(kv::FileExists(statements.file(stem + ".unp")) ? statements.read(stem + ".unp") : "", kept);
  }
}

// A matched row without a payee or an account of its own, as a load leaves one, its transaction
// deleted by another connection after the load, and perhaps its number taken by this program's own
// post, earlier in the run, of a row of the same payee. The run names the transaction as read and
// tells it as deleted, and shows the row unmatched and marked with the payee and account the
// transaction had, so that the next Post puts the line into the ledger, where the row came back
// without them, unmarked, and the next Post had nothing to post. Of equal status, and with a status
// to carry. A number another program's post took cannot be told from a change:
// AMatchedRowOfEqualStatusStandsOnlyWhileItsTransactionIsAsRead tells it as one.
TEST_P(PostRunTest, ARowWhoseTransactionWasDeletedComesBackToPostAsItWasBooked) {
  const struct {
    const char* meanwhile;
    bool ownPost;  // this program's post takes the number
  } cases[] = {
      {"deleted", false},
      {"deleted, its number taken by this program's post of the same payee", true},
  };
  viewMatched.Checked = true;
  for (const char* status : {"V", "C"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.meanwhile) + ", status " + status);
      db->execute("DELETE FROM Transactions", {});
      const bool ownPost = c.ownPost;
      // Row 1: this program's post of the same payee, 45.67 on 03/16; or a posted row.
      ResetRowMatchCell(1);
      grid.SetText(col::MatchNo, 1, "");
      SetStaticCell(grid, col::Post, 1, "", false);
      ResetPostCheckBox(1);
      fill(1, {.date = "03/16/2024", .id = "1002", .charge = "45.67"});
      if (ownPost) {
        CheckPostFlag(1);
      } else {
        MarkRowPosted(1);
      }
      grid.RowHidden(1) = !ownPost;
      ASSERT_NO_FATAL_FAILURE(matchRowWith(2, 1, {.payee = "", .payNo = "", .status = status, .account = "", .acctNo = ""}));
      ASSERT_EQ(IsRowToBePosted(2), std::string(status) == "C");
      db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 1", {});
      expectDeletedBox("03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 1 (03/15/2024  charge 12.34  "
                       "ACME HARDWARE)");
      EXPECT_EQ(PostTransactions(1, 2).notPosted, 1);
      EXPECT_TRUE(ui->allAnswered());
      if (ownPost) {
        EXPECT_EQ(rows("SELECT Trans_No, Pay_No FROM Transactions WHERE Amount = 45.67"), "1|57\n");
      }
      EXPECT_FALSE(grid.RowHidden(2));
      EXPECT_FALSE(IsRowMatched(2));
      EXPECT_TRUE(IsPostChecked(2));
      EXPECT_EQ(grid.GetText(col::Payee, 2), "ACME HARDWARE");
      EXPECT_EQ(GetRowPayeeNumber(2), 57);
      EXPECT_EQ(grid.GetText(col::AccountName, 2), "Paint Supplies");
      EXPECT_EQ(GetRowAccountNumber(2), 42);
      EXPECT_EQ(statements.read("stmt.unp"), UnpostedFile::UnpostedLine(2) + "\r\n");

      EXPECT_EQ(PostTransactions(1, 2).notPosted, 0);
      EXPECT_TRUE(ui->allAnswered());
      EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
      EXPECT_EQ(rows("SELECT Pay_No, Account_No, Trans_Date FROM Transactions WHERE Amount = 12.34"),
                std::string("57|42|2024-03-15\n"));
      EXPECT_EQ(unbalancedMonths(), "");
    }
  }
}

// Row 1 matched with transaction 901 (ACME HARDWARE, charge 12.34) split among accounts as
// `lines` (account, cents as the journal sees them: a charge's negative), a memo line between its
// first and second, and row 2 a marked row of its own, outside the block. Another connection
// deletes the transaction between the load and the Post of row 1.
class DeletedSplitTest : public PostRunTest {
 protected:
  void matchWithSplitAndDelete(const std::vector<std::pair<long, long>>& lines) {
    db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
                "Amt_Currency) VALUES (1, 43, 'Brushes', 4, 30130, 0, '$')",
                {});
    viewMatched.Checked = false;
    ASSERT_NO_FATAL_FAILURE(matchWithSplit(1, 901, 1, lines));
    marked(2, {.id = "1002", .charge = "5.00", .memo = "Rollers"});
    deleteAsAnotherUser(901);
  }
  // Row `row` matched with transaction `transNo` in ledger row `ledgerRow`, the transaction split
  // as `lines` before the load read it.
  void matchWithSplit(int row, std::int32_t transNo, int ledgerRow, const std::vector<std::pair<long, long>>& lines) {
    ASSERT_NO_FATAL_FAILURE(matchRowWith(row, transNo, ledgerRow,
                                         {.payee = "", .payNo = "", .status = "V", .account = "", .acctNo = ""}));
    db->execute("UPDATE Transactions SET Account_No = ?, Dis_No = ? WHERE Trans_No = ?",
                {journal(), lines.empty() ? 0L : 1L, std::int64_t{transNo}});
    const char* insert = "INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, "
                         "Amount, Amt_Currency, Dis_Ptr) VALUES (1, ?, 2024, ?, ?, ?, ?, ?, '$', ?)";
    const std::int64_t trans = transNo;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const long line = i == 0 ? 1 : static_cast<long>(i) + 2;
      const long next = i == 0 ? -2 : i + 1 < lines.size() ? line + 1 : 0;
      db->execute(insert, {line, trans, line, lines[i].first, "", lines[i].second / 100.0, next});
      if (i == 0) db->execute(insert, {-2L, trans, 2L, 0L, "Paint for the porch", 0.0, 3L});
    }
    ASSERT_NO_FATAL_FAILURE(writeLedgerRowOf(ledgerRow, transNo));
  }
  static constexpr const char* named =
      "03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 (03/15/2024  charge 12.34  ACME HARDWARE)";
  // Posts rows first to last, telling the deleted rows in `box` (its text after the head for `rows`
  // of them); the rows the run reports not posted.
  int postTelling(int first, int last, int rows, const std::string& box) {
    const bool one = rows == 1;
    ui->expectMsgBox(std::to_string(rows) + (one ? " matched row no longer matches" : " matched rows no longer match") +
                         ": another user deleted " + (one ? "its ledger transaction" : "their ledger transactions") +
                         " after this statement was loaded.\r\n\r\n" + box,
                     kv::mb::OK, kv::mb::Exclamation);
    const int notPosted = PostTransactions(first, last).notPosted;
    EXPECT_TRUE(ui->allAnswered());
    return notPosted;
  }
};

// Lines that add up to the row's amount: the row comes back as the rows the Split command would
// leave, one per line with its account and the transaction's payee, marked; the marked row below
// moves down whole. The next Post books each line on its account, the months balanced.
TEST_P(DeletedSplitTest, ARowWhoseDeletedTransactionWasSplitComesBackAsItsLines) {
  ASSERT_NO_FATAL_FAILURE(matchWithSplitAndDelete({{42, -800}, {43, -434}}));
  EXPECT_EQ(postTelling(1, 1, 1,
                        std::string(named) + ", split into the 2 lines it was booked in\r\n\r\nThe rows are shown "
                                             "unmatched and marked, each with the payee of that transaction and the "
                                             "account of its line: post again to put the statement line into the "
                                             "ledger."),
            1);
  const struct {
    int row;
    const char* charge;
    std::int32_t account;
    const char* accountName;
  } expected[] = {{1, "8.00", 42, "Paint Supplies"}, {2, "4.34", 43, "Brushes"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.row);
    EXPECT_FALSE(IsRowMatched(e.row));
    EXPECT_TRUE(IsPostChecked(e.row));
    EXPECT_EQ(grid.GetText(col::Charge, e.row), e.charge);
    EXPECT_EQ(GetRowPayeeNumber(e.row), 57);
    EXPECT_EQ(GetRowAccountNumber(e.row), e.account);
    EXPECT_EQ(grid.GetText(col::AccountName, e.row), e.accountName);
    EXPECT_EQ(grid.GetText(col::Memo, e.row), "Paint and brushes");
    // A bank line shows no shares, and its unposted row writes none.
    EXPECT_EQ(ShownShares(e.row), std::nullopt);
    EXPECT_EQ(SharesToSave(e.row), "");
  }
  EXPECT_EQ(RowsOfItsLine(1), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(IsPostChecked(3));
  EXPECT_EQ(grid.GetText(col::Memo, 3), "Rollers");
  EXPECT_EQ(grid.GetText(col::Charge, 3), "5.00");

  const auto before = balances();
  EXPECT_EQ(PostTransactions(1, 2).notPosted, 0);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT Account_No, Amount, Journal_No = " + std::to_string(journal()) +
                 " FROM Transactions WHERE Pay_No = 57 ORDER BY Account_No"),
            "42|8|1\n43|4.34|1\n");
  const auto moved = changes(before, balances());
  EXPECT_EQ(moved.at(42)[3], 800);
  EXPECT_EQ(moved.at(43)[3], 434);
  EXPECT_EQ(moved.at(journal())[3], -1234);
  EXPECT_EQ(unbalancedMonths(), "");
}

// Lines that cannot stand for the row: the row keeps today's road, its payee alone and unmarked,
// and the box says what it needs. A transaction without lines read, lines short of the amount, a
// line of no account, and a line of the journal itself.
TEST_P(DeletedSplitTest, ARowWhoseSplitCannotBeRestoredKeepsItsPayeeAloneUnmarked) {
  const struct {
    const char* name;
    std::vector<std::pair<long, long>> lines;
  } cases[] = {
      {"no lines", {}},
      {"short", {{42, -800}, {43, -400}}},
      {"no account", {{42, -800}, {0, -434}}},
      {"the journal", {{42, -800}, {journal(), -434}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("DELETE FROM Accounts WHERE Account_No = 43", {});
    db->execute("DELETE FROM Distributions", {});
    grid.MaxRows = 0;
    grid.MaxRows = 10;
    ASSERT_NO_FATAL_FAILURE(matchWithSplitAndDelete(c.lines));
    EXPECT_EQ(postTelling(1, 1, 1,
                          std::string(named) + ", not marked\r\n\r\nThe row is shown unmatched and is not marked: "
                                               "split it among accounts as its transaction was split (Split "
                                               "Transaction, Ctrl+D), giving each line its account, then post it to "
                                               "put its line into the ledger."),
              1);
    EXPECT_FALSE(IsRowMatched(1));
    EXPECT_FALSE(IsRowToBePosted(1));
    EXPECT_EQ(GetRowPayeeNumber(1), 57);
    EXPECT_EQ(GetRowAccountNumber(1), 0);
    EXPECT_EQ(grid.GetText(col::Charge, 1), "12.34");
    EXPECT_EQ(grid.GetText(col::Charge, 2), "5.00");
    EXPECT_TRUE(IsPostChecked(2));
  }
}

// Two rows whose split transactions were both deleted: the first comes back as its lines, the
// second, whose lines fall short, stays whole below them and unmarked; the box names each in
// register order with what became of it.
TEST_P(DeletedSplitTest, TwoDeletedSplitsAreEachToldWhatBecameOfThem) {
  db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
              "Amt_Currency) VALUES (1, 43, 'Brushes', 4, 30130, 0, '$')",
              {});
  viewMatched.Checked = false;
  ledgerGrid.MaxRows = 2;
  ASSERT_NO_FATAL_FAILURE(matchWithSplit(1, 901, 1, {{42, -800}, {43, -434}}));
  ASSERT_NO_FATAL_FAILURE(matchWithSplit(2, 902, 2, {{42, -800}, {43, -400}}));
  grid.SetText(col::LedgerDate, 2, "03/16/2024");
  deleteAsAnotherUser(901);
  deleteAsAnotherUser(902);
  EXPECT_EQ(postTelling(1, 2, 2,
                        std::string(named) + ", split into the 2 lines it was booked in\r\n03/16/2024  charge 12.34  "
                                             "ACME HARDWARE: ledger transaction 902 (03/15/2024  charge 12.34  ACME "
                                             "HARDWARE), not marked: it needs splitting among accounts as its "
                                             "transaction was\r\n\r\nThe rows are shown unmatched and marked, with "
                                             "the payees and accounts of those transactions: post again to put their "
                                             "lines into the ledger. A row not marked says what it needs: give it that "
                                             "first."),
            2);
  EXPECT_EQ(GetRowAccountNumber(1), 42);
  EXPECT_EQ(GetRowAccountNumber(2), 43);
  EXPECT_TRUE(IsPostChecked(1) && IsPostChecked(2));
  EXPECT_EQ(grid.GetText(col::LedgerDate, 3), "03/16/2024");
  EXPECT_EQ(grid.GetText(col::Charge, 3), "12.34");
  EXPECT_EQ(GetRowPayeeNumber(3), 57);
  EXPECT_FALSE(IsRowToBePosted(3));
}

// Row 1 matched with the split transaction 901, as the load read it, row 2 a row to post. Another
// connection changes the split's lines after the load, the transaction's own fields as they were:
// their amounts, or the account of one. The transaction is the row's still, but changed: Post names
// what changed, line by line, and leaves the row unmatched and unmarked for the user to check, of
// equal status and with a status to carry, which goes into nothing; where the row stood as in the
// ledger and its status went into the lines as changed. A memo line edited, or the payee merged,
// changes no line, nor do the same lines in another order: the row stands.
TEST_P(DeletedSplitTest, ASplitWhoseLinesAnotherUserChangedIsToldWithWhatChanged) {
  db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
              "Amt_Currency) VALUES (1, 43, 'Brushes', 4, 30130, 0, '$'), (1, 44, 'Office Supplies', 4, 30130, 0, '$')",
              {});
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 58, 'CORNER SHOP', 1)", {});
  const std::string line = " WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901 AND Line_No = ";
  const struct {
    const char* meanwhile;
    std::vector<std::string> statements;
    const char* lines;  // what the box tells of the lines; nullptr: the row stands
  } cases[] = {
      {"its lines re-amounted", {"UPDATE Distributions SET Amount = -6.34" + line + "1",
                                 "UPDATE Distributions SET Amount = -6.00" + line + "3"},
       "its lines were Paint Supplies 8.00 and Brushes 4.34, now Paint Supplies 6.34 and Brushes 6.00"},
      {"a line booked to another account", {"UPDATE Distributions SET Account_No = 44" + line + "3"},
       "its lines were Paint Supplies 8.00 and Brushes 4.34, now Paint Supplies 8.00 and Office Supplies 4.34"},
      {"its memo line edited", {"UPDATE Distributions SET Memos = 'Porch paint'" + line + "2"}, nullptr},
      // The same lines in another order: Brushes first.
      {"its lines reordered",
       {"UPDATE Distributions SET Account_No = 43, Amount = -4.34" + line + "1",
        "UPDATE Distributions SET Account_No = 42, Amount = -8.00" + line + "3"},
       nullptr},
      {"its payee merged",
       {"UPDATE Transactions SET Pay_No = 58 WHERE Trans_No = 901",
        "DELETE FROM Payee WHERE Entity_No = 1 AND Pay_No = 57"},
       nullptr},
  };
  for (const char* status : {"V", "C"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.meanwhile) + ", status " + status);
      restorePayee57();
      db->execute("DELETE FROM Distributions", {});
      db->execute("DELETE FROM Transactions", {});
      grid.MaxRows = 0;
      grid.MaxRows = 10;
      ledgerGrid.MaxRows = 1;
      viewMatched.Checked = true;
      ASSERT_NO_FATAL_FAILURE(matchWithSplit(1, 901, 1, {{42, -800}, {43, -434}}));
      // The statement's name of the line, which the box names the row by while it has no payee.
      grid.SetText(col::Name, 1, "ACME HDW #0412");
      if (std::string(status) == "C") {
        grid.SetText(col::Status, 1, "C");
        CompareMatchedStatus(1, 1);
        ASSERT_TRUE(IsRowToBePosted(1));
      }
      // Of the payee 901 is merged into: 57 leaves the list in that case.
      marked(2, {.id = "1002", .payee = "CORNER SHOP", .payNo = "58", .charge = "5.00", .memo = "Rollers"});
      for (const std::string& sql : c.statements) db->execute(sql, {});
      if (c.lines)
        ui->expectMsgBox(kvtest::ChangedRowBoxText("03/15/2024  charge 12.34  ACME HDW #0412: ledger transaction 901 (now "
                                                   "03/15/2024  charge 12.34  ACME HARDWARE; " + std::string(c.lines) +
                                                   ")",
                                                   "a payee and an account"),
                         kv::mb::OK, kv::mb::Exclamation);
      const PostRun::RunReport report = PostTransactions(1, 2);
      EXPECT_TRUE(ui->allAnswered());
      EXPECT_EQ(report.toCheck, c.lines ? 1 : 0);
      EXPECT_EQ(IsRowMatched(1), !c.lines);
      EXPECT_EQ(IsRowToBePosted(1), false);
      EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
      EXPECT_EQ(rows("SELECT Status FROM Transactions WHERE Trans_No = 901"),
                std::string(status) == "C" && !c.lines ? "2\n" : "1\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletedSplitTest, kvtest::AllEngines(), kvtest::EngineName);

// A row matched with two transactions of the ledger (its line booked in two parts), one of them
// deleted by another connection after the load: the other still holds part of the line, and
// posting the row whole would book that part twice. The row shows unmatched and unmarked, its
// payee and account its own, and the box names the transaction deleted, for the user to decide;
// of equal status, and with a status to carry, which goes into neither.
TEST_P(PostRunTest, ARowPartOfWhoseTransactionsWereDeletedIsLeftUnmarked) {
  const char* insert = "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, "
                       "Account_No, Trans_Date) VALUES (1, ?, 2024, 3, ?, 57, 1, ?, 42, '2024-03-15')";
  viewMatched.Checked = true;
  for (const char* status : {"V", "C"}) {
    SCOPED_TRACE(status);
    db->execute("DELETE FROM Transactions", {});
    db->execute(insert, {901L, journal(), 6.0});
    db->execute(insert, {902L, journal(), 6.34});
    ledgerGrid.MaxRows = 2;
    for (int l = 1; l <= 2; ++l) ASSERT_NO_FATAL_FAILURE(writeLedgerRowOf(l, 900 + l));
    grid.RowHidden(1) = false;
    grid.SetText(1, 1, "0012345678");
    fill(1, {.status = status});
    MarkLineMatched({1}, {1, 2});
    db->execute("DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901", {});
    ui->expectMsgBox("1 matched row no longer matches: another user changed its ledger transaction after this "
                     "statement was loaded.\r\n\r\n03/15/2024  charge 12.34  ACME HARDWARE: ledger transaction 901 "
                     "(03/15/2024  charge 6.00  ACME HARDWARE, deleted)\r\n\r\nThe row is shown unmatched and is "
                     "not marked. Check the transaction in the ledger, and post the row only if the ledger does not "
                     "hold its line.",
                     kv::mb::OK, kv::mb::Exclamation);
    const bool carry = std::string(status) == "C";
    if (!carry) ui->expectMsgBox("No transactions checked to be posted.");
    EXPECT_EQ(PostTransactions(1, 1).notPosted, carry ? 1 : 0);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_FALSE(grid.RowHidden(1));
    EXPECT_FALSE(IsRowMatched(1));
    EXPECT_FALSE(IsRowToBePosted(1));
    EXPECT_EQ(rows("SELECT Trans_No, Status FROM Transactions"), "902|1\n");
  }
}

// Another program changes a matched transaction just as this one has checked it and is about to
// carry the row's status into it: it merges its payee 57 into 58; or another user deletes it and
// the other program's post takes its number. The check holds the transaction until the status is
// written: the other program waits, and its change comes after. The status goes into the
// transaction as checked, and a merge stays, where the status went into the other program's post
// that took the number between the check and the write.
TEST_P(PostRunTest, AStatusGoesIntoTheTransactionAsCheckedWhateverAnotherProgramDoesMeanwhile) {
  const std::string theOthersPost =
      "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Pay_No, Status, Amount, Account_No, "
      "Trans_Date) VALUES (1, 901, 2024, 3, " + std::to_string(journal()) + ", 58, 1, 45.67, 43, '2024-03-15')";
  const struct {
    const char* meanwhile;
    std::vector<std::string> statements;
    const char* stored;  // Pay_No, Status and Account_No of transaction 901 after both
  } cases[] = {
      {"its payee merged", {"UPDATE Transactions SET Pay_No = 58 WHERE Entity_No = 1 AND Pay_No = 57"}, "58|2|42\n"},
      {"deleted, its number taken by another program's post",
       {"DELETE FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = 901", theOthersPost}, "58|1|43\n"},
  };
  setting("LockWaitMs", "30000");
  viewMatched.Checked = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    ASSERT_NO_FATAL_FAILURE(matchRowWith901("C"));
    ASSERT_TRUE(IsRowToBePosted(1));
    std::optional<kvtest::LockWaitWatch> watch;
    const kvtest::TwoOutputs outputs = twoPrograms(watch, "second",
        [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") {
            program.hear();
            kv::Connection& mine = *LedgerConnection::SQLConnection();
            const bool waited = watch->releaseOnceWaiting(
                mine, [&] { for (const std::string& sql : c.statements) mine.execute(sql, {}); },
                [&] { program.tell(); });
            return std::string(waited ? "waited\n" : "did not wait\n");
          }
          // The other program starts its change once the carry has checked the transaction, just
          // before the carry's write reaches it, and this one writes once the other has started.
          bool told = false;
          LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (!told && sql.rfind("UPDATE Transactions", 0) == 0) {
              told = true;
              program.tell();
              program.hear();
            }
            return std::nullopt;
          });
          PostTransactions(1, 1);
          LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
          return std::string(told ? "carried\n" : "not carried\n");
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.first, "carried\n");
    EXPECT_EQ(outputs.second, "waited\n");
    EXPECT_EQ(rows("SELECT Pay_No, Status, Account_No FROM Transactions WHERE Trans_No = 901"), c.stored);
    EXPECT_TRUE(grid.RowHidden(1));
    EXPECT_EQ(ledgerGrid.GetText(col::Status, 1), "C");
    EXPECT_TRUE(ui->allAnswered());
  }
}

// Another program holds the balance row of the row's account and then asks for the account's
// row, which this program's posting of the row holds by then: on MariaDB the server ends the
// posting as the deadlock's victim (the other program has done more work). Nothing of the row was
// kept and nothing of it was shown as done, so its transaction runs once more from its start,
// waits for the other program, and posts the row: no box, the row posted once.
TEST_P(PostRunTest, ARowThatLosesADeadlockIsPostedOnTheSecondAttempt) {
  marked(1, {});
  if (rows("SELECT COUNT(*) FROM Balances WHERE Entity_No = 1 AND Account_No = 42 AND Yr = 2024") == "0\n")
    db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (1, 42, 2024)", {});
  setting("LockWaitMs", "30000");
  std::optional<kvtest::LockWaitWatch> watch;
  const kvtest::TwoOutputs outputs = twoPrograms(watch, "first",
      [&](const std::string& who, kvtest::OtherProgram& program) {
        if (who == "second") {
          const auto mine = ledger->connect();
          mine->BeginTrans();
          // Work of its own first, so that the server takes the posting as the lighter victim.
          for (int number = 1; number <= 50; ++number)
            mine->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (1, 2030, ?, 'x')",
                          {number});
          mine->execute("UPDATE Balances SET Balance3 = Balance3 WHERE Entity_No = 1 AND Account_No = 42 AND Yr = 2024",
                        {});
          program.tell();
          program.hear();
          mine->execute("UPDATE Accounts SET Account_Name = Account_Name WHERE Entity_No = 1 AND Account_No = 42", {});
          mine->CommitTrans();
          return std::string("committed\n");
        }
        program.hear();
        const bool waited = watch->releaseOnceWaiting(
            *LedgerConnection::SQLConnection(), [&] { PostTransactions(1, 1); }, [&] { program.tell(); });
        std::string out = waited ? "waited\n" : "did not wait\n";
        for (const auto& box : ui->shownBoxes()) out += "box: " + box.prompt + "\n";
        return out;
      });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "committed\n");
  EXPECT_EQ(outputs.first, "waited\n");
  EXPECT_EQ(transactionsOf42(), "3|1001|12.34\n");
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_TRUE(grid.RowHidden(1));
  EXPECT_TRUE(ui->allAnswered());
}

INSTANTIATE_TEST_SUITE_P(Engines, PostRunTest, kvtest::AllEngines(), kvtest::EngineName);

// The words after a run name what became of each kind of row it left: marked rows refused, rows
// put back to post again (marked, or lacking what their box named), rows left for the user to
// check; the advice to correct a refused row only when one was. A run that left only refused rows,
// or lost the ledger, says what it always said.
TEST(RunEndText, SaysWhatBecameOfEachKindOfRow) {
  const struct {
    const char* name;
    PostRun::RunReport report;
    std::string said;
  } cases[] = {
      {"two refused", {.marked = true, .notPosted = 2, .refused = 2}, PostRun::NotPostedText(2)},
      {"the ledger lost", {.marked = true, .notPosted = 3, .ledgerLost = true, .refused = 3, .putBack = 1},
       PostRun::NotPostedText(3, true)},
      {"one put back", {.marked = true, .notPosted = 1, .putBack = 1}, kvtest::OneRowPutBackText},
      {"one put back unmarked",
       {.marked = true, .notPosted = 1, .putBack = 1, .putBackUnmarked = 1},
       "1 matched row whose ledger transaction another user deleted was put back to post again, not marked: give it "
       "what the box above said it needs, then post it."},
      {"two put back, one unmarked",
       {.marked = true, .notPosted = 2, .putBack = 2, .putBackUnmarked = 1},
       "2 matched rows whose ledger transactions another user deleted were put back to post again: post again to put "
       "their lines into the ledger, giving a row not marked what the box above said it needs first."},
      {"one to check", {.marked = true, .toCheck = 1}, kvtest::OneRowToCheckText},
      {"one of each, two to check",
       {.marked = true, .notPosted = 3, .refused = 1, .putBack = 1, .toCheck = 2},
       "1 marked transaction was not posted; it is still shown in the register.\r\n\r\n" +
           std::string(kvtest::OneRowPutBackText) +
           "\r\n\r\n2 rows were left for you to check, as the box above said: after this statement was loaded, "
           "another user changed ledger transactions that may be their lines.\r\n\r\nCorrect any row that was "
           "refused, then post again."},
  };
  for (const auto& c : cases) EXPECT_EQ(PostRun::RunEndText(c.report), c.said) << c.name;
}

}  // namespace
