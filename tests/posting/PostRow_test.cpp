// Writing one register row into the ledger, on both engines.
#include "posting/PostRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/BoxHook.h"
#include "ledger/LedgerConnection.h"
#include "ledger/Money.h"
#include "ledger/QueryRunner.h"
#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Text.h"
#include "posting/NewAccountEntry.h"
#include "posting/NewAccounts.h"
#include "posting/PostingFixture.h"
#include "register/ArrivedTransactions.h"
#include "register/Matching.h"
#include "register/RowAudit.h"
#include "support/HostCollations.h"
#include "support/LockWaitWatch.h"
#include "support/TwoPrograms.h"

namespace {

using namespace Register;
using PostRow::WriteTransactionToLedger;
using Balances = std::map<long, std::array<long long, 13>>;

// Another user's program, as far as a test needs it: a timer on the fake clock.
class OtherUser : public kv::Form {
 public:
  OtherUser() : Form("frmOtherUser") {}
  kv::TimerControl tmrTick{*this, "tmrTick"};
};

// Changes of Balance0..12 in cents: 0 before the month, the amount from it to December.
std::array<long long, 13> FromMarch(long long cents) {
  std::array<long long, 13> a{};
  for (std::size_t m = 3; m <= 12; ++m) a[m] = cents;
  return a;
}

class PostRowTest : public kvtest::PostingLedger {
 protected:
  // Validates a register row and posts it in month 3; true when it was posted.
  bool post(std::int32_t row = 1) {
    const RowValidation::RowCheck check = RowValidation::ValidateRow(row);
    EXPECT_TRUE(check) << check.refusal.message;
    if (!check) return false;
    amount = check.valid->units();
    return WriteTransactionToLedger(*check.valid, 3, count, total);
  }
  long checking() const { return journal(); }
  // Lets the program's connection and kept statements go, so that its next statement connects
  // anew and reads the settings as they now stand.
  void letTheConnectionGo() {
    db.reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
  }
  // A charge to account 42 in month 3, paid to payee 57.
  static PostRow::RowToPost charge(double cents) {
    PostRow::RowToPost row;
    row.payeeNo = 57;
    row.accountNo = 42;
    row.cents = cents;
    row.month = 3;
    return row;
  }

  std::int16_t count = 0;
  double total = 0;
  double amount = 0;
};

// CHECK 1001 to ACME HARDWARE (payee 57) for 12.34 on account 42, memo "Paint and brushes": the
// transaction completes its reserved number, the memo is its one memo line, and the balances take
// the charge on the account, its opposite on the journal, and both class totals their mirror.
TEST_P(PostRowTest, WorkedExamplePostsTheTransactionItsMemoLineAndFourBalances) {
  fill(1, {});
  const std::string lastTrans = rows("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024");
  const long next = std::stol(lastTrans) + 1;
  const Balances before = balances();

  ASSERT_TRUE(post());

  const std::string n = std::to_string(next);
  EXPECT_EQ(rows("SELECT Entity_No, Yr, Trans_No, Journal_No, Trans_Date, Check_No, Pay_No, Mth, Status, Dis_No, "
                 "Account_No, Amount, Amt_Currency, InvMemo_No FROM Transactions WHERE Trans_No = " + n),
            "1|2024|" + n + "|" + std::to_string(checking()) + "|2024-03-15|1001|57|3|2|-1|42|12.34|$|0\n");
  EXPECT_EQ(rows("SELECT Dis_No, Trans_No, Line_No, Account_No, Memos, Amount, Dis_Ptr FROM Distributions "
                 "WHERE Trans_No = " + n),
            "0|" + n + "|1|0|Paint and brushes|0|0\n");
  const Balances expected = {
      {-1, FromMarch(-1234)}, {0, FromMarch(1234)}, {checking(), FromMarch(-1234)}, {42, FromMarch(1234)}};
  EXPECT_EQ(changes(before, balances()), expected);
  EXPECT_EQ(unbalancedMonths(), "");
  // Account 42 had no balance row: it is made whole, as the balance module makes one (no budget,
  // no A/L amounts, no evaluation dates).
  std::string made = "1|42|2024|0|0|0|0";
  for (int m = 3; m <= 12; ++m) made += "|12.34";
  for (int i = 0; i < 12 + 4 * 13; ++i) made += "|0";
  for (int m = 0; m <= 12; ++m) made += "|1801-01-01";
  EXPECT_EQ(rows("SELECT * FROM Balances WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = 42"), made + "\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM MemoPayees WHERE Memo_Pay_Name = 'ACME HARDWARE'"), "0\n");

  EXPECT_EQ(count, 1);
  EXPECT_EQ(total, 1234);
  EXPECT_DOUBLE_EQ(amount, 12.34);
  // The ledger grid shows the row, matched to the register row and knowing its transaction.
  const int at = ledgerGrid.MaxRows();
  EXPECT_EQ(ledgerGrid.GetText(col::Payee, at), "ACME HARDWARE");
  EXPECT_EQ(ledgerGrid.GetText(col::Source, at), n);
  EXPECT_EQ(ledgerGrid.GetText(col::MatchNo, at), grid.GetText(col::MatchNo, 1));
  EXPECT_FALSE(ledgerGrid.GetText(col::MatchNo, at).empty());
}

// Without a payee number the row's payee becomes a memo payee of its own, every time.
TEST_P(PostRowTest, WithoutPayNoEachRowGetsAMemoPayeeOfItsOwn) {
  fill(1, {.payNo = ""});
  fill(2, {.payNo = ""});
  const long last = std::stol(rows("SELECT COALESCE(MAX(Memo_Pay_No), 0) FROM MemoPayees WHERE Entity_No = 1 AND Yr = 2024"));
  ASSERT_TRUE(post(1));
  ASSERT_TRUE(post(2));
  EXPECT_EQ(rows("SELECT Memo_Pay_No, Memo_Pay_Name FROM MemoPayees WHERE Memo_Pay_No > " + std::to_string(last)),
            std::to_string(last + 1) + "|ACME HARDWARE\n" + std::to_string(last + 2) + "|ACME HARDWARE\n");
  EXPECT_EQ(rows("SELECT Pay_No FROM Transactions WHERE Pay_No < 0 AND Account_No = 42"),
            std::to_string(-last - 1) + "\n" + std::to_string(-last - 2) + "\n");
}

