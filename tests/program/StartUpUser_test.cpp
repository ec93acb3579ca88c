// The start-up's user check, from the host's side to the program's: the administrator makes a
// user in the Manage User Profiles window, and the program started with that user's name and
// Base64 password on its command line logs the user on, or refuses to start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/Base64.h"
#include "ledger/LedgerConnection.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "program/CommandLine.h"
#include "program/StartUpUser.h"
#include "support/TempFolder.h"
#include "support/UnixUsers.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"
#include "users/AdminPasswordDialog.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"

namespace {

using kv::test::click;
using kv::test::type;

// The register window's commands that follow the user's rights.
class RegisterStandIn : public kv::Form {
 public:
  RegisterStandIn() : kv::Form("frmKVTrn") {
    for (kv::Menu* m : {&showToolBar, &customize, &reset, &reminder, &update, &mail, &about}) m->Caption = "x";
  }
  kv::Menu menuTools{*this, "mnuTools"};
  kv::Menu showToolBar{*this, "mnuShowToolBar", -1, &menuTools};
  kv::Menu customize{*this, "mnuToolBarCustomize", -1, &menuTools};
  kv::Menu reset{*this, "mnuToolBarReset", -1, &menuTools};
  kv::Menu reminder{*this, "mnuSoftwareUpdateReminder", -1, &menuTools};
  kv::Menu update{*this, "mnuHelpUpdateSoftware", -1, &menuTools};
  kv::Menu mail{*this, "mnuHelpSendEmail", -1, &menuTools};
  kv::Menu about{*this, "mnuHelpAbout", -1, &menuTools};
  kv::Toolbar toolbar{*this, "tbrToolbar"};
  StartUpUser::RegisterCommands commands() {
    return {&showToolBar, &customize, &reset, &reminder, &update, &mail, &about, &toolbar};
  }
};

class StartUpUserTest : public testing::Test {
 protected:
  StartUpUserTest() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
    kvtest::InstallFunctionList();
    PasswordHash::SetIterations(1000);
  }
  ~StartUpUserTest() override {
    kvtest::ResetUserProfiles();
    kv::SetProgramEndHandler(nullptr);
    kv::resetFolders();
  }
  // What the host does: an administrator password, then Manage User Profiles, where a new user
  // "Jane Doe" is made without the About command (809) and without Software Update (801 Change).
  void makeUserThroughTheWindows() {
    ui.onModal("frmEnterUserPassword", [](kv::Form& f) {
      auto& d = static_cast<AdminPasswordDialog&>(f);
      type(d.txtPassword(1), "Boss");
      type(d.txtPassword(2), "boss");
      click(d.cmdPassword(1));
    });
    AdminPasswordDialog password;
    password.Show(kv::vbModal);
    password.Unload();
    ui.onModal("frmManageUser", [this](kv::Form& f) {
      auto& m = static_cast<ManageUsersWindow&>(f);
      ui.onModal("frmEditUser", [](kv::Form& e) {
        auto& w = static_cast<EditUserWindow&>(e);
        type(w.txtEditUser(1), "Jane Doe");
        type(w.txtEditUser(2), "s3cret");
        type(w.txtEditUser(3), "s3cret");
        const int column = UserProfiles::EditUserColumn();
        w.flexPermissions.userToggleCheck(UserProfiles::FunctionRow(809), column);
        w.flexPermissions.userToggleCheck(UserProfiles::FunctionRow(801), column + 2);
        click(w.cmdEditUser(3));
      });
      click(m.cmdManageUser(1));
      click(m.cmdManageUser(5));
    });
    ManageUsersWindow::instance().Show(kv::vbModal);
    // The host's session ends; the program starts afresh.
    UserProfiles::reset();
  }
  // The start-up with the command line's words: Journal# Month# Entity# Year user password.
  void start(const std::vector<std::string>& words) {
    StartUpUser::CheckStartUpUser(words.at(4), Base64::DecodeStr64(words.at(5)), window.commands());
  }
  const std::string notValid = "User name:\r\nJane Doe\r\nis not valid.\r\n\r\nTry again using a valid user name.";

