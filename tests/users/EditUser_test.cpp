// The Edit User window, opened from the Manage Users window as the administrator opens it, and the
// Copy Permissions dialog it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "UserWindowsFixture.h"
#include "platform/runtime/RuntimeError.h"
#include "support/FileSizeLimit.h"
#include "testui/TestPrinter.h"
#include "users/CopyPermissionsChoice.h"
#include "users/CopyPermissionsDialog.h"

namespace {

using namespace UserProfiles;
using kv::test::click;
using kv::test::type;
using kvtest::UserWindowsTest;
using namespace kvtest::checkbox;
// Indexes into the editor's cmdEditUser button array as these tests use them.
enum { CopyPerm = 1, Print = 2, OK = 3, Cancel = 4, Prev = 6, Next = 7, AllUsers = 8, SingleUser = 9 };

using EditUser = UserWindowsTest;

TEST_F(EditUser, ANewUserIsTypedInGivenRightsAndSaved) {
  // onEditor only registers the script; the New button clicked afterwards opens the editor modally
  // and the script runs inside that modal call.
  onEditor([&](EditUserWindow& w) {
    EXPECT_EQ(w.Caption(), "New User");
    EXPECT_EQ(w.ActiveControl(), &w.txtEditUser(1));
    for (int b : {SingleUser, AllUsers, Prev, Next}) EXPECT_FALSE(w.cmdEditUser(b).Enabled()) << b;
    EXPECT_EQ(w.flexPermissions.Row(), FirstFunctionRow);
    // The three existing users hold base columns 3, 8 and 13, five columns each, so the new user's
    // View column is 18.
    EXPECT_EQ(w.flexPermissions.Col(), 18);
    EXPECT_FALSE(w.changed());
    // The name is padded with blanks; the saved name is trimmed, as the reload below shows.
    type(w.txtEditUser(1), "  Temp ");
    type(w.txtEditUser(2), "Secret");
    // The verification differs only in letter case, which is accepted; the password is later
    // matched as "secret".
    type(w.txtEditUser(3), "sECRET");
    kv::test::choose(w.cboDescription, "Clerk");
    // A new user starts with the administrator's boxes, so this toggle clears About; false would
    // mean the cell has no box.
    ASSERT_TRUE(w.flexPermissions.userToggleCheck(FunctionRow(809), 18)) << "no About for this user";
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(1));
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "CLERK", "OWNER", "Temp"}));
  // The new user is appended after the existing rows, not sorted in, and becomes the current row.
  EXPECT_EQ(list().Row(), 4) << "the new user is current";
  // reload reads the profile file again, so the checks below see what OK wrote rather than the
  // grid in memory.
  reload();
  // Looked up by the upper-case name, so the lookup ignores letter case.
  const int temp = FindUserColumn("TEMP");
  ASSERT_EQ(temp, 18);
  EXPECT_EQ(UserNameAtColumn(temp), "Temp") << "trimmed";
  EXPECT_EQ(UserDescriptionAtColumn(temp), "Clerk");
  EXPECT_TRUE(UserPasswordMatches(temp, "secret"));
  EXPECT_EQ(UserDisabledAtColumn(temp), Un);
  EXPECT_EQ(check(row(809), temp), Un);
  // Column temp + 2 is the new user's Change box for function 209, copied from the administrator.
  EXPECT_EQ(check(row(209), temp + 2), Yes) << "the administrator's rights otherwise";
}

struct EntryCase {
  const char* name;
  const char *user, *password, *verify;
  // Empty marks an accepted entry; focus is then not used.
  std::string message;  // "" when the entry is accepted
  int focus;            // the box given the focus: 1, 2, 3
};
// Gives each parameterized case its name in gtest failure output.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

