// The lock of a settings file's folder between two processes, ordered by pipes: held by one, the
// other is told it is busy after its wait, and takes it once the holder has ended; it is a record
// lock on a file of its own, which another process finds (as an NFS or SMB server would be asked),
// nested within one thread and exclusive between threads. Where no lock can be taken the refusal
// says why. A locked step's error box is shown with the lock let go. A SQLite ledger in the folder
// keeps its own locks through a hold and its end.
#include "platform/runtime/FolderLock.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/FolderAccess.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/RecordLocks.h"
#include "support/AccessLists.h"
#include "support/FileLocks.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"
#include "support/UnixUsers.h"

namespace kv {
namespace {

// Ends every wait for another's hold at once, as a wait that found the lock still held.
struct NoWait {
  NoWait() {
    SetLockWaitHook([](bool) { return false; });
  }
  ~NoWait() { SetLockWaitHook({}); }
};

// Every read of an access list fails with the errno given while the object lives, as on a file
// system whose list reads fail.
struct AccessListReadsFail {
  explicit AccessListReadsFail(int error) { SetAccessListReadFailure(error); }
  ~AccessListReadsFail() { SetAccessListReadFailure(0); }
};

// A step that saves a setting of the folder's options file: "1", or "0" and why not.
std::function<std::string()> SaveSetting(const std::string& folder, const std::string& key) {
  return [folder, key] {
    const long written = WritePrivateProfileString("12-345678", key, "1", folder + "/Demo.gdo");
    return std::to_string(written) + (ProfileWriteError() ? " " + ProfileWriteError()->description() : "");
  };
}

// A step that opens the file for reading: "opened", or the errno of the refusal. A user who may
// open the lock file may take a read lock on it, which refuses every save of the folder.
std::function<std::string()> OpenForReading(const std::string& file) {
  return [file] {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::to_string(errno);
    ::close(fd);
    return std::string("opened");
  };
}

// A group-writable folder whose owner is outside its group (an administrator's share), 0775.
std::string MakeAdministratorsShare(const kvtest::TempFolder& dir, const std::string& name) {
  const std::string shared = dir.file(name);
  std::filesystem::create_directory(shared);
  EXPECT_EQ(::chown(shared.c_str(), kvtest::kOutsider.uid, kvtest::kSharedGroup), 0);
  EXPECT_EQ(::chmod(shared.c_str(), 0775), 0);
  return shared;
}

// A shared folder `name` with a lock file an earlier release left in it, of the user, group and mode
// given; its path. The folder is an administrator's share, or root's set-group-ID folder of the
// group (2775).
std::string MakeShareWithLockFile(const kvtest::TempFolder& dir, const std::string& name, bool administrators,
                                  const kvtest::UnixUser& maker, gid_t group, mode_t mode) {
  const std::string shared = dir.file(name), lockFile = shared + "/.settings.lock";
  if (administrators) {
    MakeAdministratorsShare(dir, name);
  } else {
    std::filesystem::create_directory(shared);
    EXPECT_EQ(::chown(shared.c_str(), 0, kvtest::kSharedGroup), 0);
    EXPECT_EQ(::chmod(shared.c_str(), 02775), 0);
  }
  dir.write(name + "/.settings.lock", "");
  EXPECT_EQ(::chown(lockFile.c_str(), maker.uid, group), 0);
  EXPECT_EQ(::chmod(lockFile.c_str(), mode), 0);
  return lockFile;
}

// Root's set-group-ID folder of the group, "shared" (2775), with the first member's lock file in
// it, of the group and the mode given; its path.
std::string MakeFirstMembersLockFile(const kvtest::TempFolder& dir, mode_t mode) {
  return MakeShareWithLockFile(dir, "shared", false, kvtest::kFirstUser, kvtest::kSharedGroup, mode);
}

TEST(FolderLock, AnotherProcesssHoldIsBusyUntilItEnds) {
  const kvtest::TempFolder dir;
  const std::string file = dir.file("hvu2.dat"), lockFile = dir.file(".settings.lock");
  EXPECT_EQ(FolderLockFile(file), lockFile);
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  char byte = 'x';
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FolderLock lock(file, 0);
    if (!lock.Held() || ::write(held[1], &byte, 1) != 1) ::_exit(2);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);  // the hold ends with the process
  }
  ASSERT_EQ(::read(held[0], &byte, 1), 1);
  EXPECT_TRUE(kvtest::LockedForOthers(lockFile)) << "a record lock on the lock file, as a server is asked for";
  {
    // The busy pointer shows while the wait lasts.
    std::vector<bool> pointer;
    SetLockWaitPointer([&](bool waiting) { pointer.push_back(waiting); });
    const FolderLock waited(file, 20);
    SetLockWaitPointer({});
    EXPECT_TRUE(waited.Busy());
    EXPECT_FALSE(waited.Held());
    EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
    const RuntimeError refusal = waited.Refusal();
    EXPECT_EQ(refusal.number(), 70);
    EXPECT_EQ(refusal.description(), SettingsBusyText);
    EXPECT_TRUE(IsLockRefusal(refusal));
    EXPECT_TRUE(IsLockBusy(refusal));
  }
  // A wait that lasts until the other has let go takes the lock: the other is told of the wait.
  bool told = false;
  SetLockWaitHook([&](bool first) {
    if (first) told = ::write(release[1], &byte, 1) == 1;
    return true;
  });
  FolderLock mine(file, 0);
  SetLockWaitHook({});
  EXPECT_TRUE(told);
  EXPECT_TRUE(mine.Held());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  {
    // Asked for again in this thread (a save's own writes), the hold is part of the one held; in
    // another thread it is busy. The lock ends with the last hold.
    FolderLock again(file, 0);
    EXPECT_TRUE(again.Held());
    bool otherThreadBusy = false;
    std::thread([&] { otherThreadBusy = FolderLock(file, 0).Busy(); }).join();
    EXPECT_TRUE(otherThreadBusy);
    mine.Release();
    EXPECT_TRUE(kvtest::LockedForOthers(lockFile));
  }
  EXPECT_FALSE(kvtest::LockedForOthers(lockFile));
  EXPECT_TRUE(FolderLock(file, 0).Held());
  for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

// Whoever may write the folder may replace its settings files, so may lock them: a lock file one
// user's program made under the file-creation mask 022 refused every save of the folder's other
// users. Its owner opens it to read and write for each class that may write the folder and for no
// other, one made before too; as root, a user of the folder's group then takes the lock.
TEST(FolderLock, EveryoneWhoMayWriteTheFolderMayLockIt) {
  const kvtest::TempFolder dir;
  struct Case {
    const char* folder;
    mode_t folderMode;
    mode_t madeBefore;  // 0: no lock file yet
    mode_t lockMode;
  };
  const Case cases[] = {
      {"own", 0755, 0, 0600},
      {"group", 02775, 0, 0660},
      {"everyone", 0777, 0, 0666},
      {"made before", 02775, 0644, 0660},
      {"made before in its own", 0755, 0644, 0600},
  };
  std::optional<kvtest::CreationMask> umask022(std::in_place, 022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = dir.file(c.folder), lockFile = folder + "/.settings.lock";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.madeBefore != 0) {
      dir.write(std::string(c.folder) + "/.settings.lock", "");
      ASSERT_EQ(::chmod(lockFile.c_str(), c.madeBefore), 0);
    }
    EXPECT_TRUE(FolderLock(folder + "/Demo.gdo", 0).Held());
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.lockMode);
  }
  umask022.reset();
  if (::geteuid() != 0) return;
  // Another user, of the folder's group only.
  const gid_t group = 4242;
  const uid_t user = 4242;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir.file("made before");
  ASSERT_EQ(::chown(folder.c_str(), 0, group), 0);
  ASSERT_EQ(::chown((folder + "/.settings.lock").c_str(), 0, group), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(2);
    ::_exit(FolderLock(folder + "/Demo.gdo", 0).Held() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the group's user takes the lock";
}

// A shared install's folder is group-writable without the set-group-ID bit, and its users have
// primary groups of their own. The first user's save makes the lock file: it takes the folder's
// group, so the second user, of another primary group, saves too, where the lock refused every
// save of hers with permission denied. A folder only its owner writes keeps its maker's group. A
// user outside the group cannot open it, where (0664) a read lock of anyone's refused every save.
TEST(FolderLock, EveryMemberOfTheFoldersGroupMaySave) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string shared = dir.file("shared"), own = dir.file("own");
  for (const std::string& folder : {shared, own}) std::filesystem::create_directory(folder);
  ASSERT_EQ(::chown(shared.c_str(), 0, kvtest::kSharedGroup), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
  ASSERT_EQ(::chown(own.c_str(), kvtest::kFirstUser.uid, kvtest::kFirstUser.primary), 0);
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(shared, "First")), "1");
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Second")), "1");
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(own, "First")), "1");
  EXPECT_EQ(kvtest::AsUser(kvtest::kStranger, OpenForReading(shared + "/.settings.lock")), "13")
      << "a user who may only enter the folder takes no read lock";
  EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), "[12-345678]\nFirst=1\nSecond=1\n");
  struct Expected {
    std::string file;
    gid_t group;
    mode_t mode;
  };
  for (const Expected& e : {Expected{shared + "/.settings.lock", kvtest::kSharedGroup, 0660},
                            Expected{own + "/.settings.lock", kvtest::kFirstUser.primary, 0600}}) {
    SCOPED_TRACE(e.file);
    struct stat st {};
    ASSERT_EQ(::stat(e.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kvtest::kFirstUser.uid) << "a right lock file stays as its maker made it";
    EXPECT_EQ(st.st_gid, e.group);
    EXPECT_EQ(st.st_mode & 07777, e.mode);
  }
}

