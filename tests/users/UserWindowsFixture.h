// The setting of the user-window tests: a profile set made from the shipped function list with
// ADMIN ("admin"), CLERK ("clerk pw", without the Change right of 209) and OWNER ("owner pw",
// disabled), and the Manage Users window loaded as the host would show it.
#pragma once

#include <string>

#include "UsersFixture.h"
#include "testui/Drivers.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"

namespace kvtest {

class UserWindowsTest : public UsersTest {
 protected:
  void SetUp() override {
    MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {{209, RightChange}}},
                      {.name = "OWNER", .password = "owner pw", .cleared = {}, .disabled = true}});
    UserProfiles::SetUserDescriptionAtColumn(grid(), 8, "Clerk");
    ASSERT_TRUE(UserProfiles::SaveUserProfiles());
    UserProfiles::reset();
    manage().Show();
    list().SetFocus();
  }
  ManageUsersWindow& manage() { return ManageUsersWindow::instance(); }
  EditUserWindow& editor() { return EditUserWindow::instance(); }
  kv::FlexGrid& list() { return manage().flexManageUser; }
  // Makes the list row of that user current.
  void pick(const std::string& name) {
    for (int r = 1; r < list().Rows(); ++r)
      if (list().TextMatrix(r, 1)() == name) list().Row = r;
    ASSERT_EQ(list().TextMatrix(list().Row(), 1)(), name);
  }
  // Runs the script when the Edit User window shows.
  void onEditor(std::function<void(EditUserWindow&)> script) {
    ui.onModal("frmEditUser", [script](kv::Form& f) { script(static_cast<EditUserWindow&>(f)); });
  }
  std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (int r = 1; r < list().Rows(); ++r) names.push_back(list().TextMatrix(r, 1));
    return names;
  }
  // The profiles as the next start of the program reads them.
  void reload() {
    UserProfiles::reset();
    ASSERT_TRUE(UserProfiles::LoadUserProfiles());
  }
};

}  // namespace kvtest