// The name is checked first, then the password, then the verification, then sameness; a mismatch
// puts the focus back on the password box (2). Blanks alone count as no password here.
const EntryCase kEntries[] = {
    {"blank name", "   ", "a", "a", "User name cannot be blank.\r\nEnter name for user.", 1},
    {"a name in use, other letter case", "clerk", "a", "a",
     "User name:\r\nclerk\r\nalready exist.\r\n\r\nEnter different name for new user.", 1},
    {"no password", "NEW", "", "", "No Password entered\r\n\r\nEnter a password.", 2},
    {"blanks for a password", "NEW", "   ", "a", "No Password entered\r\n\r\nEnter a password.", 2},
    {"no verification", "NEW", "a", " ", "Verify Password not entered.\r\n\r\nEnter the password again to verify.", 3},
    {"different passwords", "NEW", "abc", "abd",
     "Passwords entered are not the same.\r\n\r\nEnter the same password again to verify.", 2},
    {"verification in another letter case", "NEW", "Abc", "aBC", "", 0},
};

class NewUserEntries : public UserWindowsTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(NewUserEntries, AreCheckedBeforeAnythingIsStored) {
  const EntryCase& c = GetParam();
  onEditor([&](EditUserWindow& w) {
    type(w.txtEditUser(1), c.user);
    type(w.txtEditUser(2), c.password);
    type(w.txtEditUser(3), c.verify);
    if (c.message.empty()) {
      click(w.cmdEditUser(OK));
      EXPECT_FALSE(w.Visible());
      return;
    }
    // Each expectMsgBox is queued before the click that raises the box; the box is answered OK.
    ui.expectMsgBox(c.message, kv::mb::OK, kv::mb::OKOnly);
    click(w.cmdEditUser(OK));
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.ActiveControl(), &w.txtEditUser(c.focus));
    // The typed entries count as changes, so Cancel asks; No discards them.
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No, kv::mb::YesNoCancel);
    click(w.cmdEditUser(Cancel));
  });
  click(manage().cmdManageUser(1));
  EXPECT_EQ(FindUserColumn("NEW") != 0, c.message.empty());
  // An accepted user adds five columns (18 to 23); a refused one leaves the 18 of the three
  // existing users.
  EXPECT_EQ(grid().Cols(), c.message.empty() ? 23 : 18) << "a cancelled new user leaves no columns";
}

INSTANTIATE_TEST_SUITE_P(Cases, NewUserEntries, testing::ValuesIn(kEntries));

TEST_F(EditUser, EmptyPasswordBoxesKeepThePasswordAndTheOwnNameMayChangeCase) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) {
    EXPECT_EQ(w.Caption(), "Edit User");
    EXPECT_EQ(w.txtEditUser(1).Text(), "CLERK");
    // The password box opens empty even though the user has a password.
    EXPECT_EQ(w.txtEditUser(2).Text(), "") << "the password is never shown";
    // Assigned directly; the user's own name in another letter case must not trip the "already
    // exist" check, which ignores case.
    w.txtEditUser(1).Text = "Clerk";
    click(w.cmdEditUser(OK));
  });
  click(manage().cmdManageUser(2));
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "Clerk", "OWNER"}));
  reload();
  // Empty password boxes keep the stored password.
  EXPECT_TRUE(UserPasswordMatches(FindUserColumn("clerk"), "clerk pw"));
}

TEST_F(EditUser, TheAdministratorKeepsNameRightsAndFlagButMayChangeThePassword) {
  pick("ADMIN");
  onEditor([&](EditUserWindow& w) {
    // For the administrator the name, the Disabled flag, the description, copying and the whole
    // grid are locked.
    EXPECT_FALSE(w.txtEditUser(1).Enabled());
    EXPECT_FALSE(w.chkDisabled.Enabled());
    EXPECT_FALSE(w.cboDescription.Enabled());
    EXPECT_FALSE(w.cmdEditUser(CopyPerm).Enabled());
    EXPECT_FALSE(w.mnuCopyPermissions.Enabled());
    EXPECT_EQ(w.flexPermissions.Editable(), kv::flex::EDNone);
    EXPECT_FALSE(w.flexPermissions.userToggleCheck(row(207), 3));
    type(w.txtEditUser(2), "new");
    // A new password without its verification is refused and the window stays for the verification
    // typed next.
    ui.expectMsgBox("Verify Password not entered.\r\n\r\nEnter the password again to verify.");
    click(w.cmdEditUser(OK));
    type(w.txtEditUser(3), "NEW");
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(2));
  reload();
  // Column 3 is the administrator's base column; the name stays ADMIN.
  EXPECT_TRUE(UserPasswordMatches(3, "new"));
  EXPECT_EQ(UserNameAtColumn(3), "ADMIN");
}

TEST_F(EditUser, TransactionsWithoutACategoryAreRefused) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) {
    // Toggles the rows of functions 2501 to 2505 in the clerk's View column (8).
    for (int function = 2501; function <= 2505; ++function)
      ASSERT_TRUE(w.flexPermissions.userToggleCheck(row(function), 8)) << function;
    ui.expectMsgBox("Some Transaction is selected but no Catgory is selected.\r\n\r\n"
                    "Select a Category, or unselect Transactions.");
    click(w.cmdEditUser(OK));
    EXPECT_TRUE(w.Visible());
    // Toggling row 2503 back alone is enough for OK to pass the check.
    ASSERT_TRUE(w.flexPermissions.userToggleCheck(row(2503), 8));
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(2));
}

