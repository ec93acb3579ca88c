// The Manage User Profiles window: the user list, deleting, removing the profiles, the update to a
// newer function list, sorting and the keys; and the Create Admin Password dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "UserWindowsFixture.h"
#include "base/FileErrorTexts.h"
#include "desktop/ProgramSettings.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/OwnFiles.h"
#include "testui/TestPrinter.h"
#include "users/AdminPasswordDialog.h"
#include "users/PermissionList.h"

namespace {

using namespace UserProfiles;
using kv::test::click;
using kv::test::pressKey;
using kvtest::UserWindowsTest;
// Indexes into the cmdManageUser button array; the tests also use 4 for the Print button.
enum { New = 1, Edit = 2, Delete = 3, Close = 5, RemoveAll = 7, Update = 8, EditAll = 9 };

using ManageUsers = UserWindowsTest;

TEST_F(ManageUsers, ListsEveryUserAndKeepsTheAdministrator) {
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "CLERK", "OWNER"}));
  pick("CLERK");
  pick("ADMIN");
  // The exact name ADMIN disables Delete on both the button and the menu.
  EXPECT_FALSE(manage().cmdManageUser(Delete).Enabled());
  EXPECT_FALSE(manage().mnuDelete.Enabled());
  // Ctrl+D does nothing while the command is disabled; calling the command directly still refuses,
  // with a message.
  pressKey(manage(), 'D', kv::shiftmask::Ctrl);  // does nothing: no question, no message
  ui.expectMsgBox("Cannot delete user: ADMIN");
  manage().DeleteUserCommand();
  EXPECT_EQ(listedNames().size(), 3u);
  pick("CLERK");
  EXPECT_TRUE(manage().cmdManageUser(Delete).Enabled());
}

TEST_F(ManageUsers, DeletingAsksThenLeavesTheNeighbourCurrent) {
  pick("CLERK");
  // No leaves the list as it was.
  ui.expectMsgBox("Delete user: CLERK?", kv::mb::No, kv::mb::YesNoCancel | kv::mb::Question, "Delete User");
  click(manage().cmdManageUser(Delete));
  EXPECT_EQ(listedNames().size(), 3u);
  ui.expectMsgBox("Delete user: CLERK?", kv::mb::Yes);
  // Ctrl+D reaches the same command; Yes deletes.
  pressKey(manage(), 'D', kv::shiftmask::Ctrl);
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "OWNER"}));
  // Deleting a middle row makes the following user current.
  EXPECT_EQ(list().TextMatrix(list().Row(), 1)(), "OWNER") << "the following user";
  ui.expectMsgBox("Delete user: OWNER?", kv::mb::Yes);
  click(manage().cmdManageUser(Delete));
  // Deleting the last row makes the previous user current.
  EXPECT_EQ(list().TextMatrix(list().Row(), 1)(), "ADMIN") << "the last row: the previous user";
  reload();
  // Only ADMIN's five columns remain after the three leading ones: 8 in all.
  EXPECT_EQ(grid().Cols(), 8);
}

TEST_F(ManageUsers, AnAdminInOtherLetterCaseIsAnOrdinaryUser) {
  pick("CLERK");
  // Renamed in the store and the list refilled; only the exact upper-case ADMIN is protected from
  // deletion.
  SetUserNameAtColumn(grid(), 8, "Admin");
  FillManageUserList(1, 2, 3);
  list().Row = 2;
  ui.expectMsgBox("Delete user: Admin?", kv::mb::Yes);
  click(manage().cmdManageUser(Delete));
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "OWNER"}));
}

TEST_F(ManageUsers, RemovingAllTurnsTheProfilesOff) {
  const std::string question =
      "Remove the capability to Manage User Profiles?\r\nThis will allow all users to use all functions.\r\n"
      "This will allow any user to access the data without logging in.\r\n\r\n"
      "Are you sure you want to uninstall the Manage User Profile capability?";
  // The second button, No, is the default.
  ui.expectMsgBox(question, kv::mb::No, kv::mb::YesNoCancel | kv::mb::Exclamation | kv::mb::DefaultButton2,
                  "Remove Manage User Profiles");
  click(manage().cmdManageUser(RemoveAll));
  // Answering No keeps the profiles.
  EXPECT_TRUE(UserProfilesExist());
  ui.expectMsgBox(question, kv::mb::Yes);
  click(manage().cmdManageUser(RemoveAll));
  EXPECT_FALSE(UserProfilesExist());
  // Removing the profiles leaves a backup of the profile file.
  EXPECT_TRUE(std::filesystem::exists(UserProfileBackupPath()));
}

