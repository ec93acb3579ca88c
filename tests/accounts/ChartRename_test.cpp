// Renaming in the chart window: folders by their label, accounts by label or name cell with
// their move in name order, the refusals, the change right, a failure at each write or a
// conflicting index leaving ledger, memory and tree as they were, and a rename while another
// program adds an account.
#include "accounts/ChartRename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "ChartFixture.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartGridEditing.h"
#include "base/Session.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Text.h"
#include "support/LockWaitWatch.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartRenameTest : public ChartFixture {
 protected:
  // Edits the node's label to the text as the user would; the label shown afterwards.
  static std::string editLabel(ChartWindow& w, const std::string& key, const std::string& text) {
    kv::test::clickNode(w.tvwCOA, key);
    kv::test::pressKey(w, kv::key::F2);
    if (!w.tvwCOA.editing()) return "(not editing)";
    w.tvwCOA.userEndEdit(text);
    const kv::Node* node = w.tvwCOA.SelectedItem();
    return node ? node->Text() : "(none selected)";
  }
  Rows accountNames() { return rows("SELECT Account_No, Account_Name FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No"); }
  Rows accountIdx() { return rows("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No"); }
  Rows folderNames() { return rows("SELECT Group_No, Group_Name FROM COA WHERE Entity_No = 7 ORDER BY Group_No"); }
  static std::vector<std::string> childKeys(ChartWindow& w, const std::string& key) {
    std::vector<std::string> out;
    for (const kv::Node* c : w.tvwCOA.Nodes(key).children()) out.push_back(c->Key());
    return out;
  }
};

TEST_P(ChartRenameTest, FoldersKeepTheirKeysAndCategoriesEndWithOneColon) {
  seed(upperChart());
  ChartWindow& w = open();
  struct Case {
    std::string key, typed, shown;
    std::int32_t group;
  };
  for (const Case& c : std::vector<Case>{{"C_ 9", "  Trips ", "Trips:", 9},
                                         {"C_ 9", "Travel:", "Travel:", 9},
                                         {"G_ 8", "Money", "Money", 8},
                                         {"F_ 7", "Holdings", "Holdings", 7}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(editLabel(w, c.key, c.typed), c.shown);
    EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), c.key);
    EXPECT_EQ(w.Caches.group(c.group).name, c.shown);
    EXPECT_EQ(rows("SELECT Group_Name FROM COA WHERE Entity_No = 7 AND Group_No = " + std::to_string(c.group)),
              (Rows{{c.shown}}));
  }
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_CHECKING", "A_SAVINGS", "A_PETTY CASH"}));
}

TEST_P(ChartRenameTest, AnAccountMovesToItsPlaceInNameOrderAndKeepsItsPlaceInTheChart) {
  seed(upperChart());
  ChartWindow& w = open();
  // Up: PETTY CASH (second) becomes CASH ACCOUNT, first.
  EXPECT_EQ(editLabel(w, "A_PETTY CASH", "cash account"), "CASH ACCOUNT");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_CASH ACCOUNT");
  EXPECT_EQ(accountIdx(), (Rows{{"0", "5"}, {"1", "4"}, {"2", "2"}, {"3", "6"}, {"4", "3"}, {"5", "5"}}));
  EXPECT_EQ(AccountIndexCache::AccountIndex()[1], 4);
  EXPECT_EQ(AccountIndexCache::AccountIndex()[2], 2);
  // Down: CHECKING (now second) becomes ZEBRA, last.
  EXPECT_EQ(editLabel(w, "A_CHECKING", "zebra"), "ZEBRA");
  EXPECT_EQ(accountIdx(), (Rows{{"0", "5"}, {"1", "4"}, {"2", "6"}, {"3", "3"}, {"4", "5"}, {"5", "2"}}));
  const auto& index = AccountIndexCache::AccountIndex();
  EXPECT_EQ(std::vector<std::int32_t>(index.begin() + 1, index.begin() + 6), (std::vector<std::int32_t>{4, 6, 3, 5, 2}));
  EXPECT_EQ(accountNames(),
            (Rows{{"2", "ZEBRA"}, {"3", "SAVINGS"}, {"4", "CASH ACCOUNT"}, {"5", "VISA"}, {"6", "SALARY"}}));
  EXPECT_EQ(w.Caches.account(2).name, "ZEBRA");
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_ZEBRA", "A_SAVINGS", "A_CASH ACCOUNT"}));
  // A name of 255 characters is taken.
  const std::string longest(255, 'Y');
  EXPECT_EQ(editLabel(w, "A_SAVINGS", longest), longest);
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 3"), (Rows{{longest}}));
}

