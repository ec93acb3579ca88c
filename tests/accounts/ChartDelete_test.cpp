// Deleting accounts in the chart window: the deleted name, what a deletion writes (the marked
// row, the index rows, the default accounts, the budgets handed to account -1 once), the node
// selected next, the refusals in their order, and a failure at each write leaving ledger, memory
// and tree as they were.
#include "accounts/ChartDelete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "ChartFixture.h"
#include "base/Session.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Text.h"
#include "support/StatementCount.h"
#include "support/TestLedger.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartDeleteTest : public ChartFixture {
 protected:
  static std::vector<Entry> chart() { return upperChart(); }
  static std::string advice(const std::string& name) {
    return "\r\nSelect Change or Delete Account Name from Accounts menu \r\n"
           "to reassign transactions to another account and delete this account:\r\n     " + name;
  }
  void del(ChartWindow& w, const std::string& key) {
    kv::test::clickNode(w.tvwCOA, key);
    kv::test::chooseMenu(w.mnuDelete);
  }
  void confirm(const std::string& name, int answer = kv::mb::Yes) {
    ui->expectMsgBox("Delete account:\r\n     " + name + "?", answer);
  }
  Rows chartIndex() { return rows("SELECT Index_No, Group_Type, Group_No FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  Rows accountIdx() { return rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  Rows accounts() { return rows("SELECT Account_No, Account_Name, Format_Type FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No"); }
  Rows budgets() {
    return rows("SELECT Account_No, Budget1, Budget6, Budget12 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 "
                "ORDER BY Account_No");
  }
  // Another user's change, made as the deletion's transaction begins: after every check made
  // before it. changedMeanwhile tells whether it was made; stopChanging takes the hook away.
  void changeAsTheTransactionBegins(std::function<void()> change) {
    changedMeanwhile = false;
    LedgerConnection::SQLConnection()->SetFaultHook(
        [this, change](const std::string& sql) -> std::optional<kv::StatementFault> {
          if (!changedMeanwhile && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
            changedMeanwhile = true;
            change();
          }
          return std::nullopt;
        });
  }
  static void stopChanging() { LedgerConnection::SQLConnection()->SetFaultHook(nullptr); }
  void changedBetweenStatements(bool takesNothingBack);
  bool changedMeanwhile = false;
  static std::vector<std::int32_t> memoryOrder() {
    const auto& a = ChartIndexTable::COAIndexArrays();
    return {a.groups.begin() + 1, a.groups.begin() + 1 + a.codes[0]};
  }
};

TEST_P(ChartDeleteTest, TheDeletedNameKeepsTheNumberWithin255Characters) {
  EXPECT_EQ(ChartDelete::DeletedAccountName("Cash", 123), "~Del~Cash(123)");
  EXPECT_EQ(ChartDelete::DeletedAccountName(std::string(255, 'N'), 123), "~Del~" + std::string(245, 'N') + "(123)");
  EXPECT_EQ(ChartDelete::DeletedAccountName("Cash   ", 7), "~Del~Cash(7)");
}

TEST_P(ChartDeleteTest, ADeletedAccountLeavesTheChartAndItsBudgetsGoToTheBudgetAccountOnce) {
  seed(chart());
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget1, Budget6, Budget12) VALUES (7, 6, 2004, 10, 20, 30)");
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget1, Budget6, Budget12) VALUES (7, -1, 2004, 1, 2, 3)");
  exec("UPDATE Entity SET Transfer_Clr_ActNo = 4 WHERE Entity_No = 7");
  Session::EntitySettings()[41] = 4;
  ChartWindow& w = open();
  confirm("PETTY CASH");
  del(w, "A_PETTY CASH");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"), (Rows{{"~Del~PETTY CASH(4)"}}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM COAIdx WHERE Entity_No = 7 AND Group_No = 4"), (Rows{{"0"}}));
  EXPECT_EQ(rows("SELECT Account_Code FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0"), (Rows{{"18"}}));
  EXPECT_EQ(accountIdx(), (Rows{{"0", "4"}, {"1", "2"}, {"2", "6"}, {"3", "3"}, {"4", "5"}}));
  EXPECT_EQ(Session::EntitySettings()[41], 0);
  EXPECT_FALSE(w.tvwCOA.Nodes.exists("A_PETTY CASH"));
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_SAVINGS");
  EXPECT_EQ(w.tvwCOA.Nodes("A_VISA").Tag(), "10");
  std::vector<std::int32_t> stored;
  for (const auto& r : chartIndex()) stored.push_back(std::stoi(r[2]));
  stored.erase(stored.begin());
  EXPECT_EQ(memoryOrder(), stored);
  // The first account of its category: the category is selected next. An income account's
  // budgets move to account -1 and leave its own row.
  confirm("SALARY");
  del(w, "A_SALARY");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "C_ 17");
  EXPECT_EQ(budgets(), (Rows{{"-1", "11", "22", "33"}, {"4", "0", "0", "0"}, {"6", "0", "0", "0"}}));
}

