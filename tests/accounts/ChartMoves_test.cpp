// Moving accounts in the chart window: Move Up and Move Down within a category, into the next
// category and across groups, the class edge, dragging within a band and across bands, a move
// made first by another user, and a failure at each write leaving ledger, memory and tree as
// they were. Also the node-position helpers.
#include "accounts/ChartMoves.h"

#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/ChartEdits.h"
#include "accounts/ChartNavigation.h"
#include "platform/forms/DragDrop.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

class ChartMovesTest : public ChartFixture {
 protected:
  // Two groups under Assets, liabilities and equity with one category each:
  //   1 Assets   2 Cash   3 Bank 1000   4 CHECKING   5 SAVINGS   6 Empty 1100
  //   7 Investments   8 Brokerage 1200   9 STOCKS   10 Liabilities   11 Cards
  //   12 Credit Cards 10100   13 VISA   14 Equity   15 Owner   16 Capital 13100
  static std::vector<Entry> twoGroups() {
    return {
        {1, 0, 7, "Assets"},          {2, 1000, 8, "Cash"},         {3, 1000, 9, "Bank", 2, 1},
        {4, 1010, 2, "CHECKING"},     {4, 1020, 3, "SAVINGS"},      {3, 1100, 10, "Empty", 3, 2},
        {2, 1200, 21, "Investments"}, {3, 1200, 22, "Brokerage", 4, 3}, {4, 1210, 4, "STOCKS"},
        {1, 10000, 11, "Liabilities"}, {2, 10100, 12, "Cards"},     {3, 10100, 13, "Credit Cards", 5, 4},
        {4, 10110, 5, "VISA"},        {1, 13000, 14, "Equity"},     {2, 13100, 15, "Owner"},
        {3, 13100, 16, "Capital", 6, 5},
    };
  }
  Rows chartIndex() {
    return rows("SELECT Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No FROM COAIdx WHERE Entity_No = 7 "
                "ORDER BY Index_No");
  }
  Rows accounts() { return rows("SELECT Account_No, Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No"); }
  // The account numbers (and folder numbers) in chart order, as memory holds them.
  static std::vector<std::int32_t> memoryOrder() {
    const auto& a = ChartIndexTable::COAIndexArrays();
    return {a.groups.begin() + 1, a.groups.begin() + 1 + a.codes[0]};
  }
  static std::vector<std::int32_t> storedOrder(const Rows& index) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 1; i < index.size(); ++i) out.push_back(std::stoi(index[i][5]));
    return out;
  }
  // Every node's key and position, in display order.
  static std::string positions(ChartWindow& w) {
    std::string out;
    for (const kv::Node* n : w.tvwCOA.outline()) out += n->Key() + "=" + n->Tag() + " ";
    return out;
  }
  // The y of the node's row in the tree, counted from the first row shown.
  static float rowOf(ChartWindow& w, const std::string& key) {
    const auto rows = w.tvwCOA.outline();
    const auto top = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), w.tvwCOA.firstShown()) - rows.begin());
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->Key() == key)
        return (static_cast<float>(i) - static_cast<float>(top)) * static_cast<float>(w.tvwCOA.RowHeight()) + 10;
    ADD_FAILURE() << key << " not in the tree";
    return -1;
  }
  // The user presses the left button on the account's node and lets go over the target's.
  void drag(ChartWindow& w, const std::string& account, const std::string& target) {
    kv::test::clickNode(w.tvwCOA, account);
    w.tvwCOA.MouseDown(kv::mousebutton::Left, 0, 100, rowOf(w, account));
    ASSERT_EQ(kv::DraggedControl(), &w.tvwCOA);
    const float y = rowOf(w, target);
    kv::dragPointerAt(w, &w.tvwCOA, 100, y);
    EXPECT_EQ(w.tvwCOA.DropHighlight(), w.tvwCOA.Nodes.find(target));
    kv::dragDroppedAt(w, &w.tvwCOA, 100, y);
    EXPECT_EQ(w.tvwCOA.DropHighlight(), nullptr);
  }
  // The window on the master chart, which shows empty categories too.
  ChartWindow& openMaster() {
    ChartWindow& w = open();
    if (w.mnuCustomMaster(2).Enabled()) kv::test::chooseMenu(w.mnuCustomMaster(2));
    return w;
  }
  std::vector<std::string> childKeys(ChartWindow& w, const std::string& key) {
    std::vector<std::string> out;
    for (const kv::Node* c : w.tvwCOA.Nodes(key).children()) out.push_back(c->Key());
    return out;
  }
};

