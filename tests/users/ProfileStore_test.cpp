// The profile store: its file, new sets, saving and loading, removing, the per-user fields and the
// look-ups, and the salted password hashes it keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "UsersFixture.h"
#include "base/FileErrorTexts.h"
#include "platform/runtime/FolderLock.h"
#include "support/FileLocks.h"
#include "support/MemoryCap.h"
#include "support/UnixUsers.h"
#include "users/PasswordHash.h"
#include "users/PermissionList.h"

namespace {

using namespace UserProfiles;
using kvtest::UsersTest;

TEST(PasswordHash, KeepsNoPasswordAndMatchesWithoutRegardToLetterCase) {
  PasswordHash::SetIterations(1000);
  const std::string stored = PasswordHash::HashPassword("Secret é");
  EXPECT_EQ(stored.find("Secret"), std::string::npos);
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "SECRET É"));
  EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "secret é"));
  EXPECT_FALSE(PasswordHash::VerifyPassword(stored, "secret e"));
  EXPECT_FALSE(PasswordHash::VerifyPassword(stored, ""));
  EXPECT_NE(PasswordHash::HashPassword("Secret é"), stored) << "each hash has its own salt";
  EXPECT_EQ(PasswordHash::HashPassword(""), "");
  for (const char* bad : {"", "Secret é", "pbkdf2-sha256$1000$zz$00", "pbkdf2-sha256$0$00$00", "md5$1$00$00"})
    EXPECT_FALSE(PasswordHash::VerifyPassword(bad, "Secret é")) << bad;
  // A hash keeps its own count when new hashes use another.
  PasswordHash::SetIterations(2000);
  EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "secret é"));
  PasswordHash::reset();
  EXPECT_EQ(PasswordHash::Iterations(), 600000);
}

// A password the previous release hashed, letters beyond Latin-1 in it: its user still logs on,
// typing it as before; the case of those letters still counts, as it did.
TEST(PasswordHash, APasswordThePreviousReleaseHashedStillMatches) {
  const std::string stored =
      "pbkdf2-sha256$1000$e239763433e4a9bc68c49100f96e6301$a40a1d33453be163c849c5875134e110df1ec6f2a73fb5641374e939db790e2b";
  EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "łódź Пароль ΩμέγΑ"));
  EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "łÓDź Пароль ΩμέγΑ"));
  EXPECT_FALSE(PasswordHash::VerifyPassword(stored, "łódź ПАРОЛЬ ΩμέγΑ"));
}

TEST_F(UsersTest, ANewSetHoldsTheAdministratorWithTheListsRightsAndIsWrittenPrivately) {
  newSet();
  kv::FlexGrid& g = grid();
  EXPECT_EQ(g.Cols(), 8);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.FixedCols(), 3);
  EXPECT_EQ(UserNameAtColumn(3), "ADMIN");
  EXPECT_EQ(UserDescriptionAtColumn(3), "Administrator");
  EXPECT_EQ(UserDisabledAtColumn(3), kv::flex::Unchecked);
  EXPECT_TRUE(UserPasswordMatches(3, "ADMIN"));
  EXPECT_EQ(g.TextMatrix(1, 0)(), "Version");
  EXPECT_EQ(PermissionList::ProfileVersion(g), "1.0");
  EXPECT_TRUE(g.RowHidden(1) && g.RowHidden(2) && g.RowHidden(3));
  EXPECT_TRUE(g.ColHidden(2)) << "the number column shows in test mode only";
  const char* headings[] = {"", "Function", "#", "View", "Add", "Change", "Delete", "All"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g.TextMatrix(0, c)(), headings[c]);

  struct stat st {};
  ASSERT_EQ(::stat(UserProfileFilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.read("hvu2.dat").find("admin"), std::string::npos) << "no password in the clear";
  EXPECT_TRUE(UserProfilesExist());
}