TEST_F(ManageUsers, UpdateIsOfferedForANewerListOnly) {
  const std::string shipped = dir.read("Userprofile.ini");
  // Versions compare as numbers, not text: 10.0 is newer than 9.0 though it sorts lower as text, 8
  // is older, 9.0.1 is newer and 9.0 is equal, so only the newer two enable Update.
  for (auto [version, enabled] : {std::pair{"9.0", false}, {"10.0", true}, {"8", false}, {"9.0.1", true}}) {
    std::string list = shipped;
    // 11 is the length of "Version=9.0", so exactly that text is replaced.
    list.replace(list.find("Version=9.0"), 11, std::string("Version=") + version);
    dir.write("Userprofile.ini", list);
    // Unloading makes the next manage() call load the window anew, which is when the Update button
    // is set from the file.
    manage().Unload();
    EXPECT_EQ(manage().cmdManageUser(Update).Enabled(), enabled) << version;
  }
}

TEST_F(ManageUsers, TheUpdateMergesAndOpensAllUsersAsChanged) {
  std::string newer = dir.read("Userprofile.ini");
  newer.replace(newer.find("Version=9.0"), 11, "Version=9.1");
  // Inserts function 815 before About; 9 is the length of "About=809".
  newer.replace(newer.find("About=809"), 9, "Import Statements=815\nAbout=809");
  dir.write("Userprofile.ini", newer);
  manage().Unload();  // the button is set when the window loads
  manage().Show();
  ui.expectMsgBox("Current version: 9.0\r\nUpdate version: 9.1\r\n\r\nThis will add new permissions to allow users to "
                  "use.\r\n\r\nUpdate to add new permissions to User Profiles?",
                  kv::mb::Yes, kv::mb::YesNoCancel | kv::mb::DefaultButton2, "Update User Permissions");
  // Yes to the update opens the editor in All Users mode with the merged rows not yet saved.
  onEditor([&](EditUserWindow& w) {
    EXPECT_EQ(w.Caption(), "Edit All Users");
    EXPECT_TRUE(w.changed()) << "the merge is not saved yet";
    EXPECT_NE(FunctionRow(815), -1);
    ui.expectMsgBox("Save changes before exiting?", kv::mb::Yes);
    // Button 4 is the editor's Cancel; answering Yes saves the merge.
    click(w.cmdEditUser(4));
  });
  click(manage().cmdManageUser(Update));
  EXPECT_EQ(editor().cboDescription.Tag(), "");
  reload();
  EXPECT_EQ(PermissionList::ProfileVersion(grid()), "9.1");
  // Column 10 is the clerk's Change box: the merge keeps an existing refusal.
  EXPECT_EQ(check(FunctionRow(209), 8 + 2), kv::flex::Unchecked) << "the clerk keeps the refusal";
}

TEST_F(ManageUsers, SortingByTheMenuTogglesTheOrder) {
  SetUserNameAtColumn(grid(), 13, "BOSS");
  FillManageUserList(1, 2, 3);
  // The first choice sorts ascending, the second reverses it.
  kv::test::chooseMenu(manage().mnuSortCol(1));
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "BOSS", "CLERK"}));
  kv::test::chooseMenu(manage().mnuSortCol(1));
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"CLERK", "BOSS", "ADMIN"}));
  EXPECT_EQ(list().ColSort(1), kv::flex::SortGenericDescending);
  // Only the sorted column carries a sort setting.
  EXPECT_EQ(list().ColSort(2), kv::flex::SortNone);
  // Home and End on the list.
  list().SetFocus();
  // End and Home go to the last and first user rows; row 0 is the header.
  pressKey(manage(), kv::key::End);
  EXPECT_EQ(list().Row(), 3);
  pressKey(manage(), kv::key::Home);
  EXPECT_EQ(list().Row(), 1);
}

// The Disabled column sorts by its boxes, clear before ticked; the boxes are the store's to change,
// not the list's.
TEST_F(ManageUsers, SortingByDisabledOrdersByTheBoxes) {
  // The clerk's box ticked, the owner's clear.
  SetUserDisabledAtColumn(grid(), 8, 1);
  SetUserDisabledAtColumn(grid(), 13, 0);
  FillManageUserList(1, 2, 3);
  pick("OWNER");
  auto disabled = [&] {
    std::vector<int> boxes;
    for (int r = 1; r < list().Rows(); ++r) boxes.push_back(list().cellCheck(r, 3));
    return boxes;
  };
  const int Yes = kv::flex::Checked, Un = kv::flex::Unchecked;
  kv::test::chooseMenu(manage().mnuSortCol(3));
  EXPECT_EQ(list().ColSort(3), kv::flex::SortGenericAscending);
  // Ascending puts clear boxes first; ADMIN and OWNER, both clear, keep their order.
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "OWNER", "CLERK"}));
  EXPECT_EQ(disabled(), (std::vector<int>{Un, Un, Yes}));
  EXPECT_EQ(list().TextMatrix(list().Row(), 1)(), "OWNER") << "the current user stays current";
  // RowData holds the user's base column: the clerk's 8 followed its row to 3.
  EXPECT_EQ(list().RowData(3), 8) << "the row keeps its user";
  kv::test::chooseMenu(manage().mnuSortCol(3));
  EXPECT_EQ(list().ColSort(3), kv::flex::SortGenericDescending);
  // Descending puts ticked first, and the tied ADMIN and OWNER still keep their order, so it is
  // not a plain reversal of the ascending list.
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"CLERK", "ADMIN", "OWNER"}));
  EXPECT_EQ(disabled(), (std::vector<int>{Yes, Un, Un}));
  // A click on the header sorts the same way.
  list().userHeaderClick(3);
  EXPECT_EQ(listedNames().back(), "CLERK");
  EXPECT_EQ(list().ColSort(3), kv::flex::SortGenericAscending);
  list().userHeaderClick(3);
  EXPECT_EQ(listedNames().front(), "CLERK");
  // The list's Disabled boxes cannot be toggled.
  EXPECT_FALSE(list().userToggleCheck(1, 3));
  EXPECT_EQ(list().cellCheck(1, 3), Yes);
}