TEST_F(EditUser, PrevAndNextWrapRoundAndSaveTheUserLeft) {
  pick("ADMIN");
  onEditor([&](EditUserWindow& w) {
    // From ADMIN, the first user, Prev wraps to OWNER, the last.
    click(w.cmdEditUser(Prev));
    EXPECT_EQ(w.txtEditUser(1).Text(), "OWNER") << "before the first comes the last";
    EXPECT_EQ(EditUserColumn(), 13);
    EXPECT_EQ(w.chkDisabled.Value(), 1);
    // Clears the owner's Disabled box; Next then saves it without asking.
    click(w.chkDisabled);
    click(w.cmdEditUser(Next));
    EXPECT_EQ(w.txtEditUser(1).Text(), "ADMIN") << "after the last comes the first";
    // An invalid entry stops the move.
    click(w.cmdEditUser(Next));
    EXPECT_EQ(w.txtEditUser(1).Text(), "CLERK");
    w.txtEditUser(1).Text = "";
    ui.expectMsgBox("User name cannot be blank.\r\nEnter name for user.");
    // The blank name is refused and the editor stays on the clerk's column 8.
    click(w.cmdEditUser(Next));
    EXPECT_EQ(EditUserColumn(), 8);
    w.txtEditUser(1).Text = "CLERK";
    // The window still counts as changed after the name is restored; No drops the clerk's edits
    // while the owner's change, saved on the move, remains.
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No);
    click(w.cmdEditUser(Cancel));
  });
  click(manage().cmdManageUser(2));
  reload();
  EXPECT_EQ(UserDisabledAtColumn(13), Un) << "saved when the window moved on";
}

TEST_F(EditUser, CancelAsksOnlyAfterAChange) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) { click(w.cmdEditUser(Cancel)); });
  click(manage().cmdManageUser(2));  // nothing changed: closed without a question

  onEditor([&](EditUserWindow& w) {
    ASSERT_TRUE(w.flexPermissions.userToggleCheck(row(221), 8));
    // Escape acts as Cancel; answering Cancel keeps the window open with its change.
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Cancel, kv::mb::YesNoCancel, "Korvane");
    kv::test::pressKey(w, kv::key::Escape);
    EXPECT_TRUE(w.Visible());
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No);
    click(w.cmdEditUser(Cancel));
  });
  click(manage().cmdManageUser(2));
  // Answering No dropped the change, so the box is back to its saved Yes.
  EXPECT_EQ(check(row(221), 8), Yes) << "dropped: the store was loaded from the file again";

  onEditor([&](EditUserWindow& w) {
    ASSERT_TRUE(w.flexPermissions.userToggleCheck(row(221), 8));
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Yes);
    // Closing the window asks too; Yes saves and closes.
    kv::test::closeWindow(w);
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(2));
  reload();
  EXPECT_EQ(check(row(221), 8), Un);
}

TEST_F(EditUser, AFailedSaveKeepsTheWindowAndItsChanges) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) {
    ASSERT_TRUE(w.flexPermissions.userToggleCheck(row(221), 8));
    // Error 61's description followed by the profile file's path, answered Abort.
    ui.expectMsgBox("Error: 61 " + kv::ErrorDescription(61) + "\r\nSaving User Profiles to file:\r\n" +
                        UserProfileFilePath(),
                    kv::mb::Abort);
    {
      // A full disk: the save cannot write the file anew.
      const kvtest::FileSizeLimit fullDisk(64);
      click(w.cmdEditUser(OK));
    }
    EXPECT_TRUE(w.Visible());
    // The failed save leaves the window marked changed, so the next OK tries the save again.
    EXPECT_TRUE(w.changed());
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(2));
  reload();
  EXPECT_EQ(check(row(221), 8), Un);
}

