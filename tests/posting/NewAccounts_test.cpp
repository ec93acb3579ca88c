#include "posting/NewAccounts.h"
#include "posting/NewAccountEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/AccountFixture.h"
#include "accounts/AccountLookup.h"
#include "accounts/ChartAdd.h"
#include "base/Session.h"
#include "desktop/ThreeButtonQuestion.h"
#include "dialogs/OptionBoxDialog.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"
#include "base/NameCase.h"
#include "support/HostCollations.h"
#include "support/NameOrderReadings.h"
#include "support/NamesInAlphabets.h"
#include "testui/Drivers.h"

namespace {

using namespace Register;
using Rows = kvtest::EntityFixture::Rows;

const std::string kAskMiddle = "Account:\r\n     MIDDLE\r\nnot found.\r\n\r\nAdd new account?";

// Accounts 5 ALPHA and 7 ZULU of entity 7 in name order, the register grid bound with row 1 a DEP
// row, account 5 the journal.
class NewAccountsTest : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    grid.MaxCols = kMaxCols;
    grid.MaxRows = 10;
    LayoutRegisterColumns(grid, 1, kMaxCols);
    BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledgerGrid});
    Session::JournalAccountNo() = 5;
    grid.SetText(col::Code, 1, "DEP");
    seed({{5, "ALPHA"}, {7, "ZULU"}});
  }
  void resetModules() override {
    AccountFixture::resetModules();
    Register::reset();
    AccountLookup::reset();
  }
  // Everything of entity 7 a new account touches.
  Rows ledgerState() {
    Rows all = rows("SELECT Account_No, Account_Name, Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 "
                    "ORDER BY Account_No");
    for (auto& r : rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"))
      all.push_back(r);
    for (auto& r : rows("SELECT Account_No, Yr, Balance12 FROM Balances WHERE Entity_No = 7 ORDER BY Account_No"))
      all.push_back(r);
    return all;
  }
  // The class box answered with the option (0 Asset .. 4 Expense), after checking the preselection.
  void answerClass(int preselected, int chosen) {
    ui->onModal("frmOptionBox", [=](kv::Form& f) {
      auto& box = static_cast<OptionBoxDialog&>(f);
      EXPECT_TRUE(box.optButton(preselected).Value());
      kv::test::click(box.optButton(chosen));
      kv::test::click(box.cmdOptionBox(1));
    });
  }
  void answerPrompt(const std::string& text, int button) {
    ui->onModal("frmAlertB3", [=](kv::Form& f) {
      auto& box = static_cast<ThreeButtonQuestionWindow&>(f);
      EXPECT_EQ(box.lblAlertB3.Caption(), text);
      kv::test::click(box.cmdAlertB3(button));
    });
  }

  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledgerGrid{form, "grdHVTrn"};
};

TEST_P(NewAccountsTest, AnIncomeAccountFromADepositRowTakesItsNameOrderPlace) {
  answerPrompt(kAskMiddle, 1);
  answerClass(3, 3);  // opens on Income; Income kept
  NewAccounts::PromptAddNewAccount("MIDDLE  ", -2, 1);

  // An income account keeps no format type in its row.
  EXPECT_EQ(ledgerState(), (Rows{{"2", "MIDDLE", "22701", "0"},
                                 {"5", "ALPHA", "1005", "0"},
                                 {"7", "ZULU", "1007", "0"},
                                 {"0", "3"},
                                 {"1", "5"},
                                 {"2", "2"},
                                 {"3", "7"},
                                 {"2", "2004", "0"}}));
  EXPECT_EQ(AccountIndexCache::AccountIndex()[0], 3);
  EXPECT_EQ(std::vector<std::int32_t>(AccountIndexCache::AccountIndex().begin() + 1, AccountIndexCache::AccountIndex().begin() + 4),
            (std::vector<std::int32_t>{5, 2, 7}));
  EXPECT_EQ(PerAccountValues().at(2), -22701) << "not yet placed in the chart order";
  EXPECT_EQ(AccountLookup::AccountListCacheState(), 3);
  EXPECT_EQ(GridGetText(col::AccountName, 1), "MIDDLE");
  EXPECT_EQ(GridGetText(col::AcctNo, 1), " 2");
}