TEST_F(ManageUsers, ASavedSortIsAppliedAtTheFirstActivation) {
  manage().Unload();
  // A saved sort for the window, written while the window is unloaded.
  ProgramSettings::WriteHVWinIni("Manage User Profiles", "2ColSort", "2");
  manage().Load();
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"ADMIN", "CLERK", "OWNER"})) << "not at load";
  manage().Show();
  // The first Show applies the saved sort, putting the names in descending order.
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"OWNER", "CLERK", "ADMIN"}));
}

TEST_F(ManageUsers, KeysAndTheMouseReachTheCommands) {
  // The script registered next is for the Ctrl+N press below, which opens the new user editor.
  pressKey(manage(), 'N');  // N alone does nothing
  onEditor([](EditUserWindow& w) {
    EXPECT_EQ(w.Caption(), "New User");
    click(w.cmdEditUser(4));
  });
  pressKey(manage(), 'N', kv::shiftmask::Ctrl);
  // A double-click on the header row opens nothing; on a user row it edits the user.
  list().userMouseOver(0, 1);
  // With the mouse over the header row the double-click opens nothing, so no script is registered
  // for it.
  kv::test::doubleClick(list());
  list().userMouseOver(2, 1);
  onEditor([](EditUserWindow& w) {
    EXPECT_EQ(w.txtEditUser(1).Text(), "CLERK");
    click(w.cmdEditUser(4));
  });
  // The mouse rests on row 2, CLERK; the script registered above catches the editor the
  // double-click opens.
  list().userMoveTo(2, 1);
  kv::test::doubleClick(list());
  // The header row's tooltip.
  list().userMouseOver(0, 1);
  // Moving the mouse over the header row shows the sorting hint.
  list().MouseMove(0, 0, 10, 10);
  EXPECT_EQ(list().ToolTipText(), "Click headers to sort columns.");
}

TEST_F(ManageUsers, ThePrintButtonOffersTheListAloneOrWithPermissions) {
  kv::test::TestPrinter printer;
  // The popup's first item prints the list alone; the last item, chosen for the second print, adds
  // the permissions.
  ui.expectPopup("mnuPrint", [](kv::Menu& menu) { return menu.items().front(); });
  printer.expectDialog(kv::test::TestPrinter::Dialog::Print, true);
  click(manage().cmdManageUser(4));
  ASSERT_EQ(printer.printed().size(), 1u);
  // The job name is the window title, five blanks, then the time of printing.
  EXPECT_EQ(printer.printed()[0].name, "Manage User Profiles     1/15/2024 9:00:00 AM");
  ui.expectPopup("mnuPrint", [](kv::Menu& menu) { return menu.items().back(); });
  printer.expectDialog(kv::test::TestPrinter::Dialog::Print, true);
  click(manage().cmdManageUser(4));
  ASSERT_EQ(printer.printed().size(), 2u);
  EXPECT_EQ(printer.printed()[1].name, "Manage User Profiles - with Permissions     1/15/2024 9:00:00 AM");
}

// A print the print dialog sends into one of the program's own files (here the profile store) is
// refused, saying why, where it gave the words of a read-only file; nothing is printed and the store stays.
TEST_F(ManageUsers, APrintIntoTheProgramsOwnFileIsRefused) {
  const std::string store = UserProfiles::UserProfileFilePath();
  const std::string before = kv::ReadWholeFile(store);
  // Marks the store as one of the program's own files; Forget undoes that when the test ends,
  // passed or failed.
  kv::KeepAsOwnFile(store);
  struct Forget {
    ~Forget() { kv::resetOwnFiles(); }
  } forget;
  kv::test::TestPrinter printer;
  ui.expectPopup("mnuPrint", [](kv::Menu& menu) { return menu.items().front(); });
  // The accepted print dialog names the store as the file to print into.
  printer.expectDialog(kv::test::TestPrinter::Dialog::Print, true, {}, store);
  ui.expectMsgBox("Permission denied: this is one of the program's own files (its ledger, its settings or the statement "
                  "it shows), which it never writes over. Type the name of another file. (Error # 70)\r\n\r\n");
  // The refusal shows error 70's message and stops before anything is printed or written.
  click(manage().cmdManageUser(4));
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_TRUE(printer.printed().empty());
  EXPECT_EQ(kv::ReadWholeFile(store), before);
}