// The status bar names the entry as renamed, as it does when the entry is selected again.
TEST_P(ChartRenameTest, TheStatusBarNamesTheRenamedEntry) {
  seed(upperChart());
  ChartWindow& w = open();
  for (const auto& [key, typed, renamed] : std::vector<std::array<std::string, 3>>{
           {"A_PETTY CASH", "cash account", "A_CASH ACCOUNT"}, {"C_ 9", "Trips", "C_ 9"}}) {
    SCOPED_TRACE(typed);
    editLabel(w, key, typed);
    const std::string shown = w.sbrCOA.Panels(1).Text();
    EXPECT_NE(shown.find(w.tvwCOA.Nodes(renamed).Text()), std::string::npos) << shown;
    kv::test::clickNode(w.tvwCOA, "F_ 7");
    kv::test::clickNode(w.tvwCOA, renamed);
    EXPECT_EQ(shown, w.sbrCOA.Panels(1).Text());
  }
}

TEST_P(ChartRenameTest, ItsOwnNameInAnotherCaseWritesNothingUnlessNamesKeepTheirCase) {
  seed(upperChart());
  ChartWindow& w = open();
  const Rows idx = accountIdx();
  failEveryWrite();
  EXPECT_EQ(editLabel(w, "A_CHECKING", " checking "), "CHECKING");
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  Session::EntitySettings()[96] = 1;
  EXPECT_EQ(editLabel(w, "A_CHECKING", "Checking"), "Checking");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{"Checking"}}));
  EXPECT_EQ(accountIdx(), idx);
}

TEST_P(ChartRenameTest, RefusedNamesLeaveLabelKeyAndLedgerAsTheyWere) {
  seed(upperChart());
  ChartWindow& w = open();
  const Rows names = accountNames(), idx = accountIdx();
  const auto index = AccountIndexCache::AccountIndex();
  const std::string tooLong(256, 'x');
  struct Case {
    std::string typed;
    std::string message;  // "" for none
    bool keepCase = false;
    int answer = kv::mb::OK;
  };
  for (const Case& c : std::vector<Case>{
           {"visa", "Name:\r\n     visa\r\nalready exists.\r\n\r\nEnter a different name."},
           {"Visa", "Account:\r\n     Visa\r\nalready exists.", true},
           {tooLong, tooLong + "\r\nis too long. Name is limited to  255 characters."},
           {"   ", "Delete account:\r\n     CHECKING?", false, kv::mb::No},
       }) {
    SCOPED_TRACE(c.typed.substr(0, 10));
    Session::EntitySettings()[96] = c.keepCase ? 1 : 0;
    if (!c.message.empty()) ui->expectMsgBox(c.message, c.answer);
    EXPECT_EQ(editLabel(w, "A_CHECKING", c.typed), "CHECKING");
    EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_CHECKING");
  }
  Session::EntitySettings()[96] = 0;
  EXPECT_EQ(accountNames(), names);
  EXPECT_EQ(accountIdx(), idx);
  EXPECT_EQ(AccountIndexCache::AccountIndex(), index);
  EXPECT_EQ(w.Caches.account(2).name, "CHECKING");
}