TEST_P(ChartDeleteTest, AnAccountInUseOrNotConfirmedIsNotDeleted) {
  seed(chart());
  balance(3, 100, 100);
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance5) VALUES (7, 5, 2003, 12)");
  for (int t = 1; t <= 3; ++t)
    exec("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Status, Account_No) VALUES (7, ?, 2003, 1, 2)", {t});
  ChartWindow& w = open();
  const Rows before = accounts(), index = chartIndex();
  ui->expectMsgBox("Balances are not zero.\r\n\r\n" + advice("SAVINGS"));
  del(w, "A_SAVINGS");
  ui->expectMsgBox("3 Transactions exist in one or more years.\r\n" + advice("CHECKING"));
  del(w, "A_CHECKING");
  ui->expectMsgBox("Balances for all years are not zero.\r\n" + advice("VISA"));
  del(w, "A_VISA");
  confirm("PETTY CASH", kv::mb::No);
  del(w, "A_PETTY CASH");
  // The Delete key: folders are not deleted, and nothing is said; without the right it says so.
  kv::test::clickNode(w.tvwCOA, "C_ 9");
  w.tvwCOA.SetFocus();
  kv::test::pressKey(w, kv::key::Delete);
  w.Rights.del = false;
  ui->expectMsgBox("Permission does not allow this user to delete accounts.\r\n\r\n"
                   "Request user profile for this user to be changed by Administrator.");
  kv::test::clickNode(w.tvwCOA, "A_PETTY CASH");
  kv::test::pressKey(w, kv::key::Delete);
  EXPECT_EQ(accounts(), before);
  EXPECT_EQ(chartIndex(), index);
  EXPECT_TRUE(w.tvwCOA.Nodes.exists("A_PETTY CASH"));
}

// Another user puts an account before the one being deleted the moment its transaction begins,
// after every check made before it: the entry no longer stands where this window saw it.
// Nothing is deleted, the chart is read again, and the user is told.
TEST_P(ChartDeleteTest, AnEntryAnotherUserShiftedAsTheDeletionBeganIsNotDeleted) {
  seed(chart());
  ChartWindow& w = open();
  changeAsTheTransactionBegins([&] { otherAddsAccount(7, "AARDVARK", 1005, 1, 4); });
  confirm("PETTY CASH");
  ui->expectMsgBox("Account:\r\n     PETTY CASH\r\nis no longer at this location in the Chart of Accounts\r\n\r\n"
                   "Chart of account is being refreshed.\r\nReselect account to delete.");
  del(w, "A_PETTY CASH");
  stopChanging();
  ASSERT_TRUE(changedMeanwhile);
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"), (Rows{{"PETTY CASH"}}));
  EXPECT_EQ(rows("SELECT Index_No FROM COAIdx WHERE Entity_No = 7 AND Group_No = 4 AND Group_Type = 4"), (Rows{{"7"}}));
  EXPECT_EQ(memoryChartOrder(), storedChartOrder());
  EXPECT_EQ(memoryNameOrder(), storedNameOrder());
}