// In an administrator's share, whoever saves first makes the lock file: the owner, who cannot give
// it the folder's group, or a member, whose file's group the owner is outside. Its access list opens
// it to the one it shuts out, so the owner and each member save after that first save as before it,
// where every member's save (or the owner's) was refused with permission denied. A user who may
// only enter the folder cannot open it. Where the file system keeps no access lists it is opened to
// every user instead: it holds nothing, and the folder's users must save.
TEST(FolderLock, TheFoldersGroupAndItsOwnerOutsideItLockWhoeverMadeTheFile) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    const char* name;
    const kvtest::UnixUser* first;
    bool lists;
    const char* stranger;  // what the stranger's open of the lock file gives
  };
  const Case cases[] = {
      {"the owner's, by its access list", &kvtest::kOutsider, true, "13"},
      {"a member's, by its access list", &kvtest::kFirstUser, true, "13"},
      {"the owner's, without access lists", &kvtest::kOutsider, false, "opened"},
      {"a member's, without access lists", &kvtest::kSecondUser, false, "opened"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shared = MakeAdministratorsShare(dir, "shared" + std::to_string(++n));
    SetAccessListFailure(c.lists ? 0 : EOPNOTSUPP);
    EXPECT_EQ(kvtest::AsUser(*c.first, SaveSetting(shared, "First")), "1");
    for (const kvtest::UnixUser* user : {&kvtest::kOutsider, &kvtest::kFirstUser, &kvtest::kSecondUser})
      EXPECT_EQ(kvtest::AsUser(*user, SaveSetting(shared, "User" + std::to_string(user->uid))), "1") << user->uid;
    SetAccessListFailure(0);
    EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), "[12-345678]\nFirst=1\nUser4303=1\nUser4301=1\nUser4302=1\n");
    const std::string lockFile = shared + "/.settings.lock";
    EXPECT_EQ(kvtest::AsUser(kvtest::kStranger, OpenForReading(lockFile)), c.stranger);
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.first->uid);
    EXPECT_EQ(st.st_mode & 07777, c.lists ? 0660u : 0666u);
  }
}

// A lock file an earlier release left wrong for its folder is replaced by the first save of a member
// of its group, whoever made it, where only its maker's save mended it: shut to the group (0664 of
// an owner outside the group), every member's save was refused; open to every user (a
// member's 0664), anyone who may enter the folder could take a read lock on it and refuse every
// save until its maker saved. A lock file of that member's own takes its place, the folder's group's
// and open to its owner, and everyone else's open is refused. While an earlier release's save holds
// the old one (read as it is, 0664), the member's save waits for it and replaces nothing; a read
// lock on it, which no save holds, does not stop the save.
TEST(FolderLock, AMemberReplacesALockFileAnEarlierReleaseLeftWrong) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    const char* name;
    bool administrators;  // an administrator's share; else root's set-group-ID folder of the group
    const kvtest::UnixUser* maker;
    gid_t group;
    mode_t mode;
    const kvtest::UnixUser* saver;
  };
  const Case cases[] = {
      {"the owner's, shut to the group (0664)", true, &kvtest::kOutsider, kvtest::kOutsider.primary, 0664,
       &kvtest::kFirstUser},
      {"another member's, open to every user", false, &kvtest::kFirstUser, kvtest::kSharedGroup, 0664,
       &kvtest::kSecondUser},
      {"the saver's own, open to every user", true, &kvtest::kSecondUser, kvtest::kSharedGroup, 0664,
       &kvtest::kSecondUser},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "shared" + std::to_string(++n), shared = dir.file(name);
    const std::string lockFile = MakeShareWithLockFile(dir, name, c.administrators, *c.maker, c.group, c.mode);
    struct stat old {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
    const bool everyoneReads = (c.mode & S_IROTH) != 0;
    if (everyoneReads) {
      const NoWait noWait;
      const kvtest::OtherProcessHold earlierSave([&] { return kvtest::HoldRecordLock(lockFile, true); });
      ASSERT_TRUE(earlierSave.held());
      EXPECT_EQ(kvtest::AsUser(*c.saver, SaveSetting(shared, "Waited")), std::string("0 ") + SettingsBusyText);
      ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
      EXPECT_EQ(st.st_ino, old.st_ino) << "nothing replaced while it was held";
    }
    {
      std::optional<kvtest::OtherProcessHold> strangersLock;
      if (everyoneReads) {
        strangersLock.emplace(
            [&] { return kvtest::BecomeUser(kvtest::kStranger) && kvtest::HoldRecordLock(lockFile, false); });
        ASSERT_TRUE(strangersLock->held());
      }
      EXPECT_EQ(kvtest::AsUser(*c.saver, SaveSetting(shared, "First")), "1");
    }
    // Every writer of the folder saves after it: the members, and an administrator's share's owner.
    std::string saved = "[12-345678]\nFirst=1\n";
    for (const kvtest::UnixUser* user : {&kvtest::kFirstUser, &kvtest::kSecondUser, &kvtest::kOutsider}) {
      if (user == &kvtest::kOutsider && !c.administrators) break;
      const std::string key = "User" + std::to_string(user->uid);
      EXPECT_EQ(kvtest::AsUser(*user, SaveSetting(shared, key)), "1") << user->uid;
      saved += key + "=1\n";
    }
    EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), saved);
    EXPECT_EQ(kvtest::AsUser(kvtest::kStranger, OpenForReading(lockFile)), "13");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, old.st_ino);
    EXPECT_EQ(st.st_uid, c.saver->uid);
    EXPECT_EQ(st.st_gid, kvtest::kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 2) << "no temporary left";
  }
}

// A lock file a member may not even open, whoever made it (an administrator's 0660 of the owner's
// group, or another member's 0600 of the folder's group): nobody can tell whether a save holds it,
// so it is never replaced, and her save is refused, saying why, where the owner's was replaced
// unseen and two saves could run at once. Its maker's next save makes it right for the folder's
// writers, and hers goes on after that.
TEST(FolderLock, ALockFileAMemberCannotOpenIsNeverReplaced) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    const char* name;
    bool administrators;  // an administrator's share; else root's set-group-ID folder of the group
    const kvtest::UnixUser* maker;
    gid_t group;
    mode_t mode;
  };
  const Case cases[] = {
      {"the owner's, of the owner's group (0660)", true, &kvtest::kOutsider, kvtest::kOutsider.primary, 0660},
      {"another member's, of the folder's group (0600)", false, &kvtest::kFirstUser, kvtest::kSharedGroup, 0600},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "shared" + std::to_string(++n), shared = dir.file(name);
    const std::string lockFile = MakeShareWithLockFile(dir, name, c.administrators, *c.maker, c.group, c.mode);
    struct stat old {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Refused")),
              "0 The settings cannot be locked against other programs' saves (the lock file is another user's, "
              "which this user may not open, so whether a save holds it cannot be told), so the change was not "
              "saved:\r\n" +
                  lockFile +
                  "\r\nAsk your administrator to remove it while no program of this folder saves: the program then "
                  "makes one that every user who may save here can lock.");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, old.st_ino);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_FALSE(std::filesystem::exists(shared + "/Demo.gdo"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "nothing left behind";
    EXPECT_EQ(kvtest::AsUser(*c.maker, SaveSetting(shared, "Maker")), "1");
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Second")), "1");
    EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), "[12-345678]\nMaker=1\nSecond=1\n");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.maker->uid) << "made right by its maker's save";
  }
}

