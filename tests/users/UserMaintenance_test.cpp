// The maintenance operations the user windows run on the store: a new user, showing one user,
// deleting, copying rights, the user and description lists, printing.
#include <gtest/gtest.h>

#include "UsersFixture.h"
#include "testui/TestPrinter.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"

namespace {

using namespace UserProfiles;
using kvtest::UsersTest;
using namespace kvtest::checkbox;

// Each test starts from three saved users at five grid columns apiece: ADMIN at 3, CLERK at 8,
// OWNER at 13, so the grid holds 3 + 3 × 5 = 18 columns.
class Maintenance : public UsersTest {
 protected:
  // ADMIN, CLERK (8, no Change of 209, a "*" on the Payees section's All), OWNER (13, disabled).
  void SetUp() override {
    newSet();
    clerk = addUser("CLERK", "clerk pw", "Clerk");
    owner = addUser("OWNER", "owner pw", "clerk");
    grid().Cell(kv::flex::cp::Checked, row(209), clerk + 2) = Un;
    grid().Cell(kv::flex::cp::Checked, row(221), owner + 3) = Un;
    grid().TextMatrix(row(220), owner + 4) = "*";
    SetUserDisabledAtColumn(grid(), owner, 1);
    // Saving here means a later reset() reloads exactly this state from the file.
    ASSERT_TRUE(SaveUserProfiles());
    FillManageUserList(1, 2, 3);
  }
  kv::FlexGrid& list() { return ManageUsersWindow::instance().flexManageUser; }
  EditUserWindow& editor() { return EditUserWindow::instance(); }
  int clerk = 0, owner = 0;
};

TEST_F(Maintenance, TheUserListHoldsEveryUserWithItsColumn) {
  ASSERT_EQ(list().Rows(), 4);
  const char* names[] = {"ADMIN", "CLERK", "OWNER"};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(list().TextMatrix(i, 1)(), names[i - 1]);
    // Each row's data is its user's first grid column, 3 + 5 × (row − 1): 3, 8 and 13.
    EXPECT_EQ(list().RowData(i), 3 + 5 * (i - 1));
  }
  EXPECT_EQ(list().TextMatrix(2, 2)(), "Clerk");
  // The list's third column shows the disabled state, set only for OWNER.
  EXPECT_EQ(list().cellCheck(3, 3), Yes);
  EXPECT_EQ(list().cellCheck(2, 3), Un);
}

TEST_F(Maintenance, ANewUserStartsWithTheAdministratorsRightsShownAlone) {
  editor().txtEditUser(1).Text = "left over";
  editor().chkDisabled.Value = 1;
  PrepareNewUser();
  // The new user goes after the last one, at 18, and the grid grows by five columns to 23.
  EXPECT_EQ(EditUserColumn(), 18);
  EXPECT_EQ(grid().Cols(), 23);
  for (int r = FirstFunctionRow; r < grid().Rows(); ++r)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(check(r, 18 + j), check(r, 3 + j)) << r << " " << j;
  for (int c = 3; c < 18; ++c) EXPECT_TRUE(grid().ColHidden(c)) << c;
  for (int c = 18; c < 23; ++c) EXPECT_FALSE(grid().ColHidden(c)) << c;
  EXPECT_EQ(grid().TextMatrix(0, 21)(), "Delete");
  EXPECT_EQ(editor().txtEditUser(1).Text(), "");
  EXPECT_EQ(editor().chkDisabled.Value(), 0);
  EXPECT_EQ(UserNameAtColumn(18), "");
}

TEST_F(Maintenance, ShowingAUserShowsOnlyItsColumnsAndLeavesThePasswordBoxesEmpty) {
  ShowUserInEditWindow(2);
  EXPECT_EQ(EditUserColumn(), clerk);
  // Only CLERK's own columns, 8 through 12, stay visible.
  for (int c = 3; c < 18; ++c) EXPECT_EQ(grid().ColHidden(c)(), c < 8 || c > 12) << c;
  EXPECT_EQ(editor().txtEditUser(1).Text(), "CLERK");
  EXPECT_EQ(editor().txtEditUser(2).Text(), "");
  EXPECT_EQ(editor().txtEditUser(3).Text(), "");
  EXPECT_EQ(editor().cboDescription.Text(), "Clerk");
  EXPECT_EQ(editor().chkDisabled.Value(), 0);
  ShowUserInEditWindow(3);
  EXPECT_EQ(editor().chkDisabled.Value(), 1);
}