TEST_P(NewAccountsTest, ClassCodesAndDefaultClasses) {
  for (int cls : {0, 1, 2, 3, 4})
    EXPECT_EQ(NewAccounts::NewAccountCode(cls), (std::vector<int>{2701, 12701, 13599, 22701, 32701}[cls]));
  struct Code {
    const char* code;
    int option;
  };
  for (const Code& c : {Code{"INT", 1}, Code{"ATM", 1}, Code{"DEP", 4}, Code{"CHECK", 4}, Code{"DIRECTDEBIT", 4},
                        Code{"PAYMENT", 5}, Code{"check", 5}}) {
    grid.SetText(col::Code, 2, c.code);
    if (c.option == 5) ui->expectMsgBox(std::string("Undefine Transaction code: ") + c.code + "\r\n");
    EXPECT_EQ(NewAccounts::DefaultClassForRowCode(2), c.option) << c.code;
  }
}

TEST_P(NewAccountsTest, CancelAndTheJournalLeaveTheRow) {
  const Rows before = ledgerState();
  // Cancel in the question blanks the current account's name.
  answerPrompt(kAskMiddle, 2);
  NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
  EXPECT_EQ(AccountRecords::CurrentAccount().Name, std::string(255, ' '));
  // Cancel in the class box makes nothing.
  answerPrompt(kAskMiddle, 1);
  ui->onModal("frmOptionBox", [](kv::Form& f) { kv::test::click(static_cast<OptionBoxDialog&>(f).cmdOptionBox(2)); });
  NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(GridGetText(col::AcctNo, 1), "");
  // The question quotes the name as typed: its label shows "&" as it stands.
  answerPrompt("Account:\r\n     R&D\r\nnot found.\r\n\r\nAdd new account?", 2);
  NewAccounts::PromptAddNewAccount("R&D", -2, 1);
  EXPECT_TRUE(ui->allAnswered());
}

// A control character in the typed name: refused before "Add new account?", nothing made.
TEST_P(NewAccountsTest, ControlCharactersAreRefusedBeforeTheQuestion) {
  const Rows before = ledgerState();
  for (const std::string text : {"ACCT\xC2\x85X", "TAB\tX", "LINE\r\nX", "SEP\xE2\x80\xA9X"}) {
    SCOPED_TRACE(text);
    ui->expectMsgBox("A name cannot hold a line break, a tab or another control character.");
    NewAccounts::PromptAddNewAccount(text, -2, 1);
    EXPECT_TRUE(ui->allAnswered());
  }
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(GridGetText(col::AcctNo, 1), "");
}

TEST_P(NewAccountsTest, TheChartWindowMayAddTheAccount) {
  // The chart window, opened with the typed name, answers with what it added.
  std::vector<std::string> offered;
  const auto chartAdds = [&](std::int32_t account, std::int16_t state) {
    ui->onModal("frmCOA", [&offered, account, state](kv::Form& f) {
      ChartAdd::AddRequest& request = ChartAdd::ChartAddRequest();
      offered.push_back(request.name);
      request.state = state;
      request.account = account;
      f.Unload();
    });
  };
  // It added account 7: the row takes account 7 with its own name.
  chartAdds(7, ChartAdd::Added);
  AccountRecords::CurrentAccount().Name = "SOMETHING ELSE";
  answerPrompt(kAskMiddle, 3);
  NewAccounts::PromptAddNewAccount("MIDDLE  ", -2, 1);
  EXPECT_EQ(offered, std::vector<std::string>{"MIDDLE"});
  EXPECT_EQ(GridGetText(col::AccountName, 1), "ZULU");
  EXPECT_EQ(GridGetText(col::AcctNo, 1), " 7");
  // It added one without a number.
  chartAdds(0, ChartAdd::Added);
  answerPrompt(kAskMiddle, 3);
  ui->expectMsgBox("Account added but no account number 0", kv::mb::OK, kv::mb::OKOnly, "BC27450");
  NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
  // It added nothing: the row is left as it was.
  chartAdds(0, ChartAdd::Requested);
  answerPrompt(kAskMiddle, 3);
  NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
  EXPECT_EQ(GridGetText(col::AcctNo, 1), " 7");
  EXPECT_TRUE(ui->allAnswered());
}