// Every user of an install reads the profiles to log on (the passwords in them are salted hashes):
// a new file is the group's to read and write where the program folder is the group's to write,
// else its owner's alone; a save keeps the mode of the file it replaces, where an administrator's
// widening came back 0600 at the next save.
TEST_F(UsersTest, TheProfileFileIsTheFoldersGroupsAndKeepsItsMode) {
  struct Case {
    const char* name;
    mode_t folder;
    mode_t widened;  // by an administrator before the save; 0 not
    mode_t saved;
  };
  const Case cases[] = {{"a folder only its owner writes", 0700, 0, 0600},
                        {"a folder its group writes", 02770, 0, 0660},
                        {"a file an administrator opened to the group", 0700, 0640, 0640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::ResetUserProfiles();
    PasswordHash::SetIterations(1000);
    std::filesystem::remove(UserProfileFilePath());
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
    newSet();
    if (c.widened != 0) {
      ASSERT_EQ(::chmod(UserProfileFilePath().c_str(), c.widened), 0);
    }
    addUser("CLERK");
    ASSERT_TRUE(SaveUserProfiles());
    struct stat st {};
    ASSERT_EQ(::stat(UserProfileFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.saved);
  }
}

// A program folder its group writes whose owner is outside the group (an administrator's share):
// the profiles the owner makes are the owner's group's, 0660, and every member's program stopped at
// start ("cannot be read by this user"); a member's shut out the owner. Whoever makes them, the
// owner and every member log on.
TEST_F(UsersTest, EveryoneOfAnAdministratorsShareLogsOnWhoeverMadeTheProfiles) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  dir.write("Userprofile.ini", kvtest::SmallFunctionList);
  ASSERT_EQ(::chown(dir.path().c_str(), kvtest::kOutsider.uid, kvtest::kSharedGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0775), 0);
  const kvtest::CreationMask umask022(022);
  const auto makeSet = [] {
    SetEnteredPassword("admin");
    return std::string(LoadUserProfiles() ? "made" : "not made");
  };
  const auto logOn = [] {
    if (ProfileFileStatus() != ProfileFileState::Present) return std::string("not readable");
    return std::string(LoadUserProfiles() && UserPasswordMatches(FirstUserCol, "ADMIN") ? "logged on" : "refused");
  };
  for (const kvtest::UnixUser* maker : {&kvtest::kOutsider, &kvtest::kFirstUser}) {
    SCOPED_TRACE(maker->uid);
    std::filesystem::remove(UserProfileFilePath());
    EXPECT_EQ(kvtest::AsUser(*maker, makeSet), "made");
    for (const kvtest::UnixUser* user : {&kvtest::kOutsider, &kvtest::kFirstUser, &kvtest::kSecondUser})
      EXPECT_EQ(kvtest::AsUser(*user, logOn), "logged on") << user->uid;
  }
}

TEST_F(UsersTest, NoSetIsMadeWithoutAnAdministratorPassword) {
  dir.write("Userprofile.ini", kvtest::SmallFunctionList);
  ui.expectMsgBox("No administrator password entered.\r\n\r\nUser profiles were not created.");
  EXPECT_FALSE(LoadUserProfiles());
  EXPECT_FALSE(ProfilesLoaded());
  EXPECT_FALSE(std::filesystem::exists(UserProfileFilePath()));
  // Nor can the empty store be saved over anything.
  ui.expectMsgBox("User profiles were not loaded, so nothing was saved to file:\r\n" + UserProfileFilePath());
  EXPECT_FALSE(SaveUserProfiles());
}

TEST_F(UsersTest, AnEmptyProfileFileCountsAsMissingAndGetsANewSet) {
  dir.write("hvu2.dat", "");
  EXPECT_FALSE(UserProfilesExist());
  newSet();
  EXPECT_TRUE(UserProfilesExist());
  EXPECT_EQ(FindUserColumn("admin"), 3);
}

TEST_F(UsersTest, SavedAndLoadedUsersKeepEverything) {
  newSet();
  const int clerk = addUser("Clerk", "lower case", "Bookkeeper");
  const int temp = addUser("TEMP", "x", "Temporary");
  SetUserDisabledAtColumn(grid(), temp, 1);
  grid().Cell(kv::flex::cp::Checked, row(221), clerk + 2) = kv::flex::Unchecked;
  grid().TextMatrix(row(220), clerk + 4) = "*";
  ASSERT_TRUE(SaveUserProfiles());

  reset();
  EXPECT_EQ(FindUserColumn("clerk"), clerk) << "using the store loads it again";
  EXPECT_EQ(UserNameAtColumn(clerk), "Clerk");
  EXPECT_EQ(UserDescriptionAtColumn(temp), "Temporary");
  EXPECT_EQ(UserDisabledAtColumn(temp), kv::flex::Checked);
  EXPECT_EQ(UserDisabledAtColumn(clerk), kv::flex::Unchecked);
  EXPECT_TRUE(UserPasswordMatches(clerk, "LOWER CASE"));
  EXPECT_FALSE(UserPasswordMatches(temp, "lower case"));
  EXPECT_EQ(check(row(221), clerk + 2), kv::flex::Unchecked);
  EXPECT_EQ(check(row(221), clerk + 1), kv::flex::Checked);
  EXPECT_EQ(grid().TextMatrix(row(220), clerk + 4)(), "*");
  EXPECT_TRUE(grid().IsNode(row(220)));
  EXPECT_EQ(grid().RowOutlineLevel(row(220)), 1);
  EXPECT_EQ(PermissionList::ProfileVersion(grid()), "1.0");
  EXPECT_TRUE(grid().RowHidden(1)) << "the display settings are set again";
  EXPECT_EQ(grid().cellAlignment(row(221), clerk), kv::flex::AlignCenterCenter);
}

TEST_F(UsersTest, ADamagedFileIsReportedAndNeverSavedOver) {
  newSet();
  std::string bytes = dir.read("hvu2.dat");
  bytes[bytes.find("ADMIN")] = 'a';
  dir.write("hvu2.dat", bytes);
  reset();
  ui.expectMsgBox("Error: 13 Type mismatch\r\nLoading user profile data from file:\r\n" + UserProfileFilePath(),
                  kv::mb::Ignore, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
  EXPECT_EQ(FindUserColumn("ADMIN"), 0);
  EXPECT_FALSE(ProfilesLoaded());
  ui.expectMsgBox("User profiles were not loaded, so nothing was saved to file:\r\n" + UserProfileFilePath());
  EXPECT_FALSE(SaveUserProfiles());
  EXPECT_EQ(dir.read("hvu2.dat"), bytes);
}

// A profile file of a few kilobytes may declare a shape of nearly a million cells: it loads at
// the cost of the cells it holds (the cap allows a few megabytes, every cell of the shape would
// take some 80), and a shape beyond the limit on either side is refused as damaged.
TEST_F(UsersTest, AFileThatDeclaresAHugeShapeCostsTheCellsItHolds) {
  newSet();
  const int clerk = addUser("Clerk", "pw");
  ASSERT_TRUE(SaveUserProfiles());
  kv::FlexGrid& g = grid();
  g.Rows = 997;
  g.Cols = 1003;
  ASSERT_TRUE(SaveUserProfiles());
  EXPECT_LT(dir.read("hvu2.dat").size(), 8000u);
  reset();
  {
    kvtest::MemoryCap cap(std::size_t{24} << 20);
    EXPECT_TRUE(UserPasswordValid("clerk", "PW"));
  }
  EXPECT_EQ(grid().Rows(), 997);
  EXPECT_EQ(FindUserColumn("clerk"), clerk);
  EXPECT_EQ(grid().cellAlignment(row(221), clerk), kv::flex::AlignCenterCenter);

  const std::string bytes = dir.read("hvu2.dat");
  for (const char* size : {"size 0 999999999 1 3", "size 999999999 0 1 0"}) {
    std::string damaged = bytes.substr(0, bytes.rfind("sum "));
    damaged.replace(damaged.find("size "), damaged.find('\n', damaged.find("size ")) - damaged.find("size "), size);
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : damaged) h = (h ^ c) * 1099511628211ull;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    dir.write("hvu2.dat", damaged + "sum " + sum + "\n");
    reset();
    ui.expectMsgBox("Error: 13 Type mismatch\r\nLoading user profile data from file:\r\n" + UserProfileFilePath(),
                    kv::mb::Ignore, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
    kvtest::MemoryCap cap(std::size_t{24} << 20);
    EXPECT_EQ(FindUserColumn("ADMIN"), 0) << size;
  }
}

TEST_F(UsersTest, TheStartUpTellsAMissingFileFromOneItCannotUse) {
  EXPECT_EQ(ProfileFileStatus(), ProfileFileState::Missing);
  dir.write("hvu2.dat", "");
  EXPECT_EQ(ProfileFileStatus(), ProfileFileState::Unusable);
  std::filesystem::remove(UserProfileFilePath());
  std::filesystem::create_directory(UserProfileFilePath());
  EXPECT_EQ(ProfileFileStatus(), ProfileFileState::Unusable);
  std::filesystem::remove(UserProfileFilePath());
  std::filesystem::create_symlink(dir.file("gone.dat"), UserProfileFilePath());
  EXPECT_EQ(ProfileFileStatus(), ProfileFileState::Unusable) << "a broken link does not turn the users off";
  std::filesystem::remove(UserProfileFilePath());
  newSet();
  EXPECT_EQ(ProfileFileStatus(), ProfileFileState::Present);
}

TEST_F(UsersTest, RemovingTheProfilesReplacesTheOlderBackupAndLetsEveryoneIn) {
  newSet();
  const int clerk = addUser("CLERK");
  ASSERT_TRUE(SaveUserProfiles());
  const std::string current = dir.read("hvu2.dat");
  dir.write("hvu2.bak", "older");
  StoreCurrentUser("CLERK", clerk);
  RemoveUserProfiles();
  EXPECT_FALSE(std::filesystem::exists(UserProfileFilePath()));
  EXPECT_EQ(dir.read("hvu2.bak"), current);
  EXPECT_EQ(CurrentUserViewCol(), 0);
  EXPECT_EQ(CurrentUserName(), "");
  // An empty backup is replaced as well.
  newSet();
  dir.write("hvu2.bak", "");
  RemoveUserProfiles();
  EXPECT_FALSE(std::filesystem::exists(UserProfileFilePath()));
  EXPECT_NE(dir.read("hvu2.bak"), "");
}

// A profile file that is a link to the profiles of another program folder: removing them here
// turns them off here and keeps them in this folder's backup, a file of its own; the other folder's
// profiles stay as they are. The backup was the link itself, renamed, so the copy a later update of
// this folder's new profiles made into it replaced the other folder's users with these. Where that
// folder's program removed its profiles meanwhile, the link goes.
TEST_F(UsersTest, RemovingLinkedProfilesKeepsACopyAndLeavesTheLinkedFile) {
  newSet();
  addUser("CLERK");
  ASSERT_TRUE(SaveUserProfiles());
  const std::string shared = dir.read("hvu2.dat");
  std::filesystem::create_directory(dir.file("other"));
  std::filesystem::rename(UserProfileFilePath(), dir.file("other/hvu2.dat"));
  std::filesystem::create_symlink(dir.file("other/hvu2.dat"), UserProfileFilePath());
  RemoveUserProfiles();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(UserProfileFilePath())));
  EXPECT_FALSE(std::filesystem::is_symlink(UserProfileBackupPath()));
  EXPECT_EQ(dir.read("hvu2.bak"), shared);
  // Profiles made here again, and updated to a new function list: the backup is this folder's.
  kvtest::ResetUserProfiles();
  PasswordHash::SetIterations(1000);
  newSet();
  ASSERT_TRUE(PermissionList::UpdateUserProfiles());
  const std::string backup = dir.read("hvu2.dat");
  EXPECT_EQ(dir.read("hvu2.bak"), backup);
  EXPECT_EQ(dir.read("other/hvu2.dat"), shared);
  // The other folder's program removes its profiles while this one waits for their lock: the link
  // that leads nowhere now goes, with no box, and this folder's backup stays.
  std::filesystem::remove(UserProfileFilePath());
  std::filesystem::create_symlink(dir.file("other/hvu2.dat"), UserProfileFilePath());
  kvtest::OtherProgramsLock other(dir.file("other/hvu2.dat"));
  ASSERT_TRUE(other.held());
  kv::SetLockWaitHook([&](bool first) {
    if (first) {
      kv::RenameFile(dir.file("other/hvu2.dat"), dir.file("other/hvu2.bak"));
      other.release();
    }
    return true;
  });
  RemoveUserProfiles();
  kv::SetLockWaitHook({});
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(UserProfileFilePath())));
  EXPECT_EQ(dir.read("other/hvu2.bak"), shared);
  EXPECT_EQ(dir.read("hvu2.bak"), backup);
}