// A name another account has in another case of its letters beyond Latin-1, or with İ or ı for its
// i, ß for its SS, is refused as that account's; its own name in another case is its own.
TEST_P(ChartRenameTest, ANameAnotherAccountHasInAnotherCaseIsRefused) {
  std::vector<Entry> entries = upperChart();
  entries.push_back({4, 1040, 21, "\xD0\x9D\xD0\x94\xD0\xA1 \xD0\xBA \xD1\x83\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB5"});
  entries.push_back({4, 1050, 22, "\xC4\xB0\xC5\x9E BANKASI"});
  entries.push_back({4, 1060, 23, "STRA\xC3\x9F" "E NORD"});
  seed(entries);
  ChartWindow& w = open();
  const Rows names = accountNames(), idx = accountIdx();
  for (const char* typed : {"\xD0\xBD\xD0\xB4\xD1\x81 \xD0\xBA \xD1\x83\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB5",
                            "i\xC5\x9F bankas\xC4\xB1", "I\xC5\x9E BANKASI", "strasse nord"}) {
    SCOPED_TRACE(typed);
    const std::string shown = kv::UCaseLatin1(typed);
    ui->expectMsgBox("Account:\r\n     " + shown + "\r\nalready exists.");
    EXPECT_EQ(editLabel(w, "A_CHECKING", typed), "CHECKING");
  }
  EXPECT_EQ(accountNames(), names);
  EXPECT_EQ(accountIdx(), idx);
}

TEST_P(ChartRenameTest, WithoutTheChangeRightNoLabelIsEditedNorAnyNameTaken) {
  seed(upperChart());
  ChartWindow& w = open();
  EXPECT_EQ(editLabel(w, "R_Chart of Accounts", "Root"), "(not editing)");
  w.Rights.name = false;
  EXPECT_EQ(editLabel(w, "C_ 9", "Trips"), "(not editing)");
  // A name that arrives without the label edit (a paste, the grid) is refused too.
  kv::test::clickNode(w.tvwCOA, "A_CHECKING");
  int cancel = 0;
  std::string text = "ZEBRA";
  ChartRename::AfterLabelEdit(w, cancel, text);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{"CHECKING"}}));
}

TEST_P(ChartRenameTest, AFailureAtEachWriteLeavesLedgerMemoryAndTreeAsTheyWere) {
  seed(upperChart());
  ChartWindow& w = open();
  const auto connection = LedgerConnection::SQLConnection();
  struct Case {
    std::string key, typed, renamed;
  };
  for (const Case& c : std::vector<Case>{{"A_CHECKING", "zebra", "ZEBRA"}, {"C_ 9", "Trips", "Trips:"}}) {
    const Rows names = accountNames(), idx = accountIdx(), folders = folderNames();
    const auto index = AccountIndexCache::AccountIndex();
    const std::string account = w.Caches.account(2).name, group = w.Caches.group(9).name;
    int writes = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(c.typed + " write " + std::to_string(n));
      bool failed = false;
      // The failing write's error box is answered Abort; then the edit says it saved nothing.
      connection->SetFaultHook([&, hook = kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed."))](
                                   const std::string& sql) {
        auto fault = hook(sql);
        if (fault && !failed) ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox(ChartEdits::NotSavedMessage);
        if (fault) failed = true;
        return fault;
      });
      const std::string shown = editLabel(w, c.key, c.typed);
      connection->SetFaultHook(nullptr);
      if (!failed) {
        EXPECT_EQ(shown, c.renamed);
        writes = n - 1;
        break;
      }
      EXPECT_EQ(connection->transactionDepth(), 0);
      EXPECT_EQ(shown, w.tvwCOA.Nodes(c.key).Text());
      EXPECT_NE(shown, c.renamed);
      EXPECT_EQ(accountNames(), names);
      EXPECT_EQ(accountIdx(), idx);
      EXPECT_EQ(folderNames(), folders);
      EXPECT_EQ(AccountIndexCache::AccountIndex(), index);
      EXPECT_EQ(w.Caches.account(2).name, account);
      EXPECT_EQ(w.Caches.group(9).name, group);
      ASSERT_LT(n, 40);
    }
    EXPECT_GE(writes, 1);
  }
}