// In a group's folder where each may remove only their own files (the sticky bit, as in a 3775 team
// folder), a lock file an earlier release left shut to the other members (their own or the group's
// read only) cannot be replaced by them: a member's save is refused, saying the lock file is another
// user's in a folder where she may remove only her own files, and that the administrator's removal
// helps, where it said permission denied and asked for a right to create files she had. Nothing is
// replaced; once it is removed, her save makes one every member can lock.
TEST(FolderLock, AnotherMembersLockFileInAFolderWhereEachRemovesOnlyTheirOwnIsToldSo) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  int n = 0;
  for (const mode_t mode : {0600, 0640, 0644}) {
    SCOPED_TRACE(mode);
    const std::string name = "team" + std::to_string(++n), shared = dir.file(name);
    const std::string lockFile =
        MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, mode);
    ASSERT_EQ(::chmod(shared.c_str(), 03775), 0);
    struct stat old {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Refused")),
              "0 The settings cannot be locked against other programs' saves (the lock file is another user's, "
              "which this user may not lock, and in that folder each user may remove only their own files, so it "
              "cannot be replaced), so the change was not saved:\r\n" +
                  lockFile +
                  "\r\nAsk your administrator to remove it while no program of this folder saves: the program then "
                  "makes one that every user who may save here can lock.");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, old.st_ino) << "nothing replaced";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "nothing left behind";
    std::filesystem::remove(lockFile);
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Second")), "1");
    const auto take = [&] { return std::string(FolderLock(shared + "/Other.gdo", 0).Held() ? "held" : "refused"); };
    EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, take), "held")
        << "the new one is the other member's to lock";
  }
}

// Where the folder's access list cannot be read (a network or FUSE file system whose list reads
// fail; here a stand-in for the file system's read), who may write the folder cannot be told: the
// first member's save makes the lock file its own alone, and the other member's save is refused,
// saying that the folder's access list cannot be read, with the system's reason, and what the
// administrator can do, where it said the lock file was another user's, to be removed (its removal
// hands the same refusal to whoever saves next), or, in a folder where each may remove only their
// own files, that permission was denied, asking for a right to create files the member had. Nothing
// is replaced on a guess. Either of the
// steps it names lets every member save: the lock file given read and write for the group (kept so
// by its maker's saves, where each save narrowed it again), or the list readable again (the maker's
// next save opens it to the folder's writers).
TEST(FolderLock, WhereTheFoldersAccessListCannotBeReadTheRefusalSaysSoAndWhatHelps) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  struct Case {
    const char* name;
    int readError;
    const char* systemReason;
    bool groupGiven;  // the administrator's step: the lock file given to the group; else the list readable
    mode_t folderMode = 02775;
  };
  const Case cases[] = {
      {"reads failing with an I/O error, the lock file given to the group", EIO, "Input/output error", true},
      {"reads refused, the list made readable", EACCES, "Permission denied", false},
      {"reads failing in a folder where each may remove only their own files (the sticky bit)", EIO,
       "Input/output error", false, 03775},
  };
  const auto refusal = [](const std::string& lockFile, const char* systemReason) {
    return std::string("0 The settings cannot be locked against other programs' saves (the lock file is another "
                       "user's, which this user may not lock, and the folder's access list cannot be read (") +
           systemReason +
           "), so who may save here cannot be told, and no lock file can be opened to them), so the change was not "
           "saved:\r\n" +
           lockFile +
           "\r\nAsk your administrator to make the folder's access list readable to the programs that save here (on "
           "a network or FUSE file system, by its server or mount options), or to give every user who may save here "
           "read and write on the lock file. Removing it does not help: the next save makes one of its own, as shut "
           "to the others.";
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "shared" + std::to_string(++n), shared = dir.file(name);
    const std::string lockFile = shared + "/.settings.lock";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 0, kvtest::kSharedGroup), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    std::optional<AccessListReadsFail> readsFail(std::in_place, c.readError);
    EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(shared, "First")), "1");
    struct stat made {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u) << "nothing granted on a guess";
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Refused")), refusal(lockFile, c.systemReason));
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, made.st_ino) << "nothing replaced";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 2) << "nothing left behind";
    // Where each may remove only their own files, no member's save replaces another's options file:
    // the steps that follow are the other folders'.
    if (c.folderMode & S_ISVTX) continue;
    // Removed, it comes back as whoever saves next makes it, shut to the other.
    std::filesystem::remove(lockFile);
    EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Second")), "1");
    EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(shared, "Refused")), refusal(lockFile, c.systemReason));
    if (c.groupGiven) {
      ASSERT_EQ(::chmod(lockFile.c_str(), 0660), 0);
    } else {
      readsFail.reset();
    }
    for (const kvtest::UnixUser* user : {&kvtest::kSecondUser, &kvtest::kFirstUser, &kvtest::kSecondUser})
      EXPECT_EQ(kvtest::AsUser(*user, SaveSetting(shared, "User" + std::to_string(user->uid))), "1") << user->uid;
    readsFail.reset();
    EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), "[12-345678]\nFirst=1\nSecond=1\nUser4302=1\nUser4301=1\n");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_uid, kvtest::kSecondUser.uid) << "never replaced";
  }
}

// A save by one of several programs at once over a lock file an earlier release left, as a
// program of the folder's user `user` does it: takes the folder's lock (trying again at once while
// another holds it), and while it holds it marks the folder as held (a second holder finds the mark
// made), adds one to the count of saves and writes a key of its own, in two saves. "saved", "two
// holders", or "refused: " and why. A lock no program lets go, or that none can take, ends the wait
// within seconds, told busy, where the save waited until the test's time limit.
std::string SaveInTurn(const std::string& folder, const std::string& key) {
  const std::string file = folder + "/Demo.gdo", mark = folder + "/held";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  SetLockWaitHook([until](bool) {
    std::this_thread::yield();
    return std::chrono::steady_clock::now() < until;
  });
  const FolderLock lock(file, 0);
  SetLockWaitHook({});
  if (!lock.Held()) return "refused: " + lock.Refusal().description();
  const int held = ::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (held < 0) return "two holders";
  ::close(held);
  std::string count(16, '\0');
  const long length = GetPrivateProfileString("Saves", "Count", "0", count, 16, file);
  const long saves = std::stol(count.substr(0, static_cast<std::size_t>(length)));
  const bool written = WritePrivateProfileString("Saves", "Count", std::to_string(saves + 1), file) != 0 &&
                       WritePrivateProfileString("Saves", key, "1", file) != 0;
  ::unlink(mark.c_str());
  return written ? "saved" : "not written";
}