struct AmountCase {
  const char* name;
  const char* id;
  const char* deposit;
  const char* charge;
  const char* stored;    // Check_No|Amount
  long long accountChange;
  double amount;         // currency units, charge positive
};

// Amounts come from the cells' numbers; a deposit (of 0.00 too), or a negative charge, is stored
// positive with check number -2; the ID gives the check number of a charge.
TEST_P(PostRowTest, AmountsAndCheckNumbersAsStored) {
  const AmountCase cases[] = {
      {"charge", "1001", "", "12.34", "1001|12.34", 1234, 12.34},
      {"thousands", "77", "", "1,250.00", "77|1250", 125000, 1250},
      {"deposit", "Dep", "1,250.00", "", "-2|1250", -125000, -1250},
      {"deposit beside a zero charge", "Dep", "50.00", "0", "-2|50", -5000, -50},
      {"negative charge", "Chg", "", "-5.00", "-2|5", -500, -5},
      {"ID without digits", "Chg", "", "3.00", "0|3", 300, 3},
      {"ten-digit ID", "9876543210", "", "1.00", "876543210|1", 100, 1},
      {"zero", "Chg", "", "0", "0|0", 0, 0},
      {"zero deposit", "Dep", "0.00", "", "-2|0", 0, 0},
  };
  long row = 0;
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++row;
    fill(static_cast<int>(row), {.id = c.id, .deposit = c.deposit, .charge = c.charge});
    const Balances before = balances();
    const long next = std::stol(rows("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1")) + 1;
    ASSERT_TRUE(post(static_cast<std::int32_t>(row)));
    EXPECT_EQ(rows("SELECT Check_No, Amount FROM Transactions WHERE Trans_No = " + std::to_string(next)),
              std::string(c.stored) + "\n");
    const Balances moved = changes(before, balances());
    if (c.accountChange == 0) {
      EXPECT_TRUE(moved.empty());
    } else {
      ASSERT_EQ(moved.count(42), 1u);
      EXPECT_EQ(moved.at(42), FromMarch(c.accountChange));
    }
    EXPECT_DOUBLE_EQ(amount, c.amount);
    EXPECT_EQ(unbalancedMonths(), "");
  }
}

// Texts are cut by characters, never inside one, to what their columns hold: 300 "é" of memo make
// two memo lines of 255 and 45, and a payee text of 300 "é" becomes a memo payee of 255.
TEST_P(PostRowTest, AccentedTextsFitTheirColumnsByCharacters) {
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\xc3\xa9";
  PostRow::RowToPost row;
  row.payeeName = accented;
  row.accountNo = 42;
  row.cents = 1234;
  row.memo = accented;
  row.month = 3;
  PostRow::Written written;
  ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Posted);
  const std::string trans = std::to_string(written.transNo);
  EXPECT_EQ(rows("SELECT Line_No, Memos FROM Distributions WHERE Trans_No = " + trans + " ORDER BY Line_No"),
            "1|" + accented.substr(0, 510) + "\n2|" + accented.substr(510) + "\n");
  EXPECT_EQ(rows("SELECT Memo_Pay_Name FROM MemoPayees WHERE Memo_Pay_No = " + std::to_string(-written.payeeNo)),
            accented.substr(0, 510) + "\n");
  EXPECT_EQ(unbalancedMonths(), "");
}

// On MariaDB tables a host made in latin1: a row whose payee name (for its memo payee) or memo holds
// a character latin1 cannot hold is refused before anything of it is written, with a box naming the
// text and the character, where the server refused the write with an error box (or, in a lax mode,
// stored "?"); a row whose texts latin1 holds is posted as it stands.
TEST_P(PostRowTest, ATextTheHostsTablesCannotHoldRefusesTheRowAndWritesNothing) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the character sets are MariaDB's";
  kvtest::ConvertTables(*db, {"MemoPayees", "Distributions"}, "latin1_swedish_ci");
  struct Case {
    const char* payee;
    const char* memo;
    const char* box;  // empty: posted
  };
  const Case cases[] = {
      {"\xC4\xB0STANBUL KEBAP", "Lunch",
       "Payee/Payor:\r\n     \xC4\xB0STANBUL KEBAP\r\ncannot be saved: the ledger's payee names cannot hold the character "
       "\"\xC4\xB0\"."},
      {"Stra\xC3\x9F" "e Caf\xC3\xA9", "Coffee \xF0\x9F\x98\x80 and cake",
       "Memo:\r\n     Coffee \xF0\x9F\x98\x80 and cake\r\ncannot be saved: the ledger's memos cannot hold the character "
       "\"\xF0\x9F\x98\x80\"."},
      {"Stra\xC3\x9F" "e Caf\xC3\xA9", "Cr\xC3\xA8me \xE2\x82\xAC" "5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payee);
    PostRow::RowToPost row = charge(1234);
    row.payeeNo = 0;
    row.payeeName = c.payee;
    row.memo = c.memo;
    const std::string before = snapshot();
    PostRow::Written written;
    if (*c.box) {
      ui->expectMsgBox(c.box);
      EXPECT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Refused);
      EXPECT_EQ(snapshot(), before);
    } else {
      ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Posted);
      EXPECT_EQ(rows("SELECT Memo_Pay_Name FROM MemoPayees WHERE Memo_Pay_No = " + std::to_string(-written.payeeNo)),
                std::string(c.payee) + "\n");
      EXPECT_EQ(rows("SELECT Memos FROM Distributions WHERE Trans_No = " + std::to_string(written.transNo)),
                std::string(c.memo) + "\n");
    }
    EXPECT_TRUE(ui->allAnswered());
  }
}

