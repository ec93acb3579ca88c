// Adding accounts in the chart window: a new account under a category or after an account, the
// proposed name, an existing account moved here after the question (or refused across classes),
// the full chart, the register's request, and a failure at each write leaving ledger, memory and
// tree as they were.
#include "accounts/ChartAdd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "ChartFixture.h"
#include "accounts/AccountBoxDialog.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartFromRegister.h"
#include "accounts/ChartMoves.h"
#include "base/NameCharacters.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Text.h"
#include "support/NamesInAlphabets.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartAddTest : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    ChartAdd::ChartAddRequest() = {};
  }
  // The standard chart with its accounts in upper case, Bank renamed Cars: and its group's
  // format 5. Name order: CHECKING (2), PETTY CASH (4), SALARY (6), SAVINGS (3), VISA (5).
  static std::vector<Entry> chart() {
    std::vector<Entry> c = upperChart();
    c[2].name = "Cars:";
    return c;
  }
  // The Add New Account box: checks the name it proposes, then accepts the typed name (the
  // proposed one when none is typed).
  void answerBox(const std::string& proposed, const std::string& typed) {
    ui->onModal("frmActBox", [proposed, typed](kv::Form& f) {
      auto& box = static_cast<AccountBoxDialog&>(f);
      EXPECT_EQ(box.Caption(), "Add New Account");
      EXPECT_EQ(box.cboActBox.Text(), proposed);
      box.cboActBox.SetFocus();
      if (!typed.empty()) {
        box.cboActBox.Text = "";
        kv::test::type(box.cboActBox, typed);
      }
      kv::test::pressKey(box, kv::key::Return);
    });
  }
  void add(ChartWindow& w, const std::string& key) {
    kv::test::clickNode(w.tvwCOA, key);
    kv::test::chooseMenu(w.mnuAdd);
  }
  Rows chartIndex() {
    return rows("SELECT Index_No, Account_Code, Group_Type, Group_No FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No");
  }
  Rows accountIdx() { return rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  Rows accounts() {
    return rows("SELECT Account_No, Account_Name, Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 "
                "ORDER BY Account_No");
  }
  std::vector<std::string> childKeys(ChartWindow& w, const std::string& key) {
    std::vector<std::string> out;
    for (const kv::Node* c : w.tvwCOA.Nodes(key).children()) out.push_back(c->Key());
    return out;
  }
  static std::vector<std::int32_t> memoryOrder() {
    const auto& a = ChartIndexTable::COAIndexArrays();
    return {a.groups.begin() + 1, a.groups.begin() + 1 + a.codes[0]};
  }

 public:
  // For the shared steps of the tests below.
  std::int32_t accountNamed(const std::string& name) {
    const Rows r = rows("SELECT Account_No FROM Accounts WHERE Entity_No = 7 AND Account_Name = '" + name + "'");
    return r.empty() ? 0 : std::stoi(r[0][0]);
  }
  std::vector<std::string> names() { return namesInIndexOrder(); }
  // The number and type of the chart entry right before the account's.
  std::vector<std::string> entryBefore(std::int32_t account) {
    const Rows r = rows("SELECT b.Group_No, b.Group_Type FROM COAIdx a JOIN COAIdx b ON b.Entity_No = a.Entity_No AND "
                        "b.Index_No = a.Index_No - 1 WHERE a.Entity_No = 7 AND a.Group_Type = 4 AND a.Group_No = " +
                        std::to_string(account));
    return r.empty() ? std::vector<std::string>{} : r[0];
  }
  std::vector<std::int32_t> memoryNames() { return memoryNameOrder(); }
  std::vector<std::int32_t> storedNames() { return storedNameOrder(); }
  std::vector<std::int32_t> memoryChart() { return memoryChartOrder(); }
  std::vector<std::int32_t> storedChart() { return storedChartOrder(); }
};