TEST_P(ChartRenameTest, AnAccountMovedInTheIndexByAnotherUserIsRefusedAndTheChartReloaded) {
  seed(upperChart());
  ChartWindow& w = open();
  // Another user has put SALARY and PETTY CASH the other way round since the chart was read.
  exec("UPDATE AccountIdx SET Account_No = 6 WHERE Entity_No = 7 AND Index_No = 2");
  exec("UPDATE AccountIdx SET Account_No = 4 WHERE Entity_No = 7 AND Index_No = 3");
  ui->expectMsgBoxStartingWith("Account has been moved in the Account index.")
      .expectMsgBox(ChartEdits::NotSavedMessage);
  editLabel(w, "A_PETTY CASH", "zebra");
  EXPECT_EQ(w.tvwCOA.Nodes("A_PETTY CASH").Text(), "PETTY CASH");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"), (Rows{{"PETTY CASH"}}));
  EXPECT_EQ(AccountIndexCache::AccountIndex()[2], 6);  // read again
}

// This user renames an account while another user changes the stored name order (or a neighbour's
// name) with the label still being edited. Where the change touches the neighbours the new name
// goes between, nothing is renamed, the chart is read again and the user is told; the same
// rename then lands in name order.
TEST_P(ChartRenameTest, ANameOrderAnotherUserChangedAroundTheNewPlaceMeanwhileRefusesTheRename) {
  struct Case {
    const char* name;
    std::string key, typed;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      // CHECKING renamed ROBIN: it moves after PETTY CASH, where SAVINGS's new name PIZZA goes.
      {"a neighbour renamed past the new place", "A_SAVINGS", "pizza",
       [this] {
         exec("UPDATE Accounts SET Account_Name = 'ROBIN' WHERE Entity_No = 7 AND Account_No = 2");
         otherMovesRow("AccountIdx", 1, 2);
       }},
      // SALARY renamed SAMUEL in its place: VISA's new name SAM now belongs before it.
      {"a neighbour renamed in its place", "A_VISA", "sam",
       [this] { exec("UPDATE Accounts SET Account_Name = 'SAMUEL' WHERE Entity_No = 7 AND Account_No = 6"); }},
      // SAVINGS ONE added after SAVINGS, whose new name SAVINGS TWO keeps its place.
      {"an account added next to a rename in place", "A_SAVINGS", "savings two",
       [this] {
         exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Start_Date, Delete_Date) "
              "VALUES (7, 7, 'SAVINGS ONE', 1040, '1801-01-01', '1801-01-01')");
         otherInsertsRow("AccountIdx", 5, "Account_No", {7});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reseed(upperChart());
    ChartWindow& w = open();
    const std::string account = kv::UCase(c.typed);
    kv::test::clickNode(w.tvwCOA, c.key);
    kv::test::pressKey(w, kv::key::F2);
    ASSERT_TRUE(w.tvwCOA.editing());
    c.change();
    ui->expectMsgBox("Account has been moved in the Account index.\r\nReselect account and try move again.")
        .expectMsgBox(ChartEdits::NotSavedMessage);
    w.tvwCOA.userEndEdit(c.typed);
    EXPECT_FALSE(w.tvwCOA.Nodes.exists("A_" + account));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7 AND Account_Name = '" + account + "'"), (Rows{{"0"}}));
    EXPECT_EQ(memoryNameOrder(), storedNameOrder());
    EXPECT_EQ(editLabel(w, c.key, c.typed), account);
    const std::vector<std::string> names = namesInIndexOrder();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
    EXPECT_EQ(memoryNameOrder(), storedNameOrder());
  }
}