// A limit refuses the row before anything of it is written: no number is reserved, no balance moves.
TEST_P(PostRowTest, ARowOverALimitWritesNothing) {
  const std::string before = snapshot();
  PostRow::RowToPost over;
  over.payeeNo = 57;
  over.accountNo = 42;
  over.cents = Money::MaxAmount();
  over.month = 3;
  PostRow::Written written;
  ui->expectMsgBox("The change in account balance will exceed transaction limits!\r\n9,000,000,000,009.99");
  EXPECT_EQ(PostRow::WriteRowToLedger(over, checking(), written), PostRow::Outcome::Refused);
  EXPECT_EQ(snapshot(), before);

  // The class total of income and expenses is at the edge: the charge would take it over.
  db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3, Balance4) VALUES (1, -1, 2024, 0, "
              "-9000000000009.99)", {});
  const std::string edge = snapshot();
  fill(1, {});
  ui->expectMsgBox("Verify Balances for account:\r\nIncome and Expense Totals(1)\r\nfor Apr");
  EXPECT_FALSE(post());
  EXPECT_EQ(snapshot(), edge);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(ui->allAnswered());
}

// A row whose account or payee another program has deleted (or merged the payee into another)
// since the row was given it is refused inside its transaction, with a box naming it, and writes
// nothing; a row that changes no balance too. Every register row naming it is left without it and
// unmarked, so a second post does not meet it again. In a posting run the box is shown once, at the
// first row naming it. A name that begins "~del" in another letter case is no deletion.
TEST_P(PostRowTest, ARowNamingARecordAnotherProgramTookAwayWritesNothing) {
  struct Case {
    const char* name;
    const char* change;  // another program's, undone by `undo`
    const char* undo;
    const char* box;
  };
  const char* const payeeAgain = "\r\n\r\nRows naming it are not posted: give them a payee again.";
  const char* const accountAgain = "\r\n\r\nRows naming it are not posted: give them an account again.";
  const Case cases[] = {
      {"payee merged", "UPDATE Payee SET Pay_Name = '~Del~ACME HARDWARE (57)' WHERE Pay_No = 57",
       "UPDATE Payee SET Pay_Name = 'ACME HARDWARE' WHERE Pay_No = 57",
       "Payee/Payor:\r\n     ACME HARDWARE (57)\r\nhas been deleted or merged into another payee."},
      {"payee gone", "DELETE FROM Payee WHERE Pay_No = 57",
       "INSERT INTO Payee (Entity_No, Pay_No, Pay_Name) VALUES (1, 57, 'ACME HARDWARE')",
       "Payee/Payor:\r\n     ACME HARDWARE (57)\r\nis no longer in the ledger."},
      {"account deleted", "UPDATE Accounts SET Account_Name = '~Del~Paint Supplies(42)' WHERE Account_No = 42",
       "UPDATE Accounts SET Account_Name = 'Paint Supplies' WHERE Account_No = 42",
       "Account:\r\n     Paint Supplies (42)\r\nhas been deleted."},
      {"account gone", "DELETE FROM Accounts WHERE Account_No = 42",
       "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
       "Amt_Currency) VALUES (1, 42, 'Paint Supplies', 4, 30120, 0, '$')",
       "Account:\r\n     Paint Supplies (42)\r\nis no longer in the ledger."},
  };
  const auto fillBoth = [&] {
    fill(1, {});
    fill(2, {.id = "1002"});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute(c.change, {});
    const std::string before = snapshot();
    const bool payee = c.box[0] == 'P';
    const std::string box = std::string(c.box) + (payee ? payeeAgain : accountAgain);
    fillBoth();
    for (int row : {1, 2}) {
      RefreshRowPostFlag(row);
      ASSERT_TRUE(IsPostChecked(row));
    }
    ui->expectMsgBox(box);
    EXPECT_FALSE(post(1));
    for (int row : {1, 2}) {
      EXPECT_EQ(grid.GetText(payee ? col::Payee : col::AccountName, row), "") << row;
      EXPECT_EQ(grid.GetText(payee ? col::PayNo : col::AcctNo, row), "") << row;
      EXPECT_EQ(grid.GetText(payee ? col::AccountName : col::Payee, row), payee ? "Paint Supplies" : "ACME HARDWARE");
      EXPECT_FALSE(IsPostChecked(row)) << row;
    }
    {
      const PostRow::RunNotices run;
      fillBoth();
      ui->expectMsgBox(box);
      EXPECT_FALSE(post(1));
      fill(2, {.id = "1002"});
      EXPECT_FALSE(post(2)) << "told once in the run";
    }
    PostRow::RowToPost nothing = charge(0);
    nothing.zeroDeposit = true;
    nothing.payeeName = "ACME HARDWARE";
    nothing.accountName = "Paint Supplies";
    PostRow::Written written;
    ui->expectMsgBox(box);
    EXPECT_EQ(PostRow::WriteRowToLedger(nothing, checking(), written), PostRow::Outcome::Refused)
        << "a deposit of 0.00 changes no balance";
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count, 0);
    db->execute(c.undo, {});
  }
  fillBoth();
  EXPECT_TRUE(post(1)) << "the records stand again";
  db->execute("UPDATE Payee SET Pay_Name = '~delta Paints' WHERE Pay_No = 57", {});
  db->execute("UPDATE Accounts SET Account_Name = '~DELUXE Paint' WHERE Account_No = 42", {});
  EXPECT_TRUE(post(2));
  EXPECT_TRUE(ui->allAnswered());
}