// In a shared program folder (2775, the first user's), he puts a link at hvu2.dat to a file in the
// second user's closed home. Removing or updating the profiles as her copies nothing into the
// backup, where her file was copied into hvu2.bak in the shared folder for him to read: the removal
// tells the refusal and leaves the link, and the update asks whether to go on without a backup,
// saying why (the link), where it gave the words of a read-only file and a write-protected diskette.
TEST_F(UsersTest, NoBackupIsCopiedThroughALinkTheProgramWouldNotSaveThrough) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::UnixUser& her = kvtest::kSecondUser;
  ASSERT_EQ(chown(dir.path().c_str(), kvtest::kFirstUser.uid, kvtest::kSharedGroup), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 02775), 0);
  std::filesystem::create_directory(dir.file("home"));
  dir.write("home/private.dat", "private");
  ASSERT_EQ(chown(dir.file("home").c_str(), her.uid, her.primary), 0);
  ASSERT_EQ(chmod(dir.file("home").c_str(), 0700), 0);
  ASSERT_EQ(chown(dir.file("home/private.dat").c_str(), her.uid, her.primary), 0);
  ASSERT_EQ(chmod(dir.file("home/private.dat").c_str(), 0640), 0);
  const std::string path = UserProfileFilePath(), backup = UserProfileBackupPath();
  ASSERT_EQ(kvtest::AsUser(kvtest::kFirstUser, [&] {
              return std::string(symlink(dir.file("home/private.dat").c_str(), path.c_str()) == 0 ? "linked" : "not");
            }),
            "linked");
  const std::string said = kvtest::AsUser(her, [&] {
    ui.expectMsgBox("Error: 70 Permission denied: the file is a link another user made, which this program does not "
                        "write through. Ask your administrator to make the link, or to put a file in its place.\r\n"
                        "Deleting User Profile file:\r\n" + path,
                    kv::mb::Ignore);
    RemoveUserProfiles();
    ui.expectMsgBox("Permission denied: the file is a link another user made, which this program does not write "
                    "through. Ask your administrator to make the link, or to put a file in its place. (Error # 70)"
                    "\r\n\r\n\r\nError while copying User Profile file:\r\n" + path + "\r\nto\r\n" + backup +
                        "\r\n\r\nContinue with Update without a backup?.",
                    kv::mb::No);
    const bool updated = PermissionList::UpdateUserProfiles();
    return std::string(updated ? "updated" : "not updated") + (ui.allAnswered() ? "" : ", boxes left");
  });
  EXPECT_EQ(said, "not updated");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(backup)));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(dir.read("home/private.dat"), "private");
}

