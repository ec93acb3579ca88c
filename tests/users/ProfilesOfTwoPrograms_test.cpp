// Two programs at once on one program folder (and one ledger, of either engine), each with the
// Manage Users window open on the profiles it read before either saved: what the second one
// saves keeps what the first saved of another user, and a change of the same user is refused, as
// is a save into profiles the other removed or spoiled, or one while the other is writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop/SettingsMerge.h"
#include "ledger/DataFixture.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "support/TwoPrograms.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"

namespace {

using namespace UserProfiles;
using kv::test::click;
using kv::test::type;
// The buttons of the Manage Users and Edit User windows.
constexpr int kNewUser = 1, kEditUser = 2, kDeleteUser = 3, kRemoveAll = 7, kEditorOk = 3;

// What a program's user does in the Manage Users window.
enum class Act { DisableClerk, TakeClerksRight, ChangeClerksPassword, DescribeClerk, DescribeOwner, DeleteOwner, AddTemp, RemoveAll };

const std::string kRemoveAllQuestion =
    "Remove the capability to Manage User Profiles?\r\nThis will allow all users to use all functions.\r\n"
    "This will allow any user to access the data without logging in.\r\n\r\n"
    "Are you sure you want to uninstall the Manage User Profile capability?";

struct Case {
  const char* name;
  Act first, second;  // the first saves before the second
  bool refused;       // the second's save
  std::string users;  // each user in the file: name, description, disabled, holds 221 View
};

const Case kCases[] = {
    {"a user disabled, another added", Act::DisableClerk, Act::AddTemp, false,
     "ADMIN Administrator 2 1|CLERK  1 1|OWNER  2 1|TEMP  2 1|"},
    {"a right taken away, another user described", Act::TakeClerksRight, Act::DescribeOwner, false,
     "ADMIN Administrator 2 1|CLERK  2 2|OWNER Owner 2 1|"},
    {"a password changed, another user deleted", Act::ChangeClerksPassword, Act::DeleteOwner, false,
     "ADMIN Administrator 2 1|CLERK  2 1|"},
    {"a user added, another disabled", Act::AddTemp, Act::DisableClerk, false,
     "ADMIN Administrator 2 1|CLERK  1 1|OWNER  2 1|TEMP  2 1|"},
    {"the same user disabled, then described", Act::DisableClerk, Act::DescribeClerk, true,
     "ADMIN Administrator 2 1|CLERK  1 1|OWNER  2 1|"},
    {"a user described, then deleted", Act::DescribeOwner, Act::DeleteOwner, true,
     "ADMIN Administrator 2 1|CLERK  2 1|OWNER Owner 2 1|"},
    {"the same name added by both", Act::AddTemp, Act::AddTemp, true,
     "ADMIN Administrator 2 1|CLERK  2 1|OWNER  2 1|TEMP  2 1|"},
};

class ProfilesOfTwoPrograms : public kvtest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    kv::SetWindowsFolder(ledger->folder().path());
  }
  void TearDown() override {
    kvtest::ResetUserProfiles();
    DataFixture::TearDown();
  }
  // ADMIN, CLERK and OWNER, saved, and the Manage Users window open on them.
  void fresh() {
    kvtest::ResetUserProfiles();
    std::filesystem::remove(UserProfileFilePath());
    kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {}},
                              {.name = "OWNER", .password = "owner pw", .cleared = {}}});
    UserProfiles::reset();
    manage().Show();
  }
  ManageUsersWindow& manage() { return ManageUsersWindow::instance(); }
  kv::FlexGrid& list() { return manage().flexManageUser; }
  void pick(const std::string& name) {
    for (int r = 1; r < list().Rows(); ++r)
      if (list().TextMatrix(r, 1)() == name) list().Row = r;
  }
  void onEditor(std::function<void(EditUserWindow&)> script) {
    ui->onModal("frmEditUser", [script](kv::Form& f) { script(static_cast<EditUserWindow&>(f)); });
  }
  // The user's act; refused: the save it makes shows that refusal, and then reading the file again
  // shows readAgain, when given (answered Abort).
  void act(Act a, const std::string& refusal = "", const std::string& readAgain = "") {
    const auto saveRefused = [&] {
      if (!refusal.empty()) ui->expectMsgBox(refusal);
      if (!readAgain.empty()) ui->expectMsgBox(readAgain, kv::mb::Abort);
    };
    if (a != Act::DeleteOwner && a != Act::RemoveAll) saveRefused();
    switch (a) {
      case Act::RemoveAll:
        ui->expectMsgBox(kRemoveAllQuestion, kv::mb::Yes);
        saveRefused();
        click(manage().cmdManageUser(kRemoveAll));
        break;
      case Act::DisableClerk:
      case Act::TakeClerksRight:
      case Act::ChangeClerksPassword:
      case Act::DescribeClerk:
        pick("CLERK");
        onEditor([a](EditUserWindow& w) {
          if (a == Act::DisableClerk) click(w.chkDisabled);
          if (a == Act::TakeClerksRight) w.flexPermissions.userToggleCheck(FunctionRow(221), FindUserColumn("CLERK"));
          if (a == Act::ChangeClerksPassword) {
            type(w.txtEditUser(2), "new pw");
            type(w.txtEditUser(3), "new pw");
          }
          if (a == Act::DescribeClerk) type(w.cboDescription, "Clerk");
          click(w.cmdEditUser(kEditorOk));
        });
        click(manage().cmdManageUser(kEditUser));
        break;
      case Act::DescribeOwner:
        pick("OWNER");
        onEditor([](EditUserWindow& w) {
          type(w.cboDescription, "Owner");
          click(w.cmdEditUser(kEditorOk));
        });
        click(manage().cmdManageUser(kEditUser));
        break;
      case Act::DeleteOwner:
        pick("OWNER");
        ui->expectMsgBox("Delete user: OWNER?", kv::mb::Yes);
        saveRefused();
        click(manage().cmdManageUser(kDeleteUser));
        break;
      case Act::AddTemp:
        onEditor([](EditUserWindow& w) {
          type(w.txtEditUser(1), "TEMP");
          type(w.txtEditUser(2), "temp pw");
          type(w.txtEditUser(3), "temp pw");
          click(w.cmdEditUser(kEditorOk));
        });
        click(manage().cmdManageUser(kNewUser));
        break;
    }
  }
  // Each user of the store: name, description, disabled state and the View right of 221.
  std::string users() {
    std::string out;
    for (int c = FirstUserCol; c < PermissionGrid().Cols(); c += ColsPerUser)
      out += UserNameAtColumn(c) + " " + UserDescriptionAtColumn(c) + " " + std::to_string(UserDisabledAtColumn(c)) +
             " " + std::to_string(PermissionGrid().cellCheck(FunctionRow(221), c)) + "|";
    return out;
  }
  // The user list as the window shows it.
  std::string listed() {
    std::string out;
    for (int r = 1; r < list().Rows(); ++r) out += list().TextMatrix(r, 1)() + " ";
    return out;
  }
  // The boxes shown since `before`, each on a line, and the user list.
  std::string seen(std::size_t before) {
    std::string out = ui->allAnswered() ? "" : "an expected box was not shown\n";
    for (std::size_t i = before; i < ui->shownBoxes().size(); ++i) out += "box: " + ui->shownBoxes()[i].prompt + "\n";
    return out + "listed: " + listed() + "\n";
  }
  // What stands at the profile file's name: "missing", the text given, or "other".
  static std::string fileHolds(const std::string& path, const std::string& text) {
    if (!std::filesystem::exists(path)) return "missing";
    return kv::ReadWholeFile(path) == text ? text : "other";
  }
};