TEST_P(ChartMovesTest, MoveDownWalksThroughCategoriesAndGroupsUntilTheClassEnds) {
  seed(twoGroups());
  exec("UPDATE COA SET Format_Type = 7 WHERE Entity_No = 7 AND Group_No = 10");
  exec("UPDATE COA SET Format_Type = 5 WHERE Entity_No = 7 AND Group_No = 22");
  ChartWindow& w = openMaster();
  kv::test::clickNode(w.tvwCOA, "A_SAVINGS");
  // Into the empty next category: the two entries swap places, two rows rewritten.
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_SAVINGS"}));
  Rows index = chartIndex();
  EXPECT_EQ(storedOrder(index), (std::vector<std::int32_t>{7, 8, 9, 2, 10, 3, 21, 22, 4, 11, 12, 13, 5, 14, 15, 16}));
  EXPECT_EQ(index[6], (std::vector<std::string>{"6", "1100", "3", "4", "2", "3"}));
  EXPECT_EQ(rows("SELECT Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No = 3"),
            (Rows{{"1100", "7"}}));
  // Across groups: past the group's and the category's entries, in front of STOCKS.
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(childKeys(w, "C_ 22"), (std::vector<std::string>{"A_SAVINGS", "A_STOCKS"}));
  index = chartIndex();
  EXPECT_EQ(storedOrder(index), (std::vector<std::int32_t>{7, 8, 9, 2, 10, 21, 22, 3, 4, 11, 12, 13, 5, 14, 15, 16}));
  EXPECT_EQ(index[8], (std::vector<std::string>{"8", "1200", "4", "4", "3", "3"}));
  EXPECT_EQ(rows("SELECT Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No = 3"),
            (Rows{{"1200", "5"}}));
  EXPECT_EQ(memoryOrder(), storedOrder(index));
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), "A_SAVINGS");
  EXPECT_EQ(w.tvwCOA.SelectedItem()->Tag(), "8");
  // Past STOCKS by Ctrl+], then the end of the class.
  w.tvwCOA.SetFocus();
  kv::test::pressKey(w, 221, kv::shiftmask::Ctrl);
  EXPECT_EQ(childKeys(w, "C_ 22"), (std::vector<std::string>{"A_STOCKS", "A_SAVINGS"}));
  const Rows before = chartIndex();
  ui->expectMsgBox("Cannot move account across classes.");
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(chartIndex(), before);
  // And back up the same way: before STOCKS, then the last account of the previous group's last
  // category, then the previous account.
  kv::test::chooseMenu(w.mnuUp);
  kv::test::chooseMenu(w.mnuUp);
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_SAVINGS"}));
  kv::test::chooseMenu(w.mnuUp);
  kv::test::chooseMenu(w.mnuUp);
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_SAVINGS", "A_CHECKING"}));
  EXPECT_EQ(storedOrder(chartIndex()), (std::vector<std::int32_t>{7, 8, 9, 3, 2, 10, 21, 22, 4, 11, 12, 13, 5, 14, 15, 16}));
  EXPECT_EQ(memoryOrder(), storedOrder(chartIndex()));
  ui->expectMsgBox("Cannot move account across classes.");
  kv::test::chooseMenu(w.mnuUp);
  // Every node's position is its entry's.
  for (const kv::Node* n : w.tvwCOA.outline()) {
    if (n->Tag().empty() || n->Tag() == "0") continue;  // the root
    const std::int32_t p = std::stoi(n->Tag());
    EXPECT_EQ(memoryOrder()[static_cast<std::size_t>(p - 1)], ChartIndexTable::COAIndexArrays().groups[static_cast<std::size_t>(p)]);
  }
}