// Another user's account holds the number the index proposes (its index entry is not there
// yet): that account keeps its name, code and balances, and the new one is written, indexed and
// kept in CurrentAccount under the number its reservation gave.
TEST_P(NewAccountsTest, ANumberTakenMeanwhileStaysTheOtherUsersAccount) {
  addAccounts({{2, "OTHER"}});
  exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance12) VALUES (7, 2, 2004, 55)");
  ASSERT_TRUE(NewAccounts::CreateAccount("MIDDLE", 4, -2));
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 8);
  EXPECT_EQ(ledgerState(), (Rows{{"2", "OTHER", "1002", "0"},
                                 {"5", "ALPHA", "1005", "0"},
                                 {"7", "ZULU", "1007", "0"},
                                 {"8", "MIDDLE", "32701", "0"},
                                 {"0", "3"},
                                 {"1", "5"},
                                 {"2", "8"},
                                 {"3", "7"},
                                 {"2", "2004", "55"},
                                 {"8", "2004", "0"}}));
}

// Another user added BRAVO meanwhile: the free-number search reads the index again, and the new
// account takes its name-order place in the index as it is now, not the look-up's old place.
TEST_P(NewAccountsTest, AnIndexChangedMeanwhileKeepsItsNameOrder) {
  addAccounts({{3, "BRAVO"}});
  exec("UPDATE AccountIdx SET Index_No = 3 WHERE Entity_No = 7 AND Index_No = 2");
  exec("UPDATE AccountIdx SET Account_No = 3 WHERE Entity_No = 7 AND Index_No = 0");
  exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 2, 3)");
  ASSERT_TRUE(NewAccounts::CreateAccount("MIDDLE", 4, -2));  // -2: between ALPHA and ZULU, as it was
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 2);
  EXPECT_EQ(rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"),
            (Rows{{"0", "4"}, {"1", "5"}, {"2", "3"}, {"3", "2"}, {"4", "7"}}));
  const auto& index = AccountIndexCache::AccountIndex();
  EXPECT_EQ(std::vector<std::int32_t>(index.begin(), index.begin() + 5), (std::vector<std::int32_t>{4, 5, 3, 2, 7}));
}

// Another user renamed ALPHA to ZZZ meanwhile, which moved it after ZULU: as many accounts as
// before, so the free-number search reads nothing again. The look-up's neighbours are gone from
// its place: the index is read again and MIDDLE goes first.
TEST_P(NewAccountsTest, AnIndexReorderedMeanwhileKeepsItsNameOrder) {
  exec("UPDATE Accounts SET Account_Name = 'ZZZ' WHERE Entity_No = 7 AND Account_No = 5");
  exec("UPDATE AccountIdx SET Account_No = 7 WHERE Entity_No = 7 AND Index_No = 1");
  exec("UPDATE AccountIdx SET Account_No = 5 WHERE Entity_No = 7 AND Index_No = 2");
  ASSERT_TRUE(NewAccounts::CreateAccount("MIDDLE", 4, -2));  // -2: between ALPHA and ZULU, as it was
  EXPECT_EQ(rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"),
            (Rows{{"0", "3"}, {"1", "2"}, {"2", "7"}, {"3", "5"}}));
  const auto& index = AccountIndexCache::AccountIndex();
  EXPECT_EQ(std::vector<std::int32_t>(index.begin(), index.begin() + 4), (std::vector<std::int32_t>{3, 2, 7, 5}));
}