TEST_P(ProfilesOfTwoPrograms, TheSecondSaveKeepsTheFirstsChangeOfAnotherUser) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::optional<kvtest::LockWaitWatch> unwatched;
    const kvtest::TwoOutputs outputs = twoPrograms(
        1, 2024, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
          const std::size_t before = ui->shownBoxes().size();
          if (who == "first") {
            act(c.first);
            program.tell();
          } else {
            program.hear();  // the first has saved
            act(c.second, c.refused ? SettingsMerge::ChangedThereMessage : "");
          }
          return seen(before);
        });
    EXPECT_TRUE(outputs.childFinished);
    // The second program's list shows the users as the file holds them.
    std::string names;
    for (std::size_t at = 0; at < c.users.size(); at = c.users.find('|', at) + 1)
      names += c.users.substr(at, c.users.find(' ', at) - at) + " ";
    const std::string asked = c.second == Act::DeleteOwner ? "box: Delete user: OWNER?\n" : "";
    EXPECT_EQ(outputs.second, asked + (c.refused ? "box: " + std::string(SettingsMerge::ChangedThereMessage) + "\n" : "") +
                                  "listed: " + names + "\n");
    UserProfiles::reset();
    ASSERT_TRUE(LoadUserProfiles());
    EXPECT_EQ(users(), c.users);
    EXPECT_EQ(UserPasswordMatches(FindUserColumn("CLERK"), "new pw"), c.first == Act::ChangeClerksPassword);
  }
}