// Holdings of one category keep their own formats however they are reordered within it (Move Down,
// Move Up, a drop on the account beside): the category's format is not theirs. A move into
// another category gives the account that category's format.
TEST_P(ChartMovesTest, AMoveWithinItsCategoryKeepsTheAccountsFormat) {
  seed(twoGroups());
  exec("UPDATE Accounts SET Format_Type = 7 WHERE Entity_No = 7 AND Account_No = 2");
  exec("UPDATE Accounts SET Format_Type = 46 WHERE Entity_No = 7 AND Account_No = 3");
  exec("UPDATE COA SET Format_Type = 5 WHERE Entity_No = 7 AND Group_No = 10");
  ChartWindow& w = openMaster();
  const auto formats = [this] {
    return rows("SELECT Account_No, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No IN (2, 3) "
                "ORDER BY Account_No");
  };
  const Rows kept{{"2", "7"}, {"3", "46"}};
  kv::test::clickNode(w.tvwCOA, "A_CHECKING");
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_SAVINGS", "A_CHECKING"}));
  EXPECT_EQ(formats(), kept);
  kv::test::chooseMenu(w.mnuUp);
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_CHECKING", "A_SAVINGS"}));
  EXPECT_EQ(formats(), kept);
  drag(w, "A_CHECKING", "A_SAVINGS");
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_SAVINGS", "A_CHECKING"}));
  EXPECT_EQ(formats(), kept);
  EXPECT_EQ(w.Caches.account(2).formatType, 7);
  EXPECT_EQ(memoryOrder(), storedOrder(chartIndex()));
  // Into the next category, Empty (format 5): the account takes its format.
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_CHECKING"}));
  EXPECT_EQ(formats(), (Rows{{"2", "5"}, {"3", "46"}}));
  EXPECT_EQ(w.Caches.account(2).formatType, 5);
}

TEST_P(ChartMovesTest, ADroppedAccountMovesWithinItsBandOnly) {
  seed(twoGroups());
  ChartWindow& w = openMaster();
  // A liability onto an equity category: the same band. Its sold format stays.
  exec("UPDATE Accounts SET Format_Type = 48 WHERE Entity_No = 7 AND Account_No = 5");
  exec("UPDATE COA SET Format_Type = 5 WHERE Entity_No = 7 AND Group_No = 16");
  kv::test::chooseMenu(w.mnuRefresh);
  drag(w, "A_VISA", "C_ 16");
  EXPECT_EQ(childKeys(w, "C_ 16"), (std::vector<std::string>{"A_VISA"}));
  EXPECT_EQ(rows("SELECT Account_Code, Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No = 5"),
            (Rows{{"13100", "48"}}));
  EXPECT_EQ(chartIndex().back(), (std::vector<std::string>{"16", "13100", "6", "4", "5", "5"}));
  EXPECT_EQ(memoryOrder(), storedOrder(chartIndex()));
  // An asset onto an account: right after it.
  drag(w, "A_CHECKING", "A_STOCKS");
  EXPECT_EQ(childKeys(w, "C_ 22"), (std::vector<std::string>{"A_STOCKS", "A_CHECKING"}));
  EXPECT_EQ(memoryOrder(), storedOrder(chartIndex()));
  // Across bands, onto a group, onto itself: nothing moves.
  const Rows before = chartIndex();
  ui->expectMsgBox("Cannot move accounts across classes.", kv::mb::OK, kv::mb::Exclamation);
  drag(w, "A_STOCKS", "C_ 13");
  drag(w, "A_STOCKS", "G_ 21");
  drag(w, "A_STOCKS", "A_STOCKS");
  EXPECT_EQ(chartIndex(), before);
}

TEST_P(ChartMovesTest, AnAccountMovedFirstByAnotherUserIsNotMovedAndTheChartIsReadAgain) {
  seed(twoGroups());
  ChartWindow& w = open();
  // Another user has put SAVINGS before CHECKING since the chart was read.
  exec("UPDATE COAIdx SET Group_No = 3 WHERE Entity_No = 7 AND Index_No = 4");
  exec("UPDATE COAIdx SET Group_No = 2 WHERE Entity_No = 7 AND Index_No = 5");
  const Rows stored = chartIndex();
  kv::test::clickNode(w.tvwCOA, "A_SAVINGS");
  ui->expectMsgBoxStartingWith("Account has been moved in the Chart of Accounts.")
      .expectMsgBox(ChartEdits::NotSavedMessage);
  kv::test::chooseMenu(w.mnuDown);
  EXPECT_EQ(chartIndex(), stored);
  EXPECT_EQ(memoryOrder(), storedOrder(stored));
  EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_SAVINGS", "A_CHECKING"}));
}