// Another program removes the profiles (hvu2.dat becomes hvu2.bak) while this one waits for the
// folder's lock to remove them too: this one finds them removed, and the backup keeps them.
TEST_F(UsersTest, ProfilesAnotherProgramRemovedMeanwhileStayInTheBackup) {
  newSet();
  addUser("CLERK");
  ASSERT_TRUE(SaveUserProfiles());
  const std::string current = dir.read("hvu2.dat");
  kvtest::OtherProgramsLock other(UserProfileFilePath());
  ASSERT_TRUE(other.held());
  kv::SetLockWaitHook([&](bool first) {
    if (first) {
      kv::RenameFile(UserProfileFilePath(), UserProfileBackupPath());
      other.release();
    }
    return true;
  });
  RemoveUserProfiles();
  kv::SetLockWaitHook({});
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_FALSE(std::filesystem::exists(UserProfileFilePath()));
  EXPECT_EQ(dir.read("hvu2.bak"), current);
  EXPECT_EQ(CurrentUserName(), "");
}

TEST_F(UsersTest, UsersAreFoundByNameInAnyLetterCase) {
  newSet();
  addUser("Clerk");
  addUser("Owner");
  for (const char* name : {"admin", "Admin", "ADMIN"}) EXPECT_EQ(FindUserColumn(name), 3) << name;
  EXPECT_EQ(FindUserColumn("OWNER"), 13);
  EXPECT_EQ(FindUserColumn("nobody"), 0);
  EXPECT_TRUE(UserNameExists("clerk"));
  EXPECT_FALSE(UserNameExists("clerks"));
}

TEST(UserBaseColumn, EveryColumnOfAUserGivesItsViewColumn) {
  const int cases[][2] = {{3, 3}, {7, 3}, {8, 8}, {12, 8}, {13, 13}, {0, 3}, {1, 3}, {2, 3}};
  for (auto [column, base] : cases) EXPECT_EQ(UserBaseColumn(column), base) << column;
}

TEST_F(UsersTest, TheDisabledBoxIsCheckedByOneOnly) {
  newSet();
  const int cases[][2] = {{1, kv::flex::Checked}, {0, kv::flex::Unchecked}, {-1, kv::flex::Unchecked},
                          {2, kv::flex::Unchecked}};
  for (auto [value, state] : cases) {
    SetUserDisabledAtColumn(grid(), 3, value);
    EXPECT_EQ(UserDisabledAtColumn(3), state) << value;
  }
}

}  // namespace