// Three to five programs of this release save at once over each shape of lock file an earlier
// release left, or one a program of this release left at ".settings.lock.next" when it ended, or
// none at all (under the masks 022 and 077), 20 rounds each, the earlier file put back (or the lock
// file removed) before each round: never two hold the lock at once, every save told saved is in the
// file, and the count of saves is theirs. The lock file ends as this release makes it, nothing left
// beside it. A save that meets the lock file being made or replaced waits its turn: where one
// member's lock file is shut to another (the folder shared by its list, an earlier release giving it
// an entry for root's group), the other's saves are refused, always in the words for that, until
// the first member's replaces it; a replacement is waited for once its new file stands at the next
// name (before that, nothing tells the other that one is under way).
TEST(FolderLock, ProgramsAtOnceOverAnEarlierReleasesLockFileSaveOneAtATime) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const std::string parent = kvtest::MemoryFoldersParent();
  const kvtest::TempFolder dir = parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  const kvtest::UnixUser& owner = kvtest::kOutsider;
  struct Case {
    const char* name;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    bool sharedByList;  // the folder root's, shared with the group by its list alone
    const kvtest::UnixUser* maker;
    gid_t lockGroup;
    mode_t lockMode;
    bool rootsEntry;  // the lock file's list gives root's group what its mode gives its group
    bool nextLeft;    // a program of this release left its new lock file at .settings.lock.next
    mode_t mask = 022;  // the programs' file-creation mask
  };
  const Case cases[] = {
      {"a member's, open to every user (0664)", 0, kvtest::kSharedGroup, 02775, false, &first, kvtest::kSharedGroup,
       0664, false, false},
      {"the owner's, of the owner's group (0664)", owner.uid, kvtest::kSharedGroup, 0775, false, &owner,
       owner.primary, 0664, false, false},
      {"a member's, made under the mask 022 (0644)", 0, kvtest::kSharedGroup, 02775, false, &first,
       kvtest::kSharedGroup, 0644, false, false},
      {"a member's in a folder shared by its list, with an entry for root's group", 0, 0, 0755, true, &first,
       first.primary, 0660, true, false},
      {"a member's, beside a new one a program left on its way", 0, kvtest::kSharedGroup, 02775, false, &first,
       kvtest::kSharedGroup, 0664, false, true},
      {"the group's, as this release makes it", 0, kvtest::kSharedGroup, 02775, false, &second,
       kvtest::kSharedGroup, 0660, false, false},
      {"none, made by whoever saves first", 0, kvtest::kSharedGroup, 02775, false, nullptr, 0, 0, false, false},
      {"none, made under the mask 077", 0, kvtest::kSharedGroup, 02775, false, nullptr, 0, 0, false, false, 077},
      {"none in an administrator's share, made under the mask 077", owner.uid, kvtest::kSharedGroup, 0775, false,
       nullptr, 0, 0, false, false, 077},
  };
  constexpr int kRounds = 20;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.file("shared" + std::to_string(++n)), lockFile = folder + "/.settings.lock";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.sharedByList) {
      ASSERT_TRUE(kvtest::SetAccessList(
          folder, kvtest::AccessListOf(c.folderMode, {{kvtest::AclEntry::Group, 7, kvtest::kSharedGroup}})));
    }
    // Two programs of each member, and the folder's owner's where the owner writes it. Under the mask
    // 077 the options file is one every user reads and writes already, whose mode each save keeps: a
    // new one would be its maker's alone.
    const kvtest::CreationMask mask(c.mask);
    if (c.mask != 022) {
      dir.write("shared" + std::to_string(n) + "/Demo.gdo", "");
      ASSERT_EQ(::chmod((folder + "/Demo.gdo").c_str(), 0666), 0);
    }
    std::vector<const kvtest::UnixUser*> users = {&first, &second, &first, &second};
    if (c.folderOwner == owner.uid) users.push_back(&owner);
    std::vector<std::unique_ptr<kvtest::UserProgram>> programs;
    for (const kvtest::UnixUser* user : users)
      programs.push_back(std::make_unique<kvtest::UserProgram>(*user, [folder](const std::string& key) {
        return SaveInTurn(folder, key);
      }));
    std::string keys;
    int saved = 0;
    for (int round = 1; round <= kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      for (const std::string& name : {lockFile, lockFile + ".next"}) std::filesystem::remove(name);
      if (c.maker != nullptr) {
        dir.write("shared" + std::to_string(n) + "/.settings.lock", "");
        ASSERT_EQ(::chown(lockFile.c_str(), c.maker->uid, c.lockGroup), 0);
        ASSERT_EQ(::chmod(lockFile.c_str(), c.lockMode), 0);
      }
      if (c.rootsEntry) {
        ASSERT_TRUE(
            kvtest::SetAccessList(lockFile, kvtest::AccessListOf(c.lockMode, {{kvtest::AclEntry::Group, 6, 0}})));
      }
      if (c.nextLeft) {
        dir.write("shared" + std::to_string(n) + "/.settings.lock.next", "");
        ASSERT_EQ(::chown((lockFile + ".next").c_str(), second.uid, kvtest::kSharedGroup), 0);
        ASSERT_EQ(::chmod((lockFile + ".next").c_str(), 0660), 0);
      }
      // Every program is told at once, and then each is heard.
      for (std::size_t p = 0; p < programs.size(); ++p)
        programs[p]->send("P" + std::to_string(p) + "R" + std::to_string(round));
      for (std::size_t p = 0; p < programs.size(); ++p) {
        const std::string key = "P" + std::to_string(p) + "R" + std::to_string(round);
        const std::string said = programs[p]->answer();
        if (said == "saved") {
          ++saved;
          keys += key + "=1\n";
          continue;
        }
        // Only the other member's saves over a lock file shut to her, before it is replaced.
        EXPECT_TRUE(c.rootsEntry && users[p] == &second) << key << ": " << said;
        EXPECT_EQ(said, "refused: The settings cannot be locked against other programs' saves (the lock file is "
                        "another user's, which this user may not open, so whether a save holds it cannot be told), "
                        "so the change was not saved:\r " +  // the answer's line feeds are blanks
                            lockFile +
                            "\r Ask your administrator to remove it while no program of this folder saves: the "
                            "program then makes one that every user who may save here can lock.");
      }
      // The first round that fails ends the test: a lock that no program takes would hold every
      // later round for its whole wait.
      if (HasFailure()) return;
    }
    const std::string content = ReadWholeFile(folder + "/Demo.gdo");
    EXPECT_NE(content.find("[Saves]\nCount=" + std::to_string(saved) + "\n"), std::string::npos) << content;
    for (std::size_t at = 0, end; (end = keys.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_NE(content.find(keys.substr(at, end + 1 - at)), std::string::npos) << keys.substr(at, end - at);
    EXPECT_GE(saved, kRounds * 2) << "the first member's programs save every round";
    // The lock file ends as this release makes it, and nothing is left beside it.
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0666, 0660u);
    EXPECT_EQ(kvtest::AsUser(kvtest::kStranger, OpenForReading(lockFile)), "13");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".settings.lock", "Demo.gdo"}));
  }
}

// A save of an earlier release that opened the lock file before a member replaced it, waiting on
// it, takes its lock only once the member's save is done: the replaced file stays read-locked until
// then, where the two saves ran together.
TEST(FolderLock, AnEarlierReleasesSaveOnTheReplacedLockFileWaitsForTheSave) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const std::string shared = dir.file("shared"), lockFile = MakeFirstMembersLockFile(dir, 0664);
  const int earlier = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(earlier, 0);
  std::string duringSave = "not saved";
  SetReplaceFileHook([&](const std::string&) { duringSave = std::to_string(LockWholeFile(earlier, true, false)); });
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, [&] { return SaveSetting(shared, "First")() + " " + duringSave; }),
            "1 " + std::to_string(EAGAIN));
  SetReplaceFileHook({});
  EXPECT_EQ(LockWholeFile(earlier, true, false), 0) << "free once the save is done";
  ::close(earlier);
  struct stat st {};
  ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kvtest::kSecondUser.uid) << "replaced";
}

