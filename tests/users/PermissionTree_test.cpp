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
using namespace kvtest::checkbox;

// Rows: 4 root, 5 [Program], 6 RunRow, 7 [Payees], 8 {Lists}, 9 Payees, 10 Periodic, 11 {Entries},
// 12 Automatic, 13 Address (no Change or Delete box).
constexpr const char* TreeList =
    "[Last Updated]\nVersion=1\n[Program]\nRun=207\n[Payees]\n{Lists}\nPayees=221\nPeriodic=222\n{Entries}\n"
    "Automatic=223\nAddress=228,1,1,-1,-1\n";
// Rows 4 to 13 follow TreeList's lines in order; the [Last Updated] header and the Version line
// make no rows.
constexpr int Root = 4, Program = 5, RunRow = 6, PayeesSection = 7, Lists = 8, Payees = 9, Periodic = 10, Entries = 11,
              Automatic = 12, Address = 13;
// The administrator holds columns 3 to 7, so the clerk added after it holds 8 to 12: View, Add,
// Change, Delete and All.
constexpr int EColumn = 8, AddColumn = 9, ChangeColumn = 10, DeleteColumn = 11, AllColumn = 12;

// A cell as the user sees it: its box and its mark.
struct Cell {
  // The box's check value; text holds the cell's mark, "*" for a partly granted group or All cell.
  int state;
  std::string text;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << "{" << c.state << " '" << c.text << "'}"; }
// Partial is an unchecked box marked "*"; NoBox is a cell without a box, as a -1 right in the list
// leaves it, like Address's Change and Delete.
const Cell Checked{Yes, ""}, Clear{Un, ""}, Partial{Un, "*"}, NoBox{No, ""};

class Tree : public UsersTest {
 protected:
  // The clerk is made the edited user and the grid takes keyboard and mouse edits, so a toggle
  // below acts as the user's click.
  void SetUp() override {
    newSet(TreeList);
    addUser("CLERK");
    SetEditUserColumn(EColumn);
    grid().Editable = kv::flex::EDKbdMouse;
  }
  Cell at(int row, int col) { return {check(row, col), grid().TextMatrix(row, col)}; }
  // The user clicks the box.
  bool toggle(int row, int col) { return grid().userToggleCheck(row, col); }
  // The clerk's five cells, View first and All last.
  std::vector<Cell> rowCells(int row) {
    std::vector<Cell> out;
    for (int c = EColumn; c <= AllColumn; ++c) out.push_back(at(row, c));
    return out;
  }
};

TEST_F(Tree, OnlyBoxesOfUsersOtherThanAdminChange) {
  EXPECT_FALSE(toggle(Address, ChangeColumn)) << "no box";
  EXPECT_FALSE(toggle(RunRow, 3)) << "the administrator's rights";
  EXPECT_FALSE(toggle(NameRow, EColumn));
  EXPECT_FALSE(toggle(DescriptionRow, EColumn));
  EXPECT_EQ(check(RunRow, 3), Yes);
  EXPECT_TRUE(toggle(RunRow, AddColumn));
  EXPECT_EQ(check(RunRow, AddColumn), Un);
  // Only the exact name is the administrator's.
  SetUserNameAtColumn(grid(), EColumn, "Admin");
  EXPECT_TRUE(PermissionTree::RefusePermissionEdit(RunRow, 3));
  EXPECT_FALSE(PermissionTree::RefusePermissionEdit(RunRow, EColumn));
}

TEST_F(Tree, ClearingAllOnALeafClearsItsBoxesAndMarksTheGroupsAbove) {
  // All is cleared on one leaf, so every group above holds one unchecked row and gets the partial
  // mark; ticking it again checks them all back up to the root.
  ASSERT_TRUE(toggle(Payees, AllColumn));
  EXPECT_EQ(rowCells(Payees), std::vector<Cell>(5, Clear));
  EXPECT_EQ(at(Lists, EColumn), Partial);
  EXPECT_EQ(at(Lists, AllColumn), Partial);
  EXPECT_EQ(at(PayeesSection, AddColumn), Partial);
  EXPECT_EQ(at(Root, DeleteColumn), Partial);
  EXPECT_EQ(at(Program, EColumn), Checked) << "another section is left alone";
  ASSERT_TRUE(toggle(Payees, AllColumn));
  EXPECT_EQ(rowCells(Payees), std::vector<Cell>(5, Checked));
  EXPECT_EQ(at(Lists, EColumn), Checked);
  EXPECT_EQ(at(PayeesSection, AllColumn), Checked);
  EXPECT_EQ(at(Root, AllColumn), Checked);
  // A row with fewer boxes keeps its missing ones missing.
  ASSERT_TRUE(toggle(Address, AllColumn));
  EXPECT_EQ(rowCells(Address), (std::vector<Cell>{Clear, Clear, NoBox, NoBox, Clear}));
}