// Another program has begun to delete the row's payee, or its account, and not yet committed: the
// row waits for it (SQLite: for the whole ledger; MariaDB: for the record's row), then sees the
// deletion and is refused with its box, writing nothing.
TEST_P(PostRowTest, ARowWaitsForADeletionBegunMeanwhileAndIsRefused) {
  struct Case {
    const char* name;
    const char* change;
    const char* undo;
    const char* box;
  };
  const Case cases[] = {
      {"payee merged", "UPDATE Payee SET Pay_Name = '~Del~ACME HARDWARE (57)' WHERE Pay_No = 57",
       "UPDATE Payee SET Pay_Name = 'ACME HARDWARE' WHERE Pay_No = 57",
       "Payee/Payor:\r\n     ACME HARDWARE (57)\r\nhas been deleted or merged into another payee.\r\n\r\n"
       "Rows naming it are not posted: give them a payee again."},
      {"account deleted", "UPDATE Accounts SET Account_Name = '~Del~Paint Supplies(42)' WHERE Account_No = 42",
       "UPDATE Accounts SET Account_Name = 'Paint Supplies' WHERE Account_No = 42",
       "Account:\r\n     Paint Supplies (42)\r\nhas been deleted.\r\n\r\n"
       "Rows naming it are not posted: give them an account again."},
  };
  setting("LockWaitMs", "30000");
  letTheConnectionGo();
  db = ledger->connect();
  const std::shared_ptr<kv::Connection> other = ledger->connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Balances before = balances();
    const std::string transactions = rows("SELECT COUNT(*) FROM Transactions");
    other->BeginTrans();
    other->execute(c.change, {});
    PostRow::RowToPost row = charge(1234);
    row.payeeName = "ACME HARDWARE";
    row.accountName = "Paint Supplies";
    PostRow::Written written;
    PostRow::Outcome outcome = PostRow::Outcome::Posted;
    ui->expectMsgBox(c.box);
    {
      kvtest::LockWaitWatch watch(*ledger);
      LedgerConnection::EnsureConnection();
      EXPECT_TRUE(watch.releaseOnceWaiting(
          *LedgerConnection::SQLConnection(), [&] { outcome = PostRow::WriteRowToLedger(row, checking(), written); },
          [&] { other->CommitTrans(); }));
    }
    EXPECT_EQ(outcome, PostRow::Outcome::Refused);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions"), transactions);
    other->execute(c.undo, {});
    letTheConnectionGo();  // the next watch watches a connection of its own
    db = ledger->connect();
  }
}

// A class total at the edge of the limit takes a row that moves it back: its balances are read
// back and tested as they stand, the row is posted, and every balance moves by the amount exactly.
TEST_P(PostRowTest, ARowThatKeepsABalanceAtTheEdgeWithinTheLimitIsPosted) {
  db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance3, Balance4) VALUES (1, -1, 2024, 0, "
              "-9000000000009.99)", {});
  const Balances before = balances();
  PostRow::Written written;
  ASSERT_EQ(PostRow::WriteRowToLedger(charge(-1234), checking(), written), PostRow::Outcome::Posted);
  const Balances expected = {
      {-1, FromMarch(1234)}, {0, FromMarch(-1234)}, {checking(), FromMarch(1234)}, {42, FromMarch(-1234)}};
  EXPECT_EQ(changes(before, balances()), expected);
  EXPECT_EQ(rows("SELECT Balance4 FROM Balances WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = -1"),
            "-8999999999997.65\n");
  EXPECT_TRUE(ui->allAnswered());
}

// A write that fails anywhere in the row leaves the ledger exactly as it was before the row; the
// attempt after it posts the row once. Every write position of a row with a memo payee and two
// memo lines is tried, with a plain failure and with one that ends the engine's transaction.
TEST_P(PostRowTest, AFailureAtAnyWriteLeavesTheLedgerAsBefore) {
  std::string memo(240, 'm');
  memo += "  second line";
  fill(1, {.payNo = "", .memo = memo.c_str()});
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "the transaction ended" : "a plain failure");
    int position = 1;
    for (;; ++position) {
      SCOPED_TRACE("write " + std::to_string(position));
      const std::string before = snapshot();
      kvtest::UnattendedBackend unattended;
      kv::Backend* scripted = &kv::backend();
      kv::setBackend(&unattended);
      LedgerConnection::SQLConnection()->SetFaultHook(
          kv::FailNthWrite(position, kv::RuntimeError(kv::dberr::CommandError, "injected"), ends));
      bool posted = false;
      bool failed = false;
      try {
        posted = post();
      } catch (const kv::RuntimeError& e) {
        failed = true;
        EXPECT_EQ(e.number(), PostRow::RowNotWritten) << e.description();
      }
      LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      kv::setBackend(scripted);
      EXPECT_EQ(unattended.busyQuestions.size(), 0u);
      if (!failed) {
        ASSERT_TRUE(posted);
        EXPECT_NE(snapshot(), before);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Account_No = 42"), ends ? "2\n" : "1\n");
        break;
      }
      EXPECT_FALSE(posted);
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(count, ends ? 1 : 0);
      EXPECT_EQ(unbalancedMonths(), "");
    }
    // Memo payee (reservation and name), the transaction with its number, both memo lines, the balances.
    EXPECT_GE(position, 6);
  }
  EXPECT_EQ(unbalancedMonths(), "");
}

