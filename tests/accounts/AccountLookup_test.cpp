// Account look-up: typed numbers and names, the binary prefix search with its qualifier part,
// stepping under a qualifier, the account combo and the account box, on both engines.
#include "accounts/AccountLookup.h"

#include <bit>

#include "AccountFixture.h"
#include "AccountListScript.h"
#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountListCache.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/Text.h"
#include "support/HostCollations.h"
#include "support/NamesInAlphabets.h"
#include "support/StatementCount.h"

namespace {

using namespace AccountLookup;

class AccountLookUp : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    AccountLookup::reset();
    AccountListCache::reset();
  }
  void TearDown() override {
    AccountLookup::reset();
    AccountListCache::reset();
    AccountFixture::TearDown();
  }
  // Index order: BANK, BANK FEES, CASH, GAS CO/CARD, GAS/CASH, RENT, UTILITIES/POWER,
  // UTILITIES/WATER, 0099 SUPPLIES and 30001 WAY sort first.
  void seedSample() {
    seed({{2, "BANK"},
          {3, "BANK FEES"},
          {4, "CASH"},
          {5, "GAS CO/CARD"},
          {6, "GAS/CASH"},
          {57, "RENT"},
          {8, "UTILITIES/WATER"},
          {9, "UTILITIES/POWER"},
          {10, "0099 SUPPLIES"},
          {11, "30001 WAY"},
          {12, "123456 LANE"}});
  }
  static std::int32_t positionOf(std::int32_t account) {
    const auto& idx = AccountIndexCache::AccountIndex();
    for (std::int32_t i = 1; i <= idx[0]; ++i)
      if (idx[static_cast<std::size_t>(i)] == account) return i;
    return 0;
  }
  std::int32_t lookUp(std::string& text, std::int32_t mode = 0) { return LookupAccountText(text, mode); }
  void everyANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount();
};

TEST_P(AccountLookUp, DigitsNameAnAccountByNumberElseBeginAName) {
  seedSample();
  // A number found comes back as the account's name, padded; a name comes back as typed,
  // upper-cased and left-trimmed.
  struct Case {
    const char* typed;
    std::int32_t account;  // found, by CurrentAccount
    const char* text;      // the caller's text afterwards, trailing blanks removed
  };
  const Case cases[] = {{"57", 57, "RENT"},           {"0057", 57, "RENT"},
                        {"  00057", 57, "RENT"},      {"0099", 10, "0099"},  // 99 is no account
                        {"30001", 11, "30001"},       {"123456", 12, "123456"},
                        {" rent", 57, "RENT"},        {"BANK F", 3, "BANK F"},
                        {"GAS/CAS", 6, "GAS/CAS"},    {"utilities/po", 9, "UTILITIES/PO"}};
  for (const auto& c : cases) {
    std::string text = c.typed;
    const std::int32_t result = lookUp(text);
    EXPECT_EQ(result, positionOf(c.account)) << c.typed;
    EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, c.account) << c.typed;
    EXPECT_EQ(kv::RTrim(text), c.text) << c.typed;
  }
  std::string text = "57";
  lookUp(text);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_TRUE(ui->allAnswered()) << "no list was shown";
}

TEST_P(AccountLookUp, AnAmbiguousTextOpensTheListAtTheMatch) {
  seedSample();
  for (const char* typed : {"bank", "GAS/CA"}) {
    std::string text = typed;
    kvtest::ShownList seen;
    kvtest::AnswerAccountList(*ui, 0, &seen);
    EXPECT_EQ(lookUp(text), 0) << typed;
    EXPECT_EQ(text, "") << "cancelled";
    EXPECT_EQ(seen.caption, "Select Account");
    // "bank" lies between BANK and BANK FEES: the list opens at one of them.
    const bool bank = std::string(typed) == "bank";
    EXPECT_TRUE(seen.startAccount == (bank ? 2 : 5) || seen.startAccount == (bank ? 3 : 6)) << typed;
  }

  std::string text = "bank";
  kvtest::AnswerAccountList(*ui, 3);
  EXPECT_EQ(lookUp(text), 3) << "a pick answers the account number";
  EXPECT_EQ(currentName(), "BANK FEES");
  EXPECT_EQ(kv::RTrim(text), "BANK FEES");
}