// A lock file of more than one name is locked as it is, its mode and owner left alone: after a
// hard-linked copy of the program folder (cp -al), every save of both folders goes on, where each
// was refused as though a link stood there; a second name of a file elsewhere planted at the
// lock file's name is not opened to the folder's users (0600 stays, where it became 0666).
TEST(FolderLock, ALockFileOfMoreNamesThanOneIsLockedAsItIs) {
  const kvtest::TempFolder dir;
  const std::string program = dir.file("program"), snapshot = dir.file("snapshot"), open = dir.file("open");
  for (const std::string& folder : {program, snapshot, open}) std::filesystem::create_directory(folder);
  for (const auto& [folder, mode] : {std::pair{program, 0755}, {snapshot, 0755}, {open, 0777}})
    ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
  const kvtest::CreationMask umask022(022);
  ASSERT_EQ(WritePrivateProfileString("12-345678", "Days", "3", program + "/Demo.gdo"), 1);
  for (const char* name : {"/.settings.lock", "/Demo.gdo"})
    std::filesystem::create_hard_link(program + name, snapshot + name);
  dir.write("secret", "kept");
  ASSERT_EQ(::chmod(dir.file("secret").c_str(), 0600), 0);
  std::filesystem::create_hard_link(dir.file("secret"), open + "/.settings.lock");
  for (const std::string& folder : {program, snapshot, open}) {
    SCOPED_TRACE(folder);
    const FolderLock lock(folder + "/Demo.gdo", 0);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(kvtest::LockedForOthers(folder + "/.settings.lock"));
  }
  EXPECT_EQ(WritePrivateProfileString("12-345678", "Days", "5", program + "/Demo.gdo"), 1);
  EXPECT_EQ(WritePrivateProfileString("12-345678", "Days", "7", snapshot + "/Demo.gdo"), 1);
  EXPECT_EQ(ReadWholeFile(program + "/Demo.gdo"), "[12-345678]\nDays=5\n");
  EXPECT_EQ(ReadWholeFile(snapshot + "/Demo.gdo"), "[12-345678]\nDays=7\n");
  struct stat st {};
  ASSERT_EQ(::stat((program + "/.settings.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_nlink, 2u);
  ASSERT_EQ(::stat(dir.file("secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the hard link's file is not opened to the folder's users";
  EXPECT_EQ(dir.read("secret"), "kept");
}

// Where no lock can be taken for a reason other than another holder, nothing is held, nothing is
// busy, and the refusal names the reason and the lock file. Something planted at the lock file's
// name is named, and so is what lets the save go on: its removal.
TEST(FolderLock, WhereNoLockCanBeTakenTheRefusalSaysWhy) {
  const kvtest::TempFolder dir;
  const std::string administrator = "Ask your administrator to let you create and lock files in that folder.";
  const std::string removeIt =
      "Remove it, or ask your administrator to: the save can then go on, and the program makes its own lock file "
      "there.";
  struct Case {
    const char* name;
    std::function<void(const std::string& lockFile)> make;  // what stands in the way
    std::string folder;                                      // of the settings file
    long number;
    std::string reason, advice;
  };
  const Case cases[] = {
      {"a file system that keeps no locks", [](const std::string&) { SetRecordLockFailure(ENOLCK); }, "", 75,
       "the file system keeps no locks", administrator},
      {"a folder at the lock file's name", [](const std::string& at) { std::filesystem::create_directory(at); },
       "dir", 75, "a folder stands at the lock file's name", removeIt},
      {"a FIFO at the lock file's name", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
       "fifo", 75, "a FIFO stands at the lock file's name", removeIt},
      {"a link at the lock file's name",
       [&](const std::string& at) { std::filesystem::create_symlink(dir.file("elsewhere"), at); }, "link", 75,
       "a link stands at the lock file's name", removeIt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = c.folder.empty() ? dir.path() : dir.file(c.folder);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    c.make(folder + "/.settings.lock");
    const FolderLock lock(folder + "/Demo.gdo", 0);
    SetRecordLockFailure(0);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(lock.Busy());
    const RuntimeError refusal = lock.Refusal();
    EXPECT_EQ(refusal.number(), c.number);
    EXPECT_EQ(refusal.description(), "The settings cannot be locked against other programs' saves (" + c.reason +
                                         "), so the change was not saved:\r\n" + folder + "/.settings.lock\r\n" +
                                         c.advice);
    EXPECT_TRUE(IsLockRefusal(refusal));
    EXPECT_FALSE(IsLockBusy(refusal));
  }
  // Once what stood there is gone, the lock is taken.
  std::filesystem::remove(dir.file("fifo/.settings.lock"));
  EXPECT_TRUE(FolderLock(dir.file("fifo/Demo.gdo"), 0).Held());
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere"))) << "nothing is made through the link";
  // A folder that does not exist holds nothing to guard: a save there fails with its own error.
  const FolderLock missing(dir.file("missing/Demo.gdo"), 0);
  EXPECT_FALSE(missing.Held() || missing.Busy());
  EXPECT_TRUE(missing.FolderMissing());
  EXPECT_EQ(RunLockedStep(dir.file("missing/Demo.gdo"), [] { throw RuntimeError(err::PathNotFound); },
                          [](const RuntimeError& e, std::string_view) {
                            return e.number() == err::PathNotFound ? StepChoice::Ignore : StepChoice::Abort;
                          }),
            StepOutcome::Ignored);
  if (!kvtest::CanActAsOtherUsers()) return;
  // A folder this user may not write, with no lock file yet, is told as permission denied, with the
  // step that helps, where the look for a file to replace found none and the save was told of a name
  // that would not stop changing.
  const std::string shut = dir.file("shut");
  std::filesystem::create_directory(shut);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shut.c_str(), 0755), 0);
  EXPECT_EQ(kvtest::AsUser(kvtest::kStranger,
                           [&] {
                             const FolderLock lock(shut + "/Demo.gdo", 0);
                             const RuntimeError refusal = lock.Refusal();
                             return std::to_string(refusal.number()) + " " + refusal.description();
                           }),
            "70 The settings cannot be locked against other programs' saves (permission denied), so the change was "
            "not saved:\r\n" +
                shut + "/.settings.lock\r\n" + administrator);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shut), {}), 0);
}

// A locked step that fails asks its error box with the lock let go (another program may save
// meanwhile), and Retry takes the lock again for a fresh run; a lock another holds is the step's
// error, told by the same box.
TEST(FolderLock, ALockedStepsErrorBoxIsShownWithTheLockLetGo) {
  const kvtest::TempFolder dir;
  const std::string file = dir.file("Demo.gdo"), lockFile = dir.file(".settings.lock");
  const NoWait noWait;
  int runs = 0;
  std::vector<std::string> asked;
  const StepOutcome outcome = RunLockedStep(
      file,
      [&] {
        if (++runs == 1) throw RuntimeError(err::DiskFull);
      },
      [&](const RuntimeError& e, std::string_view) {
        asked.push_back(std::to_string(e.number()) + (kvtest::LockedForOthers(lockFile) ? " while locked" : ""));
        return StepChoice::Retry;
      });
  EXPECT_EQ(outcome, StepOutcome::Done);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(asked, std::vector<std::string>{"61"});
  const FolderLock other(file, 0);  // this thread's hold stands for another program's below
  asked.clear();
  std::thread([&] {
    RunLockedStep(
        file, [&] { ++runs; },
        [&](const RuntimeError& e, std::string_view) {
          asked.push_back(std::to_string(e.number()) + " " + e.description());
          return StepChoice::Abort;
        });
  }).join();
  EXPECT_EQ(runs, 2) << "the step does not run without the lock";
  EXPECT_EQ(asked, std::vector<std::string>{std::string("70 ") + SettingsBusyText});
}

TEST(FolderLock, ALedgerInTheFolderKeepsItsLocks) {
  KV_SKIP_WITHOUT_ENGINE(kv::Engine::SQLite);
  const kvtest::TempLedger ledger(kv::Engine::SQLite);
  const auto program = ledger.connect();
  program->execute("SELECT COUNT(*) FROM DBVersion", {});
  const std::string index = ledger.ledger().database + "-shm";
  ASSERT_TRUE(kvtest::LockedForOthers(index)) << "the connection holds the ledger's shared index";
  {
    const FolderLock lock(ledger.folder().file("Demo.gdo"), 0);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(kvtest::LockedForOthers(index));
  }
  EXPECT_TRUE(kvtest::LockedForOthers(index));
  // Another user who opens and closes the ledger meanwhile sees what the program commits after.
  EXPECT_EQ(ledger.connect()->execute("SELECT VerNo FROM DBVersion", {}).rows.size(), 0u);
  program->execute("INSERT INTO DBVersion (VerNo) VALUES (1)", {});
  EXPECT_EQ(ledger.connect()->execute("SELECT VerNo FROM DBVersion", {}).rows.size(), 1u);
}

// A program of the user's that takes a folder's lock when told, without waiting, each time
// stopping at the first passing of the step asked for to say "stopped" and wait for word: "go" goes
// on, "end" ends the process there as a crash would (its locks end with it). It then says "held",
// "busy" or "refused: " and why, and holds until told "let go". Told to save instead, it waits for
// another's hold by word: it says "waiting" each time it finds the lock held, and tries again when
// told "try" (any other word ends the wait, busy); holding, it writes a key of its user's to the
// folder's options file ("held", or "held, not written") before it waits to let go.
class SteppedProgram {
 public:
  explicit SteppedProgram(const kvtest::UnixUser& user) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      // Only its own ends: another program's orders end when the test closes them.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != down[0] && fd != up[1]) ::close(fd);
      FILE* in = ::fdopen(down[0], "r");
      const auto say = [&](std::string line) {
        for (char& c : line)
          if (c == '\r' || c == '\n') c = ' ';
        line += '\n';
        if (::write(up[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
      };
      const auto hear = [&] {
        char* line = nullptr;
        std::size_t room = 0;
        const ssize_t n = ::getline(&line, &room, in);
        if (n <= 0) ::_exit(0);
        std::string word(line, static_cast<std::size_t>(n - 1));
        std::free(line);
        return word;
      };
      if (in == nullptr || !kvtest::BecomeUser(user)) ::_exit(2);
      for (;;) {
        const std::string order = hear();  // "take <step>|<file>" or "save <step>|<file>"
        const std::size_t bar = order.find('|');
        const std::string stopAt = order.substr(5, bar - 5), file = order.substr(bar + 1);
        const bool save = order.starts_with("save");
        if (save) {
          SetLockWaitHook([&](bool) {
            say("waiting");
            return hear() == "try";
          });
        } else {
          SetLockWaitHook([](bool) { return false; });
        }
        bool stopped = false;
        SetLockStepHook([&](const char* step) {
          if (stopped || stopAt != step) return;
          stopped = true;
          say("stopped");
          if (hear() == "end") ::_exit(0);
        });
        {
          const FolderLock lock(file, 0);
          std::string said = lock.Held() ? "held" : lock.Busy() ? "busy" : "refused: " + lock.Refusal().description();
          if (save && lock.Held() &&
              WritePrivateProfileString("12-345678", "User" + std::to_string(user.uid), "1", file) != 1)
            said += ", not written";
          say(said);
          hear();
        }
        say("let go");
      }
    }
    ::close(down[0]);
    ::close(up[1]);
    down_ = down[1];
    up_ = ::fdopen(up[0], "r");
  }
  ~SteppedProgram() {
    if (down_ >= 0) ::close(down_);
    if (up_ != nullptr) ::fclose(up_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  SteppedProgram(const SteppedProgram&) = delete;
  SteppedProgram& operator=(const SteppedProgram&) = delete;

  void tell(const std::string& word) {
    const std::string line = word + "\n";
    if (down_ >= 0 && ::write(down_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ::close(down_);
      down_ = -1;
    }
  }
  std::string heard() {
    char* line = nullptr;
    std::size_t room = 0;
    const ssize_t n = up_ == nullptr ? -1 : ::getline(&line, &room, up_);
    std::string said = n > 0 ? std::string(line, static_cast<std::size_t>(n - 1)) : "(ended)";
    std::free(line);
    return said;
  }
  // Takes the lock of the folder of `file`, stopping at `step` (empty: at none): what it says first.
  std::string take(const std::string& file, const std::string& step) {
    tell("take " + step + "|" + file);
    return heard();
  }
  // Saves `file` under the lock of its folder, stopping at `step` (empty: at none), waiting by word:
  // what it says first.
  std::string save(const std::string& file, const std::string& step) {
    tell("save " + step + "|" + file);
    return heard();
  }
  // Told `word`, what it says next.
  std::string answer(const std::string& word) {
    tell(word);
    return heard();
  }

 private:
  pid_t child_ = -1;
  int down_ = -1;
  FILE* up_ = nullptr;
};

// Every step of a hold, in the order a hold passes them: looked at the name, opened the file there,
// and where it was wrong (or there was none) made a new one, opened it to the writers and locked it,
// and named it (at the next name over the old one, read-locked first, then, the old one seen still
// named so, put in its place; or at the lock file's name where there was none); then opened the file
// to the writers, and locked it.
const std::vector<std::string> kHoldSteps = {"looked",     "opened",          "old opened", "old read-locked",
                                             "made",       "new opened to writers", "new locked", "next named",
                                             "old still named", "named", "renamed", "opened to writers", "locked"};

// True for the steps a program may end at (as a crash would) with its new lock file made and not
// yet named: it stays under its own name (".settings.lock.XXXXXX"), harmless.
bool EndedBeforeItsNewFileWasNamed(const std::string& step) {
  return step == "made" || step == "new opened to writers" || step == "new locked";
}

// Two members' programs take the lock of a folder, the first stopped at each step of its hold and
// the second at each step of its own, their ends let go in either order; or the first ended at that
// step as a crash would, the second then taking the lock. Over each lock file a folder may hold (none,
// this release's, an earlier release's open to every user or shut to both members, one beside a new
// one a program left on its way, one the second member may not open): never do both hold at once,
// one of them holds where neither is refused, a program ended on its way leaves nothing that keeps a
// later program from the lock, and nothing but the lock file stays beside it (a crash between the
// making of a new lock file and its naming aside, which leaves that file under its own name).
TEST(FolderLock, TwoProgramsStoppedOrEndedAtEveryStepOfAHoldNeverHoldTogether) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const std::string parent = kvtest::MemoryFoldersParent();
  const kvtest::TempFolder dir = parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  // A word to a program that ended is lost, not the end of the test.
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  struct Shape {
    const char* name;
    bool administrators;  // an administrator's share, whose owner is outside its group; else root's 2775
    const kvtest::UnixUser* maker;  // of the lock file there is, or null
    gid_t group;
    mode_t mode;
    bool nextLeft;  // a new lock file a program left at .settings.lock.next when it ended
    bool secondShut;  // the second member may not open the lock file until its maker opens it
  };
  const Shape shapes[] = {
      {"no lock file", false, nullptr, 0, 0, false, false},
      {"this release's", false, &second, kvtest::kSharedGroup, 0660, false, false},
      {"an earlier release's, open to every user", false, &first, kvtest::kSharedGroup, 0664, false, false},
      {"an earlier release's, shut to both members", true, &kvtest::kOutsider, kvtest::kOutsider.primary, 0644,
       false, false},
      {"an earlier release's, beside a new one left on its way", false, &first, kvtest::kSharedGroup, 0664, true,
       false},
      {"the first member's, shut to the second", false, &first, kvtest::kSharedGroup, 0600, false, true},
  };
  const std::vector<std::string> steps = kHoldSteps;
  auto one = std::make_unique<SteppedProgram>(first), two = std::make_unique<SteppedProgram>(second);
  int n = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // Each case: the step the first stops at, the second's (empty: none), which goes on first (the
    // second perhaps ending its hold before the first goes on), and whether the first ends at its
    // step as a crash would.
    enum Order { FirstGoesOn, SecondGoesOn, SecondLetsGo };
    struct Case {
      std::string firstAt, secondAt;
      Order order;
      bool crash;
    };
    std::vector<Case> cases;
    for (const std::string& at : steps) {
      cases.push_back({at, "", FirstGoesOn, true});
      for (const std::string& other : steps)
        for (Order order : {FirstGoesOn, SecondGoesOn, SecondLetsGo}) cases.push_back({at, other, order, false});
      for (Order order : {FirstGoesOn, SecondLetsGo}) cases.push_back({at, "", order, false});
    }
    const char* orders[] = {"the first goes on first", "the second goes on first",
                            "the second holds and lets go before the first goes on"};
    for (const Case& c : cases) {
      SCOPED_TRACE("first at " + c.firstAt + (c.crash ? ", ended there" : "") + "; second at " +
                   (c.secondAt.empty() ? "none" : c.secondAt) + "; " + orders[c.order]);
      const std::string name = "case" + std::to_string(++n), folder = dir.file(name);
      const std::string file = folder + "/Demo.gdo", lockFile = folder + "/.settings.lock";
      std::filesystem::create_directory(folder);
      ASSERT_EQ(::chown(folder.c_str(), shape.administrators ? kvtest::kOutsider.uid : 0, kvtest::kSharedGroup), 0);
      ASSERT_EQ(::chmod(folder.c_str(), shape.administrators ? 0775 : 02775), 0);
      if (shape.maker != nullptr) {
        dir.write(name + "/.settings.lock", "");
        ASSERT_EQ(::chown(lockFile.c_str(), shape.maker->uid, shape.group), 0);
        ASSERT_EQ(::chmod(lockFile.c_str(), shape.mode), 0);
      }
      if (shape.nextLeft) {
        dir.write(name + "/.settings.lock.next", "");
        ASSERT_EQ(::chown((lockFile + ".next").c_str(), second.uid, kvtest::kSharedGroup), 0);
        ASSERT_EQ(::chmod((lockFile + ".next").c_str(), 0660), 0);
      }
      std::string firstSaid = one->take(file, c.firstAt), secondSaid;
      bool crashed = false;
      if (c.crash) {
        if (firstSaid != "stopped") {
          one->tell("let go");
          one->heard();
          continue;  // a step this hold does not pass
        }
        one->tell("end");
        one = std::make_unique<SteppedProgram>(first);
        crashed = true;
        firstSaid = "ended";
      }
      secondSaid = two->take(file, c.secondAt);
      const auto goOn = [](SteppedProgram& program, std::string& said) {
        if (said != "stopped") return;
        program.tell("go");
        said = program.heard();
      };
      bool secondHolds = true;
      if (c.order != FirstGoesOn) goOn(*two, secondSaid);
      if (c.order == SecondLetsGo) {
        two->tell("let go");
        EXPECT_EQ(two->heard(), "let go");
        secondHolds = false;
      }
      if (!crashed) goOn(*one, firstSaid);
      goOn(*two, secondSaid);
      EXPECT_FALSE(firstSaid == "held" && secondSaid == "held" && secondHolds) << "two holders";
      if (!secondHolds && firstSaid == "held") {
        // The first holds the lock file the name holds: no later program holds beside it.
        EXPECT_EQ(two->take(file, ""), "busy");
        two->tell("let go");
        two->heard();
      }
      const bool refused = firstSaid.starts_with("refused") || secondSaid.starts_with("refused");
      EXPECT_TRUE(firstSaid == "held" || secondSaid == "held" || (refused && shape.secondShut))
          << firstSaid << " / " << secondSaid;
      if (!secondHolds) {
        EXPECT_TRUE(firstSaid == "held" || firstSaid == "ended") << firstSaid << " once the second let go";
      }
      EXPECT_TRUE(!firstSaid.starts_with("refused") && (!secondSaid.starts_with("refused") || shape.secondShut))
          << firstSaid << " / " << secondSaid;
      for (SteppedProgram* program : {one.get(), two.get()}) {
        if ((program == one.get() && crashed) || (program == two.get() && !secondHolds)) continue;
        program->tell("let go");
        EXPECT_EQ(program->heard(), "let go");
      }
      // Nothing keeps a later program of either member from the lock.
      for (SteppedProgram* later : {one.get(), two.get()}) {
        EXPECT_EQ(later->take(file, ""), "held") << (later == one.get() ? "then the first" : "then the second");
        later->tell("let go");
        later->heard();
      }
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string left = entry.path().filename();
        // A new lock file made but not yet named when its program ended stays under its own name.
        if (crashed && EndedBeforeItsNewFileWasNamed(c.firstAt) && left.starts_with(".settings.lock.") &&
            left.size() == 21)
          continue;
        names.push_back(left);
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{".settings.lock"})) << firstSaid << " / " << secondSaid;
    }
  }
  ::signal(SIGPIPE, pipeWas);
}

// One member's program makes or replaces the lock file of a folder and is stopped at each step of
// that (looked, opened, the old one opened and read-locked, the new one made, opened to the writers,
// locked, named, renamed over the old one, opened and locked), or ended there as a crash would,
// while the other member saves. The other's save waits its turn and then saves; or, where nothing of
// the first's stands in its way yet, it saves first and the first waits its turn. It is never
// refused, but over a lock file shut to it that still stands at the name with no replacement named
// beside it, in the words for that; and the two never hold at once. Over every lock file a folder
// may hold: none (under the masks 022 and 077, in root's set-group-ID folder and in an
// administrator's share), an earlier release's open to every user, shut to both members, or shut
// to the other member (a member's 0644, or one whose list gives root's group an entry in a folder
// shared by its list). Where a save met the lock file as another program's rename took its last
// name, or its making before it was opened to the writers, it was refused and sent to the
// administrator.
TEST(FolderLock, ASaveBesideAnotherProgramsMakingOrReplacingOfTheLockWaitsItsTurnAndSaves) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const std::string parent = kvtest::MemoryFoldersParent();
  const kvtest::TempFolder dir = parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  enum Folder { RootsGroupFolder, AdministratorsShare, SharedByList };
  struct Shape {
    const char* name;
    Folder folder;
    mode_t mask;
    const kvtest::UnixUser* maker;  // of the lock file there is, or null
    gid_t group;
    mode_t mode;
    bool rootsEntry;  // the lock file's list gives root's group what its mode gives its group
    bool secondShut;  // the second member may not open the lock file
  };
  const Shape shapes[] = {
      {"none", RootsGroupFolder, 022, nullptr, 0, 0, false, false},
      {"none, under the mask 077", RootsGroupFolder, 077, nullptr, 0, 0, false, false},
      {"none in an administrator's share, under the mask 077", AdministratorsShare, 077, nullptr, 0, 0, false, false},
      {"an earlier release's, open to every user", RootsGroupFolder, 022, &first, kvtest::kSharedGroup, 0664, false,
       false},
      {"an earlier release's, shut to both members", AdministratorsShare, 022, &kvtest::kOutsider,
       kvtest::kOutsider.primary, 0644, false, false},
      {"the first member's, made under the mask 022", RootsGroupFolder, 022, &first, kvtest::kSharedGroup, 0644, false,
       false},
      {"the first member's, with an entry for root's group", SharedByList, 022, &first, first.primary, 0660, true,
       true},
  };
  const std::string refusedShut =
      "refused: The settings cannot be locked against other programs' saves (the lock file is another user's, which "
      "this user may not open, so whether a save holds it cannot be told), so the change was not saved:  ";
  auto one = std::make_unique<SteppedProgram>(first), two = std::make_unique<SteppedProgram>(second);
  int n = 0, met = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const kvtest::CreationMask mask(shape.mask);
    one = std::make_unique<SteppedProgram>(first);
    two = std::make_unique<SteppedProgram>(second);
    for (const std::string& step : kHoldSteps)
      for (const bool crash : {false, true}) {
        SCOPED_TRACE("the first stopped at " + step + (crash ? " and ended there" : ""));
        const std::string name = "case" + std::to_string(++n), folder = dir.file(name);
        const std::string file = folder + "/Demo.gdo", lockFile = folder + "/.settings.lock";
        std::filesystem::create_directory(folder);
        const bool administrators = shape.folder == AdministratorsShare;
        ASSERT_EQ(::chown(folder.c_str(), administrators ? kvtest::kOutsider.uid : 0,
                          shape.folder == SharedByList ? 0 : kvtest::kSharedGroup),
                  0);
        ASSERT_EQ(::chmod(folder.c_str(), administrators ? 0775 : shape.folder == SharedByList ? 0755 : 02775), 0);
        if (shape.folder == SharedByList) {
          ASSERT_TRUE(kvtest::SetAccessList(
              folder, kvtest::AccessListOf(0755, {{kvtest::AclEntry::Group, 7, kvtest::kSharedGroup}})));
        }
        // An options file both members read and write, whose mode each save keeps.
        dir.write(name + "/Demo.gdo", "");
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        struct stat old {};
        if (shape.maker != nullptr) {
          dir.write(name + "/.settings.lock", "");
          ASSERT_EQ(::chown(lockFile.c_str(), shape.maker->uid, shape.group), 0);
          ASSERT_EQ(::chmod(lockFile.c_str(), shape.mode), 0);
          if (shape.rootsEntry) {
            ASSERT_TRUE(
                kvtest::SetAccessList(lockFile, kvtest::AccessListOf(shape.mode, {{kvtest::AclEntry::Group, 6, 0}})));
          }
          ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
        }
        std::string firstSaid = one->save(file, step);
        if (firstSaid != "stopped") {
          // A step this hold does not pass.
          EXPECT_EQ(firstSaid, "held");
          EXPECT_EQ(one->answer("let go"), "let go");
          continue;
        }
        ++met;
        if (crash) {
          one->tell("end");
          one = std::make_unique<SteppedProgram>(first);
        }
        // The second saves, and the first goes on at its word.
        std::string secondSaid = two->save(file, "");
        if (secondSaid.starts_with("refused")) {
          struct stat now {};
          EXPECT_TRUE(shape.secondShut && ::stat(lockFile.c_str(), &now) == 0 && now.st_ino == old.st_ino)
              << "refused where the lock file is no longer one shut to the second: " << secondSaid;
          EXPECT_FALSE(!crash && std::filesystem::exists(lockFile + ".next"))
              << "refused while the first puts its replacement in place";
          EXPECT_EQ(secondSaid, refusedShut + lockFile + "  Ask your administrator to remove it while no program of "
                                                         "this folder saves: the program then makes one that every "
                                                         "user who may save here can lock.");  // line ends as blanks
          EXPECT_EQ(two->answer("let go"), "let go");
          if (!crash) {
            EXPECT_EQ(one->answer("go"), "held");
            EXPECT_EQ(one->answer("let go"), "let go");
          }
        } else if (secondSaid == "waiting") {
          // It waits for the first, which then holds, and saves once the first has let go.
          if (!crash) {
            EXPECT_EQ(one->answer("go"), "held");
            EXPECT_EQ(one->answer("let go"), "let go");
          }
          EXPECT_EQ(two->answer("try"), "held");
          EXPECT_EQ(two->answer("let go"), "let go");
        } else {
          // Nothing of the first's stood in its way: it saved first, and the first waits for it.
          EXPECT_EQ(secondSaid, "held");
          if (!crash) {
            EXPECT_EQ(one->answer("go"), "waiting") << "two holders";
            EXPECT_EQ(two->answer("let go"), "let go");
            EXPECT_EQ(one->answer("try"), "held");
            EXPECT_EQ(one->answer("let go"), "let go");
          } else {
            EXPECT_EQ(two->answer("let go"), "let go");
          }
        }
        // Each member's later save goes on at once, and every save told held wrote its key.
        for (SteppedProgram* later : {one.get(), two.get()}) {
          EXPECT_EQ(later->save(file, ""), "held") << (later == one.get() ? "then the first" : "then the second");
          EXPECT_EQ(later->answer("let go"), "let go");
        }
        // The keys stand in the order of the saves.
        const bool secondFirst = secondSaid == "held" || (crash && secondSaid == "waiting");
        EXPECT_EQ(ReadWholeFile(file), secondFirst ? "[12-345678]\nUser4302=1\nUser4301=1\n"
                                                   : "[12-345678]\nUser4301=1\nUser4302=1\n");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
          const std::string left = entry.path().filename();
          if (crash && EndedBeforeItsNewFileWasNamed(step) && left.starts_with(".settings.lock.") && left.size() == 21)
            continue;
          names.push_back(left);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".settings.lock", "Demo.gdo"}));
        struct stat st {};
        ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0666, 0660u) << "the lock file ends as this release makes it";
      }
  }
  EXPECT_GT(met, 0);
  ::signal(SIGPIPE, pipeWas);
}