TEST_F(ManageUsers, ClosingDropsTheStore) {
  // A change made in the store's grid and never saved.
  grid().Cell(kv::flex::cp::Checked, FunctionRow(221), 8) = kv::flex::Unchecked;
  click(manage().cmdManageUser(Close));
  EXPECT_FALSE(ManageUsersWindow::isLoaded());
  EXPECT_FALSE(EditUserWindow::isLoaded());
  // Read again after closing, the box shows its saved Checked state.
  EXPECT_EQ(check(FunctionRow(221), 8), kv::flex::Checked) << "unsaved, dropped";
}

// ---------------------------------------------------------------- Create Admin Password

class AdminPassword : public kvtest::UsersTest {
 protected:
  void SetUp() override {
    // The modal handler hands the dialog to script, which each test must set before Show.
    ui.onModal("frmEnterUserPassword", [this](kv::Form& f) { script(static_cast<AdminPasswordDialog&>(f)); });
  }
  std::function<void(AdminPasswordDialog&)> script;
  // After acceptance the dialog stays loaded but hidden.
  AdminPasswordDialog dialog;
};

TEST_F(AdminPassword, EachMissingEntryIsAskedForInTurn) {
  script = [&](AdminPasswordDialog& d) {
    ui.expectMsgBox("No Password entered\r\n\r\nEnter a password.", kv::mb::OK, kv::mb::OKOnly);
    // With both boxes empty, OK asks for the password and focuses the first box.
    click(d.cmdPassword(1));
    EXPECT_EQ(d.ActiveControl(), &d.txtPassword(1));
    // A single blank passes the first check, so the missing verification is asked for next.
    kv::test::type(d.txtPassword(1), " ");
    ui.expectMsgBox("Verify Password not entered.\r\n\r\nEnter the password again to verify.");
    click(d.cmdPassword(1));
    EXPECT_EQ(d.ActiveControl(), &d.txtPassword(2));
    kv::test::type(d.txtPassword(2), "x");
    // "x" against " " differs; the focus returns to the first box.
    ui.expectMsgBox("Passwords entered are not the same.\r\n\r\nEnter the same password again to verify.");
    click(d.cmdPassword(1));
    EXPECT_EQ(d.ActiveControl(), &d.txtPassword(1));
    // " " now matches " ", and Return accepts.
    d.txtPassword(2).Text = " ";
    pressKey(d, kv::key::Return);
  };
  dialog.Show(kv::vbModal);
  EXPECT_TRUE(dialog.Loaded()) << "accepted: hidden, still loaded";
  EXPECT_FALSE(dialog.Visible());
  // A single blank is a password: the new set's administrator gets it.
  dir.write("Userprofile.ini", kvtest::SmallFunctionList);
  ASSERT_TRUE(LoadUserProfiles());
  EXPECT_TRUE(UserPasswordMatches(3, " "));
}

TEST_F(AdminPassword, TheVerificationMayDifferInLetterCase) {
  script = [&](AdminPasswordDialog& d) {
    kv::test::type(d.txtPassword(1), "Secret");
    // Down moves the focus from box to box and then on to the OK button.
    pressKey(d, kv::key::Down);
    EXPECT_EQ(d.ActiveControl(), &d.txtPassword(2));
    kv::test::type(d.txtPassword(2), "SECRET");
    pressKey(d, kv::key::Down);
    EXPECT_EQ(d.ActiveControl(), &d.cmdPassword(1));
    click(d.cmdPassword(1));
  };
  dialog.Show(kv::vbModal);
  EXPECT_TRUE(HasEnteredPassword());
}

TEST_F(AdminPassword, EscapeStoresNothing) {
  script = [&](AdminPasswordDialog& d) {
    d.txtPassword(1).SetFocus();
    pressKey(d, kv::key::Up);
    // Up from the first box wraps round to Help, button 3.
    EXPECT_EQ(d.ActiveControl(), &d.cmdPassword(3)) << "up from the first box goes to Help";
    kv::test::type(d.txtPassword(1), "typed");
    // Escape unloads the dialog and drops what was typed.
    pressKey(d, kv::key::Escape);
  };
  dialog.Show(kv::vbModal);
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(HasEnteredPassword());
}

}  // namespace