TEST_F(Tree, AnyRightTicksViewAndViewClearedClearsTheRow) {
  // Clearing View clears the whole row; ticking Delete then ticks View as well, and All is marked
  // partial until Add and Change are ticked too.
  ASSERT_TRUE(toggle(Periodic, EColumn));
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Clear));
  ASSERT_TRUE(toggle(Periodic, DeleteColumn));
  EXPECT_EQ(rowCells(Periodic), (std::vector<Cell>{Checked, Clear, Clear, Checked, Partial}));
  ASSERT_TRUE(toggle(Periodic, AddColumn));
  EXPECT_EQ(at(Periodic, AllColumn), Partial);
  ASSERT_TRUE(toggle(Periodic, ChangeColumn));
  EXPECT_EQ(at(Periodic, AllColumn), Checked) << "all four ticked";
}

TEST_F(Tree, AllIsRecomputedOnlyWhenItDiffersFromTheNewState) {
  // After Change and Delete are cleared, All is unchecked and marked; clearing Add leaves the mark
  // unchanged, and only clearing View clears the row, mark included.
  ASSERT_TRUE(toggle(Periodic, ChangeColumn));
  ASSERT_TRUE(toggle(Periodic, DeleteColumn));
  EXPECT_EQ(rowCells(Periodic), (std::vector<Cell>{Checked, Checked, Clear, Clear, Partial}));
  ASSERT_TRUE(toggle(Periodic, AddColumn));
  EXPECT_EQ(at(Periodic, AllColumn), Partial) << "All was already unchecked";
  ASSERT_TRUE(toggle(Periodic, EColumn));
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Clear));
}

TEST_F(Tree, TickingAddOnASectionTicksItThroughAndViewWhereItWasClear) {
  // Both leaves are cleared first, so the section's Add is partial; ticking it ticks Add and View
  // on every row below but leaves Change clear, so those rows' All and the root's Change are
  // marked.
  ASSERT_TRUE(toggle(Payees, EColumn));
  ASSERT_TRUE(toggle(Automatic, EColumn));
  EXPECT_EQ(at(PayeesSection, AddColumn), Partial);
  ASSERT_TRUE(toggle(PayeesSection, AddColumn));
  EXPECT_EQ(at(PayeesSection, AddColumn), Checked);
  for (int r : {Payees, Automatic}) {
    EXPECT_EQ(at(r, EColumn), Checked) << r;
    EXPECT_EQ(at(r, AddColumn), Checked) << r;
    EXPECT_EQ(at(r, ChangeColumn), Clear) << r;
    EXPECT_EQ(at(r, AllColumn), Partial) << r;
  }
  EXPECT_EQ(rowCells(Periodic), std::vector<Cell>(5, Checked));
  EXPECT_EQ(at(Address, AddColumn), Checked);
  EXPECT_EQ(at(Root, ChangeColumn), Partial);
}

TEST_F(Tree, ClearingViewOnABlockClearsItAndTheSectionAboveThenTheRoot) {
  // Clearing View on the block clears its rows and unchecks only View and All of the section
  // above, while the root, still holding checked rows, is marked partial.
  ASSERT_TRUE(toggle(Lists, EColumn));
  for (int r : {Payees, Periodic}) EXPECT_EQ(rowCells(r), std::vector<Cell>(5, Clear)) << r;
  EXPECT_EQ(at(PayeesSection, EColumn).state, Un);
  EXPECT_EQ(at(PayeesSection, AllColumn).state, Un);
  EXPECT_EQ(at(PayeesSection, AddColumn).state, Yes) << "only View and All of the section";
  EXPECT_EQ(rowCells(Automatic), std::vector<Cell>(5, Checked)) << "the other block stays";
  EXPECT_EQ(at(Root, EColumn), Partial);
}

TEST_F(Tree, AnEditOfTheDisabledRowChangesNothingElse) {
  const auto before = rowCells(Root);
  // The disabled row's box flips alone; it has no Add box, and no group's state follows it.
  ASSERT_TRUE(toggle(DisabledRow, EColumn));
  EXPECT_EQ(check(DisabledRow, EColumn), Yes);
  EXPECT_EQ(rowCells(Root), before);
  EXPECT_EQ(check(DisabledRow, AddColumn), No);
}

TEST_F(Tree, EditingAnotherUsersColumnMakesThatUserTheEditedOne) {
  const int owner = addUser("OWNER");
  // owner + 4 is the owner's All cell; the edit moves the edited column to the owner's View
  // column.
  ASSERT_TRUE(toggle(Payees, owner + 4));
  EXPECT_EQ(EditUserColumn(), owner);
  EXPECT_EQ(at(Payees, owner), Clear);
  EXPECT_EQ(at(Lists, owner), Partial);
  EXPECT_EQ(at(Lists, EColumn), Checked) << "the clerk's rights stay";
}

TEST_F(Tree, TheOutlineOpensAndClosesByLevel) {
  auto shown = [&] {
    std::vector<int> rows;
    for (int r = Root; r < grid().Rows(); ++r)
      if (!grid().RowHidden(r)) rows.push_back(r);
    return rows;
  };
  // Expanding the root shows only the sections; expanding a section shows every section's rows and
  // blocks but not the blocks' rows, and a leaf opens the whole tree.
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
  // ToggleRowOutline acts on the grid's current row, here the Lists block, opening and then
  // closing it.
  grid().Row = Lists;
  PermissionTree::ToggleRowOutline();
  EXPECT_FALSE(grid().RowHidden(Payees));
  PermissionTree::ToggleRowOutline();
  EXPECT_TRUE(grid().RowHidden(Payees));
}

}  // namespace