TEST_P(AccountLookUp, EmptyTextOpensTheListAtTheFirstAccount) {
  seedSample();
  std::string text = "   ";
  kvtest::ShownList seen;
  kvtest::AnswerAccountList(*ui, 0, &seen);
  EXPECT_EQ(lookUp(text), 0);
  EXPECT_EQ(seen.startAccount, AccountIndexCache::AccountIndex()[1]);
  EXPECT_EQ(seen.caption, "Select Account");
  kvtest::AnswerAccountList(*ui, 4);
  EXPECT_EQ(lookUp(text), 4);
  EXPECT_EQ(kv::RTrim(text), "CASH");
}

TEST_P(AccountLookUp, UnknownNamesByMode) {
  seedSample();
  const std::int32_t n = AccountIndexCache::AccountIndex()[0];
  std::string text = "ZZZ";
  std::int32_t mode = QuietMode;
  EXPECT_EQ(LookupAccountText(text, mode), -(n + 1));
  text = "AAA";
  EXPECT_EQ(LookupAccountText(text, mode), -4);  // after the three names that begin with digits
  EXPECT_EQ(mode, QuietMode);

  text = "new account";
  mode = NewNameMode;
  const std::int32_t result = LookupAccountText(text, mode);
  EXPECT_LT(result, 0);
  EXPECT_EQ(mode, result);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, result);
  EXPECT_EQ(AccountRecords::CurrentAccount().Name, "NEW ACCOUNT" + std::string(244, ' '));
  // NEW ACCOUNT belongs between GAS/CASH and RENT.
  EXPECT_EQ(-result, positionOf(57));

  text = "nope";
  mode = 0;
  ui->expectMsgBox("Account:\r\n     NOPE\r\nnot found.");
  EXPECT_LT(LookupAccountText(text, mode), 0);
  EXPECT_EQ(AccountRecords::CurrentAccount().Name, std::string(255, ' '));
  EXPECT_TRUE(ui->allAnswered());
}

// The server ends the program's session: a name searched for on the lost ledger is not reported
// missing; the loss is the one box.
TEST_P(AccountLookUp, ANameSearchedOnALostSessionIsNotReportedMissing) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "an embedded ledger has no session to lose";
  seedSample();
  LedgerConnection::EnsureConnection();
  const auto& program = LedgerConnection::SQLConnection();
  exec("KILL CONNECTION " + program->execute("SELECT CONNECTION_ID()", {}).rows.at(0).at(0).toText());
  ui->expectMsgBoxStartingWith("The connection to the database server was lost:\r\n");
  std::string text = "rent";
  std::int32_t mode = 0;
  EXPECT_LE(LookupAccountText(text, mode), 0);
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(AccountLookUp, NamesKeepTheirCaseWhenTheEntitySaysSo) {
  seedSample();
  Session::EntitySettings()[96] = 1;
  std::string text = "zz top";
  std::int32_t mode = NewNameMode;
  LookupAccountText(text, mode);
  EXPECT_EQ(text, "zz top");
  EXPECT_EQ(currentName(), "zz top");
}