// Another program posts to the account the moment the deletion's transaction begins, after the
// checks made before the question: the account is looked at again once its row is taken, is not
// deleted, and the user is told why.
TEST_P(ChartDeleteTest, AnAccountAnotherProgramPostedToAsTheDeletionBeganIsNotDeleted) {
  seed(chart());
  ChartWindow& w = open();
  changeAsTheTransactionBegins(
      [&] { exec("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Status, Account_No) VALUES (7, 1, 2004, 2, 4)"); });
  const Rows before = accounts(), index = chartIndex(), names = accountIdx();
  confirm("PETTY CASH");
  ui->expectMsgBox("1 Transactions exist in one or more years.\r\n" + advice("PETTY CASH"));
  del(w, "A_PETTY CASH");
  stopChanging();
  ASSERT_TRUE(changedMeanwhile);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(accounts(), before);
  EXPECT_EQ(chartIndex(), index);
  EXPECT_EQ(accountIdx(), names);
  EXPECT_TRUE(w.tvwCOA.Nodes.exists("A_PETTY CASH"));
}

TEST_P(ChartDeleteTest, AFailureAtEachWriteLeavesLedgerMemoryAndTreeAsTheyWere) {
  seed(chart());
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget1) VALUES (7, 4, 2004, 10)");
  exec("UPDATE Entity SET Transfer_Clr_ActNo = 4 WHERE Entity_No = 7");
  Session::EntitySettings()[41] = 4;
  ChartWindow& w = open();
  const Rows rowsBefore = accounts(), index = chartIndex(), idx = accountIdx(), budget = budgets();
  const auto order = memoryOrder();
  const auto names = AccountIndexCache::AccountIndex();
  const std::string tree = outline(w.tvwCOA);
  const int writes = eachWriteFails(
      [&] {
        confirm("PETTY CASH");
        del(w, "A_PETTY CASH");
      },
      [&] {
        EXPECT_EQ(accounts(), rowsBefore);
        EXPECT_EQ(chartIndex(), index);
        EXPECT_EQ(accountIdx(), idx);
        EXPECT_EQ(budgets(), budget);
        EXPECT_EQ(memoryOrder(), order);
        EXPECT_EQ(AccountIndexCache::AccountIndex(), names);
        EXPECT_EQ(outline(w.tvwCOA), tree);
        EXPECT_EQ(Session::EntitySettings()[41], 4);
        EXPECT_EQ(w.Caches.account(4).name, "PETTY CASH");
      });
  EXPECT_GE(writes, 5);
  EXPECT_FALSE(w.tvwCOA.Nodes.exists("A_PETTY CASH"));
}

// A host's name column too narrow for the marked name, on tables that take nothing back (MyISAM),
// where the entity's default cleared before the server refused the rename stayed cleared: the box
// names the account as the user knows it, the marked name, the limit and what to do, before
// anything of the deletion is written, and no second box follows. Once the column holds it, the
// deletion writes what it always wrote.
TEST_P(ChartDeleteTest, AMarkedNameTheColumnCannotHoldIsToldBeforeAnythingIsWrittenOnTablesThatTakeNothingBack) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns hold names of any length";
  // Petty cash named as long as the host's column, which is as narrow as the ledger's names allow.
  std::vector<Entry> entries = chart();
  for (Entry& e : entries)
    if (e.type == 4 && e.number == 4) e.name = "PETTY CASH OF THE FRONT OFFICE AND STORES";
  seed(entries);
  exec("UPDATE Entity SET Transfer_Clr_ActNo = 4 WHERE Entity_No = 7");
  Session::EntitySettings()[41] = 4;
  const std::string width = rows("SELECT MAX(CHAR_LENGTH(Account_Name)) FROM Accounts").at(0).at(0);
  ASSERT_EQ(width, "41");
  exec("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(" + width + ")");
  for (const char* table : {"Accounts", "AccountIdx", "COAIdx", "Entity", "Balances"})
    exec(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM");
  ChartWindow& w = open();
  const Rows before = accounts(), index = chartIndex(), idx = accountIdx();
  confirm("PETTY CASH OF THE FRONT OFFICE AND STORES");
  ui->expectMsgBox("Account:\r\n     PETTY CASH OF THE FRONT OFFICE AND STORES\r\ncannot be deleted: a deleted account "
                   "keeps its name as\r\n     ~Del~PETTY CASH OF THE FRONT OFFICE AND STORES(4)\r\nand the ledger's account "
                   "names hold at most 41 characters.\r\nRename the account shorter first, then delete it.");
  del(w, "A_PETTY CASH OF THE FRONT OFFICE AND STORES");
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(accounts(), before);
  EXPECT_EQ(chartIndex(), index);
  EXPECT_EQ(accountIdx(), idx);
  EXPECT_EQ(rows("SELECT Transfer_Clr_ActNo FROM Entity WHERE Entity_No = 7"), (Rows{{"4"}}));
  EXPECT_EQ(Session::EntitySettings()[41], 4);
  EXPECT_TRUE(w.tvwCOA.Nodes.exists("A_PETTY CASH OF THE FRONT OFFICE AND STORES"));

  exec("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(255)");
  confirm("PETTY CASH OF THE FRONT OFFICE AND STORES");
  del(w, "A_PETTY CASH OF THE FRONT OFFICE AND STORES");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"),
            (Rows{{"~Del~PETTY CASH OF THE FRONT OFFICE AND STORES(4)"}}));
  EXPECT_EQ(rows("SELECT Transfer_Clr_ActNo FROM Entity WHERE Entity_No = 7"), (Rows{{"0"}}));
  EXPECT_FALSE(w.tvwCOA.Nodes.exists("A_PETTY CASH OF THE FRONT OFFICE AND STORES"));
}