// Another user renamed ALPHA to NOVEMBER in its place meanwhile (its index row stays): the index's
// rows are all as the look-up read them, but MIDDLE now goes before NOVEMBER. The index is read
// again and MIDDLE goes first, where typing finds it and NOVEMBER still.
TEST_P(NewAccountsTest, ANeighbourRenamedInItsPlaceMeanwhileKeepsTheNameOrder) {
  exec("UPDATE Accounts SET Account_Name = 'NOVEMBER' WHERE Entity_No = 7 AND Account_No = 5");
  ASSERT_TRUE(NewAccounts::CreateAccount("MIDDLE", 4, -2));  // -2: between ALPHA and ZULU, as it was
  EXPECT_EQ(rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"),
            (Rows{{"0", "3"}, {"1", "2"}, {"2", "5"}, {"3", "7"}}));
  const auto& index = AccountIndexCache::AccountIndex();
  EXPECT_EQ(std::vector<std::int32_t>(index.begin(), index.begin() + 4), (std::vector<std::int32_t>{3, 2, 5, 7}));
  EXPECT_EQ(NewAccountEntry::ExactNamePosition("NOVEMBER"), 2);
}

// MIDDLE was not found when typed; while the class box is open another user makes an account
// of that name: added anew (the index grows), or ZULU renamed "Middle" in its place (the index
// and the look-up's neighbours stay as they were). The name is looked up again as the account is
// about to be made: none is made, the row takes the other user's account, and the user is told.
TEST_P(NewAccountsTest, AnAccountOfTheNameMadeMeanwhileIsTheOneTheRowTakes) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;
    std::int32_t account;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"added", [this] {
         addAccounts({{3, "MIDDLE"}});
         exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
         addIndex({5, 3, 7});
       }, 3, "MIDDLE"},
      {"renamed in its place", [this] {
         exec("UPDATE Accounts SET Account_Name = 'Middle' WHERE Entity_No = 7 AND Account_No = 7");
       }, 7, "Middle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM Accounts WHERE Entity_No = 7");
    exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
    seed({{5, "ALPHA"}, {7, "ZULU"}});
    answerPrompt(kAskMiddle, 1);
    ui->onModal("frmOptionBox", [&](kv::Form& f) {
      c.meanwhile();
      kv::test::click(static_cast<OptionBoxDialog&>(f).cmdOptionBox(1));
    });
    ui->expectMsgBox(std::string("Account:\r\n     ") + c.shown +
                     "\r\nhas been added by another user meanwhile.\r\n\r\nThe row takes that account.");
    NewAccounts::PromptAddNewAccount("MIDDLE", -2, 1);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7 AND UPPER(Account_Name) = 'MIDDLE'"),
              (Rows{{"1"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), (Rows{{c.account == 3 ? "3" : "2"}}));
    EXPECT_EQ(GridGetText(col::AcctNo, 1), " " + std::to_string(c.account));
    EXPECT_EQ(GridGetText(col::AccountName, 1), c.shown);
  }
}

// Generated charts of 10 to 300 accounts in Russian, Greek, Latin Extended, Armenian, Turkish and
// German: a name the chart has, typed in small letters or in capitals (ИП ПЕТРОВ, istanbul kebap,
// STRASSE NORD), is that account to posting's look-up inside its transaction, and making it gives
// the row that account: no second account of the name is made, on either engine.
TEST_P(NewAccountsTest, ANameTheChartHasInAnotherCaseIsNeverMadeTwice) {
  for (const kvtest::Alphabet& a : kvtest::Alphabets())
    for (const std::size_t size : {std::size_t{10}, std::size_t{300}}) {
      SCOPED_TRACE(std::string(a.label) + " chart of " + std::to_string(size));
      exec("DELETE FROM Accounts WHERE Entity_No = 7");
      exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
      std::vector<Account> accounts{{5, "ALPHA"}};
      for (const std::string& name : kvtest::GeneratedNames(a, size))
        accounts.push_back({static_cast<std::int32_t>(100 + accounts.size()), NameCase::UpperCaseUnlessKeepCase(name)});
      accounts = seedInIndexOrder(accounts);
      const Rows before = ledgerState();
      for (std::size_t i = 0; i < accounts.size(); i += size > 10 ? 11 : 1)
        for (const kvtest::Typed typed : {kvtest::Typed::Small, kvtest::Typed::Capitals, kvtest::Typed::CapitalsOutsideTurkey}) {
          const std::string text = kvtest::TypedAs(accounts[i].name, typed, a.turkish);
          EXPECT_EQ(NewAccountEntry::ExactNamePosition(text), static_cast<std::int32_t>(i + 1)) << text;
        }
      // Made from a row, as the register's question makes it once the look-up found nothing.
      const Account& made = accounts[accounts.size() / 2];
      const std::string text = kvtest::TypedAs(made.name, kvtest::Typed::Small, a.turkish);
      bool existing = false;
      ASSERT_TRUE(NewAccounts::CreateAccount(text, 4, -1, &existing)) << text;
      EXPECT_TRUE(existing) << text;
      EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, made.number);
      EXPECT_EQ(ledgerState(), before) << "nothing written";
    }
}