TEST_F(Maintenance, DeletingTheMiddleUserMovesTheLastOneWithItsWholeProfile) {
  ASSERT_TRUE(DeleteUser(2));
  // Removing CLERK's five columns leaves 13, and OWNER shifts from 13 to 8, taking its
  // description, disabled state, password, checks and "*" mark with it.
  EXPECT_EQ(grid().Cols(), 13);
  EXPECT_EQ(UserNameAtColumn(8), "OWNER");
  EXPECT_EQ(UserDescriptionAtColumn(8), "clerk");
  EXPECT_EQ(UserDisabledAtColumn(8), Yes);
  EXPECT_TRUE(UserPasswordMatches(8, "owner pw"));
  EXPECT_EQ(check(row(221), 8 + 3), Un);
  EXPECT_EQ(check(row(209), 8 + 2), Yes);
  EXPECT_EQ(grid().TextMatrix(row(220), 8 + 4)(), "*");
  EXPECT_EQ(FindUserColumn("CLERK"), 0);
  // Saved at once.
  reset();
  EXPECT_EQ(FindUserColumn("OWNER"), 8);
  EXPECT_EQ(grid().Cols(), 13);
}

TEST_F(Maintenance, DeletingTheLastUserRemovesItsColumnsOnly) {
  // Index 0 names no user, so nothing is deleted and all 18 columns stay.
  EXPECT_FALSE(DeleteUser(0));
  EXPECT_EQ(grid().Cols(), 18);
  ASSERT_TRUE(DeleteUser(3));
  EXPECT_EQ(grid().Cols(), 13);
  EXPECT_EQ(UserNameAtColumn(8), "CLERK");
  EXPECT_EQ(check(row(209), 8 + 2), Un);
}

TEST_F(Maintenance, TheLoggedOnUserStaysAndTheColumnFollowsTheShift) {
  StoreCurrentUser("CLERK", clerk);
  // The logged-on user cannot be deleted; the box is shown and the grid is left whole.
  ui.expectMsgBox("Cannot delete user: CLERK");
  EXPECT_FALSE(DeleteUser(2));
  EXPECT_EQ(grid().Cols(), 18);
  StoreCurrentUser("OWNER", owner);
  ASSERT_TRUE(DeleteUser(2));
  // The current user's columns follow OWNER's shift from 13 to 8.
  EXPECT_EQ(CurrentUserViewCol(), 8);
  EXPECT_TRUE(PermissionDenied(CurrentUserDeleteCol(), 221)) << "the owner's own rights";
}

TEST_F(Maintenance, CopyingRightsTakesTheStatesNotTheMarks) {
  // OWNER's check states reach CLERK: Delete of 221 unchecked and Change of 209 checked. The "*"
  // text and the name stay as they were.
  CopyUserRights(owner, clerk);
  EXPECT_EQ(check(row(221), clerk + 3), Un);
  EXPECT_EQ(check(row(209), clerk + 2), Yes);
  EXPECT_EQ(grid().TextMatrix(row(220), clerk + 4)(), "");
  EXPECT_EQ(UserNameAtColumn(clerk), "CLERK");
  // Column 0 as either source or target leaves CLERK's rights unchanged.
  for (auto [source, target] : {std::pair{0, clerk}, std::pair{clerk, 0}}) {
    CopyUserRights(source, target);
    EXPECT_EQ(check(row(221), clerk + 3), Un);
  }
}

TEST_F(Maintenance, DescriptionsAreListedOnceWhateverTheirLetterCase) {
  FillDescriptionList();
  kv::ComboBox& combo = editor().cboDescription;
  // "Clerk" and "clerk" count as one description, and the spelling "Clerk" is the one listed.
  ASSERT_EQ(combo.ListCount(), 2);
  EXPECT_EQ(combo.List(0), "Administrator");
  EXPECT_EQ(combo.List(1), "Clerk");
}

TEST(IsFirstUserColumn, OnlyTheAdministratorsColumns) {
  // Columns 3 through 7 are the administrator's; 2 and 8 lie outside them.
  for (auto [column, first] : {std::pair{3, true}, {7, true}, {2, false}, {8, false}})
    EXPECT_EQ(IsFirstUserColumn(column), first) << column;
}

TEST_F(Maintenance, PrintingShowsEveryUserAndHidesTheUserRowsAgain) {
  kv::test::TestPrinter printer;
  printer.expectDialog(kv::test::TestPrinter::Dialog::Print, true);
  PrintUserProfiles("Manage User Profiles - with Permissions");
  ASSERT_EQ(printer.printed().size(), 1u);
  // rfind at position 0 checks that the job name begins with the title followed by the date.
  EXPECT_EQ(printer.printed()[0].name.rfind("Manage User Profiles - with Permissions     1/15/2024", 0), 0u);
  // Rows and columns shown only for printing return to their earlier state, while user column 8
  // stays visible.
  EXPECT_TRUE(grid().RowHidden(1));
  EXPECT_FALSE(grid().ColHidden(8));
  EXPECT_TRUE(grid().ColHidden(2));
}

}  // namespace