// A posted row runs its own statements and no more: its transaction, one read (and lock) of its
// account and payee, the balances written next (they answer whether a limit comes near: nothing
// else is read before a write), the transaction row (no savepoint inside the row's transaction)
// and the memo line. On MariaDB one statement writes the balances, and the transaction row takes
// the number after the highest in its own statement, which also reads whether the highest is this
// program's last post (by its key); on SQLite each balance row is updated by its
// key, and the read of the account and payee also answers the reservation's reads of the highest
// number and of the number after it. The first row after the connection opens is not counted: it
// learns the tables' columns.
TEST_P(PostRowTest, APostedRowRunsItsStatementsOnly) {
  PostRow::RowToPost row;
  row.payeeNo = 57;
  row.accountNo = 42;
  row.month = 3;
  row.memo = "Paint";
  PostRow::Written written;
  row.cents = 100;
  ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Posted);
  // A statement as its first word (its first two when it names no table), then the tables it
  // writes and reads (after INTO, a first UPDATE, FROM and JOIN), without their quotes, and UNION
  // when it has one (MariaDB makes a table of a union's rows each time it runs one).
  const auto summary = [](const std::string& sql) {
    std::istringstream words(sql);
    std::vector<std::string> w;
    for (std::string word; words >> word;) {
      std::erase_if(word, [](char c) { return c == '"' || c == '`'; });
      const std::size_t open = word.find_first_not_of('(');
      if (open != std::string::npos) w.push_back(word.substr(open));
    }
    const std::set<std::string> writesOrReads = {"SELECT", "INSERT", "UPDATE", "REPLACE"};
    if (w.size() < 2 || !writesOrReads.count(w[0])) return w.size() > 1 ? w[0] + " " + w[1] : sql;
    std::string tables = w[0];
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      const std::string& next = w[i + 1];
      if ((w[i] == "INTO" || (i == 0 && w[i] == "UPDATE") || w[i] == "FROM" || w[i] == "JOIN") && next != "*" &&
          next != "SELECT")
        tables += " " + next.substr(0, next.find('('));
    }
    return std::find(w.begin(), w.end(), "UNION") == w.end() ? tables : tables + " UNION";
  };
  std::vector<std::string> statements;
  LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
    statements.push_back(summary(sql));
    return std::nullopt;
  });
  row.cents = 200;
  ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Posted);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  std::string joined;
  for (const std::string& s : statements) joined += s + "\n";
  if (GetParam() == kv::Engine::MariaDB) {
    // The row's account and payee (still the ledger's, read by one join), the four balances, the
    // transaction, the memo line and the commit: five round trips (the transaction begins with
    // its first statement).
    EXPECT_EQ(joined, "START TRANSACTION\nSELECT Accounts Payee\nINSERT Balances\n"
                      "INSERT Transactions Transactions Transactions\nREPLACE Distributions\nCOMMIT\n");
  } else {
    // Each balance row by its key: the row's account, the journal and their two class totals.
    EXPECT_EQ(joined, "BEGIN IMMEDIATE\nSELECT Accounts Payee Transactions Transactions UNION\nUPDATE Balances\n"
                      "UPDATE Balances\nUPDATE Balances\nUPDATE Balances\nINSERT Transactions\n"
                      "REPLACE Distributions\nCOMMIT\n");
  }
}

// A row whose balances cannot be read is not written: neither its limits nor its balance rows
// are known. The query's box is answered Ignore. On MariaDB the balances are read by the write
// that changes them.
TEST_P(PostRowTest, ARowWhoseBalancesCannotBeReadWritesNothing) {
  fill(1, {});
  const std::string before = snapshot();
  int boxes = 0;
  kvtest::BoxHook hook(*ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
    if (prompt.rfind("SQL ", 0) != 0) return std::nullopt;
    ++boxes;
    return kv::mb::Ignore;
  }));
  LedgerConnection::SQLConnection()->SetFaultHook(kv::FailWhere(
      [](const std::string& sql) {
        return sql.find("SELECT Account_No, Balance0") != std::string::npos ||
               sql.find("RETURNING Account_No") != std::string::npos;
      },
      kv::RuntimeError(kv::dberr::CommandError, "injected")));
  EXPECT_THROW(post(), kv::RuntimeError);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_GE(boxes, 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(count, 0);
}

// A new account the row needs is made inside the row's transaction: it is there with the posted
// row, and a failure later in the row takes it away again; the caller's memory changes only after
// the commit.
TEST_P(PostRowTest, ANewAccountIsMadeAndRolledBackWithItsRow) {
  std::array<std::int32_t, 4> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 13> amounts{};
  int committed = 0;
  PostRow::RowToPost row;
  row.payeeNo = 57;
  row.cents = 1234;
  row.month = 3;
  row.make.makeAccount = [&] {
    return AccountsTable::ACTSQLInsert(77, "Brushes", 30120, 5, checks, dates, amounts, "", 0, 0) ? 77 : 0;
  };
  row.make.afterCommit = [&] { ++committed; };
  const std::string accounts = "SELECT Account_No FROM Accounts WHERE Account_No = 77";

  const std::string before = snapshot();
  kvtest::UnattendedBackend unattended;
  kv::Backend* scripted = &kv::backend();
  kv::setBackend(&unattended);
  LedgerConnection::SQLConnection()->SetFaultHook(
      kv::FailWhere(kvtest::AddsToBalances, kv::RuntimeError(kv::dberr::CommandError, "injected")));
  PostRow::Written written;
  EXPECT_THROW(PostRow::WriteRowToLedger(row, checking(), written), kv::RuntimeError);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  kv::setBackend(scripted);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(committed, 0);

  ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), written), PostRow::Outcome::Posted);
  EXPECT_EQ(written.accountNo, 77);
  EXPECT_EQ(rows(accounts), "77\n");
  EXPECT_EQ(rows("SELECT Account_No, Amount FROM Transactions WHERE Trans_No = " + std::to_string(written.transNo)),
            "77|12.34\n");
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(unbalancedMonths(), "");
}