TEST_P(NewAccountsTest, AFullIndexMakesNothing) {
  auto& index = AccountIndexCache::AccountIndex();
  index.assign(30001, 0);
  index[0] = 30000;
  for (int i = 1; i <= 30000; ++i) index[static_cast<size_t>(i)] = i + 1;
  exec("UPDATE AccountIdx SET Account_No = 30000 WHERE Entity_No = 7 AND Index_No = 0");
  const Rows before = ledgerState();
  ui->expectMsgBox("Account Allocation Reached\r\nSelect an existing Account\r\nor\r\nSelect System "
                   "Reconfiguration\r\nfrom the Utility menu\r\nto increase file size.");
  EXPECT_FALSE(NewAccounts::CreateAccount("MIDDLE", 3, -2));
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 0);
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(index[0], 30000);
}

TEST_P(NewAccountsTest, InsideTheCallersTransactionTheAccountGoesWithItsRollback) {
  const Rows before = ledgerState();
  const NewAccountEntry::AccountStateSnapshot memory;
  const auto connection = LedgerConnection::SQLConnection();
  connection->BeginTrans();
  ASSERT_TRUE(NewAccounts::CreateAccount("MIDDLE", 4, -2));
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 2);
  EXPECT_EQ(connection->transactionDepth(), 1) << "the caller's level stays the caller's";
  connection->RollbackTrans();
  memory.restore();
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(AccountIndexCache::AccountIndex()[0], 2);
  EXPECT_EQ(AccountIndexCache::AccountIndex()[2], 7);
}

TEST_P(NewAccountsTest, AFailedIndexWriteTakesTheAccountBack) {
  const Rows before = ledgerState();
  const auto index = AccountIndexCache::AccountIndex();
  const auto connection = LedgerConnection::SQLConnection();
  connection->SetFaultHook(kv::FailWhere(
      [](const std::string& sql) { return sql.find("AccountIdx") != std::string::npos && sql.rfind("SELECT", 0) != 0; },
      kv::RuntimeError(3146, "ODBC--call failed.")));
  ui->expectMsgBox("SQL Add Record Error 3146\r\nODBC--call failed.\r\nfor ACTIDX", kv::mb::Abort);
  EXPECT_FALSE(NewAccounts::CreateAccount("MIDDLE", 4, -2));
  connection->SetFaultHook(nullptr);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 0);
  EXPECT_EQ(ledgerState(), before);
  EXPECT_EQ(AccountIndexCache::AccountIndex(), index);
  EXPECT_EQ(connection->transactionDepth(), 0);
}