// The grid's name cell renames through the same steps; the guard decides which cells take typing.
TEST_P(ChartRenameTest, TheNameCellRenamesThroughTheTreeAndARefusalPutsTheNameBack) {
  seed(upperChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "C_ 9");
  ui->advance(0.1);
  kv::SpreadGrid& g = w.grdAcct;
  ASSERT_EQ(g.GetText(1, 3), "PETTY CASH");
  g.SetFocus();
  g.SetActiveCell(1, 3);
  g.userClick(1, 3);
  ASSERT_TRUE(g.userEditCell(1, 3, "cash account"));
  EXPECT_EQ(g.GetText(1, 3), "CASH ACCOUNT");
  EXPECT_EQ(w.tvwCOA.Nodes("A_CASH ACCOUNT").Text(), "CASH ACCOUNT");
  EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 4"), (Rows{{"CASH ACCOUNT"}}));
  // The accepted name is the row's remembered name: Escape puts it back and writes nothing.
  failEveryWrite();
  kv::test::pressKey(w, kv::key::Escape);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(g.GetText(1, 3), "CASH ACCOUNT");
  // A refused name and a name too long put the remembered name back, in the cell and the tree.
  ui->expectMsgBox("Name:\r\n     VISA\r\nalready exists.\r\n\r\nEnter a different name.");
  ASSERT_TRUE(g.userEditCell(1, 3, "visa"));
  EXPECT_EQ(g.GetText(1, 3), "CASH ACCOUNT");
  ui->expectMsgBox(std::string(256, 'Q') + "\r\nis too long. Name is limited to  255 characters.");
  ASSERT_TRUE(g.userEditCell(1, 3, std::string(256, 'Q')));
  EXPECT_EQ(g.GetText(1, 3), "CASH ACCOUNT");
  EXPECT_EQ(w.tvwCOA.Nodes("A_CASH ACCOUNT").Text(), "CASH ACCOUNT");
  // A category's cell: the colon is added in the cell and the tree.
  kv::test::chooseMenu(w.mnuViewAccounts(3));
  kv::test::clickNode(w.tvwCOA, "G_ 8");
  ui->advance(0.1);
  ASSERT_EQ(g.GetText(1, 1), "Bank");
  g.SetActiveCell(1, 1);
  g.userClick(1, 1);
  ASSERT_TRUE(g.userEditCell(1, 1, "Trips"));
  EXPECT_EQ(g.GetText(1, 1), "Trips:");
  EXPECT_EQ(w.tvwCOA.Nodes("C_ 9").Text(), "Trips:");
  EXPECT_EQ(rows("SELECT Group_Name FROM COA WHERE Entity_No = 7 AND Group_No = 9"), (Rows{{"Trips:"}}));
}

TEST_P(ChartRenameTest, TheGuardDecidesWhichCellsTakeTypingAndF2) {
  seed(upperChart());
  ChartWindow& w = open();
  kv::test::clickNode(w.tvwCOA, "C_ 9");
  ui->advance(0.1);
  kv::SpreadGrid& g = w.grdAcct;
  g.SetFocus();
  // CHECKING, an asset: every editable column; the read-only ones never.
  for (int col : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 18, 25}) {
    SCOPED_TRACE(col);
    const bool editable = col != 2 && col != 4 && col != 7 && col != 9 && col != 12;
    g.SetActiveCell(col, 1);
    g.EditMode = false;
    kv::test::pressKey(w, kv::key::F2);
    EXPECT_EQ(g.EditMode(), editable);
    int typed = 'a';
    g.KeyPress(typed);
    EXPECT_EQ(typed, editable ? 'a' : 0);
    if (col == 2 || col == 4) {
      EXPECT_FALSE(g.userEditCell(col, 1, "7"));
    }
  }
  // F2 again ends editing.
  g.SetActiveCell(1, 1);
  g.EditMode = false;
  kv::test::pressKey(w, kv::key::F2);
  kv::test::pressKey(w, kv::key::F2);
  EXPECT_FALSE(g.EditMode());
  w.Rights.name = false;
  int typed = 'a';
  g.KeyPress(typed);
  EXPECT_EQ(typed, 0);
  // SALARY, an income account: no starting balance, format or price even with every right; its
  // Payment takes typing.
  kv::test::clickNode(w.tvwCOA, "C_ 17");
  ui->advance(0.1);
  g.SetFocus();
  for (int col : {3, 5, 15, 18}) {
    SCOPED_TRACE(col);
    g.SetActiveCell(col, 1);
    int key = 'a';
    g.KeyPress(key);
    EXPECT_EQ(key, col == 18 ? 'a' : 0);
  }
}

