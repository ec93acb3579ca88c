// Editing one user's rights in the permission tree: which cells may change, how a tick or a
// clearing spreads through the row, down the group and up to the groups above, the partial mark,
// and the outline commands. Edits are made as the user makes them: a toggle of the grid's box.
#include <gtest/gtest.h>

#include <ostream>

#include "UsersFixture.h"
#include "users/PermissionTree.h"

namespace {

using namespace UserProfiles;
using kvtest::UsersTest;
constexpr int No = kv::flex::NoCheckbox, Yes = kv::flex::Checked, Un = kv::flex::Unchecked;

// Rows: 4 root, 5 [Program], 6 RunRow, 7 [Payees], 8 {Lists}, 9 Payees, 10 Periodic, 11 {Entries},
// 12 Automatic, 13 Address (no Change or Delete box).
constexpr const char* TreeList =
    "[Last Updated]\nVersion=1\n[Program]\nRun=207\n[Payees]\n{Lists}\nPayees=221\nPeriodic=222\n{Entries}\n"
    "Automatic=223\nAddress=228,1,1,-1,-1\n";
constexpr int Root = 4, Program = 5, RunRow = 6, PayeesSection = 7, Lists = 8, Payees = 9, Periodic = 10, Entries = 11,
              Automatic = 12, Address = 13;
constexpr int E = 8, Add = 9, Change = 10, Delete = 11, All = 12;

// A cell as the user sees it: its box and its mark.
struct Cell {
  int state;
  std::string text;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << "{" << c.state << " '" << c.text << "'}"; }
const Cell Checked{Yes, ""}, Clear{Un, ""}, Partial{Un, "*"}, NoBox{No, ""};

class Tree : public UsersTest {
 protected:
  void SetUp() override {
    newSet(TreeList);
    addUser("CLERK");
    SetEditUserColumn(E);
    grid().Editable = kv::flex::EDKbdMouse;
  }
  Cell at(int row, int col) { return {check(row, col), grid().TextMatrix(row, col)}; }
  // The user clicks the box.
  bool toggle(int row, int col) { return grid().userToggleCheck(row, col); }
  std::vector<Cell> rowCells(int row) {
    std::vector<Cell> out;
    for (int c = E; c <= All; ++c) out.push_back(at(row, c));
    return out;
  }
};

TEST_F(Tree, OnlyBoxesOfUsersOtherThanAdminChange) {
  EXPECT_FALSE(toggle(Address, Change)) << "no box";
  EXPECT_FALSE(toggle(RunRow, 3)) << "the administrator's rights";
  EXPECT_FALSE(toggle(NameRow, E));
  EXPECT_FALSE(toggle(DescriptionRow, E));
  EXPECT_EQ(check(RunRow, 3), Yes);
  EXPECT_TRUE(toggle(RunRow, Add));
  EXPECT_EQ(check(RunRow, Add), Un);
  // Only the exact name is the administrator's.
  SetUserNameAtColumn(grid(), E, "Admin");
  EXPECT_TRUE(PermissionTree::RefusePermissionEdit(RunRow, 3));
  EXPECT_FALSE(PermissionTree::RefusePermissionEdit(RunRow, E));
}

TEST_F(Tree, ClearingAllOnALeafClearsItsBoxesAndMarksTheGroupsAbove) {
  ASSERT_TRUE(toggle(Payees, All));
  EXPECT_EQ(rowCells(Payees), std::vector<Cell>(5, Clear));
  EXPECT_EQ(at(Lists, E), Partial);
  EXPECT_EQ(at(Lists, All), Partial);
  EXPECT_EQ(at(PayeesSection, Add), Partial);
  EXPECT_EQ(at(Root, Delete), Partial);
  EXPECT_EQ(at(Program, E), Checked) << "another section is left alone";
  ASSERT_TRUE(toggle(Payees, All));
  EXPECT_EQ(rowCells(Payees), std::vector<Cell>(5, Checked));
  EXPECT_EQ(at(Lists, E), Checked);
  EXPECT_EQ(at(PayeesSection, All), Checked);
  EXPECT_EQ(at(Root, All), Checked);
  // A row with fewer boxes keeps its missing ones missing.
  ASSERT_TRUE(toggle(Address, All));
  EXPECT_EQ(rowCells(Address), (std::vector<Cell>{Clear, Clear, NoBox, NoBox, Clear}));
}

TEST_F(Tree, AnyRightTicksViewAndViewClearedClearsTheRow) {
  ASSERT_TRUE(toggle(Periodic, E));
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Clear));
  ASSERT_TRUE(toggle(Periodic, Delete));
  EXPECT_EQ(rowCells(Periodic), (std::vector<Cell>{Checked, Clear, Clear, Checked, Partial}));
  ASSERT_TRUE(toggle(Periodic, Add));
  EXPECT_EQ(at(Periodic, All), Partial);
  ASSERT_TRUE(toggle(Periodic, Change));
  EXPECT_EQ(at(Periodic, All), Checked) << "all four ticked";
}