  kvtest::TempFolder dir;
  kv::test::TestBackend ui;
  RegisterStandIn window;
};

TEST_F(StartUpUserTest, AUserMadeInManageUsersLogsOnAndIsRefusedWhatWasCleared) {
  makeUserThroughTheWindows();
  start({"12", "3", "1", "2024", "jane doe", Base64::EncodeStr64("S3CRET")});
  EXPECT_EQ(UserProfiles::CurrentUserName(), "jane doe");
  EXPECT_EQ(UserProfiles::CurrentUserViewCol(), 8);
  EXPECT_FALSE(window.about.Enabled());
  EXPECT_FALSE(window.update.Enabled());
  EXPECT_TRUE(window.showToolBar.Enabled());
  EXPECT_TRUE(window.mail.Enabled());
  EXPECT_TRUE(window.toolbar.AllowCustomize());
  EXPECT_TRUE(UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), 809));
  EXPECT_FALSE(UserProfiles::PermissionDenied(UserProfiles::CurrentUserAddCol(), 220));
}

// A password set with any character logs on: the host passes the Base64 of its UTF-8 bytes, and
// an older host's Windows-1252 bytes are read as such.
TEST_F(StartUpUserTest, APasswordOfAnyCharactersLogsOnAsTheHostPassesIt) {
  kvtest::MakeUserProfiles({{"BOB", "\xce\xa9mega caf\xc3\xa9", {}}, {"ANN", "caf\xc3\xa9", {}}});
  const auto logOn = [this](const std::string& user, const std::string& passwordWord) {
    std::int32_t journal = 0;
    std::int16_t month = 0, entity = 0, year = 0;
    std::string name, password;
    bool passed = false;
    CommandLine::ParseCommandLine("12 3 1 2024 " + user + " " + passwordWord, journal, month, entity, year, name,
                                  password, passed);
    StartUpUser::CheckStartUpUser(name, password, window.commands());
    return UserProfiles::CurrentUserName();
  };
  EXPECT_EQ(logOn("bob", Base64::EncodeStr64Utf8("\xce\xa9mega caf\xc3\xa9")), "bob");
  EXPECT_EQ(logOn("ann", Base64::EncodeStr64Utf8("caf\xc3\xa9")), "ann");
  EXPECT_EQ(logOn("ann", Base64::EncodeStr64("caf\xc3\xa9")), "ann") << "Windows-1252 bytes";
  ui.expectMsgBox("User name:\r\nbob\r\nis not valid.\r\n\r\nTry again using a valid user name.");
  EXPECT_THROW(logOn("bob", Base64::EncodeStr64Utf8("\xce\xa9mega cafe")), kv::ProgramEnded);
  LedgerConnection::reset();
}

TEST_F(StartUpUserTest, AWrongPasswordOrADisabledUserEndsTheProgram) {
  makeUserThroughTheWindows();
  ui.expectMsgBox(notValid);
  EXPECT_THROW(start({"12", "3", "1", "2024", "Jane Doe", Base64::EncodeStr64("secret")}), kv::ProgramEnded);
  ui.expectMsgBox("User name:\r\nJane Doe\r\nis not valid.\r\n\r\nTry again using a valid user name.");
  EXPECT_THROW(start({"12", "3", "1", "2024", "Jane Doe", ""}), kv::ProgramEnded);
  UserProfiles::SetUserDisabledAtColumn(UserProfiles::PermissionGrid(), 8, 1);
  ui.expectMsgBox(notValid);
  EXPECT_THROW(start({"12", "3", "1", "2024", "Jane Doe", Base64::EncodeStr64("s3cret")}), kv::ProgramEnded);
  EXPECT_EQ(UserProfiles::CurrentUserViewCol(), 0);
}