TEST_P(AccountLookUp, TheSearchFindsEveryNameAndEveryInsertionPlaceAtAnySize) {
  // Names A010, A020, ... A400; keys between them (A0105 lies between A010 and A020).
  auto name = [](int k) {
    std::string s(k < 100 ? "A0" : "A");
    s += std::to_string(k);
    return s;
  };
  std::vector<Account> accounts;
  for (int i = 1; i <= 40; ++i) accounts.push_back({100 + i, name(i * 10)});
  const auto all = seed(accounts);
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 40}) {
    auto& idx = AccountIndexCache::AccountIndex();
    idx.assign(all.begin(), all.begin() + n);
    idx.insert(idx.begin(), n);
    for (int i = 1; i <= n; ++i) {
      std::int32_t position = 0;
      std::string key = name(i * 10);
      FindAccountByName(key, position);
      EXPECT_EQ(position, i) << key << " of " << n;
      EXPECT_EQ(AccountMatchState(), 0);
      key = name(i * 10 - 10);
      key += '5';
      FindAccountByName(key, position);
      EXPECT_EQ(position, -i) << key << " of " << n;
      EXPECT_EQ(AccountMatchState(), NoMatch);
    }
    std::int32_t position = 0;
    FindAccountByName("B", position);
    EXPECT_EQ(position, -(n + 1)) << n;
  }
  AccountIndexCache::AccountIndex().assign(1, 0);
  std::int32_t position = 7;
  FindAccountByName("A010", position);
  EXPECT_EQ(position, -1) << "an empty index holds nothing to probe";
}

// Generated charts of 10 to 300 accounts in Russian, Greek, Latin Extended, Armenian, Turkish and
// German, stored as the chart stores them and placed in the index as every release places them:
// every name typed into an Account cell in small letters, in capitals (a Turkish user's and
// anyone else's) and as stored finds its own account, never offered as a new one (which the
// register's question would make twice); a name the chart has in no case is new, at the place
// the search of the text as typed gives it. Where the search as typed finds nothing, the look-up
// in any case costs one statement, however many the chart holds.
void AccountLookUp::everyANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount() {
  const auto sortKey = [](const std::string& name) { return kv::PaddedChars(kv::UCaseLatin1(name), 255); };
  for (const kvtest::Alphabet& a : kvtest::Alphabets())
    for (const std::size_t size : {std::size_t{10}, std::size_t{40}, std::size_t{300}}) {
      SCOPED_TRACE(std::string(a.label) + " chart of " + std::to_string(size));
      exec("DELETE FROM Accounts WHERE Entity_No = 7");
      exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
      std::vector<Account> accounts;
      for (const std::string& name : kvtest::GeneratedNames(a, size))
        accounts.push_back({static_cast<std::int32_t>(100 + accounts.size()), NameCase::UpperCaseUnlessKeepCase(name)});
      accounts = seedInIndexOrder(accounts);
      // Only every seventh name of the large charts, each in every way.
      for (std::size_t i = 0; i < accounts.size(); i += size > 40 ? 7 : 1)
        for (const kvtest::Typed typed : {kvtest::Typed::AsStored, kvtest::Typed::Small, kvtest::Typed::Capitals,
                                          kvtest::Typed::CapitalsOutsideTurkey}) {
          std::string text = kvtest::TypedAs(accounts[i].name, typed, a.turkish);
          std::int32_t mode = NewNameMode, result = 0;
          const int statements = kvtest::StatementsOf([&] { result = LookupAccountText(text, mode); });
          ASSERT_GT(result, 0) << text << " for " << accounts[i].name;
          EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, accounts[i].number) << text;
          EXPECT_EQ(mode, NewNameMode);
          EXPECT_EQ(currentName(), accounts[i].name);
          // The binary search's reads (two statements each) and, where it finds nothing as typed,
          // one statement in any case: a bound of the chart's size alone, alike in every alphabet.
          EXPECT_LE(statements, 2 * static_cast<int>(std::bit_width(size)) + 8) << text;
        }
      // Names the chart has in no case: new, where the text as typed belongs.
      for (const std::string& name : {std::string("\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 999"),
                                      std::string("ISTANBUL KEBAP 999"), a.words[0] + " 999"}) {
        std::string text = name;
        std::int32_t mode = NewNameMode;
        const std::int32_t result = LookupAccountText(text, mode);
        std::int32_t place = 1;
        for (const Account& x : accounts) place += sortKey(x.name) < sortKey(text) ? 1 : 0;
        EXPECT_EQ(result, -place) << name;
        EXPECT_EQ(mode, result) << name << ": a new account's name";
      }
    }
}

TEST_P(AccountLookUp, ANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount) { everyANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount(); }