TEST_P(ChartAddTest, ANewAccountTakesItsCategorysPlaceCodeAndFormat) {
  seed(chart());
  exec("UPDATE COA SET Format_Type = 5 WHERE Entity_No = 7 AND Group_No = 9");
  ChartWindow& w = open();
  // Under a category with accounts: first of them; "Cars:" proposes CARS.
  answerBox("CARS", "cars loan");
  add(w, "C_ 9");
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_CARS LOAN", "A_CHECKING", "A_SAVINGS", "A_PETTY CASH"}));
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_CARS LOAN");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Tag(), "4");
  EXPECT_EQ(rows("SELECT Account_Name, Account_Code, Format_Type, Start_Date FROM Accounts WHERE Entity_No = 7 AND "
                 "Account_No = 7"),
            (Rows{{"CARS LOAN", "1000", "5", "2004-01-01"}}));
  EXPECT_EQ(chartIndex()[4], (std::vector<std::string>{"4", "1000", "4", "7"}));
  EXPECT_EQ(rows("SELECT Account_Code FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0"), (Rows{{"20"}}));
  EXPECT_EQ(accountIdx(), (Rows{{"0", "6"}, {"1", "7"}, {"2", "2"}, {"3", "4"}, {"4", "6"}, {"5", "3"}, {"6", "5"}}));
  EXPECT_EQ(AccountIndexCache::AccountIndex()[1], 7);
  EXPECT_EQ(w.Caches.account(7).activeFrom, "2004");
  // After an account: right after it, the later nodes one place further.
  answerBox("", "zebra");
  add(w, "A_SAVINGS");
  EXPECT_EQ(childKeys(w, "C_ 9"),
            (std::vector<std::string>{"A_CARS LOAN", "A_CHECKING", "A_SAVINGS", "A_ZEBRA", "A_PETTY CASH"}));
  EXPECT_EQ(w.tvwCOA.Nodes("A_ZEBRA").Tag(), "7");
  EXPECT_EQ(w.tvwCOA.Nodes("A_PETTY CASH").Tag(), "8");
  EXPECT_EQ(w.tvwCOA.Nodes("A_VISA").Tag(), "13");
  std::vector<std::int32_t> stored;
  for (const auto& r : chartIndex()) stored.push_back(std::stoi(r[3]));
  stored.erase(stored.begin());
  EXPECT_EQ(memoryOrder(), stored);
}

// Accounts of other alphabets, named as the chart stores them: a name typed in small letters or in
// capitals (a Turkish user's, anyone else's, SS for ß) is the account the chart has, offered to be
// moved, and Add makes no second account of it.
TEST_P(ChartAddTest, ANameTheChartHasInAnotherCaseIsThatAccount) {
  std::vector<Entry> entries = chart();
  const std::vector<std::pair<std::int32_t, std::string>> named{
      {21, "\xD0\x9D\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3 \xD0\xBD\xD0\xB0 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD1\x8B\xD0\xBB\xD1\x8C"},
      {22, "\xC4\xB0STANBUL KEBAP"},
      {23, "I\xC5\x9E\xC4\xB1K LTD"},
      {24, "STRA\xC3\x9F" "E NORD"},
      {25, "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82"},
      {26, "\xD4\xB1\xD6\x80\xD5\xA1\xD6\x80\xD5\xA1\xD5\xBF"},
      {27, "\xC5\x81\xC3\x93" "D\xC5\xBA"}};
  // In the Bank category, after Petty Cash.
  for (const auto& [number, name] : named) entries.insert(entries.begin() + 6 + (number - 21), {4, 1040, number, name});
  seed(entries);
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const Rows before = accounts(), index = accountIdx(), chart = chartIndex();
  for (const auto& [number, name] : named)
    for (const kvtest::Typed typed : {kvtest::Typed::Small, kvtest::Typed::Capitals, kvtest::Typed::CapitalsOutsideTurkey}) {
      const std::string text = kvtest::TypedAs(name, typed, true);
      SCOPED_TRACE(text);
      answerBox("EMPTY CATEGORY", text);
      ui->expectMsgBox("Account:\r\n     " + name + "\r\nalready exists.\r\n\r\nDo you want to move it?", kv::mb::No);
      add(w, "C_ 10");
      EXPECT_TRUE(ui->allAnswered());
    }
  EXPECT_EQ(accounts(), before);
  EXPECT_EQ(accountIdx(), index);
  EXPECT_EQ(chartIndex(), chart);
}