// The defaults the deletion clears are those the entity's row names at the moment of the delete:
// another user sets the transfer account and the short-term gain account as the deletion's
// transaction begins, after every check, while this program's settings still hold what it read.
TEST_P(ChartDeleteTest, TheDeletionClearsTheDefaultsTheEntityRowHoldsAtThatMoment) {
  struct Case {
    const char* name;
    std::int16_t loaded, setByOther;  // what this program read, and what the other user sets
    std::int16_t stored;              // the row's transfer and short-term accounts after the delete
  };
  const Case cases[] = {
      {"loaded 4, another user set 2", 4, 2, 2},
      {"loaded 2, another user set 4", 2, 4, 0},
      {"loaded 4, left so", 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reseed(chart());
    exec("UPDATE Entity SET Transfer_Clr_ActNo = ?, Cap_Gain_Short_ActNo = ? WHERE Entity_No = 7",
         {c.loaded, c.loaded});
    auto& settings = Session::EntitySettings();
    settings[41] = settings[63] = c.loaded;
    ChartWindow& w = open();
    changeAsTheTransactionBegins([&] {
      exec("UPDATE Entity SET Transfer_Clr_ActNo = ?, Cap_Gain_Short_ActNo = ? WHERE Entity_No = 7",
           {c.setByOther, c.setByOther});
    });
    confirm("PETTY CASH");
    del(w, "A_PETTY CASH");
    stopChanging();
    ASSERT_TRUE(changedMeanwhile);
    EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"),
              (Rows{{"~Del~PETTY CASH(4)"}}));
    const std::string stored = std::to_string(c.stored);
    EXPECT_EQ(rows("SELECT Transfer_Clr_ActNo, Cap_Gain_Short_ActNo FROM Entity WHERE Entity_No = 7"),
              (Rows{{stored, stored}}));
    // The program's copy of the row follows it; its working short-term account (the bank account's
    // options may name their own) falls back to the row's only where it named the deleted account.
    EXPECT_EQ(settings[41], c.stored);
    EXPECT_EQ(EntityTable::StoredGainAccounts().shortTerm, c.stored);
    EXPECT_EQ(settings[63], c.loaded == 4 ? c.stored : c.loaded);
  }
}