// The same on a server whose default sql_mode is empty, as many hosts' are.
class AccountLookUpOnALaxServer : public AccountLookUp {
 protected:
  AccountLookUpOnALaxServer() { server = kvtest::LaxMariaDbServer(); }
  void SetUp() override {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "a server's sql_mode is MariaDB's";
    if (const std::string why = kvtest::LaxSkipReason(); !why.empty()) GTEST_SKIP() << why;
    AccountLookUp::SetUp();
  }
};
TEST_P(AccountLookUpOnALaxServer, ANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount) { everyANameTypedInAnyCaseOfAnyAlphabetFindsItsOwnAccount(); }
INSTANTIATE_TEST_SUITE_P(Engines, AccountLookUpOnALaxServer, kvtest::AllEngines(), kvtest::EngineName);

// Account tables a host made of every collation the server lists for latin1, ascii, latin5, utf8mb3
// and utf8mb4 (Turkish's, German's, the contractions of Spanish and Croatian, bin, nopad): a name
// the table holds, typed in small letters, in capitals or by its beginning, finds its own account,
// or one whose name begins so, as on the schema's tables.
TEST_P(AccountLookUp, OnTablesOfEveryCollationANameInAnyCaseOrItsBeginningFindsItsAccount) {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "the collations are MariaDB's";
  int tried = 0;
  for (const std::string& collation : kvtest::ServerCollations(*other)) {
    SCOPED_TRACE(collation);
    exec("DELETE FROM Accounts WHERE Entity_No = 7");
    exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
    kvtest::ConvertTables(*other, {"Accounts", "AccountIdx"}, collation);
    // The program learns the tables anew, as a program started on them does.
    AccountsTable::reset();
    AccountIndexTable::reset();
    AccountLookup::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(Year);
    std::vector<Account> accounts;
    std::vector<bool> turkish;
    for (const kvtest::Alphabet& a : kvtest::Alphabets())
      for (const std::string& word : a.words)
        if (kvtest::Holds(collation, word)) {
          accounts.push_back({static_cast<std::int32_t>(100 + accounts.size()), word});
          turkish.push_back(a.turkish);
        }
    const std::vector<Account> stored = accounts;
    seedInIndexOrder(accounts);
    // Each collation with a slice of the names (the next slice for the next one).
    constexpr std::size_t kSlices = 4;
    for (std::size_t i = static_cast<std::size_t>(tried) % kSlices; i < stored.size(); i += kSlices)
      for (const kvtest::Typed typed :
           {kvtest::Typed::Small, kvtest::Typed::Capitals, kvtest::Typed::CapitalsOutsideTurkey}) {
        const std::string whole = kvtest::TypedAs(stored[i].name, typed, turkish[i]);
        std::string text = whole;
        std::int32_t mode = NewNameMode;
        EXPECT_GT(LookupAccountText(text, mode), 0) << whole;
        EXPECT_EQ(currentName(), stored[i].name) << whole;
        // A beginning many names share is the search's alone: the look-up would offer the list.
        for (const std::size_t length : {std::size_t{1}, std::size_t{3}}) {
          const std::string beginning = kv::FirstChars(whole, length);
          std::int32_t position = 0;
          FindAccountByName(beginning, position);
          EXPECT_GT(position, 0) << beginning;
          EXPECT_EQ(kv::FoldCase(currentName()).rfind(kv::FoldCase(beginning), 0), 0u)
              << beginning << " found " << currentName();
        }
      }
    ++tried;
  }
  EXPECT_GT(tried, 5);
}

TEST_P(AccountLookUp, ATypedAccountIsFoundWhetherOrNotItPassesTheQualifier) {
  seedSample();
  Session::QualifierExpression() = "WATER";
  std::string text = "RENT";
  EXPECT_EQ(lookUp(text), positionOf(57));
  text = "9";
  EXPECT_EQ(lookUp(text), positionOf(9));
}