TEST_F(EditUser, CopiedPermissionsCountAsAChange) {
  pick("OWNER");
  onEditor([&](EditUserWindow& w) {
    ui.onModal("frmCopyPermissions", [&](kv::Form& f) {
      auto& d = static_cast<CopyPermissionsDialog&>(f);
      // The header row plus one row for each of the three users.
      EXPECT_EQ(d.flexCopyPermissions.Rows(), 4);
      EXPECT_EQ(d.flexCopyPermissions.TextMatrix(2, 1)(), "CLERK");
      // Selecting the clerk's row and pressing Return copies the clerk's boxes and unloads the
      // dialog.
      d.flexCopyPermissions.userMoveTo(2, 1);
      kv::test::pressKey(d, kv::key::Return);
      EXPECT_FALSE(d.Loaded());
    });
    click(w.cmdEditUser(CopyPerm));
    // The owner's base column is 13; 13 + 2 is the Change box for function 209, now in the clerk's
    // state.
    EXPECT_EQ(check(row(209), 13 + 2), Un) << "the clerk's rights";
    EXPECT_TRUE(w.changed());
    // Cancelled, nothing is copied.
    ui.onModal("frmCopyPermissions", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
    // Set by hand so a cancelled copy can be seen not to overwrite it.
    w.flexPermissions.Cell(kv::flex::cp::Checked, row(209), 15) = Yes;
    click(w.cmdEditUser(CopyPerm));
    EXPECT_EQ(check(row(209), 15), Yes);
    // Escape leaves no user chosen, reported as 0.
    EXPECT_EQ(CopyPermissionsChoice::GetCopyPermissionsUser(), 0);
    ui.expectMsgBox("Save changes before exiting?", kv::mb::No);
    click(w.cmdEditUser(Cancel));
  });
  click(manage().cmdManageUser(2));
}

TEST_F(EditUser, AllUsersSideBySideSkipTheNameAndPasswordChecks) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) {
    kv::FlexGrid& g = w.flexPermissions;
    // In All Users mode the name and password boxes are locked, so OK skips their checks.
    click(w.cmdEditUser(AllUsers));
    EXPECT_EQ(w.Caption(), "Edit All Users");
    EXPECT_FALSE(w.cmdEditUser(AllUsers).Enabled());
    EXPECT_TRUE(w.cmdEditUser(SingleUser).Enabled());
    EXPECT_FALSE(w.txtEditUser(1).Enabled());
    EXPECT_FALSE(w.txtEditUser(2).Enabled());
    // Four fixed rows keep the name and Disabled rows in view above the rights.
    EXPECT_EQ(g.FixedRows(), 4);
    EXPECT_FALSE(g.RowHidden(NameRow));
    // Columns 3 to 17 hold the fifteen boxes of the three users.
    for (int c = 3; c < 18; ++c) EXPECT_FALSE(g.ColHidden(c)) << c;
    EXPECT_EQ(g.cellBackColor(row(207), 5), 0x8000000FL) << "the administrator's cells are shaded";
    EXPECT_EQ(g.cellBorders(0, 12).right, 3) << "a line between users";
    EXPECT_TRUE(g.cellBold(NameRow, 8)) << "the edited user's name";
    EXPECT_EQ(EditUserColumn(), 8);
    // Clearing the owner's box makes the owner the edited user.
    ASSERT_TRUE(g.userToggleCheck(row(221), 13 + 3));
    EXPECT_EQ(EditUserColumn(), 13);
    // Printing leaves the user rows as they are.
    kv::test::TestPrinter printer;
    // The print dialog is accepted; afterwards the name row must still be shown.
    printer.expectDialog(kv::test::TestPrinter::Dialog::Print, true);
    click(w.cmdEditUser(Print));
    EXPECT_FALSE(g.RowHidden(NameRow));
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  click(manage().cmdManageUser(2));
  reload();
  EXPECT_EQ(check(row(221), 13 + 3), Un);
  // 8 + 3 is the clerk's Delete box, which the owner's change left alone.
  EXPECT_EQ(check(row(221), 8 + 3), Yes);
}