TEST_F(Tree, AllIsRecomputedOnlyWhenItDiffersFromTheNewState) {
  ASSERT_TRUE(toggle(Periodic, Change));
  ASSERT_TRUE(toggle(Periodic, Delete));
  EXPECT_EQ(rowCells(Periodic), (std::vector<Cell>{Checked, Checked, Clear, Clear, Partial}));
  ASSERT_TRUE(toggle(Periodic, Add));
  EXPECT_EQ(at(Periodic, All), Partial) << "All was already unchecked";
  ASSERT_TRUE(toggle(Periodic, E));
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Clear));
}

TEST_F(Tree, TickingAddOnASectionTicksItThroughAndViewWhereItWasClear) {
  ASSERT_TRUE(toggle(Payees, E));
  ASSERT_TRUE(toggle(Automatic, E));
  EXPECT_EQ(at(PayeesSection, Add), Partial);
  ASSERT_TRUE(toggle(PayeesSection, Add));
  EXPECT_EQ(at(PayeesSection, Add), Checked);
  for (int r : {Payees, Automatic}) {
    EXPECT_EQ(at(r, E), Checked) << r;
    EXPECT_EQ(at(r, Add), Checked) << r;
    EXPECT_EQ(at(r, Change), Clear) << r;
    EXPECT_EQ(at(r, All), Partial) << r;
  }
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Checked));
  EXPECT_EQ(at(Address, Add), Checked);
  EXPECT_EQ(at(Root, Change), Partial);
}

TEST_F(Tree, ClearingViewOnABlockClearsItAndTheSectionAboveThenTheRoot) {
  ASSERT_TRUE(toggle(Lists, E));
  for (int r : {Payees, Periodic}) EXPECT_EQ(rowCells(r), std::vector<Cell>(5, Clear)) << r;
  EXPECT_EQ(at(PayeesSection, E).state, Un);
  EXPECT_EQ(at(PayeesSection, All).state, Un);
  EXPECT_EQ(at(PayeesSection, Add).state, Yes) << "only View and All of the section";
  EXPECT_EQ(rowCells(Automatic), std::vector<Cell>(5, Checked)) << "the other block stays";
  EXPECT_EQ(at(Root, E), Partial);
}

TEST_F(Tree, AnEditOfTheDisabledRowChangesNothingElse) {
  const auto before = rowCells(Root);
  ASSERT_TRUE(toggle(DisabledRow, E));
  EXPECT_EQ(check(DisabledRow, E), Yes);
  EXPECT_EQ(rowCells(Root), before);
  EXPECT_EQ(check(DisabledRow, Add), No);
}

TEST_F(Tree, EditingAnotherUsersColumnMakesThatUserTheEditedOne) {
  const int owner = addUser("OWNER");
  ASSERT_TRUE(toggle(Payees, owner + 4));
  EXPECT_EQ(EditUserColumn(), owner);
  EXPECT_EQ(at(Payees, owner), Clear);
  EXPECT_EQ(at(Lists, owner), Partial);
  EXPECT_EQ(at(Lists, E), Checked) << "the clerk's rights stay";
}

TEST_F(Tree, TheOutlineOpensAndClosesByLevel) {
  auto shown = [&] {
    std::vector<int> rows;
    for (int r = Root; r < grid().Rows(); ++r)
      if (!grid().RowHidden(r)) rows.push_back(r);
    return rows;
  };
  PermissionTree::ExpandAtRow(Root);
  EXPECT_EQ(shown(), (std::vector<int>{Root, Program, PayeesSection}));
  PermissionTree::ExpandAtRow(PayeesSection);
  EXPECT_EQ(shown(), (std::vector<int>{Root, Program, RunRow, PayeesSection, Lists, Entries}));
  PermissionTree::ExpandAllRows();
  EXPECT_EQ(shown().size(), 10u);
  PermissionTree::CollapseAtRow(Root);
  EXPECT_EQ(shown(), (std::vector<int>{Root}));
  PermissionTree::CollapseAllRows();
  EXPECT_EQ(shown(), (std::vector<int>{Root, Program, PayeesSection}));
  PermissionTree::ExpandAtRow(Payees);
  EXPECT_EQ(shown().size(), 10u) << "a leaf opens the tree to its blocks' rows";
  PermissionTree::CollapseAtRow(Payees);
  EXPECT_EQ(shown(), (std::vector<int>{Root, Program, RunRow, PayeesSection, Lists, Entries}));
  grid().Row = Lists;
  PermissionTree::ToggleRowOutline();
  EXPECT_FALSE(grid().RowHidden(Payees));
  PermissionTree::ToggleRowOutline();
  EXPECT_TRUE(grid().RowHidden(Payees));
}

}  // namespace