// The account itself is where this window saw it, but another user has moved an account between
// it and the one it is to pass: the move would not pass it. Nothing moves and the chart is read
// again; a move by drop relies on the place it is dropped at the same way.
TEST_P(ChartMovesTest, ANewPlaceWhoseNeighboursAnotherUserChangedIsNotTakenAndTheChartIsReadAgain) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped on SAVINGS" : "Move Down");
    reseed(twoGroups());
    ChartWindow& w = open();
    kv::test::clickNode(w.tvwCOA, "A_CHECKING");
    // STOCKS moved right after CHECKING: as many entries as before.
    otherMovesRow("COAIdx", 9, 5);
    const Rows stored = chartIndex();
    ui->expectMsgBox("Account has been moved in the Chart of Accounts.\r\nReselect account and try move again.")
        .expectMsgBox(ChartEdits::NotSavedMessage);
    if (dropped) drag(w, "A_CHECKING", "A_SAVINGS");
    else kv::test::chooseMenu(w.mnuDown);
    EXPECT_EQ(chartIndex(), stored);
    EXPECT_EQ(memoryOrder(), storedOrder(stored));
    EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_CHECKING", "A_STOCKS", "A_SAVINGS"}));
  }
}

// Accounts the tree hides: OLD CD and ARCHIVE are inactive this year (View Active), SOLD BOND
// has a sold format (Include Sold off), and the custom chart leaves out the empty category:
//   1 Assets   2 Cash   3 Bank 1000   4 CHECKING   5 OLD CD*   6 SAVINGS   7 SOLD BOND*
//   8 Empty 1100*   9 Brokerage 1200   10 ARCHIVE*   11 STOCKS   12 Liabilities ...
// The tree shows Bank: CHECKING, SAVINGS and Brokerage: STOCKS.
class ChartMovesPastHiddenTest : public ChartMovesTest {
 protected:
  static std::vector<Entry> withHidden() {
    return {
        {1, 0, 7, "Assets"},      {2, 1000, 8, "Cash"},         {3, 1000, 9, "Bank", 2, 1},
        {4, 1010, 2, "CHECKING"}, {4, 1015, 30, "OLD CD"},      {4, 1020, 3, "SAVINGS"},
        {4, 1025, 31, "SOLD BOND"}, {3, 1100, 10, "Empty", 3, 2}, {3, 1200, 22, "Brokerage", 4, 3},
        {4, 1205, 32, "ARCHIVE"}, {4, 1210, 4, "STOCKS"},       {1, 10000, 11, "Liabilities"},
        {2, 10100, 12, "Cards"},  {3, 10100, 13, "Credit Cards", 5, 4}, {4, 10110, 5, "VISA"},
    };
  }
  // The window on the custom chart with the hidden accounts left out.
  ChartWindow& openHiding() {
    reseed(withHidden());
    exec("UPDATE Accounts SET Delete_Date = '2003-12-31' WHERE Entity_No = 7 AND Account_No IN (30, 32)");
    exec("UPDATE Accounts SET Format_Type = 43 WHERE Entity_No = 7 AND Account_No = 31");
    ChartWindow& w = open();
    EXPECT_TRUE(w.mnuCustomMaster(1).Checked());
    kv::test::chooseMenu(w.mnuIncludeSold);
    EXPECT_FALSE(w.tvwCOA.Nodes.exists("C_ 10"));
    EXPECT_EQ(childKeys(w, "C_ 9"), (std::vector<std::string>{"A_CHECKING", "A_SAVINGS"}));
    EXPECT_EQ(childKeys(w, "C_ 22"), (std::vector<std::string>{"A_STOCKS"}));
    return w;
  }
  void move(ChartWindow& w, const std::string& key, bool down) {
    kv::test::clickNode(w.tvwCOA, key);
    kv::test::chooseMenu(down ? w.mnuDown : w.mnuUp);
  }
};