// The writes of a new asset account 2 of entity 7 in 2004, as their error boxes show them. The
// index insertion shifts the positions in one statement more on SQLite than on MariaDB.
std::vector<std::string> accountWriteErrors(kv::Engine engine) {
  const std::string error = "3146\r\nODBC--call failed.\r\n";
  std::string columns = "Entity_No,Account_No,Yr,Payment", values = "'7', '2', '2004', '0'";
  for (int m = 0; m <= 12; ++m) {
    columns += ",Balance" + std::to_string(m);
    values += ", '0'";
  }
  for (int m = 0; m <= 12; ++m) {
    const std::string n = std::to_string(m);
    columns += ",Cost" + n + ",Tax" + n + ",Qty" + n + ",Price" + n + ",Eval_Date" + n;
    values += ", '0', '0', '0', '0', '1801-01-01'";
  }
  const std::string index = "SQL Add Record Error " + error + "for ACTIDX";
  std::vector<std::string> errors = {"SQL Insert Error " + error + "for account: 2",
          "SQL Query Error " + error +
              "\r\nUPDATE Accounts SET Entity_No='7', Account_No='2', Account_Name='MIDDLE', Account_Code='2701', "
              "Account_Class='0', Cash_Flow='0', Evaluation_Date='1801-01-01', Date_Acquired='1801-01-01', "
              "Date_Sold='1801-01-01', Last_Check_No='0', Tax_Basis='0', Proceeds='0', Price='0', Qty='0', "
              "Form_No='0', Cost_Basis='0', Account_Desc=NULL, Format_Type='1', Amt_Currency='$' WHERE Entity_No = 7 "
              "AND Account_No = 2;",
          "SQL Query Error " + error + "\r\nINSERT INTO Balances (" + columns + ") VALUES (" + values + ");"};
  errors.resize(errors.size() + (engine == kv::Engine::SQLite ? 4 : 3), index);
  return errors;
}

TEST_P(NewAccountsTest, AFaultAtEveryWriteLeavesLedgerAndIndexAsBefore) {
  const Rows before = ledgerState();
  const auto index = AccountIndexCache::AccountIndex();
  const auto connection = LedgerConnection::SQLConnection();
  const std::vector<std::string> errors = accountWriteErrors(GetParam());
  for (std::size_t n = 1; n <= errors.size(); ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    connection->SetFaultHook(kv::FailNthWrite(static_cast<int>(n), kv::RuntimeError(3146, "ODBC--call failed.")));
    ui->expectMsgBox(errors[n - 1], kv::mb::Abort);
    EXPECT_FALSE(NewAccounts::CreateAccount("MIDDLE", 0, -2));
    connection->SetFaultHook(nullptr);
    ASSERT_EQ(connection->transactionDepth(), 0);
    EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 0);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_EQ(AccountIndexCache::AccountIndex(), index);
    EXPECT_TRUE(!PerAccountValues().contains(2) || PerAccountValues().at(2) == 0);
  }
  // Without a fault the same account is made with those writes and no more.
  connection->SetFaultHook(kv::FailNthWrite(static_cast<int>(errors.size()) + 1, kv::RuntimeError(3146, "x")));
  EXPECT_TRUE(NewAccounts::CreateAccount("MIDDLE", 0, -2));
  connection->SetFaultHook(nullptr);
  EXPECT_EQ(rows("SELECT Account_Name, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"),
            (Rows{{"MIDDLE", "1"}}));
}

