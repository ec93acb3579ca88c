// The administrator's log-on that comes before the user profiles can be managed once they exist.
#include "users/AdminLogOnDialog.h"

#include "UsersFixture.h"
#include "testui/Drivers.h"

namespace {

using kv::test::click;
using kv::test::type;

class AdminLogOn : public kvtest::UsersTest {
 protected:
  void SetUp() override {
    kvtest::InstallFunctionList();
    kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {}}});
    UserProfiles::reset();
    ASSERT_TRUE(UserProfiles::LoadUserProfiles());
  }
};

// Another user's password, or none, is refused and the box cleared for another try; the
// administrator's (letter case ignored) opens the profiles; Cancel opens nothing.
TEST_F(AdminLogOn, OnlyTheAdministratorsPasswordOpensTheProfiles) {
  ui.onModal("frmAdminLogOn", [this](kv::Form& f) {
    auto& d = static_cast<AdminLogOnDialog&>(f);
    for (const char* wrong : {"clerk pw", ""}) {
      ui.expectMsgBox("The administrator password is not valid.");
      type(d.txtPassword, wrong);
      click(d.cmdLogOn(1));
      EXPECT_TRUE(d.Visible()) << wrong;
      EXPECT_EQ(d.txtPassword.Text(), "");
    }
    type(d.txtPassword, "ADMIN");
    click(d.cmdLogOn(1));
  });
  EXPECT_TRUE(AdminLogOnDialog::AskAdministrator());
  ui.onModal("frmAdminLogOn", [](kv::Form& f) { click(static_cast<AdminLogOnDialog&>(f).cmdLogOn(2)); });
  EXPECT_FALSE(AdminLogOnDialog::AskAdministrator());
  EXPECT_TRUE(ui.allAnswered());
}

}  // namespace