// A refusal costs one password hashing whatever its reason, so its time does not tell whether the
// name exists or is disabled.
TEST_F(StartUpUserTest, AnUnknownOrDisabledUserTakesAsLongToRefuseAsAWrongPassword) {
  makeUserThroughTheWindows();
  UserProfiles::LoadUserProfiles();
  const auto hashings = [](const std::string& user, const std::string& password) {
    const int before = PasswordHash::Derivations();
    EXPECT_FALSE(StartUpUser::ValidateUserPassword(user, password)) << user;
    return PasswordHash::Derivations() - before;
  };
  EXPECT_EQ(hashings("Jane Doe", "wrong"), 1);
  EXPECT_EQ(hashings("Nobody", "s3cret"), 1);
  UserProfiles::SetUserDisabledAtColumn(UserProfiles::PermissionGrid(), 8, 1);
  EXPECT_EQ(hashings("Jane Doe", "s3cret"), 1);
}

TEST_F(StartUpUserTest, AUserWithoutTheRunRightIsRefused) {
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "pw", .cleared = {{207, kvtest::RightAdd}}}});
  UserProfiles::reset();
  ui.expectMsgBox("User does not have permission to run Korvane\r\n\r\n"
                  "Request user profile for this user to be changed by Administrator.");
  EXPECT_THROW(start({"12", "3", "1", "2024", "clerk", Base64::EncodeStr64("PW")}), kv::ProgramEnded);
}

// A shared install: the program folder is the install group's (set-group-ID), its users each of a
// primary group of their own. The profiles the first user made are read by the second to log on,
// where they were written 0600 and the second user's start said the file "is empty or cannot be
// read" and ended. A user the file is not open to is told that it cannot be read by that user.
TEST_F(StartUpUserTest, EveryUserOfASharedInstallLogsOnWithTheProfilesAnotherMade) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::CreationMask umask022(022);
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kvtest::kSharedGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  const auto logOn = [&](const std::string& box) {
    return [&, box] {
      if (!box.empty()) ui.expectMsgBox(box);
      try {
        start({"12", "3", "1", "2024", "ADMIN", Base64::EncodeStr64("boss")});
      } catch (const kv::ProgramEnded&) {
        return std::string("ended");
      }
      return "logged on as " + UserProfiles::CurrentUserName();
    };
  };
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser,
                           [] {
                             UserProfiles::SetEnteredPassword("Boss");
                             return std::string(UserProfiles::LoadUserProfiles() ? "made" : "not made");
                           }),
            "made");
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, logOn("")), "logged on as ADMIN");
  EXPECT_EQ(kvtest::AsUser(kvtest::kOutsider, logOn("User profile file:\r\n" + dir.file("hvu2.dat") +
                                                    "\r\ncannot be read by this user: permission denied.\r\n\r\n"
                                                    "Ask your administrator to let every user of Korvane read it.")),
            "ended");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("hvu2.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_gid, kvtest::kSharedGroup);
}

TEST_F(StartUpUserTest, WithoutAProfileFileEveryoneRunsButAnUnusableOneStopsTheStart) {
  start({"12", "3", "1", "2024", "anyone", ""});
  EXPECT_EQ(UserProfiles::CurrentUserViewCol(), 0);
  EXPECT_FALSE(UserProfiles::PermissionDenied(UserProfiles::CurrentUserAddCol(), 207));
  dir.write("hvu2.dat", "");
  ui.expectMsgBox("User profile file:\r\n" + dir.file("hvu2.dat") +
                  "\r\nis empty or cannot be read.\r\n\r\nRequest user profile for this user to be changed by "
                  "Administrator.");
  EXPECT_THROW(start({"12", "3", "1", "2024", "anyone", ""}), kv::ProgramEnded);
  // A damaged file loads nothing: nobody is valid.
  dir.write("hvu2.dat", "KVPROFILE 1\nsize 1 1 0 0\nsum 0\n");
  ui.expectMsgBox("Error: 13 Type mismatch\r\nLoading user profile data from file:\r\n" + dir.file("hvu2.dat"),
                  kv::mb::Abort);
  ui.expectMsgBox("User name:\r\nADMIN\r\nis not valid.\r\n\r\nTry again using a valid user name.");
  EXPECT_THROW(start({"12", "3", "1", "2024", "ADMIN", Base64::EncodeStr64("boss")}), kv::ProgramEnded);
}

}  // namespace