// The host changes the account names' column before each statement of a deletion in turn: makes it
// narrower than the marked name, makes it a TINYTEXT (which counts bytes) too small for it, widens
// it from one too narrow, or converts the table to latin1, on InnoDB or on tables that take nothing
// back, on each server. A marked name the column as it then is cannot hold is refused with the box
// that names the account as the user knows it, the marked name and the column's limit in its unit,
// every table as it was; once the column holds it, the deletion is done once (its budgets moved
// once). A name the column holds is stored exactly.
void ChartDeleteTest::changedBetweenStatements(bool takesNothingBack) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns have no length or character set to change";
  ui->answerUnexpectedBoxes(kv::mb::OK);
  const std::vector<const char*> written = {"Accounts", "AccountIdx", "COAIdx", "Entity", "Balances"};
  if (takesNothingBack)
    for (const char* table : written) exec(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM");
  const auto snapshot = [&] {
    std::string all;
    for (const char* table : written)
      for (const auto& r : rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2, 3")) {
        for (const std::string& v : r) all += v + "|";
        all += "\n";
      }
    return all;
  };
  std::string zhe;
  for (int i = 0; i < 124; ++i) zhe += "\xD0\x96";  // 248 bytes; marked, 256
  enum class Change { Narrowed, MadeTinyText, Widened, Converted };
  struct Case {
    const char* name;
    Change change;
    std::string account;  // petty cash's name
  };
  const long longest = std::stol(rows("SELECT MAX(CHAR_LENGTH(Account_Name)) FROM Accounts").at(0).at(0));
  const int width = static_cast<int>(std::max(longest, 30L));
  const std::string wide(static_cast<std::size_t>(width), 'P');  // as long as the column is narrowed to
  const Case cases[] = {{"narrowed", Change::Narrowed, wide},
                        {"made TINYTEXT", Change::MadeTinyText, zhe},
                        {"widened", Change::Widened, wide},
                        {"converted to latin1", Change::Converted, "CAF\xC3\x89 FLOAT"}};
  // Petty cash named as the case names it, the transfer account its default, a budget to move; the
  // column as wide as the program knows it (for a widening, as narrow as the name), the program
  // having learned it.
  const auto start = [&](const Case& c, bool narrowFirst = true) {
    exec("ALTER TABLE Accounts CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    exec("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(255)");
    std::vector<Entry> entries = chart();
    for (Entry& e : entries)
      if (e.type == 4 && e.number == 4) e.name = c.account;
    reseed(entries);
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Budget1) VALUES (7, 4, 2004, 10)");
    exec("UPDATE Entity SET Transfer_Clr_ActNo = 4 WHERE Entity_No = 7");
    Session::EntitySettings()[41] = 4;
    if (c.change == Change::Widened && narrowFirst) exec("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(" + std::to_string(width) + ")");
    (void)LedgerConnection::SQLConnection()->lengthExceeded("Accounts", "Account_Name", "learned");
    return std::ref(open());
  };
  const auto deletedOnce = [&](const Case& c) {
    EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"),
              (Rows{{ChartDelete::DeletedAccountName(c.account, 4)}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM COAIdx WHERE Entity_No = 7 AND Group_No = 4 AND Group_Type = 4"), (Rows{{"0"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AccountIdx WHERE Entity_No = 7 AND Index_No > 0 AND Account_No = 4"),
              (Rows{{"0"}}));
    EXPECT_EQ(rows("SELECT Transfer_Clr_ActNo FROM Entity WHERE Entity_No = 7"), (Rows{{"0"}}));
    EXPECT_EQ(budgets(), (Rows{{"-1", "10", "0", "0"}, {"4", "0", "0", "0"}}));
  };
  // The box a deletion shows where the column as it is now cannot hold the marked name; "" where
  // it holds it.
  const auto refusal = [&](const Case& c) -> std::string {
    const auto column = rows("SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                             "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Accounts' AND COLUMN_NAME = 'Account_Name'")
                            .at(0);
    const std::string marked = ChartDelete::DeletedAccountName(c.account, 4);
    const long most = std::stol(column[1]);
    const bool bytes = column[0] == "tinytext";
    if (bytes ? static_cast<long>(marked.size()) <= most : static_cast<long>(kv::CharCount(marked)) <= most) return "";
    return "Account:\r\n     " + c.account + "\r\ncannot be deleted: a deleted account keeps its name as\r\n     " + marked +
           "\r\nand the ledger's account names hold at most " + column[1] +
           (bytes ? " bytes, and this text takes " + std::to_string(marked.size()) + "." : " characters.") +
           "\r\nRename the account shorter first, then delete it.";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartWindow* w = &start(c, false).get();
    const int statements = kvtest::StatementsOf([&] {
      confirm(c.account);
      del(*w, "A_" + c.account);
    });
    deletedOnce(c);
    for (int k = 1; k <= statements + 1; ++k) {
      SCOPED_TRACE(k);
      w = &start(c).get();
      std::string change = "ALTER TABLE Accounts NOWAIT ";
      switch (c.change) {
        case Change::Narrowed: change += "MODIFY Account_Name VARCHAR(" + std::to_string(width) + ")"; break;
        case Change::MadeTinyText: change += "MODIFY Account_Name TINYTEXT"; break;
        case Change::Widened: change += "MODIFY Account_Name VARCHAR(255)"; break;
        case Change::Converted: change += "CONVERT TO CHARACTER SET latin1 COLLATE latin1_swedish_ci"; break;
      }
      int at = 0;
      LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string&) -> std::optional<kv::StatementFault> {
        // Where the deletion's open transaction holds the table, the change waits: it is made at a
        // later statement.
        if (++at >= k && at < k + 1000) {
          try {
            exec(change);
            at = k + 1000;
          } catch (const kv::RuntimeError&) {
          }
        }
        return std::nullopt;
      });
      const std::string before = snapshot();
      ui->clearShownBoxes();
      confirm(c.account);
      del(*w, "A_" + c.account);
      LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      std::vector<std::string> shown;
      for (const auto& b : ui->shownBoxes())
        if (b.prompt.rfind("Delete account:", 0) != 0) shown.push_back(b.prompt);
      const std::string refused = refusal(c);
      if (c.change == Change::Widened && !shown.empty()) {
        // Refused at the width the check or the server saw before the widening.
        ASSERT_EQ(shown.size(), 1u) << shown.at(1);
        EXPECT_TRUE(shown[0].find("hold at most " + std::to_string(width) + " characters.") != std::string::npos ||
                    shown[0].find("changed while it was written, and now hold at most 255 characters.") !=
                        std::string::npos)
            << shown[0];
        EXPECT_EQ(snapshot(), before);
      } else if (!refused.empty()) {
        EXPECT_EQ(shown, std::vector<std::string>{refused});
        EXPECT_EQ(snapshot(), before);
      } else {
        EXPECT_EQ(shown, std::vector<std::string>{});
        deletedOnce(c);
        continue;
      }
      EXPECT_TRUE(w->tvwCOA.Nodes.exists("A_" + c.account));
      // The cause gone, deleted once.
      exec("ALTER TABLE Accounts MODIFY Account_Name VARCHAR(255)");
      ui->clearShownBoxes();
      confirm(c.account);
      del(*w, "A_" + c.account);
      EXPECT_EQ(ui->shownBoxes().size(), 1u);
      deletedOnce(c);
    }
  }
}