// An edit of the property grid begins, is checked and is written in one and the same cell,
// whatever keys lead to it. Each sequence starts on CHECKING's Starting Balance (100.00) with the
// grid focused; a step is a key ("F2", "^A" for Ctrl+A, "Enter", "Tab", "Down", "Esc"), typed
// text ("t:..."), a click or double click on a cell ("c:col" and "d:col" in row 1), the Name
// command chosen from the menu while an editor is open ("menu:Name"), or the name right taken
// away from the window ("no name right").
TEST_P(ChartRenameTest, AGridEditIsWrittenInTheCellItBeganInWhateverKeysLeadToIt) {
  struct Case {
    std::vector<std::string> steps;
    std::string name;     // CHECKING's stored name afterwards
    std::string balance;  // its stored starting balance afterwards
  };
  const std::vector<Case> cases = {
      {{"F2", "t:123", "Enter"}, "CHECKING", "123"},
      // Ctrl+A in an open editor selects its text: the amount stays the Starting Balance's.
      {{"F2", "^A", "t:123", "Enter"}, "CHECKING", "123"},
      {{"t:123", "Enter"}, "CHECKING", "123"},
      {{"d:3", "^A", "t:7", "Enter"}, "CHECKING", "7"},
      {{"F2", "t:5", "Tab"}, "CHECKING", "5"},
      {{"F2", "t:5", "Down"}, "CHECKING", "5"},
      {{"F2", "t:5", "Esc", "Enter"}, "CHECKING", "100"},
      // With no editor open, Ctrl+A is the Name command: typing there edits the name, and only
      // when the Name cell itself may be edited.
      {{"^A", "t:zed", "Enter"}, "ZED", "100"},
      {{"no name right", "^A", "t:zed", "Enter"}, "CHECKING", "100"},
      // Leaving the cell commits its editor; the next cell's typing is that cell's own edit.
      {{"F2", "t:5", "c:1", "t:zed", "Enter"}, "ZED", "5"},
      // A menu command takes the open editor's text into its own cell first, as a click into
      // the grid would; the Name command's move to the name cell then changes no name.
      {{"F2", "t:5", "menu:Name", "Enter"}, "CHECKING", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.steps));
    reseed(upperChart());
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance3) VALUES (7, 2, 2004, 100, 100)");
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (7, 0, 2004)");
    ChartWindow& w = open();
    kv::test::clickNode(w.tvwCOA, "C_ 9");
    ui->advance(0.1);
    kv::SpreadGrid& g = w.grdAcct;
    kv::test::clickCell(g, 3, 1);
    for (const std::string& step : c.steps) {
      if (step == "F2") kv::test::pressKey(w, kv::key::F2);
      else if (step == "^A") kv::test::pressKey(w, 'A', kv::shiftmask::Ctrl);
      else if (step == "Enter") kv::test::pressKey(w, kv::key::Return);
      else if (step == "Tab") kv::test::pressKey(w, kv::key::Tab);
      else if (step == "Down") kv::test::pressKey(w, kv::key::Down);
      else if (step == "Esc") kv::test::pressKey(w, kv::key::Escape);
      else if (step == "no name right") w.Rights.name = false;
      else if (step == "menu:Name") kv::test::chooseMenu(w.mnuProp(1));
      else if (step.rfind("t:", 0) == 0) for (const char ch : step.substr(2)) kv::test::typeChar(w, ch);
      else if (step.rfind("c:", 0) == 0) kv::test::clickCell(g, std::stoi(step.substr(2)), 1);
      else if (step.rfind("d:", 0) == 0) kv::test::doubleClickCell(g, std::stoi(step.substr(2)), 1);
      else ADD_FAILURE() << "no step " << step;
    }
    EXPECT_EQ(rows("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{c.name}}));
    EXPECT_EQ(rows("SELECT Balance0 FROM Balances WHERE Entity_No = 7 AND Account_No = 2"), (Rows{{c.balance}}));
  }
}

