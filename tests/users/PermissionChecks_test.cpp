// The current user and the permission checks: what a window learns when it asks for a right.
#include <gtest/gtest.h>

#include "UsersFixture.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"

namespace {

using namespace UserProfiles;
using kvtest::UsersTest;
using namespace kvtest::checkbox;

// Expected when no row carries function number 207.
const std::string NotFound207 =
    "Function 207 not found to set view permission.\r\n\r\nPermission is not allowed.\r\n"
    "Select File | Manage User Profiles | Update to install new permission functions.";

class Checks : public UsersTest {
 protected:
  void SetUp() override {
    // A fresh set with two users after the administrator; addUser returns each user's base (View)
    // column, and the clerk becomes the current user.
    newSet();
    clerk = addUser("CLERK");
    next = addUser("NEXT");
    StoreCurrentUser("CLERK", clerk);
  }
  void setState(int function, int col, int state) {
    // Sets the box of a function's row at a column to Yes, Un or No, where No leaves no box.
    grid().Cell(kv::flex::cp::Checked, row(function), col) = state;
  }
  int clerk = 0, next = 0;
};

// Runs on the base fixture, where no profiles exist: every column is 0, and column 0 allows any
// function, even unknown ones and 0, without loading a window.
TEST_F(UsersTest, WithProfilesOffEveryCheckAllowsWithoutLoadingAnything) {
  EXPECT_EQ(CurrentUserViewCol(), 0);
  EXPECT_EQ(CurrentUserAddCol(), 0);
  EXPECT_EQ(CurrentUserChangeCol(), 0);
  EXPECT_EQ(CurrentUserDeleteCol(), 0);
  for (int function : {207, 12345, 0}) {
    EXPECT_FALSE(PermissionDenied(CurrentUserAddCol(), function));
    EXPECT_FALSE(MenuPermissionDenied(CurrentUserViewCol(), function));
  }
  EXPECT_TRUE(UserCanAddAccounts());
  EXPECT_TRUE(UserCanAddPayees());
  EXPECT_TRUE(kv::Forms().empty()) << "no window was loaded";
}

TEST(CurrentUser, ColumnsFollowTheStoredBaseColumn) {
  // Add, Change and Delete are the stored base column plus 1, 2 and 3.
  StoreCurrentUser("CLERK", 8);
  EXPECT_EQ(CurrentUserName(), "CLERK");
  EXPECT_EQ(CurrentUserViewCol(), 8);
  EXPECT_EQ(CurrentUserAddCol(), 9);
  EXPECT_EQ(CurrentUserChangeCol(), 10);
  EXPECT_EQ(CurrentUserDeleteCol(), 11);
  // With no user stored, the columns are 0 again.
  StoreCurrentUser("", 0);
  EXPECT_EQ(CurrentUserAddCol(), 0);
}

TEST_F(Checks, ARightIsHeldOnlyWhenItsBoxIsChecked) {
  setState(207, clerk + 1, Un);
  setState(209, clerk + 2, No);
  EXPECT_TRUE(PermissionDenied(CurrentUserAddCol(), 207));
  EXPECT_FALSE(PermissionDenied(CurrentUserViewCol(), 207)) << "View checked, Add not: the user may view";
  // A cell without a box denies.
  EXPECT_TRUE(PermissionDenied(CurrentUserChangeCol(), 209)) << "no box denies";
  EXPECT_FALSE(PermissionDenied(CurrentUserChangeCol(), 221));
  // Changes in memory count at once.
  setState(207, clerk + 1, Yes);
  EXPECT_FALSE(PermissionDenied(CurrentUserAddCol(), 207));
  setState(220, clerk + 1, Un);
  EXPECT_FALSE(UserCanAddPayees());
}

TEST_F(Checks, AMissingFunctionIsReportedEveryTimeAndRefused) {
  ui.expectMsgBox("Function 408 not found to set view permission.\r\n\r\nPermission is not allowed.\r\n"
                  "Select File | Manage User Profiles | Update to install new permission functions.",
                  kv::mb::OK, kv::mb::OKOnly);
  // Adding accounts is checked against function 408, which the small list lacks: a message and a
  // refusal on each call.
  EXPECT_FALSE(UserCanAddAccounts());
  ui.expectMsgBox("Function 701 not found to set menu permission.\r\n\r\nPermission is not allowed.\r\n"
                  "Update User Profiles to allow permisssion.");
  // Menu checks report a missing function in their own wording.
  EXPECT_TRUE(MenuPermissionDenied(CurrentUserViewCol(), 701));
  // Renumbering 207's row leaves no row for 207.
  grid().TextMatrix(row(207), NumberCol) = "208";
  ui.expectMsgBox(NotFound207);
  EXPECT_TRUE(PermissionDenied(CurrentUserAddCol(), 207));
}

TEST_F(Checks, TheNumberIsReadAsANumberAndTheUpperRowDecides) {
  // Rows of the small list: 6 Run (207), 10 Payees (221), 11 Periodic (222).
  grid().TextMatrix(6, NumberCol) = "x";
  grid().TextMatrix(10, NumberCol) = " 207";
  grid().TextMatrix(11, NumberCol) = "207 ";
  EXPECT_EQ(row(207), 10);
  auto add = [&](int r, int state) { grid().Cell(kv::flex::cp::Checked, r, clerk + 1) = state; };
  add(10, Yes);
  add(11, Un);
  EXPECT_FALSE(PermissionDenied(CurrentUserAddCol(), 207));
  add(10, Un);
  add(11, Yes);
  // Row 11's box is ignored while row 10 matches.
  EXPECT_TRUE(PermissionDenied(CurrentUserAddCol(), 207)) << "the lower row is never looked at";
  grid().TextMatrix(10, NumberCol) = "";
  // With row 10's number cleared, row 11 is the first match.
  EXPECT_EQ(row(207), 11);
  EXPECT_FALSE(PermissionDenied(CurrentUserAddCol(), 207));
}

TEST_F(Checks, AMenuWithoutAViewBoxFollowsTheSameUsersOtherRights) {
  const int r = row(222);
  auto set = [&](int col, int state) { grid().Cell(kv::flex::cp::Checked, r, col) = state; };
  set(clerk, No);
  set(clerk + 1, Un);
  set(clerk + 2, Yes);
  set(clerk + 3, Un);
  // With no View box the menu opens when the same user holds Add, Change or Delete, here Change;
  // PermissionDenied still refuses on the missing box.
  EXPECT_FALSE(MenuPermissionDenied(clerk, 222)) << "the Change right opens the menu";
  EXPECT_TRUE(PermissionDenied(clerk, 222));
  set(clerk + 2, Un);
  set(clerk + 4, Yes);
  set(next, Yes);
  set(next + 1, Yes);
  // The All box (base + 4) and the next user's boxes are not consulted.
  EXPECT_TRUE(MenuPermissionDenied(clerk, 222)) << "neither the All box nor the next user's View counts";
  // Given the Change column, only the same user's Delete column follows it.
  set(clerk + 2, No);
  set(clerk + 3, Un);
  // Given the Change column, the Delete box decides: unchecked denies, checked allows.
  EXPECT_TRUE(MenuPermissionDenied(clerk + 2, 222));
  set(clerk + 3, Yes);
  EXPECT_FALSE(MenuPermissionDenied(clerk + 2, 222));
  set(clerk, Un);
  // An unchecked View box denies even though the Delete box is ticked.
  EXPECT_TRUE(MenuPermissionDenied(clerk, 222)) << "an unchecked View box denies";
}

class CommandForm : public kv::Form {
 public:
  // A Help menu with an About item and a separator, and a toolbar with About and Print buttons
  // keyed by those names.
  CommandForm() : kv::Form("frmCommands") {
    separator.Caption = "-";
    about.Caption = "&About...";
    for (const char* key : {"About", "Print"}) toolbar.Buttons.Add(0, key, key).Description = key;
  }
  kv::Menu help{*this, "mnuHelp"};
  kv::Menu about{*this, "mnuHelpAbout", -1, &help};
  kv::Menu separator{*this, "mnuLine", -1, &help};
  kv::Toolbar toolbar{*this, "tbrToolbar"};
};

TEST_F(Checks, MenusAndToolbarButtonsFollowTheRight) {
  CommandForm f;
  setState(221, clerk, Un);
  // The right sets both the menu item and the toolbar button with the given key; the Print button
  // is untouched.
  EnableMenuAndButtonByPermission(clerk, f.about, 221, &f.toolbar, "About");
  EXPECT_FALSE(f.about.Enabled());
  EXPECT_FALSE(f.toolbar.Buttons.find("About")->Enabled());
  EXPECT_TRUE(f.toolbar.Buttons.find("Print")->Enabled());
  EnableMenuAndButtonByPermission(clerk, f.separator, 221, &f.toolbar, "");
  // A "-" separator keeps its enabled state whatever the right.
  EXPECT_TRUE(f.separator.Enabled()) << "a separator keeps its state";
  setState(221, clerk, Yes);
  EnableMenuAndButtonByPermission(clerk, f.about, 221, &f.toolbar, "");
  EXPECT_TRUE(f.about.Enabled());
  // The empty key left the toolbar alone, so About stays disabled from the first call.
  EXPECT_FALSE(f.toolbar.Buttons.find("About")->Enabled()) << "an empty key leaves the toolbar alone";
  setState(221, clerk, Un);
  // This call sets only the menu item.
  EnableMenuByPermission(clerk, 221, f.about);
  EXPECT_FALSE(f.about.Enabled());
  // Column 0 enables both the item and the button.
  EnableMenuAndButtonByPermission(0, f.about, 221, &f.toolbar, "About");
  EXPECT_TRUE(f.about.Enabled()) << "column 0 allows";
  EXPECT_TRUE(f.toolbar.Buttons.find("About")->Enabled());
}

}  // namespace
