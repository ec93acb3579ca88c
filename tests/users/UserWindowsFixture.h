// The setting of the user-window tests: a profile set made from the shipped function list with
// ADMIN ("admin"), CLERK ("clerk pw", without the Change right of 209) and OWNER ("owner pw",
// disabled), and the Manage Users window loaded as the host would show it.
#pragma once

#include <string>

#include "UsersFixture.h"
#include "testui/Drivers.h"
#include "users/frmEditUser.h"
#include "users/frmManageUser.h"

namespace kvtest {

class UserWindowsTest : public UsersTest {
 protected:
  void SetUp() override {
    MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {{209, RightChange}}},
                      {.name = "OWNER", .password = "owner pw", .cleared = {}, .disabled = true}});
    UserProfileBas::SetUserDescriptionAtColumn(grid(), 8, "Clerk");
    ASSERT_TRUE(UserProfileBas::SaveUserProfiles());
    UserProfileBas::reset();
    manage().Show();
    list().SetFocus();
  }
  frmManageUser& manage() { return frmManageUser::instance(); }
  frmEditUser& editor() { return frmEditUser::instance(); }
  kv::FlexGrid& list() { return manage().flexManageUser; }
  // Makes the list row of that user current.
  void pick(const std::string& name) {
    for (int r = 1; r < list().Rows(); ++r)
      if (list().TextMatrix(r, 1)() == name) list().Row = r;
    ASSERT_EQ(list().TextMatrix(list().Row(), 1)(), name);
  }
  // Runs the script when the Edit User window shows.
  void onEditor(std::function<void(frmEditUser&)> script) {
    ui.onModal("frmEditUser", [script](kv::Form& f) { script(static_cast<frmEditUser&>(f)); });
  }
  std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (int r = 1; r < list().Rows(); ++r) names.push_back(list().TextMatrix(r, 1));
    return names;
  }
  // The profiles as the next start of the program reads them.
  void reload() {
    UserProfileBas::reset();
    ASSERT_TRUE(UserProfileBas::LoadUserProfiles());
  }
};

}  // namespace kvtest