TEST_P(ChartDeleteTest, AMarkedNameTheHostsColumnChangedBetweenAnyTwoStatementsIsRefusedAndDeletedOnceAfter) {
  changedBetweenStatements(false);
}
TEST_P(ChartDeleteTest, AMarkedNameChangedBetweenAnyTwoStatementsOnTablesThatTakeNothingBack) {
  changedBetweenStatements(true);
}

class ChartDeleteOnALaxServer : public ChartDeleteTest {
 protected:
  ChartDeleteOnALaxServer() { server = kvtest::LaxMariaDbServer(); }
  void SetUp() override {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "a server's sql_mode is MariaDB's";
    if (const std::string why = kvtest::LaxSkipReason(); !why.empty()) GTEST_SKIP() << why;
    ChartDeleteTest::SetUp();
  }
};

TEST_P(ChartDeleteOnALaxServer, AMarkedNameTheHostsColumnChangedBetweenAnyTwoStatementsIsRefusedAndDeletedOnceAfter) {
  changedBetweenStatements(false);
}
TEST_P(ChartDeleteOnALaxServer, AMarkedNameChangedBetweenAnyTwoStatementsOnTablesThatTakeNothingBack) {
  changedBetweenStatements(true);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartDeleteTest, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, ChartDeleteOnALaxServer, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