// A move goes one place among the accounts the tree shows and passes the hidden entries on its
// way: down, those between the account and the next shown account (or, into the next shown
// category, the rest of its own category, hidden categories and the category's entry), landing
// right after that account or first in that category, in front of its hidden accounts; up, the
// previous shown account and the hidden entries back to the shown account before it (or the
// category), landing right after that, or last after the shown accounts of the previous shown
// category, in front of the hidden accounts that end it. The account takes its new category's
// code; the hidden ones keep theirs.
TEST_P(ChartMovesPastHiddenTest, AMovePassesTheAccountsTheTreeHides) {
  struct Case {
    const char* account;
    bool down;
    std::vector<std::int32_t> order;  // the stored chart order afterwards, Assets class
    std::int32_t number, code;        // the moved account and its stored code
    std::vector<std::string> bank, brokerage;
  };
  const Case cases[] = {
      {"A_CHECKING", true, {7, 8, 9, 30, 3, 2, 31, 10, 22, 32, 4}, 2, 1000, {"A_SAVINGS", "A_CHECKING"}, {"A_STOCKS"}},
      {"A_SAVINGS", false, {7, 8, 9, 3, 2, 30, 31, 10, 22, 32, 4}, 3, 1000, {"A_SAVINGS", "A_CHECKING"}, {"A_STOCKS"}},
      {"A_SAVINGS", true, {7, 8, 9, 2, 30, 31, 10, 22, 3, 32, 4}, 3, 1200, {"A_CHECKING"}, {"A_SAVINGS", "A_STOCKS"}},
      {"A_STOCKS", false, {7, 8, 9, 2, 30, 3, 4, 31, 10, 22, 32}, 4, 1000, {"A_CHECKING", "A_SAVINGS", "A_STOCKS"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + (c.down ? " down" : " up"));
    ChartWindow& w = openHiding();
    move(w, c.account, c.down);
    const Rows index = chartIndex();
    std::vector<std::int32_t> order = storedOrder(index);
    order.resize(c.order.size());
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(memoryOrder(), storedOrder(index));
    EXPECT_EQ(childKeys(w, "C_ 9"), c.bank);
    EXPECT_EQ(childKeys(w, "C_ 22"), c.brokerage);
    EXPECT_EQ(w.tvwCOA.SelectedItem()->Key(), c.account);
    EXPECT_EQ(rows("SELECT Account_No, Account_Code FROM Accounts WHERE Entity_No = 7 AND Account_No IN (" +
                   std::to_string(c.number) + ", 30, 31, 32) ORDER BY Account_No"),
              (Rows{{std::to_string(c.number), std::to_string(c.code)}, {"30", "1015"}, {"31", "1025"}, {"32", "1205"}}));
    // Every node's position is its entry's.
    const auto& a = ChartIndexTable::COAIndexArrays();
    for (const kv::Node* n : w.tvwCOA.outline()) {
      if (n->Key().rfind("A_", 0) != 0) continue;
      EXPECT_EQ(w.Caches.account(a.groups[static_cast<std::size_t>(std::stoi(n->Tag()))]).name, n->Text());
    }
  }
}

// Where a move relies on an entry the tree hides, another user's change there is found as one
// the tree shows would be: nothing moves, the user is told and the chart is read again.
TEST_P(ChartMovesPastHiddenTest, AnotherUsersChangeAmongTheHiddenEntriesIsFound) {
  struct Case {
    const char* what;
    const char* account;
    bool down;
    std::int32_t from, to;  // the other user's move in COAIdx
  };
  const Case cases[] = {
      // SAVINGS is to land between Brokerage and ARCHIVE; ARCHIVE has gone after STOCKS.
      {"the hidden account after the new place moved", "A_SAVINGS", true, 10, 11},
      // STOCKS itself now stands before ARCHIVE: the tree looks the same.
      {"the account moved past a hidden one", "A_STOCKS", false, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartWindow& w = openHiding();
    const std::string tree = outline(w.tvwCOA);
    otherMovesRow("COAIdx", c.from, c.to);
    const Rows stored = chartIndex(), accountRows = accounts();
    ui->expectMsgBox("Account has been moved in the Chart of Accounts.\r\nReselect account and try move again.")
        .expectMsgBox(ChartEdits::NotSavedMessage);
    move(w, c.account, c.down);
    EXPECT_EQ(chartIndex(), stored);
    EXPECT_EQ(accounts(), accountRows);
    EXPECT_EQ(memoryOrder(), storedOrder(stored));
    EXPECT_EQ(outline(w.tvwCOA), tree);
    EXPECT_TRUE(ui->allAnswered());
  }
}

TEST_P(ChartMovesTest, AFailureAtEachWriteLeavesLedgerMemoryAndTreeAsTheyWere) {
  seed(twoGroups());
  ChartWindow& w = openMaster();
  const Rows index = chartIndex(), rowsBefore = accounts();
  const auto order = memoryOrder();
  const std::string tree = positions(w);
  const int writes = eachWriteFails(
      [&] {
        kv::test::clickNode(w.tvwCOA, "A_SAVINGS");
        kv::test::chooseMenu(w.mnuDown);
      },
      [&] {
        EXPECT_EQ(chartIndex(), index);
        EXPECT_EQ(accounts(), rowsBefore);
        EXPECT_EQ(memoryOrder(), order);
        EXPECT_EQ(positions(w), tree);
        EXPECT_EQ(w.Caches.account(3).code, 1020);
      });
  EXPECT_GE(writes, 2);
  EXPECT_EQ(childKeys(w, "C_ 10"), (std::vector<std::string>{"A_SAVINGS"}));
}

TEST_P(ChartMovesTest, NodePositionsFollowAMoveAndAShift) {
  seed(standardChart());
  ChartWindow& w = open();
  const auto at = [&](const char* key) { return ChartMoves::NodePosition(w, key); };
  ChartMoves::RenumberNodesForMove(w, 3, 6);
  EXPECT_EQ((std::vector<std::int32_t>{at("C_ 9"), at("A_Checking"), at("A_Savings"), at("A_Petty Cash"), at("A_Visa")}),
            (std::vector<std::int32_t>{6, 3, 4, 5, 11}));
  ChartMoves::RenumberNodesForMove(w, 6, 3);
  EXPECT_EQ((std::vector<std::int32_t>{at("C_ 9"), at("A_Checking"), at("A_Savings"), at("A_Petty Cash")}),
            (std::vector<std::int32_t>{3, 4, 5, 6}));
  ChartMoves::ShiftNodePositions(w, 5, 1);
  EXPECT_EQ((std::vector<std::int32_t>{at("C_ 9"), at("A_Savings"), at("F_ 18")}), (std::vector<std::int32_t>{3, 6, 18}));
  EXPECT_EQ(at("R_Chart of Accounts"), 0);
}

TEST_P(ChartMovesTest, TheTreeScrollsWhileAnAccountIsDraggedNearItsEdge) {
  std::vector<Entry> chart = twoGroups();
  for (std::int32_t i = 1; i <= 12; ++i) chart.push_back({4, 13100 + i, 30 + i, "OWNER " + std::to_string(100 + i)});
  seed(chart);
  ChartWindow& w = openMaster();
  kv::TreeView& tree = w.tvwCOA;
  tree.Height = 15 * tree.RowHeight();
  ASSERT_EQ(tree.GetVisibleCount(), 15);
  // Half a page: halves go to the even node.
  std::int32_t node = 10;
  ChartMoves::ScrollTreeStep(w, node, 1, 1);
  EXPECT_EQ(node, 18);
  node = 11;
  ChartMoves::ScrollTreeStep(w, node, 1, 1);
  EXPECT_EQ(node, 18);
  node = tree.Nodes.Count();
  ChartMoves::ScrollTreeStep(w, node, 0, 1);
  EXPECT_EQ(node, tree.Nodes.Count());
  // Over the status bar during a drag from the tree: half a page down at each report.
  tree.ScrollIntoView(tree.Nodes(1));
  tree.Height = 8 * tree.RowHeight();
  kv::test::clickNode(tree, "A_CHECKING");
  tree.Nodes("A_CHECKING").EnsureVisible();
  tree.MouseDown(kv::mousebutton::Left, 0, 100, rowOf(w, "A_CHECKING"));
  ASSERT_EQ(kv::DraggedControl(), &tree);
  const kv::Node* top = tree.firstShown();
  kv::dragPointerAt(w, &w.sbrCOA, 10, 10);
  EXPECT_NE(tree.firstShown(), top);
  const kv::Node* next = tree.firstShown();
  kv::dragPointerAt(w, &w.sbrCOA, 10, 20);
  EXPECT_NE(tree.firstShown(), next);
  kv::cancelDrag();
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartMovesTest, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, ChartMovesPastHiddenTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