// In a group's folder where each may remove only their own files (the sticky bit), the owner of a
// lock file an earlier release left open beyond the folder's writers (0644: shut to the group's
// writing) replaces it, while another member saves: her save, which may not replace the owner's
// file, waits for the owner's replacement once its new file stands at the next name, and then takes
// the new one, where it was refused for a lock file that was about to be opened to her.
TEST(FolderLock, AMembersSaveWaitsForTheOwnersReplacementInAFolderWhereEachRemovesOnlyTheirOwn) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  int n = 0;
  for (const char* step : {"next named", "old still named"}) {
    SCOPED_TRACE(step);
    const std::string name = "team" + std::to_string(++n), folder = dir.file(name), file = folder + "/Demo.gdo";
    MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, 0644);
    ASSERT_EQ(::chmod(folder.c_str(), 03775), 0);
    SteppedProgram owner(kvtest::kFirstUser), member(kvtest::kSecondUser);
    ASSERT_EQ(owner.take(file, step), "stopped");
    EXPECT_EQ(member.take(file, ""), "busy") << "waits for the owner's replacement";
    EXPECT_EQ(member.answer("let go"), "let go");
    EXPECT_EQ(owner.answer("go"), "held");
    EXPECT_EQ(owner.answer("let go"), "let go");
    EXPECT_EQ(member.take(file, ""), "held") << "the new one is hers to lock";
    EXPECT_EQ(member.answer("let go"), "let go");
  }
  ::signal(SIGPIPE, pipeWas);
}