TEST_P(ChartAddTest, AnExistingAccountIsMovedHereOnlyWhenTheUserSaysSo) {
  seed(chart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const Rows before = chartIndex();
  // Cash asks first; No leaves everything.
  answerBox("EMPTY CATEGORY", "checking");
  ui->expectMsgBox("Account:\r\n     CHECKING\r\nalready exists.\r\n\r\nDo you want to move it?", kv::mb::No);
  add(w, "C_ 10");
  EXPECT_EQ(chartIndex(), before);
  // Yes moves it: its code is the category's now.
  answerBox("EMPTY CATEGORY", "checking");
  ui->expectMsgBox("Account:\r\n     CHECKING\r\nalready exists.\r\n\r\nDo you want to move it?", kv::mb::Yes);
  add(w, "C_ 10");
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_CHECKING"}));
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_SAVINGS", "A_PETTY CASH"}));
  EXPECT_EQ(rows("SELECT Account_Code FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{"1100"}}));
  EXPECT_EQ(chartIndex()[7], (std::vector<std::string>{"7", "1100", "4", "2"}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM COAIdx WHERE Entity_No = 7"), (Rows{{"20"}}));
  EXPECT_EQ(w.tvwCOA.Nodes("A_CHECKING").Tag(), "7");
  // Already at this place: nothing asked, nothing written.
  const Rows moved = chartIndex();
  answerBox("EMPTY CATEGORY", "checking");
  add(w, "C_ 10");
  EXPECT_EQ(chartIndex(), moved);
  // An asset under a liability category: refused before anything is asked.
  answerBox("CREDIT CARDS", "savings");
  ui->expectMsgBox("Account:\r\n     SAVINGS\r\nalready exists in another class.\r\n\r\nCannot move accounts across classes.");
  add(w, "C_ 13");
  // Without the change right it is not moved either.
  w.Rights.name = false;
  answerBox("", "savings");
  ui->expectMsgBox("Permission does not allow this user to change accounts.\r\n\r\n"
                   "Request user profile for this user to be changed by Administrator.");
  add(w, "A_CHECKING");
  EXPECT_EQ(chartIndex(), moved);
}

// The user types "checking" in Add New Account under Empty Category and answers Yes to "already
// exists ... Do you want to move it?"; another user renames CHECKING while the question is open, or
// as the move's transaction begins. Renamed CHEQUES it is another account to this user: nothing is
// moved, the user is told what it is called now, and the chart is read again. A change of case
// alone leaves it the account of that name: it is moved.
TEST_P(ChartAddTest, AnExistingAccountAnotherUserRenamedMeanwhileIsNotMovedHere) {
  struct Case {
    const char* name;
    const char* renamed;
    bool asTheMoveBegins;  // else while the question is open
    bool moved;
  };
  const Case cases[] = {
      {"renamed while asked", "CHEQUES", false, false},
      {"renamed as the move begins", "CHEQUES", true, false},
      {"its case changed while asked", "Checking", false, true},
  };
  const std::string question = "Account:\r\n     CHECKING\r\nalready exists.\r\n\r\nDo you want to move it?";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reseed(chart());
    ChartWindow& w = open();
    kv::test::chooseMenu(w.mnuCustomMaster(2));
    const Rows index = chartIndex();
    const std::string rename =
        std::string("UPDATE Accounts SET Account_Name = '") + c.renamed + "' WHERE Entity_No = 7 AND Account_No = 2";
    answerBox("EMPTY CATEGORY", "checking");
    ui->expectMsgBox(question, kv::mb::Yes);
    if (!c.moved)
      ui->expectMsgBox(std::string("Account:\r\n     CHECKING\r\nhas been renamed by another user to:\r\n     ") +
                       c.renamed + "\r\n\r\nIt was not moved.");
    const kvtest::BoxHook asked(*ui, kvtest::BoxHook::Hook([&](const std::string& prompt) {
      if (prompt != question) return;
      if (!c.asTheMoveBegins) return exec(rename);
      LedgerConnection::SQLConnection()->SetFaultHook(
          [&, done = false](const std::string& sql) mutable -> std::optional<kv::StatementFault> {
            if (!done && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
              done = true;
              exec(rename);
            }
            return std::nullopt;
          });
    }));
    add(w, "C_ 10");
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Account_Code FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"),
              (Rows{{c.moved ? "1100" : "1010"}}));
    if (c.moved) continue;
    EXPECT_EQ(chartIndex(), index);
    EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{}));
    EXPECT_TRUE(w.tvwCOA.Nodes.exists("A_CHEQUES")) << "the chart read again";
  }
}

TEST_P(ChartAddTest, AFullChartHasNoRoom) {
  seed(chart());
  ChartWindow& w = open();
  auto& index = AccountIndexCache::AccountIndex();
  index.assign(30001, 0);
  index[0] = 30000;
  for (std::int32_t i = 1; i <= 30000; ++i) index[static_cast<std::size_t>(i)] = i + 1;
  exec("UPDATE AccountIdx SET Account_No = 30000 WHERE Entity_No = 7 AND Index_No = 0");
  const Rows before = accounts();
  ui->expectMsgBox("No room to add more accounts.");
  add(w, "C_ 9");
  EXPECT_EQ(accounts(), before);
}

TEST_P(ChartAddTest, TheRegistersRequestIsProposedAndAnsweredWithTheNumber) {
  seed(chart());
  ui->onModal("frmCOA", [this](kv::Form& f) {
    auto& w = static_cast<ChartWindow&>(f);
    answerBox("Groceries", "");
    kv::test::clickNode(w.tvwCOA, "A_PETTY CASH");
    w.tvwCOA.SetFocus();
    kv::test::pressKey(w, kv::key::Insert);
    EXPECT_EQ(ChartAdd::ChartAddRequest().state, ChartAdd::Added);
    w.Unload();
  });
  const ChartFromRegister::AddedAccount added = ChartFromRegister::AddAccountFromRegister("Groceries");
  EXPECT_TRUE(added.added);
  EXPECT_EQ(added.account, 7);
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 7"), (Rows{{"GROCERIES"}}));
  EXPECT_EQ(ChartAdd::ChartAddRequest().state, ChartAdd::NoRequest);
}

// A name of several lines (a register cell pasted into) is refused with a message, whichever
// line break divides it (the Unicode ones too); nothing is added and the request stays
// unanswered.
TEST_P(ChartAddTest, ANameWithALineBreakOrATabIsNotAdded) {
  seed(chart());
  ChartWindow& w = open();
  const Rows before = accounts(), index = chartIndex();
  for (const char* name : {"GROCERIES\r\nFUEL", "GROCERIES\tFOOD", "GROCERIES\u0085FUEL", "GROCERIES\u2028FUEL",
                           "GROCERIES\u2029FUEL", "GROCERIES\u009BFUEL"}) {
    SCOPED_TRACE(name);
    ChartAdd::ChartAddRequest() = {name, ChartAdd::Requested, 0};
    answerBox(name, "");
    ui->expectMsgBox(NameCharacters::ControlCharacterMessage);
    add(w, "A_PETTY CASH");
    EXPECT_EQ(accounts(), before);
    EXPECT_EQ(chartIndex(), index);
    EXPECT_EQ(ChartAdd::ChartAddRequest().state, ChartAdd::Requested);
  }
}

TEST_P(ChartAddTest, AFailureAtEachWriteLeavesLedgerMemoryAndTreeAsTheyWere) {
  seed(chart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const Rows index = chartIndex(), idx = accountIdx(), rowsBefore = accounts();
  const auto order = memoryOrder();
  const auto names = AccountIndexCache::AccountIndex();
  const std::string tree = outline(w.tvwCOA);
  const auto unchanged = [&] {
    EXPECT_EQ(chartIndex(), index);
    EXPECT_EQ(accountIdx(), idx);
    EXPECT_EQ(accounts(), rowsBefore);
    EXPECT_EQ(memoryOrder(), order);
    EXPECT_EQ(AccountIndexCache::AccountIndex(), names);
    EXPECT_EQ(outline(w.tvwCOA), tree);
  };
  const int adds = eachWriteFails(
      [&] {
        answerBox("", "zebra");
        add(w, "A_SAVINGS");
      },
      unchanged);
  EXPECT_GE(adds, 4);
  EXPECT_EQ(w.tvwCOA.Nodes("A_ZEBRA").Tag(), "6");
}

TEST_P(ChartAddTest, AMoveHereFailingAtEachWriteLeavesEverythingAsItWas) {
  seed(chart());
  ChartWindow& w = open();
  kv::test::chooseMenu(w.mnuCustomMaster(2));
  const Rows index = chartIndex(), rowsBefore = accounts();
  const auto order = memoryOrder();
  const std::string tree = outline(w.tvwCOA);
  const int writes = eachWriteFails(
      [&] {
        answerBox("EMPTY CATEGORY", "checking");
        ui->expectMsgBox("Account:\r\n     CHECKING\r\nalready exists.\r\n\r\nDo you want to move it?", kv::mb::Yes);
        add(w, "C_ 10");
      },
      [&] {
        EXPECT_EQ(chartIndex(), index);
        EXPECT_EQ(accounts(), rowsBefore);
        EXPECT_EQ(memoryOrder(), order);
        EXPECT_EQ(outline(w.tvwCOA), tree);
        EXPECT_EQ(w.Caches.account(2).code, 1010);
      });
  EXPECT_GE(writes, 2);
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_CHECKING"}));
}

// This user adds ROBIN after PETTY CASH (in name order between PETTY CASH and SALARY, in the chart
// right before Empty Category) while another user changes the ledger as `change` does, with the
// Add New Account box open. A change to what the places rely on refuses the add with the message:
// nothing of ROBIN is stored and both indexes are read again, after which the same add lands in
// its place. Any other change lets it land at once.
void addRobinWhileAnotherUser(ChartAddTest& t, kv::test::TestBackend& ui, ChartWindow& w,
                              const std::function<void()>& change, const std::string& refusal) {
  std::function<void()> pending = change;  // the other user changes the ledger once
  const auto robin = [&] {
    ui.onModal("frmActBox", [&](kv::Form& f) {
      if (const std::function<void()> now = std::exchange(pending, nullptr)) now();
      auto& box = static_cast<AccountBoxDialog&>(f);
      box.cboActBox.SetFocus();
      kv::test::type(box.cboActBox, "robin");
      kv::test::pressKey(box, kv::key::Return);
    });
    kv::test::clickNode(w.tvwCOA, "A_PETTY CASH");
    kv::test::chooseMenu(w.mnuAdd);
  };
  if (!refusal.empty()) {
    ui.expectMsgBox(refusal + "\r\nReselect account and try move again.").expectMsgBox(ChartEdits::NotSavedMessage);
    robin();
    EXPECT_EQ(t.accountNamed("ROBIN"), 0);
    EXPECT_FALSE(w.tvwCOA.Nodes.exists("A_ROBIN"));
    EXPECT_EQ(t.memoryNames(), t.storedNames());
    EXPECT_EQ(t.memoryChart(), t.storedChart());
  }
  robin();
  const std::vector<std::string> names = t.names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
  EXPECT_NE(std::find(names.begin(), names.end(), "ROBIN"), names.end());
  EXPECT_EQ(t.entryBefore(t.accountNamed("ROBIN")), (std::vector<std::string>{"4", "4"})) << "right after PETTY CASH";
  EXPECT_EQ(w.tvwCOA.Nodes("A_ROBIN").Previous(), &w.tvwCOA.Nodes("A_PETTY CASH"));
  // Read again after a refusal, memory holds what is stored (otherwise it learns of the other
  // user's change when the chart is next read).
  if (refusal.empty()) return;
  EXPECT_EQ(t.memoryNames(), t.storedNames());
  EXPECT_EQ(t.memoryChart(), t.storedChart());
}

TEST_P(ChartAddTest, AnotherUsersAccountAddedAheadInNameOrderMeanwhileRefusesTheAdd) {
  seed(chart());
  addRobinWhileAnotherUser(*this, *ui, open(), [this] { otherAddsAccount(7, "AARDVARK", 1005, 1, 4); },
                           "Account has been moved in the Account index.");
  EXPECT_EQ(names(), (std::vector<std::string>{"AARDVARK", "CHECKING", "PETTY CASH", "ROBIN", "SALARY", "SAVINGS", "VISA"}));
}

TEST_P(ChartAddTest, AnotherUsersMoveInTheChartBeforeThePlaceMeanwhileRefusesTheAdd) {
  seed(chart());
  // SAVINGS after PETTY CASH: the name order as it was, the chart not.
  addRobinWhileAnotherUser(*this, *ui, open(), [this] { otherMovesRow("COAIdx", 5, 6); },
                           "Account has been moved in the Chart of Accounts.");
}

TEST_P(ChartAddTest, ANeighbourAnotherUserRenamedInItsPlaceMeanwhileRefusesTheAdd) {
  seed(chart());
  // SALARY becomes RAIN, still between PETTY CASH and SAVINGS: ROBIN now belongs after it.
  addRobinWhileAnotherUser(*this, *ui, open(),
                           [this] { exec("UPDATE Accounts SET Account_Name = 'RAIN' WHERE Entity_No = 7 AND Account_No = 6"); },
                           "Account has been moved in the Account index.");
}

TEST_P(ChartAddTest, AnotherUsersAccountAddedElsewhereMeanwhileLeavesTheAddAlone) {
  seed(chart());
  // ZULU last in name order and in the chart.
  addRobinWhileAnotherUser(*this, *ui, open(), [this] { otherAddsAccount(7, "ZULU", 30110, 6, 20); }, "");
  EXPECT_EQ(names().back(), "ZULU");
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartAddTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