// Another user holds what the row needs longer than the driver waits (LockWaitMs 0): SQLite's
// whole database, MariaDB the journal's balance row. The row waits on the 1, 2 and 3 second
// ladder, as any statement's lock is waited out, and posts once the lock is gone.
TEST_P(PostRowTest, ALockHeldLongerThanTheWaitGoesToTheRetryLadder) {
  fill(1, {});
  db->BeginTrans();  // SQLite: the whole database's write lock
  if (GetParam() == kv::Engine::MariaDB)
    db->execute("SELECT * FROM Balances WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = " +
                    std::to_string(checking()) + " FOR UPDATE",
                {});
  OtherUser other;  // ends its transaction half a second on
  other.tmrTick.Interval = 500;
  other.tmrTick.Timer = [&] {
    other.tmrTick.Enabled = false;
    db->CommitTrans();
  };
  other.Load();
  ASSERT_TRUE(post());
  EXPECT_DOUBLE_EQ(ui->waited(), 1.0);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Account_No = 42 AND Check_No = 1001"), "1\n");
  EXPECT_EQ(unbalancedMonths(), "");
  other.Unload();
}

// A ledger that takes no writes (read only, as each engine reports it) is no lock: nothing waits for
// it, and the first write's box names the engine's cause; nothing of the row stays.
TEST_P(PostRowTest, AReadOnlyLedgerIsNoLockAndItsBoxNamesTheCause) {
  fill(1, {.payNo = ""});
  const std::string before = snapshot();
  const bool sqlite = GetParam() == kv::Engine::SQLite;
  const std::string cause = sqlite ? "attempt to write a readonly database"
                                   : "The MariaDB server is running with the --read-only option so it cannot "
                                     "execute this statement";
  LedgerConnection::SQLConnection()->SetFaultHook(
      kv::FailNthWrite(1, sqlite ? kv::dberr::FromSqlite(8, cause) : kv::dberr::FromMariaDb(1290, cause)));
  // The first write is the balances, whose box shows the statement.
  std::vector<std::string> boxes;
  {
    kvtest::BoxHook hook(*ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
      boxes.push_back(prompt);
      return kv::mb::Abort;
    }));
    try {
      post();
      ADD_FAILURE() << "the row was posted";
    } catch (const kv::RuntimeError& e) {
      EXPECT_EQ(e.number(), PostRow::RowNotWritten);
    }
  }
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find("\r\n\r\n")), "SQL Query Error-2147217911\r\n" + cause);
  EXPECT_EQ(boxes[0].find(sqlite ? "\r\n\r\nUPDATE Balances " : "\r\n\r\nINSERT INTO Balances "),
            boxes[0].find("\r\n\r\n"));
  EXPECT_DOUBLE_EQ(ui->waited(), 0.0);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(snapshot(), before);
}

// Another user has stored the row's next transaction number and commits it only once the row
// waits for it (SQLite: for the whole ledger; MariaDB: for the number's key). The row takes the
// number after it, the other user's row keeps its own, nothing waits on the retry ladder, and the
// row's amount is in the balances once.
TEST_P(PostRowTest, ANumberAnotherUserTakesMeanwhileIsNotTakenTwice) {
  setting("LockWaitMs", "30000");
  letTheConnectionGo();
  db = ledger->connect();
  const long next = std::stol(rows("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024")) + 1;
  const Balances before = balances();
  const std::shared_ptr<kv::Connection> other = ledger->connect();
  other->BeginTrans();
  other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Account_No, Amount) VALUES (1, ?, 2024, 3, 99, 1)",
                 {std::int64_t{next}});
  kvtest::LockWaitWatch watch(*ledger);
  LedgerConnection::EnsureConnection();
  PostRow::Written written;
  PostRow::Outcome outcome = PostRow::Outcome::Refused;
  EXPECT_TRUE(watch.releaseOnceWaiting(
      *LedgerConnection::SQLConnection(),
      [&] { outcome = PostRow::WriteRowToLedger(charge(1234), checking(), written); }, [&] { other->CommitTrans(); }));
  EXPECT_EQ(outcome, PostRow::Outcome::Posted);
  EXPECT_EQ(written.transNo, next + 1);
  EXPECT_EQ(rows("SELECT Trans_No, Account_No FROM Transactions WHERE Trans_No >= " + std::to_string(next) +
                 " ORDER BY Trans_No"),
            std::to_string(next) + "|99\n" + std::to_string(next + 1) + "|42\n");
  const Balances expected = {
      {-1, FromMarch(-1234)}, {0, FromMarch(1234)}, {checking(), FromMarch(-1234)}, {42, FromMarch(1234)}};
  EXPECT_EQ(changes(before, balances()), expected);
  EXPECT_DOUBLE_EQ(ui->waited(), 0.0);
}

// On MariaDB a number refused as taken is taken again from the highest: at once, and after a few
// refusals in a row through the reservation's own reads. Each row is posted once, under the
// number after the highest; SQLite's reservation reads under the whole ledger's lock and is never
// refused.
TEST_P(PostRowTest, ANumberRefusedAsTakenIsTakenAgainFromTheHighest) {
  if (GetParam() == kv::Engine::SQLite) GTEST_SKIP() << "no other user stores a number meanwhile";
  for (const int refusals : {1, 3}) {
    SCOPED_TRACE(std::to_string(refusals) + " refusals");
    const long next = std::stol(rows("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024")) + 1;
    const Balances before = balances();
    int refused = 0;
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      if (sql.rfind("INSERT INTO Transactions", 0) != 0 || refused == refusals) return std::nullopt;
      ++refused;
      return kv::StatementFault{kv::dberr::DuplicateKey(), false};
    });
    PostRow::Written written;
    EXPECT_EQ(PostRow::WriteRowToLedger(charge(500), checking(), written), PostRow::Outcome::Posted);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    EXPECT_EQ(refused, refusals);
    EXPECT_EQ(written.transNo, next);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Trans_No >= " + std::to_string(next)), "1\n");
    EXPECT_EQ(changes(before, balances()).at(42), FromMarch(500));
    EXPECT_EQ(unbalancedMonths(), "");
  }
}