// A program of the earlier release, told "replace <lock file>", puts a new lock file of its own in
// place of the one it finds there and holds it, as that release did: without the next name, the old
// one read-locked, the two exchanged in one step and put back where what came out was not the old
// one. It says "held", "busy" or "stale"; told "let go", it lets go.
std::string EarlierReleasesReplacement(const std::string& order) {
  static int fd = -1, old = -1;
  const auto letGo = [] {
    for (int* open : {&fd, &old}) {
      if (*open >= 0) ::close(*open);
      *open = -1;
    }
  };
  if (order == "let go") {
    letGo();
    return "let go";
  }
  const std::string lockFile = order.substr(std::string("replace ").size());
  old = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (old < 0 || LockWholeFile(old, false, false) != 0) return "busy";
  std::string temp = lockFile + ".XXXXXX";
  fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0 || ::fchmod(fd, 0660) != 0 || LockWholeFile(fd, true, false) != 0 ||
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE) != 0)
    return "not put in place";
  if (!StillNamed(temp, old)) {
    ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE);
    ::unlink(temp.c_str());
    letGo();
    return "stale";
  }
  ::unlink(temp.c_str());
  return StillNamed(lockFile, fd) ? "held" : "stale";
}

// A program of the earlier release replaces a lock file it left wrong (open to every user, or shut
// to the other member) at the same moment as a program of this release, each its own way: the
// earlier one's new file goes in while this one's waits at the next name, just before or just after
// this one has looked that the name still holds the old file, or while this one makes its own and
// something that is no lock file stands at the next name. This one's save then waits for the
// earlier one's hold and never holds beside it, where it put its own file over the earlier one's
// and both held the lock (one save's change lost), or was refused for what stood at the next name,
// which no longer mattered.
TEST(FolderLock, AnEarlierReleasesReplacementAtTheSameMomentIsNeverHeldBesideThisOnes) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* step;  // where this release's program is when the earlier one's goes in
    mode_t mode;       // of the earlier release's lock file, the first member's
    bool fifoAtNext;   // something that is no lock file stands at the next name
  };
  const Case cases[] = {{"next named", 0664, false}, {"old still named", 0664, false}, {"new locked", 0644, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const std::string name = "shared" + std::to_string(++n);
    const std::string lockFile =
        MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, c.mode);
    const std::string folder = dir.file(name), file = folder + "/Demo.gdo";
    if (c.fifoAtNext) {
      ASSERT_EQ(::mkfifo((lockFile + ".next").c_str(), 0660), 0);
    }
    SteppedProgram ours(kvtest::kSecondUser);
    kvtest::UserProgram earlier(kvtest::kFirstUser, EarlierReleasesReplacement);
    ASSERT_EQ(ours.take(file, c.step), "stopped");
    ASSERT_EQ(earlier.ask("replace " + lockFile), "held");
    EXPECT_EQ(ours.answer("go"), "busy") << "waits for the earlier one's hold";
    EXPECT_EQ(ours.answer("let go"), "let go");
    EXPECT_EQ(earlier.ask("let go"), "let go");
    EXPECT_EQ(ours.take(file, ""), "held") << "once the earlier one let go";
    EXPECT_EQ(ours.answer("let go"), "let go");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> left = {".settings.lock", ".settings.lock.next"};
    EXPECT_EQ(names, std::vector<std::string>(left.begin(), left.begin() + (c.fifoAtNext ? 2 : 1)));
  }
  ::signal(SIGPIPE, pipeWas);
}

}  // namespace
}  // namespace kv