// Two programs on one ledger, each with the chart window open: this one renames SAVINGS in the
// grid's name cell (its row relies on the chart index, its new place on the account index) while
// the other adds AARDVARK FUND after CHECKING (its places rely on both indexes). The rename is held
// just before it takes the second of the two indexes, until the add waits for a lock (the order
// between them by a watched lock wait, never by time). Both take the indexes in one order, the
// account index first: the add waits for the rename, and both are done.
TEST_P(ChartRenameTest, ANameCellRenameAndAnAddOfAnotherProgramAreBothDone) {
  seed(upperChart());
  kvtest::DataFixture::setting("LockWaitMs", "30000");
  std::optional<kvtest::LockWaitWatch> watch;
  const kvtest::TwoOutputs outputs = twoPrograms(watch, "second",
      [&](const std::string& who, kvtest::OtherProgram& program) {
        const std::size_t before = ui->shownBoxes().size();
        ChartWindow& w = open();
        std::string out;
        if (who == "first") {
          kv::test::clickNode(w.tvwCOA, "C_ 9");
          ui->advance(0.1);
          kv::SpreadGrid& g = w.grdAcct;
          const auto connection = LedgerConnection::SQLConnection();
          std::string firstIndex;
          bool held = false;
          connection->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (held || !connection->inTransaction()) return std::nullopt;
            for (const char* table : {"AccountIdx", "COAIdx"}) {
              if (sql.rfind(std::string("SELECT *  FROM ") + table + " WHERE ", 0) != 0) continue;
              if (firstIndex.empty()) firstIndex = table;
              if (firstIndex == table) break;
              held = true;
              program.tell();
              program.hear();
            }
            return std::nullopt;
          });
          g.SetFocus();
          g.SetActiveCell(1, 2);
          g.userClick(1, 2);
          out += g.GetText(1, 2) + " to ";
          g.userEditCell(1, 2, "reserve");
          connection->SetFaultHook(nullptr);
          out += g.GetText(1, 2) + (held ? ", held" : ", not held") + "\n";
        } else {
          program.hear();
          answerAddBox("Aardvark Fund");
          kv::test::clickNode(w.tvwCOA, "A_CHECKING");
          const bool waited = watch->releaseOnceWaiting(
              *LedgerConnection::SQLConnection(), [&] { kv::test::chooseMenu(w.mnuAdd); }, [&] { program.tell(); });
          out += std::string(waited ? "waited, " : "did not wait, ") +
                 (w.tvwCOA.Nodes.exists("A_AARDVARK FUND") ? "added\n" : "not added\n");
        }
        for (std::size_t i = before; i < ui->shownBoxes().size(); ++i) out += "box: " + ui->shownBoxes()[i].prompt + "\n";
        if (!ui->allAnswered()) out += "an expected box was not shown\n";
        return out;
      });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first, "SAVINGS to RESERVE, held\n");
  EXPECT_EQ(outputs.second, "waited, added\n");
  EXPECT_EQ(namesInIndexOrder(),
            (std::vector<std::string>{"AARDVARK FUND", "CHECKING", "PETTY CASH", "RESERVE", "SALARY", "VISA"}));
  EXPECT_EQ(rows("SELECT a.Account_Name FROM COAIdx i JOIN Accounts a ON a.Entity_No = i.Entity_No AND a.Account_No = "
                 "i.Group_No WHERE i.Entity_No = 7 AND i.Group_Type = 4 AND i.Index_No BETWEEN 4 AND 7 ORDER BY i.Index_No"),
            (Rows{{"CHECKING"}, {"AARDVARK FUND"}, {"RESERVE"}, {"PETTY CASH"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartRenameTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