// After this program's own post, a register row's check reads nothing while the year's highest
// transaction is that post as stored, whatever its status or payee became since; once another
// transaction is the highest (stored after it, or under its number after another user deleted it)
// the check reads what the journal holds since.
TEST_P(PostRowTest, TheCheckAfterThisProgramsOwnPostReadsOnlyWhenAnotherTransactionIsTheHighest) {
  fill(1, {});
  // What the other user does after this program's post, numbered `own`.
  const std::string journalNo = std::to_string(checking());
  const auto another = [&](const std::string& number) {
    return "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Account_No, Amount, Trans_Date) "
           "VALUES (1, " + number + ", 2024, 3, " + journalNo + ", 99, 5, '2024-03-15')";
  };
  struct Case {
    const char* meanwhile;
    std::function<std::vector<std::string>(const std::string& own)> statements;
    bool reads;
  };
  const std::vector<Case> cases = {
      {"nothing", [](const std::string&) { return std::vector<std::string>{}; }, false},
      {"its status and payee changed",
       [](const std::string& own) {
         return std::vector<std::string>{"UPDATE Transactions SET Status = 1, Pay_No = 58 WHERE Trans_No = " + own};
       },
       false},
      {"another stored after it",
       [&](const std::string& own) { return std::vector<std::string>{another(own + " + 1")}; }, true},
      {"another stored under its number after it was deleted",
       [&](const std::string& own) {
         return std::vector<std::string>{"DELETE FROM Distributions WHERE Trans_No = " + own,
                                         "DELETE FROM Transactions WHERE Trans_No = " + own, another(own)};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    Session::JournalAccountNo() = static_cast<std::int32_t>(checking());
    Register::SeenTransactions seen;
    const auto journal = TransactionsTable::TRNReadJournalAfter(checking(), 0);
    ASSERT_TRUE(journal);
    for (const TransactionsTable::TrnWithNames& t : *journal)
      seen.emplace_back(t.trn.transNo, TransactionsTable::IdentityOf(t.trn));
    Register::NoteLedgerRead(std::move(seen));
    PostRow::RowToPost row = charge(1234);
    row.registerRow = 1;
    row.date = static_cast<std::int16_t>(15 + 3 * 32 + 44 * 512);
    PostRow::Written own;
    ASSERT_EQ(PostRow::WriteRowToLedger(row, checking(), own), PostRow::Outcome::Posted);
    Register::NoteOwnTransaction(own.transNo, own.identity);
    for (const std::string& sql : c.statements(std::to_string(own.transNo))) db->execute(sql, {});
    int journalReads = 0;
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      if (sql.find("KV_Memo") != std::string::npos) ++journalReads;
      return std::nullopt;
    });
    PostRow::Written next;
    row.cents = 2345;
    EXPECT_EQ(PostRow::WriteRowToLedger(row, checking(), next), PostRow::Outcome::Posted);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    EXPECT_EQ(journalReads > 0, c.reads);
  }
}

// Two programs post into the same journal, account and class totals at the same moment, each on a
// connection of its own, with the lock wait given. Each row keeps its own memo payee and memo
// line; every output line of a program is "1 transNo" for a posted row. Each program tells the
// other of every row it has posted: a row waiting on the retry ladder waits for that.
kvtest::TwoOutputs PostTogether(const kvtest::TempLedger& ledger, int rowsEach, std::int32_t journalNo,
                                kvtest::UnattendedBackend& unattended, const PostRow::NewRecords& make = {},
                                const std::function<void(const std::string& who, int i, PostRow::RowToPost&)>& each = {}) {
  kv::Backend* scripted = &kv::backend();
  kv::setBackend(&unattended);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger.folder().file("child.txt"), [](const std::string&) { LedgerConnection::EnsureConnection(); },
      [&](const std::string& who, kvtest::OtherProgram& other) {
        std::ostringstream out;
        PostRow::RowToPost row;
        row.payeeName = who;
        row.accountNo = 42;
        row.memo = who;
        row.month = 3;
        row.status = 2;
        row.date = static_cast<std::int16_t>(15 + 3 * 32 + 44 * 512);
        row.make = make;
        for (int i = 0; i < rowsEach; ++i) {
          row.cents = 100 + i;
          if (each) each(who, i, row);
          PostRow::Written written;
          try {
            out << (PostRow::WriteRowToLedger(row, journalNo, written) == PostRow::Outcome::Posted) << ' '
                << written.transNo << '\n';
          } catch (const kv::RuntimeError& e) {
            out << "unexpected failure: " << e.description() << '\n';
          }
          other.tell();
        }
        out << "busy questions: " << unattended.busyQuestions.size() << '\n';
        for (const auto& text : unattended.otherBoxes) out << "unexpected box: " << text << '\n';
        return out.str();
      });
  kv::setBackend(scripted);
  return outputs;
}

// Every row of both programs posted once, under numbers of its own; the busy questions asked.
int ExpectEveryRowPosted(const kvtest::TwoOutputs& outputs, int rowsEach) {
  EXPECT_TRUE(outputs.childFinished);
  std::set<long> trans;
  int questions = 0;
  for (const std::string& text : {outputs.first, outputs.second}) {
    EXPECT_EQ(text.find("unexpected"), std::string::npos) << text;
    EXPECT_EQ(text.find("ended: "), std::string::npos) << text;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      int posted = 0, asked = 0;
      long t = 0;
      if (std::sscanf(line.c_str(), "busy questions: %d", &asked) == 1) {
        questions += asked;
      } else if (std::sscanf(line.c_str(), "%d %ld", &posted, &t) == 2) {
        EXPECT_EQ(posted, 1);
        EXPECT_TRUE(trans.insert(t).second) << "transaction " << t << " handed out twice";
      }
    }
  }
  EXPECT_EQ(trans.size(), 2u * static_cast<std::size_t>(rowsEach));
  return questions;
}