// The Disabled row stays in view above the rights; each user's box there is ticked and cleared by
// the mouse or the space bar, except the administrator's, and OK writes them to the profile file.
TEST_F(EditUser, AllUsersTickAndClearTheDisabledBoxes) {
  pick("CLERK");
  onEditor([&](EditUserWindow& w) {
    kv::FlexGrid& g = w.flexPermissions;
    ASSERT_EQ(w.Caption(), "Edit All Users");
    ASSERT_EQ(g.FixedRows(), 4);
    ASSERT_EQ(check(DisabledRow, 8), Un);
    // By the mouse: the clerk's box.
    ASSERT_TRUE(g.userMoveTo(DisabledRow, 8));
    EXPECT_TRUE(g.userToggleCheck(DisabledRow, 8));
    EXPECT_EQ(check(DisabledRow, 8), Yes);
    EXPECT_TRUE(w.changed());
    // Ticking Disabled changes none of the user's rights.
    EXPECT_EQ(check(row(207), 8), Yes) << "no right follows the box";
    EXPECT_EQ(check(FirstFunctionRow, 8 + 4), Yes);
    // By the keyboard: the owner's box, on the cell the user moved to.
    g.SetFocus();
    ASSERT_TRUE(g.userMoveTo(DisabledRow, 13));
    EXPECT_EQ(EditUserColumn(), 13) << "the owner is now the edited user";
    ASSERT_EQ(w.ActiveControl(), &g);
    // Space toggles the current cell; the owner's box was ticked, so it clears.
    kv::test::pressKey(w, kv::key::Space);
    EXPECT_EQ(check(DisabledRow, 13), Un);
    // The administrator's box and the name cells do not change.
    EXPECT_FALSE(g.userToggleCheck(DisabledRow, 3));
    EXPECT_EQ(check(DisabledRow, 3), Un);
    EXPECT_FALSE(g.userToggleCheck(NameRow, 8));
    // Column 9 is the clerk's Add column; on the Disabled row only base columns carry a box.
    EXPECT_FALSE(g.userToggleCheck(DisabledRow, 9)) << "a user's other columns have no box";
    click(w.cmdEditUser(OK));
    EXPECT_FALSE(w.Visible());
  });
  // The EditAll button opens the editor in All Users mode, which the script checked by its
  // caption.
  click(manage().cmdManageUser(9));
  // Column 3 of the list holds each user's Disabled box, read back after the save.
  const std::vector<int> listed = {list().cellCheck(1, 3), list().cellCheck(2, 3), list().cellCheck(3, 3)};
  EXPECT_EQ(listed, (std::vector<int>{Un, Yes, Un})) << "the list shows ADMIN, CLERK, OWNER as saved";
  reload();
  EXPECT_EQ(UserDisabledAtColumn(3), Un);
  EXPECT_EQ(UserDisabledAtColumn(8), Yes);
  EXPECT_EQ(UserDisabledAtColumn(13), Un);
}

TEST_F(EditUser, OneUserAloneHasNoOthersToShow) {
  // Two deletions leave the administrator alone; the list is refilled to show that one row.
  ASSERT_TRUE(DeleteUser(3));
  ASSERT_TRUE(DeleteUser(2));
  FillManageUserList(1, 2, 3);
  list().Row = 1;
  onEditor([&](EditUserWindow& w) {
    // With no other user, switching modes and moving between users are all off.
    for (int b : {AllUsers, Prev, Next, SingleUser}) EXPECT_FALSE(w.cmdEditUser(b).Enabled()) << b;
    click(w.cmdEditUser(Cancel));
  });
  click(manage().cmdManageUser(2));
}

TEST_F(EditUser, AnUnknownModeIsReported) {
  // The editor takes its mode from the caption, so an unknown caption reports the error.
  editor().Caption = "Edit Something";
  // The script hides the window so the modal Show returns.
  ui.onModal("frmEditUser", [](kv::Form& f) { f.Hide(); });
  ui.expectMsgBox("Invalid Edit User");
  editor().Show(kv::vbModal);
}

}  // namespace