TEST_P(AccountLookUp, SteppingSkipsAccountsThatFailTheQualifierAndWraps) {
  seedSample();
  const std::int32_t n = AccountIndexCache::AccountIndex()[0];
  std::int16_t step = 1;
  std::int32_t position = n;
  StepAccount(step, 1, position);
  EXPECT_EQ(position, 1) << "Next on the last account goes to the first";

  Session::QualifierExpression() = "CA";  // GAS CO/CARD and GAS/CASH
  position = positionOf(6);
  StepAccount(step, 1, position);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 5) << "wrapped past the end to the first passing";
  step = -1;
  StepAccount(step, -1, position);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 6);

  // Step 0 takes the account at the position when it passes, else moves on by the initial step.
  step = 0;
  position = positionOf(5);
  StepAccount(step, 1, position);
  EXPECT_EQ(position, positionOf(5));
  EXPECT_EQ(step, 1);
  step = 0;
  position = positionOf(57);
  StepAccount(step, -1, position);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 6);

  // Without a position the step starts from the current account.
  AccountRecords::CurrentAccount().AccountNo = 5;
  position = 0;
  step = 1;
  StepAccount(step, 1, position);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, 6);

  Session::QualifierExpression() = "NONE";
  ui->expectMsgBox("No accounts for qualifier:\r\n     /NONE");
  step = 1;
  StepAccount(step, 1, position);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(ui->mousePointer(), 0);
}

TEST_P(AccountLookUp, TheAccountComboStepsFromTheTypedAccount) {
  seedSample();
  kv::Form form("frmTest");
  kv::ComboBox combo(form, "cboAccount");
  form.Load();
  AccountRecords::CurrentAccount().AccountNo = 4;
  AccountLookup::ReadAccountByNumber(4);
  combo.Text = "bank f";
  std::int16_t step = 1;
  NavigateAccountCombo(step, combo);
  EXPECT_EQ(combo.Text(), "BANK FEES") << "a typed name is shown first";
  NavigateAccountCombo(step, combo);
  EXPECT_EQ(combo.Text(), "CASH") << "an unchanged name steps on";
  step = -1;
  NavigateAccountCombo(step, combo);
  EXPECT_EQ(combo.Text(), "BANK FEES");
  combo.Text = "";
  step = 1;
  NavigateAccountCombo(step, combo);
  EXPECT_EQ(combo.Text(), "BANK FEES") << "an empty combo shows the current account";
  EXPECT_EQ(form.ActiveControl(), &combo);
}

TEST_P(AccountLookUp, TheAccountBox) {
  seedSample();
  auto& settings = Session::EntitySettings();
  settings[69] = 5;
  Session::QualifierExpression() = "B&C";
  ui->onModal("frmActBox", [&](kv::Form& f) {
    auto& box = static_cast<AccountBoxDialog&>(f);
    EXPECT_EQ(box.Caption(), "Add New Account");
    EXPECT_EQ(box.cboActBox.Text(), "SAVINGS");
    EXPECT_EQ(box.cboActBox.Tag(), "1");
    EXPECT_EQ(box.lblAcctQual.Caption(), "Qualifier /B&&C");
    EXPECT_EQ(settings[69], 0);
    box.cmdActBox(0).Tag = "OK";
    box.Hide();
  });
  EXPECT_TRUE(AccountBox("SAVINGS   ", "Add New Account", 1));
  EXPECT_EQ(settings[69], 5);

  Session::QualifierExpression() = "";
  ui->onModal("frmActBox", [&](kv::Form& f) {
    auto& box = static_cast<AccountBoxDialog&>(f);
    EXPECT_EQ(box.lblAcctQual.Caption(), "") << "no qualifier, no line";
    box.cmdActBox(0).Tag = "Cancel";
    box.Hide();
  });
  EXPECT_FALSE(AccountBox("", "Select Account", 0));
  // The close box unloads the window: whatever its buttons held, nothing was accepted.
  ui->onModal("frmActBox", [&](kv::Form& f) {
    static_cast<AccountBoxDialog&>(f).cmdActBox(0).Tag = "OK";
    f.Unload(kv::unloadmode::FormControlMenu);
  });
  EXPECT_FALSE(AccountBox("CASH", "Select Account", 0));
  EXPECT_EQ(settings[69], 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountLookUp, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