// Each program waits out the other's locks: nobody is asked whether the database is busy, no
// number is handed out twice, every row keeps its own memo payee and memo line, and the balances
// take every amount once. The driver's wait is far beyond any row's lock, also on a loaded
// machine. On SQLite the whole database is the lock: with no wait of the driver's at all the rows
// wait on the retry ladder, and still every row posts.
TEST_P(PostRowTest, TwoProgramsPostingAtOnceKeepEveryAmount) {
  constexpr int Rows = 25;
  const std::vector<const char*> waits =
      GetParam() == kv::Engine::SQLite ? std::vector<const char*>{"30000", "0"} : std::vector<const char*>{"30000"};
  const auto journalNo = static_cast<std::int32_t>(checking());
  // A ledger in use has the engine's statistics of its tables, and with them the engine may reach
  // the balance rows through another index than on a fresh ledger.
  if (GetParam() == kv::Engine::MariaDB) {
    for (const auto& table : db->execute("SHOW TABLES", {}).rows) db->execute("ANALYZE TABLE " + table[0].toText(), {});
  } else {
    db->execute("ANALYZE", {});
  }
  long long each = 0;
  for (const char* wait : waits) {
    SCOPED_TRACE(std::string("LockWaitMs ") + wait);
    setting("LockWaitMs", wait);
    const Balances before = balances();
    letTheConnectionGo();
    kvtest::UnattendedBackend unattended;
    const kvtest::TwoOutputs outputs = PostTogether(*ledger, Rows, journalNo, unattended);
    const int questions = ExpectEveryRowPosted(outputs, Rows);
    if (std::string(wait) != "0") {
      EXPECT_EQ(questions, 0);
    }
    db = ledger->connect();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions t JOIN MemoPayees p ON p.Entity_No = t.Entity_No AND p.Yr = "
                   "t.Yr AND p.Memo_Pay_No = -t.Pay_No JOIN Distributions d ON d.Entity_No = t.Entity_No AND d.Yr = "
                   "t.Yr AND d.Trans_No = t.Trans_No WHERE t.Account_No = 42 AND d.Memos = p.Memo_Pay_Name"),
              std::to_string(2 * Rows + each) + "\n");
    const long long cents = Rows * 100 + Rows * (Rows - 1) / 2;
    const Balances changed = changes(before, balances());
    EXPECT_EQ(changed.at(42), FromMarch(2 * cents));
    EXPECT_EQ(changed.at(journalNo), FromMarch(-2 * cents));
    EXPECT_EQ(unbalancedMonths(), "");
    each += 2 * Rows;
  }
}

// Two programs that each make a new account for every row they post, from the same account index
// read at start-up: each account is written under the number its reservation gave and indexed at
// its name-order place as the index stands, so the index stays in name order, every new account
// holds its own row, and the ledger sums to zero.
TEST_P(PostRowTest, TwoProgramsMakingAccountsWhilePostingKeepTheIndexInNameOrder) {
  constexpr int Rows = 8;
  setting("LockWaitMs", "30000");  // far beyond any row's lock: what is tested is the index
  letTheConnectionGo();
  // Each row's account was typed before the posting: its place was looked up in the program's own
  // index, which the other program's accounts may have made stale since.
  std::string name;
  std::int32_t position = 0;
  std::optional<NewAccountEntry::AccountStateSnapshot> memory;
  PostRow::NewRecords make;
  make.makeAccount = [&] {
    memory.emplace();
    return NewAccounts::CreateAccount(name, 4, position) ? AccountRecords::CurrentAccount().AccountNo : 0;
  };
  make.afterRollback = [&] { memory->restore(); };
  kvtest::UnattendedBackend unattended;
  const kvtest::TwoOutputs outputs =
      PostTogether(*ledger, Rows, static_cast<std::int32_t>(checking()), unattended, make,
                   [&](const std::string& who, int i, PostRow::RowToPost&) {
                     name = "NEW ACCOUNT " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " " + kv::UCase(who);
                     AccountLookup::FindAccountByName(name, position);
                   });
  ExpectEveryRowPosted(outputs, Rows);
  db = ledger->connect();
  EXPECT_EQ(unbalancedMonths(), "");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts a JOIN Transactions t ON t.Entity_No = a.Entity_No AND t.Account_No = "
                 "a.Account_No WHERE a.Entity_No = 1 AND a.Account_Name LIKE 'NEW ACCOUNT %' AND a.Account_Code = 32701"),
            std::to_string(2 * Rows) + "\n");
  const std::string names = rows(
      "SELECT a.Account_Name FROM AccountIdx i JOIN Accounts a ON a.Entity_No = i.Entity_No AND a.Account_No = "
      "i.Account_No WHERE i.Entity_No = 1 AND i.Index_No > 0 ORDER BY i.Index_No");
  std::vector<std::string> listed;
  std::istringstream in(names);
  for (std::string line; std::getline(in, line);) listed.push_back(kv::UCase(line));
  std::vector<std::string> sorted = listed;
  std::stable_sort(sorted.begin(), sorted.end());
  EXPECT_EQ(listed, sorted);
  EXPECT_EQ(rows("SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND Index_No = 0"),
            std::to_string(listed.size()) + "\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 1 AND Account_Name LIKE 'NEW ACCOUNT %' AND "
                 "Account_No NOT IN (SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND Index_No > 0)"),
            "0\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, PostRowTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace

// An ID is a check number when it holds digits alone: one that only begins with a number, or
// holds one past any value, is none.
TEST(CheckNumberFromId, TakesTheLastNineDigitsOfAWholeNumber) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"1001", 1001}, {" 0001001 ", 1001}, {"Chg", 0},   {"Dep", 0},    {"", 0},
      {"0", 0},       {"-5", 0},           {"12.5", 0},  {"0.6", 0},    {"1e3", 0},
      {"1e309", 0},   {"12abc", 0},        {"1234567890", 234567890},   {"99999999999", 999999999},
      {"1000000000", 0}, {"123456789012345678901234", 678901234},
  };
  for (const auto& [id, number] : cases) EXPECT_EQ(PostRow::CheckNumberFromId(id), number) << id;
}