// Tables of accounts a host made of another character set and collation (every one the server
// lists for latin1, ascii, latin5, utf8mb3 and utf8mb4): an account made while posting takes its
// place in the name order as on the schema's tables, found again by its name; a name the tables
// cannot hold is told before the question, nothing made, never an error box.
TEST_P(NewAccountsTest, OnAccountTablesAHostMadeOfAnotherCollation) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the collations are MariaDB's";
  for (const std::string& collation : kvtest::ServerCollations(*other)) {
    SCOPED_TRACE(collation);
    for (const char* table : {"Accounts", "AccountIdx", "Balances"}) exec(std::string("DELETE FROM ") + table + " WHERE Entity_No = 7");
    kvtest::ConvertTables(*other, {"Accounts", "AccountIdx"}, collation);
    // The program learns the tables anew, as a program started on them does.
    AccountsTable::reset();
    AccountIndexTable::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(Year);
    seed({{5, "ALPHA"}, {7, "ZULU"}});
    for (const std::string name : {"MIDDLE", "\xC3\x89MILE", "\xC4\xB0STANBUL", "ZEBRA"}) {
      SCOPED_TRACE(name);
      const std::int32_t place = NewAccountEntry::ExactNamePosition(name);
      ASSERT_LT(place, 0);
      if (const std::optional<char32_t> c = kvtest::FirstNotHeld(collation, name)) {
        std::string character;
        kv::AppendUtf8(character, *c);
        ui->expectMsgBox("Account:\r\n     " + name + "\r\ncannot be saved: the ledger's account names cannot hold the "
                         "character \"" + character + "\".");
        NewAccounts::PromptAddNewAccount(name, place, 1);
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), (Rows{{std::to_string(AccountIndexCache::AccountIndex()[0])}}));
        continue;
      }
      answerPrompt("Account:\r\n     " + name + "\r\nnot found.\r\n\r\nAdd new account?", 1);
      answerClass(3, 3);
      NewAccounts::PromptAddNewAccount(name, place, 1);
      EXPECT_TRUE(ui->allAnswered());
      EXPECT_EQ(GridGetText(col::AccountName, 1), name);
      EXPECT_GT(NewAccountEntry::ExactNamePosition(name), 0);
    }
    // The stored index in the name order, each account found where it stands.
    std::vector<std::string> names;
    for (const auto& r : rows("SELECT a.Account_Name FROM AccountIdx i JOIN Accounts a ON a.Entity_No = i.Entity_No AND "
                              "a.Account_No = i.Account_No WHERE i.Entity_No = 7 AND i.Index_No > 0 ORDER BY i.Index_No"))
      names.push_back(r[0]);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const std::string& name : names) EXPECT_GT(NewAccountEntry::ExactNamePosition(name), 0) << name;
  }
}

// An account index the previous release built over names of every alphabet in mixed case, by its
// own placement: the look-up finds every account it found, a text it did not find finds an
// account whose name begins with it in any case (kv::FoldCase) or takes the same place, and a new account goes
// where that release puts it, as it and the host search the index.
class AccountIndexOfThePreviousRelease : public kvtest::AccountFixture {
 protected:
  void resetModules() override {
    AccountFixture::resetModules();
    AccountLookup::reset();
  }
};

TEST_P(AccountIndexOfThePreviousRelease, ReadsAsItRead) {
  const kvtest::NameOrderReadings before = kvtest::ReadNameOrder("previous-release-accounts.txt");
  ASSERT_GT(before.finds.size(), 600u);
  std::vector<Account> accounts;
  std::vector<std::int32_t> order;
  for (const auto& e : before.entries) {
    accounts.push_back({e.number, e.name});
    order.push_back(e.number);
  }
  addAccounts(accounts);
  addIndex(order);
  AccountIndexCache::AccountIndex().assign(101, 0);
  AccountRecords::LoadAccountIndex();
  const auto& index = AccountIndexCache::AccountIndex();
  int foundNow = 0;
  for (const auto& f : before.finds) {
    const std::string text = NameCase::UpperCaseUnlessKeepCase(f.key);
    std::int32_t position = 0;
    AccountLookup::FindAccountByName(text, position);
    if (f.found > 0) {
      ASSERT_GT(position, 0) << f.key << " found " << f.found << " before";
      EXPECT_EQ(std::abs(index[static_cast<std::size_t>(position)]), f.found) << f.key;
    } else if (position > 0) {
      ++foundNow;
      const std::string name = kv::FoldCase(currentName()) + std::string(text.size(), ' ');
      EXPECT_EQ(name.substr(0, kv::FoldCase(text).size()), kv::FoldCase(text)) << f.key;
    } else {
      EXPECT_EQ(position, f.place) << f.key;
    }
  }
  EXPECT_GT(foundNow, 200) << "names typed in another case of their letters beyond Latin-1";
  for (const auto& p : before.places) {
    const std::string name = NameCase::UpperCaseUnlessKeepCase(p.forText.empty() ? p.name : p.name + "/" + p.forText);
    EXPECT_EQ(NewAccountEntry::ExactNamePosition(name), p.place) << p.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewAccountsTest, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, AccountIndexOfThePreviousRelease, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