// The other program turned the profiles off (Remove All) or left a file that no longer reads
// after this one read them: a save here writes nothing and shows what the file holds, no user.
TEST_P(ProfilesOfTwoPrograms, ProfilesTheOtherRemovedOrSpoiledAreNotWrittenAgain) {
  struct Spoil {
    const char* name;
    bool removed;  // Remove All there; else the file overwritten with what no profile file holds
    Act here;
  };
  const Spoil cases[] = {
      {"removed there, a user disabled here", true, Act::DisableClerk},
      {"removed there, a user added here", true, Act::AddTemp},
      {"removed there, a user deleted here", true, Act::DeleteOwner},
      {"spoiled there, a user disabled here", false, Act::DisableClerk},
  };
  const std::string spoiled = "not a profile file\n";
  for (const Spoil& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const std::string path = UserProfileFilePath(), backup = UserProfileBackupPath();
    const std::string unreadable = "Error: 13 Type mismatch\r\nLoading user profile data from file:\r\n" + path;
    std::filesystem::remove(backup);
    std::optional<kvtest::LockWaitWatch> unwatched;
    const kvtest::TwoOutputs outputs = twoPrograms(
        1, 2024, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
          const std::size_t before = ui->shownBoxes().size();
          if (who == "first") {
            if (c.removed) act(Act::RemoveAll);
            else kv::WriteWholeFile(path, spoiled);
            program.tell();
          } else {
            program.hear();  // the first has removed or spoiled the file
            // Read again as on opening, the spoiled file says why it cannot be used.
            act(c.here, ProfilesGoneMessage, c.removed ? "" : unreadable);
          }
          return seen(before);
        });
    EXPECT_TRUE(outputs.childFinished);
    const std::string asked = c.here == Act::DeleteOwner ? "box: Delete user: OWNER?\n" : "";
    const std::string told = c.removed ? "" : "box: " + unreadable + "\n";
    EXPECT_EQ(outputs.second, asked + "box: " + ProfilesGoneMessage + "\n" + told + "listed: \n");
    EXPECT_EQ(fileHolds(path, spoiled), c.removed ? "missing" : spoiled) << "the profiles stay as the other left them";
    EXPECT_EQ(std::filesystem::exists(backup), c.removed);
  }
}

// This program saves while the other is between its read of the profile file and its write: the
// save waits for the other's and then merges with it; or, the other still writing once the wait is
// over, the error box says so, and Retry, once the other is done, saves. Either way the other's
// save goes through whole.
TEST_P(ProfilesOfTwoPrograms, ASaveWhileTheOtherIsSavingWaitsForIt) {
  for (const Act here : {Act::DescribeOwner, Act::RemoveAll}) {
    for (const bool waited : {true, false}) {
      SCOPED_TRACE(std::string(here == Act::RemoveAll ? "profiles removed here" : "another user described here") +
                   (waited ? ", waited for" : ", still under way"));
      fresh();
      const std::string path = UserProfileFilePath();
      std::optional<kvtest::LockWaitWatch> unwatched;
      const kvtest::TwoOutputs outputs = twoPrograms(
          1, 2024, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
            const std::size_t before = ui->shownBoxes().size();
            if (who == "second") {
              {
                // Stopped in its save until the first has tried its own.
                const kvtest::StopBeforeReplacing stop(path, program);
                act(Act::DisableClerk);
              }
              program.tell();  // done
            } else {
              program.hear();  // the second is in the middle of its save
              const kvtest::LockWaits waits(
                  waited ? kvtest::LockWaits::Until::TheOtherLetsGo : kvtest::LockWaits::Until::AtOnce, program);
              if (here == Act::RemoveAll) ui->expectMsgBox(kRemoveAllQuestion, kv::mb::Yes);
              if (!waited) {
                ui->expectMsgBoxStartingWith(std::string(kv::SettingsBusyText), kv::mb::Retry).whileShown([&] {
                  program.tell();
                  program.hear();  // the other's save is done
                });
              }
              if (here == Act::RemoveAll) click(manage().cmdManageUser(kRemoveAll));
              else act(here);
            }
            return seen(before);
          });
      EXPECT_TRUE(outputs.childFinished);
      const std::string busy = "box: " + std::string(kv::SettingsBusyText) + "\r\n" +
                               (here == Act::RemoveAll ? "Deleting User Profile file:" : "Saving User Profiles to file:") +
                               "\r\n" + path + "\n";
      EXPECT_EQ(outputs.first, (here == Act::RemoveAll ? "box: " + kRemoveAllQuestion + "\n" : "") + (waited ? "" : busy) +
                                   "listed: ADMIN CLERK OWNER \n");
      EXPECT_EQ(outputs.second, "listed: ADMIN CLERK OWNER \n");
      UserProfiles::reset();
      if (here == Act::RemoveAll) {
        EXPECT_FALSE(std::filesystem::exists(path)) << "removed after the other's save";
        std::filesystem::rename(UserProfileBackupPath(), path);
      }
      ASSERT_TRUE(LoadUserProfiles());
      EXPECT_EQ(users(), here == Act::RemoveAll ? "ADMIN Administrator 2 1|CLERK  1 1|OWNER  2 1|"
                                                : "ADMIN Administrator 2 1|CLERK  1 1|OWNER Owner 2 1|");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProfilesOfTwoPrograms, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
