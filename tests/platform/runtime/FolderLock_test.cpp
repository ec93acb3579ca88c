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
#include <poll.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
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

// The make of a file of no name on a file system that makes none (a network share).
int NoUnnamedFiles(const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}

// The file system a program's lock meets: the test's own; one that makes no files of no name (a
// network share); or one that besides renames nothing without replacing, so that a new lock file is
// given the lock's name by a link, and keeps a lock per name, as a FUSE mount (bindfs) does: a lock
// taken through a name a new lock file has of its own (".settings.lock." and six letters) is kept on
// bytes of that name's, which no lock through another name meets; the lock file's and the next name
// share theirs, as a rename keeps a file's lock there. The name a file was opened through is the one
// the kernel keeps for the open file, which a rename carries and the removal of the name does not
// take.
enum class FileSystemKind { Own, NoUnnamedFiles, PerNameLocks };

int LockPerName(int fd, short type, long long start, long long length) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  std::string name = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  if (name.ends_with(" (deleted)")) name.resize(name.size() - std::strlen(" (deleted)"));
  name = name.substr(name.rfind('/') + 1);
  const std::string stem = ".settings.lock.";
  const bool own = name.size() == stem.size() + 6 && name.starts_with(stem) && name.substr(stem.size()) != "next";
  constexpr long long kRoom = 1LL << 32;  // the bytes of one name
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  const long long base = own ? (1 + static_cast<long long>(std::hash<std::string>{}(name) % 4096)) * kRoom : 0;
  lock.l_start = static_cast<off_t>(base + start);
  lock.l_len = static_cast<off_t>(length == 0 ? kRoom - start : length);
  return ::fcntl(fd, F_OFD_SETLK, &lock);
}

void UseFileSystem(FileSystemKind kind) {
  LockFileSystem fileSystem;
  if (kind != FileSystemKind::Own) fileSystem.makeUnnamed = NoUnnamedFiles;
  if (kind == FileSystemKind::PerNameLocks) {
    fileSystem.renameNoReplace = [](const std::string&, const std::string&) {
      errno = EINVAL;
      return -1;
    };
    fileSystem.lock = LockPerName;
  }
  SetLockFileSystem(fileSystem);
}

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

// A folder for the shared folders of a test with many saves: on a memory file system where there is
// one that keeps access lists, where many small saves cost no disk writes.
kvtest::TempFolder SharedFoldersParent() {
  const std::string parent = kvtest::MemoryFoldersParent();
  return parent.empty() ? kvtest::TempFolder() : kvtest::TempFolder(parent);
}

// The shapes of folder two members of the team share, as a program folder is set up: root's team
// folder with the set-group-ID bit; the same without it, where a new file takes its maker's own
// group; an administrator's share, whose owner is outside the team; root's folder shared with the
// team by its access list alone; the team's folder where each may remove only their own files; and
// folders every user may write, with and without that rule.
struct SharedFolder {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool byList = false;  // shared with the team by the folder's access list (g:team:rwx)
};
const SharedFolder kSharedFolders[] = {
    {"root's team folder (2775)", 0, kvtest::kSharedGroup, 02775},
    {"root's team folder without the set-group-ID bit (0775)", 0, kvtest::kSharedGroup, 0775},
    {"an administrator's share (0775)", kvtest::kOutsider.uid, kvtest::kSharedGroup, 0775},
    {"root's folder shared by its access list (0755, g:team:rwx)", 0, 0, 0755, true},
    {"the team's folder where each removes only their own (3775)", 0, kvtest::kSharedGroup, 03775},
    {"every user's folder (0777)", 0, 0, 0777},
    {"every user's folder where each removes only their own (1777)", 0, 0, 01777},
};

// The folder `name` in `dir`, of the shape given; its path.
std::string MakeSharedFolder(const kvtest::TempFolder& dir, const std::string& name, const SharedFolder& shape) {
  const std::string folder = dir.file(name);
  std::filesystem::create_directory(folder);
  EXPECT_EQ(::chown(folder.c_str(), shape.owner, shape.group), 0);
  EXPECT_EQ(::chmod(folder.c_str(), shape.mode), 0);
  if (shape.byList) {
    EXPECT_TRUE(kvtest::SetAccessList(
        folder, kvtest::AccessListOf(shape.mode, {{kvtest::AclEntry::Group, 7, kvtest::kSharedGroup}})));
  }
  return folder;
}

// The names in the folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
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
// so it is never replaced, and her save, once it has waited for its maker's program to make it right
// (a wait that ends at once here), is refused, saying why, where the owner's was replaced unseen and
// two saves could run at once. Its maker's next save makes it right for the folder's writers, and
// hers goes on after that; so it does once the administrator removes it, as the refusal says.
TEST(FolderLock, ALockFileAMemberCannotOpenIsNeverReplaced) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const NoWait noWait;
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
  // The refusal's advice followed as written: the lock file removed, the next save makes one every
  // member locks.
  const std::string shared = dir.file("removed");
  const std::string lockFile =
      MakeShareWithLockFile(dir, "removed", false, kvtest::kFirstUser, kvtest::kSharedGroup, 0600);
  EXPECT_NE(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Refused")), "1");
  std::filesystem::remove(lockFile);
  for (const kvtest::UnixUser* user : {&kvtest::kSecondUser, &kvtest::kFirstUser})
    EXPECT_EQ(kvtest::AsUser(*user, SaveSetting(shared, "User" + std::to_string(user->uid))), "1") << user->uid;
}

// In a group's folder where each may remove only their own files (the sticky bit, as in a 3775 team
// folder), a lock file an earlier release left shut to the other members (their own or the group's
// read only) cannot be replaced by them: a member's save, once it has waited for its owner's program
// to make it right (a wait that ends at once here), is refused, saying the lock file is another
// user's in a folder where she may remove only her own files, and that the administrator's removal
// helps, where it said permission denied and asked for a right to create files she had. Nothing is
// replaced; once it is removed, her save makes one every member can lock.
TEST(FolderLock, AnotherMembersLockFileInAFolderWhereEachRemovesOnlyTheirOwnIsToldSo) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const NoWait noWait;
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
// administrator can do: the lock file's group and the folder's named, and the commands that open
// the lock file to every user who may save there. Followed as written, in every shape of folder two
// members share, they let her save, and every later save of either member goes on. In a folder
// without the set-group-ID bit the lock file is of its maker's own group: the advice asked for read
// and write for every user who may save, the chmod 660 an administrator took from it opened the file
// to that group alone, and the same refusal came again. Where the team shares the folder by its
// access list, the advice says that the users share it by a group the list names, which the
// administrator gives the lock file. Nothing is replaced on a guess.
TEST(FolderLock, WhereTheFoldersAccessListCannotBeReadTheAdviceFollowedAsWrittenLetsTheRefusedMemberSave) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const NoWait noWait;
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  const std::string reason =
      "0 The settings cannot be locked against other programs' saves (the lock file is another user's, which this "
      "user may not lock, and the folder's access list cannot be read (Input/output error), so who may save here "
      "cannot be told, and no lock file can be opened to them), so the change was not saved:\r\n";
  const std::string askToReadOrGive =
      "Ask your administrator to make the folder's access list readable to the programs that save here (on a network "
      "or FUSE file system, by its server or mount options), or to give every user";
  const std::string removing = " Removing it does not help: the next save makes one of its own, as shut to the others.";
  // The advice of each shape, as its folder's group and the first member's make it, beside the text
  // before it; in root's team folder and in one without the set-group-ID bit, word for word.
  const std::string advice[] = {
      " who may save here read and write on the lock file. It is of the folder's group, 4300: chmod 660 on it gives "
      "that group read and write.",
      " who may save here read and write on the lock file. It is of the group 4301, and the folder of the group 4300: "
      "chgrp 4300, then chmod 660 on it, gives the folder's group read and write.",
  };
  int n = 0;
  for (const SharedFolder& shape : kSharedFolders) {
    SCOPED_TRACE(shape.name);
    const std::string name = "shared" + std::to_string(n), folder = MakeSharedFolder(dir, name, shape);
    const std::string lockFile = folder + "/.settings.lock";
    // Where each may remove only their own files, each member saves an options file of her own.
    const bool sticky = (shape.mode & S_ISVTX) != 0;
    const auto save = [&](const kvtest::UnixUser& user) {
      return kvtest::AsUser(user, [&] {
        const std::string key = "User" + std::to_string(user.uid);
        const long written =
            WritePrivateProfileString("12-345678", key, "1", folder + "/" + (sticky ? key : "Demo") + ".gdo");
        return std::to_string(written) + (ProfileWriteError() ? " " + ProfileWriteError()->description() : "");
      });
    };
    const AccessListReadsFail readsFail(EIO);
    EXPECT_EQ(save(first), "1");
    struct stat made {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u) << "nothing granted on a guess";
    const std::string refused = save(second);
    ASSERT_TRUE(refused.starts_with(reason + lockFile + "\r\n" + askToReadOrGive) && refused.ends_with(removing))
        << refused;
    const std::string advised =
        refused.substr(reason.size() + lockFile.size() + 2 + askToReadOrGive.size(),
                       refused.size() - reason.size() - lockFile.size() - 2 - askToReadOrGive.size() - removing.size());
    if (n < 2) {
      EXPECT_EQ(advised, advice[n]);
    }
    ++n;
    // The administrator's step as the advice words it: a chgrp where it names one (with the group
    // the list names where it says the users share the folder by such a group), then the chmod.
    const std::size_t chgrp = advised.find("chgrp "), chmod = advised.find("chmod ");
    ASSERT_NE(chmod, std::string::npos) << advised;
    std::string command = "cd " + folder;
    if (chgrp != std::string::npos) {
      std::string group = advised.substr(chgrp + 6, advised.find_first_of(", ", chgrp + 6) - chgrp - 6);
      if (group == "with") {
        EXPECT_TRUE(shape.byList) << advised;
        group = std::to_string(kvtest::kSharedGroup);
      }
      command += " && chgrp " + group + " .settings.lock";
    }
    command += " && chmod " + advised.substr(chmod + 6, 3) + " .settings.lock";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const kvtest::UnixUser* user : {&second, &first, &second}) EXPECT_EQ(save(*user), "1") << user->uid;
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, made.st_ino) << "never replaced";
  }
}

// The other step the refusal names where the folder's access list cannot be read (here its reads
// refused): the list made readable again, the lock file's maker's next save opens it to the folder's
// writers, and every member saves. Removing the lock file does not help, as the refusal says: it comes
// back as whoever saves next makes it, shut to the other.
TEST(FolderLock, WhereTheFoldersAccessListCannotBeReadItsListMadeReadableLetsEveryMemberSaveAndItsRemovalDoesNot) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const NoWait noWait;
  const std::string shared = MakeSharedFolder(dir, "shared", kSharedFolders[0]), lockFile = shared + "/.settings.lock";
  const std::string refusal =
      "0 The settings cannot be locked against other programs' saves (the lock file is another user's, which this "
      "user may not lock, and the folder's access list cannot be read (Permission denied), so who may save here "
      "cannot be told, and no lock file can be opened to them), so the change was not saved:\r\n" +
      lockFile +
      "\r\nAsk your administrator to make the folder's access list readable to the programs that save here (on a "
      "network or FUSE file system, by its server or mount options), or to give every user who may save here read "
      "and write on the lock file. It is of the folder's group, 4300: chmod 660 on it gives that group read and "
      "write. Removing it does not help: the next save makes one of its own, as shut to the others.";
  std::optional<AccessListReadsFail> readsFail(std::in_place, EACCES);
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(shared, "First")), "1");
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Refused")), refusal);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 2) << "nothing left behind";
  std::filesystem::remove(lockFile);
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(shared, "Second")), "1");
  EXPECT_EQ(kvtest::AsUser(kvtest::kFirstUser, SaveSetting(shared, "Refused")), refusal);
  readsFail.reset();
  for (const kvtest::UnixUser* user : {&kvtest::kSecondUser, &kvtest::kFirstUser, &kvtest::kSecondUser})
    EXPECT_EQ(kvtest::AsUser(*user, SaveSetting(shared, "User" + std::to_string(user->uid))), "1") << user->uid;
  EXPECT_EQ(ReadWholeFile(shared + "/Demo.gdo"), "[12-345678]\nFirst=1\nSecond=1\nUser4302=1\nUser4301=1\n");
  struct stat st {};
  ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(st.st_uid, kvtest::kSecondUser.uid) << "never replaced";
}

// A save by one of several programs at once over a lock file an earlier release left, as a
// program of the folder's user `user` does it: takes the folder's lock (trying again at once while
// another holds it), and while it holds it marks the folder as held (a second holder finds the mark
// made), adds one to the count of saves (in the folder's file "count", read and written in place)
// and writes a key of its own to the options file given. "saved", "two holders", or "refused: " and
// why. A lock no program lets go, or that none can take, ends the wait within seconds, told busy,
// where the save waited until the test's time limit.
std::string SaveInTurn(const std::string& folder, const std::string& options, const std::string& key) {
  const std::string mark = folder + "/held", counter = folder + "/count";
  // A try each millisecond, as the lock's own wait tries each few: programs spinning on the lock
  // would starve its holder on a loaded machine. The bound only ends a round no program can take.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  SetLockWaitHook([until](bool) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::steady_clock::now() < until;
  });
  const FolderLock lock(options, 0);
  SetLockWaitHook({});
  if (!lock.Held()) return "refused: " + lock.Refusal().description();
  const int held = ::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (held < 0) return "two holders";
  ::close(held);
  const int count = ::open(counter.c_str(), O_RDWR | O_CLOEXEC);
  char digits[16] = {};
  bool written = count >= 0 && ::pread(count, digits, sizeof digits - 1, 0) >= 0;
  const std::string saves = std::to_string(std::atol(digits) + 1);
  written = written && ::ftruncate(count, 0) == 0 &&
            ::pwrite(count, saves.data(), saves.size(), 0) == static_cast<ssize_t>(saves.size());
  if (count >= 0) ::close(count);
  written = written && WritePrivateProfileString("Saves", key, "1", options) != 0;
  ::unlink(mark.c_str());
  return written ? "saved" : "not written";
}

// One shape of folder, lock file and programs of the test below.
struct AtOnceCase {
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
  bool unnamedFiles = true;  // false: the file system makes no files of no name
};

// The rounds of the test below, in folders in `dir`, over the cases given.
// `perNameLocks`: every program's lock meets a file system that keeps a lock per name.
void ProgramsAtOnceSaveOneAtATime(const kvtest::TempFolder& dir, const std::vector<AtOnceCase>& cases, int rounds,
                                  bool perNameLocks = false) {
  const auto kindOf = [perNameLocks](bool unnamedFiles) {
    return perNameLocks ? FileSystemKind::PerNameLocks
                        : unnamedFiles ? FileSystemKind::Own : FileSystemKind::NoUnnamedFiles;
  };
  const kvtest::CreationMask umask022(022);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  const kvtest::UnixUser& owner = kvtest::kOutsider;
  int n = 0;
  for (const AtOnceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "shared" + std::to_string(++n);
    const std::string folder =
        MakeSharedFolder(dir, name, {c.name, c.folderOwner, c.folderGroup, c.folderMode, c.sharedByList});
    const std::string lockFile = folder + "/.settings.lock";
    dir.write(name + "/count", "");
    ASSERT_EQ(::chmod((folder + "/count").c_str(), 0666), 0);
    // Two programs of each member, and the folder's owner's where the owner writes it. Under the mask
    // 077 the options file is one every user reads and writes already, whose mode each save keeps: a
    // new one would be its maker's alone. Where each may remove only their own files, each user saves
    // an options file of their own.
    const kvtest::CreationMask mask(c.mask);
    const bool sticky = (c.folderMode & S_ISVTX) != 0;
    const auto optionsOf = [&](const kvtest::UnixUser& user) {
      return folder + (sticky ? "/User" + std::to_string(user.uid) + ".gdo" : "/Demo.gdo");
    };
    if (c.mask != 022) {
      dir.write(name + "/Demo.gdo", "");
      ASSERT_EQ(::chmod((folder + "/Demo.gdo").c_str(), 0666), 0);
    }
    std::vector<const kvtest::UnixUser*> users = {&first, &second, &first, &second};
    if (c.folderOwner == owner.uid) users.push_back(&owner);
    std::vector<std::unique_ptr<kvtest::UserProgram>> programs;
    for (const kvtest::UnixUser* user : users)
      programs.push_back(std::make_unique<kvtest::UserProgram>(
          *user, [folder, options = optionsOf(*user), kind = kindOf(c.unnamedFiles)](const std::string& key) {
            UseFileSystem(kind);
            return SaveInTurn(folder, options, key);
          }));
    std::map<std::string, std::string> keys;  // of each options file
    for (int round = 1; round <= rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      for (const std::string& left : {lockFile, lockFile + ".next"}) std::filesystem::remove(left);
      if (c.maker != nullptr) {
        dir.write(name + "/.settings.lock", "");
        ASSERT_EQ(::chown(lockFile.c_str(), c.maker->uid, c.lockGroup), 0);
        ASSERT_EQ(::chmod(lockFile.c_str(), c.lockMode), 0);
      }
      if (c.rootsEntry) {
        ASSERT_TRUE(
            kvtest::SetAccessList(lockFile, kvtest::AccessListOf(c.lockMode, {{kvtest::AclEntry::Group, 6, 0}})));
      }
      if (c.nextLeft) {
        dir.write(name + "/.settings.lock.next", "");
        ASSERT_EQ(::chown((lockFile + ".next").c_str(), second.uid, kvtest::kSharedGroup), 0);
        ASSERT_EQ(::chmod((lockFile + ".next").c_str(), 0660), 0);
      }
      // Every program is told at once, and then each is heard.
      for (std::size_t p = 0; p < programs.size(); ++p)
        programs[p]->send("P" + std::to_string(p) + "R" + std::to_string(round));
      for (std::size_t p = 0; p < programs.size(); ++p) {
        const std::string key = "P" + std::to_string(p) + "R" + std::to_string(round);
        EXPECT_EQ(programs[p]->answer(), "saved") << key;
        keys[optionsOf(*users[p])] += key + "=1\n";
      }
      // The first round that fails ends the test: a lock that no program takes would hold every
      // later round for its whole wait.
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(ReadWholeFile(folder + "/count"), std::to_string(rounds * programs.size())) << "no save lost";
    std::vector<std::string> left = {".settings.lock", "count"};
    for (const auto& [options, written] : keys) {
      const std::string content = ReadWholeFile(options);
      for (std::size_t at = 0, end; (end = written.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_NE(content.find(written.substr(at, end + 1 - at)), std::string::npos) << written.substr(at, end - at);
      left.push_back(options.substr(folder.size() + 1));
    }
    // The lock file ends as this release makes it, and nothing is left beside it.
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0666, 0660u);
    EXPECT_EQ(kvtest::AsUser(kvtest::kStranger, OpenForReading(lockFile)), "13");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(NamesIn(folder), left);
  }
}

// Three to five programs of this release save at once over each shape of lock file an earlier
// release left, or one a program of this release left at ".settings.lock.next" when it ended, or
// none at all (under the masks 022 and 077), 20 rounds each, the earlier file put back (or the lock
// file removed) before each round: never two hold the lock at once, every save is saved, its key in
// its file, and the count of saves is theirs. The lock file ends as this release makes it, nothing
// left beside it. A save that meets the lock file being made or replaced waits its turn, and so does
// one over a lock file shut to it, until the first member's program has made it right: where one
// member's lock file is shut to the other (the folder shared by its list, an earlier release giving
// it an entry for root's group; or another member's 0644 in a team folder where each removes only
// their own files), the other's saves were refused whenever they met it before the first member's
// replacement was named at the next name.
TEST(FolderLock, ProgramsAtOnceOverAnEarlierReleasesLockFileSaveOneAtATime) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir = SharedFoldersParent();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  const kvtest::UnixUser& owner = kvtest::kOutsider;
  const std::vector<AtOnceCase> cases = {
      {"a member's, open to every user (0664)", 0, kvtest::kSharedGroup, 02775, false, &first, kvtest::kSharedGroup,
       0664, false, false},
      {"the owner's, of the owner's group (0664)", owner.uid, kvtest::kSharedGroup, 0775, false, &owner,
       owner.primary, 0664, false, false},
      {"a member's, made under the mask 022 (0644)", 0, kvtest::kSharedGroup, 02775, false, &first,
       kvtest::kSharedGroup, 0644, false, false},
      {"a member's, made under the mask 022 (0644), in a team folder where each removes only their own", 0,
       kvtest::kSharedGroup, 03775, false, &first, kvtest::kSharedGroup, 0644, false, false},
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
      {"a member's, open to every user (0664), replaced under a name of its own", 0, kvtest::kSharedGroup, 02775,
       false, &first, kvtest::kSharedGroup, 0664, false, false, 022, false},
      {"a member's, made under the mask 022 (0644), in a team folder, replaced under a name of its own", 0,
       kvtest::kSharedGroup, 03775, false, &first, kvtest::kSharedGroup, 0644, false, false, 022, false},
  };
  ProgramsAtOnceSaveOneAtATime(dir, cases, 20);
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

// A lock file of more than one name is locked as it is, its mode and owner left alone, and never
// replaced: after a hard-linked copy of the program folder (cp -al), every save of both folders goes
// on, where each was refused as though a link stood there; a second name of a file elsewhere planted
// at the lock file's name is not opened to the folder's users (0600 stays, where it became 0666).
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
  if (!kvtest::CanActAsOtherUsers()) return;
  // An earlier release's lock file open to every user, with a second name in a hard-linked copy of
  // the team's folder: a member's save locks it as it is, where the two folders' lock files would
  // part once it was replaced in one of them.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string team = MakeShareWithLockFile(dir, "team", false, kvtest::kFirstUser, kvtest::kSharedGroup, 0664);
  std::filesystem::create_directory(dir.file("team copy"));
  std::filesystem::create_hard_link(team, dir.file("team copy/.settings.lock"));
  struct stat before {};
  ASSERT_EQ(::stat(team.c_str(), &before), 0);
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, SaveSetting(dir.file("team"), "Second")), "1");
  ASSERT_EQ(::stat(team.c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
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
  // A file at the next name that is no lock file of this folder (open to every user), met where a
  // wrong lock file is to be replaced, is never put in place: the wrong one is locked as it is,
  // where the one at the next name took its place, open to every user.
  const std::string team = MakeSharedFolder(dir, "team", kSharedFolders[0]), teamLock = team + "/.settings.lock";
  dir.write("team/.settings.lock", "");
  dir.write("team/.settings.lock.next", "");
  ASSERT_EQ(::chmod(teamLock.c_str(), 0664), 0);
  ASSERT_EQ(::chmod((teamLock + ".next").c_str(), 0666), 0);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(teamLock.c_str(), &before), 0);
  EXPECT_TRUE(FolderLock(team + "/Demo.gdo", 0).Held());
  ASSERT_EQ(::stat(teamLock.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(std::filesystem::exists(teamLock + ".next"));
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
  // `kind`: the file system its lock meets.
  explicit SteppedProgram(const kvtest::UnixUser& user, FileSystemKind kind = FileSystemKind::Own) {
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
      UseFileSystem(kind);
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
// and where it was wrong (or there was none) made a new one, locked, opened it to the writers, and
// named it (at the next name over the old one, read-locked first, then, the old one seen still named
// so, put in its place; or at the lock file's name where there was none); then opened the file to
// the writers, and locked it.
const std::vector<std::string> kHoldSteps = {"looked",          "opened",    "old opened", "old read-locked",
                                             "made",            "new opened to writers", "next named",
                                             "old still named", "named",     "renamed",    "opened to writers",
                                             "locked"};
// The same on a file system that renames nothing without replacing, where a new lock file is given
// the lock's name by a link: between the link and the removal of the file's own name, it has two.
const std::vector<std::string> kHoldStepsOverALink = {
    "looked", "opened", "old opened",      "old read-locked", "made",    "new opened to writers", "linked",
    "next named", "old still named", "named", "renamed", "opened to writers", "locked"};


// A lock file a folder two members share may hold as their programs take its lock.
struct LockFileShape {
  const char* name;
  bool administrators;  // an administrator's share, whose owner is outside its group; else root's 2775
  const kvtest::UnixUser* maker;  // of the lock file there is, or null
  gid_t group;
  mode_t mode;
  bool nextLeft;  // a new lock file a program left at .settings.lock.next when it ended
  bool secondShut;  // the second member may not open the lock file until its maker opens it
};
const LockFileShape kLockFileShapes[] = {
    {"no lock file", false, nullptr, 0, 0, false, false},
    {"this release's", false, &kvtest::kSecondUser, kvtest::kSharedGroup, 0660, false, false},
    {"an earlier release's, open to every user", false, &kvtest::kFirstUser, kvtest::kSharedGroup, 0664, false,
     false},
    {"an earlier release's, shut to both members", true, &kvtest::kOutsider, kvtest::kOutsider.primary, 0644, false,
     false},
    {"an earlier release's, beside a new one left on its way", false, &kvtest::kFirstUser, kvtest::kSharedGroup, 0664,
     true, false},
    {"the first member's, shut to the second", false, &kvtest::kFirstUser, kvtest::kSharedGroup, 0600, false, true},
};

// The table of the test below, in folders in `dir`, over the shapes and steps given.
void TwoProgramsAtEveryStepOfAHold(const kvtest::TempFolder& dir, const std::vector<LockFileShape>& shapes,
                                   const std::vector<std::string>& steps, FileSystemKind kind = FileSystemKind::Own) {
  const kvtest::CreationMask umask022(022);
  // A word to a program that ended is lost, not the end of the test.
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  auto one = std::make_unique<SteppedProgram>(first, kind), two = std::make_unique<SteppedProgram>(second, kind);
  int n = 0;
  for (const LockFileShape& shape : shapes) {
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
        one = std::make_unique<SteppedProgram>(first, kind);
        crashed = true;
        firstSaid = "ended";
      }
      // The new file of the first's under a name of its own, while it is at work.
      std::vector<std::string> firstsOwn;
      for (const std::string& named : crashed ? std::vector<std::string>{} : NamesIn(folder))
        if (named.size() == std::string(".settings.lock.XXXXXX").size() && named != ".settings.lock.next")
          firstsOwn.push_back(named);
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
      if (c.order != FirstGoesOn) {
        for (const std::string& own : firstsOwn)
          EXPECT_TRUE(std::filesystem::exists(folder + "/" + own)) << own << " of a program at work, removed";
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
      EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{".settings.lock"})) << firstSaid << " / " << secondSaid;
    }
  }
  ::signal(SIGPIPE, pipeWas);
}

// Two members' programs take the lock of a folder, the first stopped at each step of its hold and
// the second at each step of its own, their ends let go in either order; or the first ended at that
// step as a crash would, the second then taking the lock. Over each lock file a folder may hold (none,
// this release's, an earlier release's open to every user or shut to both members, one beside a new
// one a program left on its way, one the second member may not open): never do both hold at once,
// one of them holds where neither is refused, the first's new file under a name of its own stays
// while it is at work, a program ended on its way leaves nothing that keeps a later program from the
// lock, and nothing but the lock file stays beside it: a new lock file has no name until it is named
// so, and a program that ends before that leaves nothing, where it left an empty
// ".settings.lock.XXXXXX" that nothing removed.
TEST(FolderLock, TwoProgramsStoppedOrEndedAtEveryStepOfAHoldNeverHoldTogether) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir = SharedFoldersParent();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  TwoProgramsAtEveryStepOfAHold(dir, {std::begin(kLockFileShapes), std::end(kLockFileShapes)}, kHoldSteps);
}

// A lock file in a folder of a shape two members share, as one member's program makes, mends or
// replaces it.
struct SaveBesideShape {
  std::string name;
  const SharedFolder* folder;
  mode_t mask;
  const kvtest::UnixUser* maker;  // of the lock file there is, or null
  gid_t group;
  mode_t mode;
  bool rootsEntry = false;  // the lock file's list gives root's group what its mode gives its group
  bool unnamedFiles = true;
};

// The table of the test below, in folders in `dir`, over the shapes and steps given.
// `perNameLocks`: every program's lock meets a file system that keeps a lock per name.
void ASaveBesideAMakingOrReplacingOfTheLock(const kvtest::TempFolder& dir, const std::vector<SaveBesideShape>& shapes,
                                            const std::vector<std::string>& steps, bool perNameLocks = false) {
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  int n = 0, met = 0;
  for (const SaveBesideShape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.folder->name) + ": " + shape.name);
    const kvtest::CreationMask mask(shape.mask);
    const FileSystemKind kind = perNameLocks          ? FileSystemKind::PerNameLocks
                                : shape.unnamedFiles ? FileSystemKind::Own
                                                     : FileSystemKind::NoUnnamedFiles;
    auto one = std::make_unique<SteppedProgram>(first, kind);
    auto two = std::make_unique<SteppedProgram>(second, kind);
    for (const std::string& step : steps)
      for (const bool crash : {false, true}) {
        SCOPED_TRACE("the first stopped at " + step + (crash ? " and ended there" : ""));
        const std::string name = "case" + std::to_string(++n), folder = MakeSharedFolder(dir, name, *shape.folder);
        const std::string lockFile = folder + "/.settings.lock";
        // One options file both members read and write, whose mode each save keeps; where each may
        // remove only their own files, one of each member's own.
        const bool sticky = (shape.folder->mode & S_ISVTX) != 0;
        const auto optionsOf = [&](const kvtest::UnixUser& user) {
          return folder + (sticky ? "/User" + std::to_string(user.uid) + ".gdo" : "/Demo.gdo");
        };
        if (!sticky) {
          dir.write(name + "/Demo.gdo", "");
          ASSERT_EQ(::chmod((folder + "/Demo.gdo").c_str(), 0666), 0);
        }
        if (shape.maker != nullptr) {
          dir.write(name + "/.settings.lock", "");
          ASSERT_EQ(::chown(lockFile.c_str(), shape.maker->uid, shape.group), 0);
          ASSERT_EQ(::chmod(lockFile.c_str(), shape.mode), 0);
          if (shape.rootsEntry) {
            ASSERT_TRUE(
                kvtest::SetAccessList(lockFile, kvtest::AccessListOf(shape.mode, {{kvtest::AclEntry::Group, 6, 0}})));
          }
        }
        const std::string firstSaid = one->save(optionsOf(first), step);
        if (firstSaid != "stopped") {
          // A step this hold does not pass.
          EXPECT_EQ(firstSaid, "held");
          EXPECT_EQ(one->answer("let go"), "let go");
          continue;
        }
        ++met;
        if (crash) {
          one->tell("end");
          one = std::make_unique<SteppedProgram>(first, kind);
        }
        // The second saves, and the first goes on at its word. The saves, in the order they held.
        std::vector<const kvtest::UnixUser*> saves;
        const auto holdsAndLetsGo = [&](SteppedProgram& program, const kvtest::UnixUser& user,
                                        const std::string& said) {
          EXPECT_EQ(said, "held") << (&user == &first ? "the first" : "the second");
          saves.push_back(&user);
          EXPECT_EQ(program.answer("let go"), "let go");
        };
        const std::string secondSaid = two->save(optionsOf(second), "");
        if (secondSaid == "held") {
          // Nothing of the first's stood in its way: it saved first, and the first waits for it.
          if (!crash) {
            EXPECT_EQ(one->answer("go"), "waiting") << "two holders";
          }
          holdsAndLetsGo(*two, second, secondSaid);
          if (!crash) holdsAndLetsGo(*one, first, one->answer("try"));
        } else {
          EXPECT_EQ(secondSaid, "waiting") << "never refused, never busy";
          if (!crash) holdsAndLetsGo(*one, first, one->answer("go"));
          std::string tried = two->answer("try");
          if (crash && tried == "waiting") {
            // A lock file only the first member's program makes right: her next save does.
            holdsAndLetsGo(*one, first, one->save(optionsOf(first), ""));
            tried = two->answer("try");
          }
          holdsAndLetsGo(*two, second, tried);
        }
        // Each member's later save goes on at once, and every save told held wrote its key.
        holdsAndLetsGo(*one, first, one->save(optionsOf(first), ""));
        holdsAndLetsGo(*two, second, two->save(optionsOf(second), ""));
        std::vector<std::string> left = {".settings.lock"};
        if (sticky) {
          for (const kvtest::UnixUser* user : {&first, &second}) {
            const std::string key = "User" + std::to_string(user->uid);
            EXPECT_EQ(ReadWholeFile(optionsOf(*user)), "[12-345678]\n" + key + "=1\n");
            left.push_back(key + ".gdo");
          }
        } else {
          // The keys stand in the order of the saves.
          const bool secondFirst = saves.front() == &second;
          EXPECT_EQ(ReadWholeFile(folder + "/Demo.gdo"), secondFirst ? "[12-345678]\nUser4302=1\nUser4301=1\n"
                                                                     : "[12-345678]\nUser4301=1\nUser4302=1\n");
          left.push_back("Demo.gdo");
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(NamesIn(folder), left) << "nothing left beside the lock file";
        struct stat st {};
        ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0666, shape.folder->mode & S_IWOTH ? 0666u : 0660u)
            << "the lock file ends as this release makes it";
      }
  }
  EXPECT_GT(met, 0);
  ::signal(SIGPIPE, pipeWas);
}

// One member's program makes, mends or replaces the lock file of a folder and is stopped at each
// step of that (looked, opened, the old one opened and read-locked, the new one made and opened to
// the writers, named, renamed over the old one, opened to the writers and locked), or ended there as
// a crash would, while the other member saves. The other's save waits its turn and then saves; or,
// where nothing of the first's stands in its way yet, it saves first and the first waits its turn.
// Where the first ended on its way leaving a lock file only its own program may make right (another
// member's in a folder where each removes only their own files, or one the other may not open), the
// other waits until the first member's next save has. It is never refused, never told busy, and the
// two never hold at once. In every shape of folder two members share, over every lock file it may
// hold: none (under the masks 022 and 077), an earlier release's open to every user, the first
// member's made under the mask 022 or shut to the other, the owner's shut to both, one whose list
// gives root's group an entry; and on a file system that makes no files of no name, where a new lock
// file is made under a name of its own. Nothing is left beside the lock file and the options files.
// In a team folder where each may remove only their own files, the other's save was refused at every
// step before the first's new file was named ".settings.lock.next", as it was over a lock file shut
// to her before its owner's program opened it; a program that ended before naming its new file left
// it as ".settings.lock.XXXXXX".
TEST(FolderLock, ASaveBesideAnotherProgramsMakingOrReplacingOfTheLockWaitsItsTurnAndSaves) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir = SharedFoldersParent();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  std::vector<SaveBesideShape> shapes;
  for (const SharedFolder& f : kSharedFolders) {
    shapes.push_back({"none", &f, 022, nullptr, 0, 0});
    shapes.push_back({"an earlier release's, open to every user", &f, 022, &first, kvtest::kSharedGroup, 0664});
    shapes.push_back({"the first member's, made under the mask 022", &f, 022, &first, kvtest::kSharedGroup, 0644});
    shapes.push_back({"the first member's, shut to the second", &f, 022, &first, kvtest::kSharedGroup, 0600});
  }
  const SharedFolder& teams = kSharedFolders[0];
  const SharedFolder& administrators = kSharedFolders[2];
  const SharedFolder& byList = kSharedFolders[3];
  const SharedFolder& sticky = kSharedFolders[4];
  shapes.push_back({"none, under the mask 077", &teams, 077, nullptr, 0, 0});
  shapes.push_back({"none, under the mask 077", &administrators, 077, nullptr, 0, 0});
  shapes.push_back({"the owner's, shut to both members", &administrators, 022, &kvtest::kOutsider,
                    kvtest::kOutsider.primary, 0644});
  shapes.push_back({"the first member's, with an entry for root's group", &byList, 022, &first, first.primary, 0660,
                    true});
  shapes.push_back({"none, made under a name of its own", &teams, 022, nullptr, 0, 0, false, false});
  shapes.push_back({"the first member's, made under the mask 022, replaced under a name of its own", &sticky, 022,
                    &first, kvtest::kSharedGroup, 0644, false, false});
  shapes.push_back({"the owner's, shut to both members, replaced under a name of its own", &administrators, 022,
                    &kvtest::kOutsider, kvtest::kOutsider.primary, 0644, false, false});
  ASaveBesideAMakingOrReplacingOfTheLock(dir, shapes, kHoldSteps);
}

// What a read of the lock is answered in the table below: as the file system answers (the name's
// file gone, another program's file at the name, the file met just as another program's rename
// takes its last name, an open that meets another file than the one the name holds after it, as
// two programs' exchanges of the name pass, the read refused, the read failing), or as it stands
// after an administrator removed the next name's file by hand; the real file system made to match
// where it can be.
enum class Answer { Gone, Another, NoLink, Swapped, Shut, Failing, NextRemoved };
const char* const kAnswerNames[] = {"gone",          "another program's file at the name", "met at no link",
                                    "another file opened than the name holds", "refused (EACCES)",
                                    "failing (EIO)", "the next name's file removed by hand"};

// The name a descriptor's file has in `folder`, or empty where it has none there (a new one of no
// name yet, one whose name went).
std::string NameOfOpenFile(int fd, const std::string& folder) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string path(target, static_cast<std::size_t>(n));
  const bool inFolder = path.starts_with(folder + "/") && path.find('/', folder.size() + 1) == std::string::npos;
  return inFolder && !path.ends_with(" (deleted)") && path.find("/#") == std::string::npos ? path : std::string();
}

// A member's hold of the folder's lock on the file system `fileSystem` stands for, each read of the
// lock's answered by the file system but the read numbered `at` (counted from 1; 0: none), answered
// `answer`; the file `other` is another program's lock file, as this release makes it, which takes
// the name where the answer says so. What the hold gave: "held" where the file at the lock file's
// name is the one held and nothing is left beside it, "refused: " and why, or what was wrong; and
// how many reads it made.
std::string HoldAnswering(const LockFileSystem& fileSystem, const std::string& folder, const std::string& other,
                          int at, Answer answer, int& reads) {
  const std::string lockFile = folder + "/.settings.lock";
  reads = 0;
  struct stat others {};
  ::stat(other.c_str(), &others);
  // Where the answer cannot be given (a file of no name gone), the case is none of the table's.
  bool given = at == 0, nameTaken = false;
  const auto realFor = [&](const std::string& path) {
    if (path.empty()) return false;
    const bool done = answer == Answer::Gone ? ::unlink(path.c_str()) == 0 : ::rename(other.c_str(), path.c_str()) == 0;
    nameTaken = nameTaken || (done && path == lockFile);
    return done;
  };
  // Removed by hand before the read, which the file system then answers itself.
  const auto removeNext = [&] {
    if (answer != Answer::NextRemoved) return false;
    given = ::unlink((lockFile + ".next").c_str()) == 0;
    return true;
  };
  LockFileSystem answers = fileSystem;
  answers.lookAtName = [&](const std::string& path, struct stat& st) {
    if (++reads == at && removeNext()) return ::lstat(path.c_str(), &st);
    if (reads != at || answer == Answer::Swapped) return ::lstat(path.c_str(), &st);
    given = answer != Answer::NoLink || ::lstat(path.c_str(), &st) == 0;
    if (answer == Answer::Shut || answer == Answer::Failing) return errno = answer == Answer::Shut ? EACCES : EIO, -1;
    const struct stat was = st;
    given = given && realFor(path);
    if (answer != Answer::NoLink) return ::lstat(path.c_str(), &st);
    st = was;
    st.st_nlink = 0;
    return 0;
  };
  answers.open = [&](const std::string& path, int flags) {
    if (++reads == at && removeNext()) return ::open(path.c_str(), flags);
    if (reads != at || answer == Answer::NoLink) return ::open(path.c_str(), flags);
    given = true;
    if (answer == Answer::Swapped) return ::open(other.c_str(), flags);
    if (answer == Answer::Shut || answer == Answer::Failing) return errno = answer == Answer::Shut ? EACCES : EIO, -1;
    given = realFor(path);
    return ::open(path.c_str(), flags);
  };
  answers.lookAtOpenFile = [&](int fd, struct stat& st) {
    if (++reads == at && removeNext()) return ::fstat(fd, &st);
    if (reads != at || answer == Answer::Shut || answer == Answer::NoLink || answer == Answer::Swapped)
      return ::fstat(fd, &st);
    given = true;
    if (answer == Answer::Failing) return errno = EIO, -1;
    // The open file's name taken: it has no link left.
    given = realFor(NameOfOpenFile(fd, folder));
    return ::fstat(fd, &st);
  };
  SetLockFileSystem(answers);
  int waits = 0;
  SetLockWaitHook([&](bool) { return ++waits < 3; });
  std::string said;
  {
    const FolderLock lock(folder + "/Demo.gdo", 0);
    SetLockFileSystem({});
    SetLockWaitHook({});
    if (!lock.Held()) {
      said = "refused: " + lock.Refusal().description();
    } else if (const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC); fd < 0) {
      said = "held, with no lock file at the name";
    } else {
      // Another open of the file at the name, as another program's, meets the hold.
      struct flock other {};
      other.l_type = F_WRLCK;
      other.l_whence = SEEK_SET;
      said = ::fcntl(fd, F_OFD_GETLK, &other) == 0 && other.l_type != F_UNLCK
                 ? "held"
                 : "held, but not the file at the lock file's name";
      ::close(fd);
    }
  }
  // Held where the answer itself took the lock file's name from the file found there; where another
  // program's lock file took it, that one is held, never replaced.
  struct stat held {};
  if (said == "held" && nameTaken && (answer == Answer::Another || answer == Answer::NoLink) &&
      (::stat(lockFile.c_str(), &held) != 0 || held.st_ino != others.st_ino))
    said = "held, another program's lock file replaced";
  if (said == "held" && nameTaken) said += ", the old one's name taken by the answer";
  for (const std::string& name : NamesIn(folder))
    if (name.starts_with(".settings.lock.") && name != ".settings.lock.next") said += ", " + name + " left";
  return given ? said : "none";
}

// Each read the lock makes of the names and files it meets (the lock file's, the next name's, the old
// one's, its own new one's) answered in turn, one at a time, with each answer the file system can
// give it: gone, another program's file at the name, met at no link (just as another program's
// rename took its last name), another file opened than the name holds, refused, failing; or the next
// name's file removed by hand before it, where a save told the folder missing ran unguarded. Over each
// lock file a member's save meets: none, this release's, an earlier release's she replaces (open to
// every user, or the owner's shut to both), one an earlier release's save holds all the while, one
// beside a new one left at the next name, another member's in a folder where each removes only
// their own files; where the file system makes no files of no name, and where it cannot exchange
// two names. A file gone, taken, met at no link or swapped is looked at afresh: the save holds the
// file the name holds (another program's lock file that took it is held, never replaced), and is
// never refused for what stood there before (a lock file met at no link was refused as "not
// replaceable"). A refused or failing read is told for what it is, or taken another way. The save
// never holds a file no longer at the name, nor puts its own in place of one a save holds; nothing
// is left beside the lock file.
TEST(FolderLock, EveryAnswerAReadOfTheLockMeetsIsLookedAtAfreshOrToldForWhatItIs) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir = SharedFoldersParent();
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  struct Shape {
    const char* name;
    const SharedFolder* folder;
    const kvtest::UnixUser* maker;  // of the lock file there is, or null
    gid_t group;
    mode_t mode;
    bool nextLeft = false;  // a new lock file a program left at .settings.lock.next when it ended
    bool unnamedFiles = true;
    std::string refusal = {};  // the refusal the save may meet whatever the answers
    bool heldBeside = false;   // an earlier release's save holds the lock file all the while
    bool exchanges = true;     // false: the file system cannot exchange two names (a network share)
  };
  const SharedFolder& teams = kSharedFolders[0];
  const std::string sticky =
      "refused: The settings cannot be locked against other programs' saves (the lock file is another user's, which "
      "this user may not lock, and in that folder each user may remove only their own files, so it cannot be "
      "replaced)";
  const Shape shapes[] = {
      {"none", &teams, nullptr, 0, 0},
      {"this release's", &teams, &first, kvtest::kSharedGroup, 0660},
      {"an earlier release's, open to every user", &teams, &first, kvtest::kSharedGroup, 0664},
      {"the owner's, shut to both members", &kSharedFolders[2], &kvtest::kOutsider, kvtest::kOutsider.primary, 0644},
      {"an earlier release's, beside a new one left on its way", &teams, &first, kvtest::kSharedGroup, 0664, true},
      {"another member's where each removes only their own", &kSharedFolders[4], &first, kvtest::kSharedGroup, 0644,
       false, true, sticky},
      {"none, made under a name of its own", &teams, nullptr, 0, 0, false, false},
      {"an earlier release's, replaced under a name of its own", &teams, &first, kvtest::kSharedGroup, 0664, false,
       false},
      {"an earlier release's, open to every user, held by that release's save", &teams, &first, kvtest::kSharedGroup,
       0664, false, true, std::string("refused: ") + SettingsBusyText, true},
      {"an earlier release's, open to every user, where two names cannot be exchanged", &teams, &first,
       kvtest::kSharedGroup, 0664, false, true, {}, false, false},
      {"the owner's, shut to both members, where two names cannot be exchanged", &kSharedFolders[2],
       &kvtest::kOutsider, kvtest::kOutsider.primary, 0644, false, true, {}, false, false},
      {"an earlier release's, beside a new one left on its way, where two names cannot be exchanged", &teams, &first,
       kvtest::kSharedGroup, 0664, true, true, {}, false, false},
      {"an earlier release's, held by that release's save, where two names cannot be exchanged", &teams, &first,
       kvtest::kSharedGroup, 0664, false, true, std::string("refused: ") + SettingsBusyText, true, false},
  };
  int n = 0, cases = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // Makes the case's folder: its path, and another program's lock file beside, at "other".
    const auto makeCase = [&] {
      const std::string name = "case" + std::to_string(++n), folder = MakeSharedFolder(dir, name, *shape.folder);
      const auto put = [&](const std::string& file, const kvtest::UnixUser& maker, gid_t group, mode_t mode) {
        dir.write(name + "/" + file, "");
        EXPECT_EQ(::chown((folder + "/" + file).c_str(), maker.uid, group), 0);
        EXPECT_EQ(::chmod((folder + "/" + file).c_str(), mode), 0);
      };
      if (shape.maker != nullptr) put(".settings.lock", *shape.maker, shape.group, shape.mode);
      if (shape.nextLeft) put(".settings.lock.next", first, kvtest::kSharedGroup, 0660);
      put("other", first, kvtest::kSharedGroup, 0660);
      return folder;
    };
    // Holds as the second member, in a process of her own, each of `holds` (a folder, the read to
    // answer, the answer): what each gave, a line each.
    struct Hold {
      std::string folder;
      int at;
      Answer answer;
    };
    const auto holdAll = [&](const std::vector<Hold>& holds) {
      // An earlier release's save holding each lock file, where the shape has one.
      std::optional<kvtest::OtherProcessHold> saves;
      if (shape.heldBeside) {
        saves.emplace([&] {
          return std::all_of(holds.begin(), holds.end(), [](const Hold& h) {
            return kvtest::HoldRecordLock(h.folder + "/.settings.lock", true);
          });
        });
        EXPECT_TRUE(saves->held());
      }
      return kvtest::AsUser(kvtest::kSecondUser, [&] {
        LockFileSystem fileSystem;
        if (!shape.unnamedFiles) fileSystem.makeUnnamed = NoUnnamedFiles;
        if (!shape.exchanges) {
          fileSystem.exchange = [](const std::string&, const std::string&) {
            errno = EINVAL;
            return -1;
          };
        }
        std::string said;
        for (const Hold& h : holds) {
          int reads = 0;
          std::string one = HoldAnswering(fileSystem, h.folder, h.folder + "/other", h.at, h.answer, reads);
          std::replace_if(one.begin(), one.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
          said += one + (h.at == 0 ? " " + std::to_string(reads) : std::string()) + "\n";
        }
        return said;
      });
    };
    // The reads a hold makes where each is answered as the file system answers.
    const std::string plain = holdAll({{makeCase(), 0, Answer::Gone}});
    const std::string plainSaid = plain.substr(0, plain.rfind(' '));
    const bool asShaped =
        shape.heldBeside ? plainSaid.starts_with(shape.refusal) : shape.refusal.empty() == (plainSaid == "held");
    EXPECT_TRUE(asShaped) << plain;
    const int reads = std::atoi(plain.c_str() + plain.rfind(' ') + 1);
    EXPECT_GT(reads, 2) << plain;
    std::vector<Hold> holds;
    for (int at = 1; at <= reads; ++at)
      for (const Answer answer :
           {Answer::Gone, Answer::Another, Answer::NoLink, Answer::Swapped, Answer::Shut, Answer::Failing,
            Answer::NextRemoved})
        holds.push_back({makeCase(), at, answer});
    const std::string said = holdAll(holds);
    std::size_t from = 0;
    for (const Hold& h : holds) {
      const std::size_t end = said.find('\n', from);
      ASSERT_NE(end, std::string::npos) << said.substr(from);
      const std::string one = said.substr(from, end - from);
      from = end + 1;
      SCOPED_TRACE("read " + std::to_string(h.at) + " of " + std::to_string(reads) + " " +
                   kAnswerNames[static_cast<int>(h.answer)]);
      if (one == "none") continue;
      ++cases;
      if (one.starts_with("held, the old one's name taken by the answer")) continue;
      if (one == "held") {
        EXPECT_FALSE(shape.heldBeside) << "held beside the earlier release's save";
        continue;
      }
      // Never a refusal for what stood at a name before: only what the read met, or the shape's own.
      const bool own = !shape.refusal.empty() && one.starts_with(shape.refusal);
      if (h.answer == Answer::Shut) {
        EXPECT_TRUE(own || one.starts_with("refused: The settings cannot be locked against other programs' saves "
                                           "(permission denied)"))
            << one;
      } else if (h.answer == Answer::Failing) {
        EXPECT_TRUE(own || one.find("I/O error (5)") != std::string::npos) << one;
      } else {
        EXPECT_TRUE(own) << one;
      }
    }
    EXPECT_EQ(from, said.size()) << said.substr(from);
  }
  EXPECT_GT(cases, 200);
}

// What a program's new lock file made under a name of its own holds from its lock until it is held
// through the lock's name: its mark, naming it.
std::string MarkOf(const std::string& name) {
  return "Korvane's new settings lock file " + name +
         ": a program at work made it, and a save removes it once that program has ended.\n";
}

// On a file system that makes no files of no name (a network share), a program makes its new lock
// file under a name of its own (".settings.lock.XXXXXX"), locks it and only then marks it (its mark
// names it). One whose program ended before naming it so as a lock file's is removed by the next
// hold of a program that may open it to test its lock, where it stayed for good: any member's once
// it is opened to the folder's writers, its maker's own before that. One whose program is still at
// work is not (its lock shows it), and the holds after that look again. Nothing else is removed: an
// empty one (an earlier release's program, or one between its making and its lock, may be at work
// on it, and an earlier release's saves unguarded where its file goes), a marked one this user may
// not open, the next name's, and a user's own files under such names, whatever they hold: one byte,
// words of their own, another file's mark, the mark with more or less. A user's file of one byte
// under such a name, or of any words, was removed by another member's save.
TEST(FolderLock, ANewLockFileWhoseProgramEndedOnItsWayIsRemovedByTheNextHoldAndNoOtherIs) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const kvtest::UnixUser& second = kvtest::kSecondUser;
  int n = 0;
  // Where the first member's program stops: making the lock file where there is none, or replacing
  // an earlier release's open to every user.
  for (const bool replacing : {false, true})
    for (const char* step : {"made", "new opened to writers"}) {
      SCOPED_TRACE(std::string(replacing ? "replacing, " : "making, ") + step);
      const std::string name = "shared" + std::to_string(++n), folder = MakeSharedFolder(dir, name, kSharedFolders[0]);
      const std::string file = folder + "/Demo.gdo";
      dir.write(name + "/Demo.gdo", "");
      ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
      if (replacing) MakeShareWithLockFile(dir, name, false, first, kvtest::kSharedGroup, 0664);
      // Left beside by others: an earlier release's, empty; a marked one the members may not open;
      // something at the next name; a user's own files under such names.
      const auto put = [&](const std::string& left, const kvtest::UnixUser& maker, mode_t mode,
                           const std::string& content) {
        dir.write(name + "/" + left, content);
        EXPECT_EQ(::chown((folder + "/" + left).c_str(), maker.uid, kvtest::kSharedGroup), 0);
        EXPECT_EQ(::chmod((folder + "/" + left).c_str(), mode), 0);
      };
      const std::pair<const char*, std::string> others[] = {
          {".settings.lock.Earlr1", ""},
          {".settings.lock.Shut12", MarkOf(".settings.lock.Shut12")},
          {".settings.lock.next", ""},
          {".settings.lock.Mine01", std::string(1, '\0')},
          {".settings.lock.Mine02", "my own notes\n"},
          {".settings.lock.Mine03", MarkOf(".settings.lock.Mine04")},
          {".settings.lock.Mine04", MarkOf(".settings.lock.Mine04") + "and more\n"},
          {".settings.lock.Mine05", MarkOf(".settings.lock.Mine05").substr(1)},
      };
      std::vector<std::string> othersNames;
      for (const auto& [left, content] : others) {
        if (replacing && std::string(left) == ".settings.lock.next") continue;
        put(left, std::string(left) == ".settings.lock.Shut12" ? kvtest::kOutsider : first,
            std::string(left) == ".settings.lock.Shut12" ? 0600 : 0660, content);
        othersNames.push_back(left);
      }
      auto one = std::make_unique<SteppedProgram>(first, FileSystemKind::NoUnnamedFiles);
      const auto two = std::make_unique<SteppedProgram>(second, FileSystemKind::NoUnnamedFiles);
      ASSERT_EQ(one->take(file, step), "stopped");
      std::string made;
      for (const std::string& left : NamesIn(folder))
        if (left.starts_with(".settings.lock.") &&
            std::find(othersNames.begin(), othersNames.end(), left) == othersNames.end())
          made = left;
      ASSERT_FALSE(made.empty()) << "the first's new file, under its own name";
      EXPECT_EQ(ReadWholeFile(folder + "/" + made), MarkOf(made)) << "marked";
      // Its program at work: the second's hold leaves it.
      EXPECT_EQ(two->take(file, ""), "held");
      EXPECT_EQ(two->answer("let go"), "let go");
      EXPECT_TRUE(std::filesystem::exists(folder + "/" + made));
      // Its program ended: the next hold of a program that may open it removes it, and nothing else.
      one->tell("end");
      one.reset();
      EXPECT_EQ(two->take(file, ""), "held");
      EXPECT_EQ(two->answer("let go"), "let go");
      const bool openedToWriters = std::string(step) == "new opened to writers";
      EXPECT_EQ(std::filesystem::exists(folder + "/" + made), !openedToWriters) << "the second may open it";
      one = std::make_unique<SteppedProgram>(first, FileSystemKind::NoUnnamedFiles);
      EXPECT_EQ(one->take(file, ""), "held");
      EXPECT_EQ(one->answer("let go"), "let go");
      std::vector<std::string> left = othersNames;
      left.insert(left.end(), {".settings.lock", "Demo.gdo"});
      std::sort(left.begin(), left.end());
      EXPECT_EQ(NamesIn(folder), left);
      for (const auto& [other, content] : others) {
        if (std::filesystem::exists(folder + "/" + other)) {
          EXPECT_EQ(ReadWholeFile(folder + "/" + other), content);
        }
      }
      struct stat st {};
      ASSERT_EQ(::stat((folder + "/.settings.lock").c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 0) << "a lock file holds no data";
    }
  // Where the file system makes files of no name, a new lock file has none until it is named as the
  // lock's: a program stopped or ended before that shows nothing in the folder, and leaves nothing.
  for (const char* step : {"made", "new opened to writers"}) {
    SCOPED_TRACE(std::string("of no name, ") + step);
    const std::string name = "shared" + std::to_string(++n), folder = MakeSharedFolder(dir, name, kSharedFolders[0]);
    MakeShareWithLockFile(dir, name, false, first, kvtest::kSharedGroup, 0664);
    auto one = std::make_unique<SteppedProgram>(first);
    ASSERT_EQ(one->take(folder + "/Demo.gdo", step), "stopped");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{".settings.lock"});
    one->tell("end");
    one.reset();
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{".settings.lock"});
  }
  // An ended program's marked file whose name another program's file takes just as the hold tests
  // it: the other program's file stays.
  const std::string folder = MakeSharedFolder(dir, "taken", kSharedFolders[0]);
  const std::string ended = folder + "/.settings.lock.Ended1";
  dir.write("taken/.settings.lock.Ended1", MarkOf(".settings.lock.Ended1"));
  dir.write("taken/other", "");
  for (const std::string& file : {ended, folder + "/other"}) {
    ASSERT_EQ(::chown(file.c_str(), first.uid, kvtest::kSharedGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  }
  EXPECT_EQ(kvtest::AsUser(second,
                           [&] {
                             int looks = 0;
                             LockFileSystem taking;
                             taking.lookAtOpenFile = [&](int fd, struct stat& st) {
                               // Its look before its removal.
                               if (NameOfOpenFile(fd, folder) == ended && ++looks == 2)
                                 (void)::rename((folder + "/other").c_str(), ended.c_str());
                               return ::fstat(fd, &st);
                             };
                             SetLockFileSystem(taking);
                             const bool held = FolderLock(folder + "/Demo.gdo", 0).Held();
                             SetLockFileSystem({});
                             return std::string(held ? "held" : "not held") + (looks == 2 ? "" : ", not taken");
                           }),
            "held");
  struct stat st {};
  ASSERT_EQ(::stat(ended.c_str(), &st), 0) << "the other program's file stays";
  EXPECT_EQ(st.st_size, 0);
  ::signal(SIGPIPE, pipeWas);
}

// In a group's folder where each may remove only their own files (the sticky bit), the owner of a
// lock file an earlier release left open beyond the folder's writers (0644: shut to the group's
// writing) replaces it, while another member saves: her save, which may not replace the owner's
// file, waits for the owner's replacement once its new file stands at the next name, and then takes
// the new one, where it was refused for a lock file that was about to be opened to her. A wait that
// ends while the owner's save holds the new one is told busy.
TEST(FolderLock, AMembersSaveWaitsForTheOwnersReplacementInAFolderWhereEachRemovesOnlyTheirOwn) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  // The team folder `name` (3775) with the owner's lock file; the options file's path there.
  const auto teamFolder = [&](const std::string& name) {
    MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, 0644);
    EXPECT_EQ(::chmod(dir.file(name).c_str(), 03775), 0);
    return dir.file(name) + "/Demo.gdo";
  };
  int n = 0;
  for (const char* step : {"next named", "old still named"}) {
    SCOPED_TRACE(step);
    const std::string file = teamFolder("team" + std::to_string(++n));
    SteppedProgram owner(kvtest::kFirstUser), member(kvtest::kSecondUser);
    ASSERT_EQ(owner.take(file, step), "stopped");
    EXPECT_EQ(member.take(file, ""), "busy") << "waits for the owner's replacement";
    EXPECT_EQ(member.answer("let go"), "let go");
    EXPECT_EQ(owner.answer("go"), "held");
    EXPECT_EQ(owner.answer("let go"), "let go");
    EXPECT_EQ(member.take(file, ""), "held") << "the new one is hers to lock";
    EXPECT_EQ(member.answer("let go"), "let go");
  }
  // Her save met the owner's file before the owner's program showed anything, and waited; the wait,
  // ended while the owner's save holds the new one, is told busy, not the old file's refusal.
  const std::string file = teamFolder("team0");
  SteppedProgram owner(kvtest::kFirstUser), member(kvtest::kSecondUser);
  ASSERT_EQ(owner.take(file, "looked"), "stopped");
  EXPECT_EQ(member.save(file, ""), "waiting");
  EXPECT_EQ(owner.answer("go"), "held");
  EXPECT_EQ(member.answer("try"), "waiting");
  EXPECT_EQ(member.answer("no more"), "busy");
  EXPECT_EQ(member.answer("let go"), "let go");
  EXPECT_EQ(owner.answer("let go"), "let go");
  ::signal(SIGPIPE, pipeWas);
}

// A hold within a hold of the same thread is part of it, also over a lock file an earlier release
// left wrong that the first could not replace (here: no room for a new one), and so locked as it is:
// the second never tries to replace the file the first holds, which would wait on its own thread's
// hold until it was told busy.
TEST(FolderLock, AHoldWithinAHoldIsPartOfItOverALockFileTheFirstCouldNotReplace) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const NoWait noWait;
  const std::string shared = dir.file("shared"), lockFile = MakeFirstMembersLockFile(dir, 0664);
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser,
                           [&] {
                             LockFileSystem full;
                             full.makeUnnamed = [](const std::string&) {
                               errno = ENOSPC;
                               return -1;
                             };
                             SetLockFileSystem(full);
                             const FolderLock first(shared + "/Demo.gdo", 0);
                             const FolderLock second(shared + "/Other.gdo", 0);
                             SetLockFileSystem({});
                             return std::string(first.Held() ? "held" : "not held") + ", " +
                                    (second.Held() ? "held" : second.Busy() ? "busy" : "refused");
                           }),
            "held, held");
  struct stat st {};
  ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kvtest::kFirstUser.uid) << "locked as it is";
}

// Another member's program putting its new lock file in place, stopped with it at the next name
// (before and after it has seen the old one still named), is left to it: a save meanwhile waits,
// and the lock file's name and the next name hold what they held, where a save that took the next
// file over without waiting for its holder would put it in place itself.
TEST(FolderLock, AReplacementUnderWayIsLeftToItsMaker) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  int n = 0;
  for (const char* step : {"next named", "old still named"}) {
    SCOPED_TRACE(step);
    const std::string name = "shared" + std::to_string(++n), file = dir.file(name) + "/Demo.gdo";
    const std::string lockFile =
        MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, 0664);
    SteppedProgram maker(kvtest::kFirstUser), other(kvtest::kSecondUser);
    ASSERT_EQ(maker.take(file, step), "stopped");
    struct stat old {}, next {}, st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &old), 0);
    ASSERT_EQ(::stat((lockFile + ".next").c_str(), &next), 0);
    EXPECT_EQ(other.take(file, ""), "busy");
    EXPECT_EQ(other.answer("let go"), "let go");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, old.st_ino) << "the old one still at the lock file's name";
    ASSERT_EQ(::stat((lockFile + ".next").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, next.st_ino) << "the maker's still at the next name";
    EXPECT_EQ(maker.answer("go"), "held");
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, next.st_ino) << "put in place by its maker";
    EXPECT_EQ(maker.answer("let go"), "let go");
    EXPECT_EQ(other.take(file, ""), "held");
    EXPECT_EQ(other.answer("let go"), "let go");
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
  const Case cases[] = {
      {"next named", 0664, false}, {"old still named", 0664, false}, {"new opened to writers", 0644, true}};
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

// A FUSE mount (bindfs) of a folder of its own, for the programs of every test user: a file system
// that makes no file of no name, renames nothing without replacing (a second name is made by a
// link), and keeps a lock per name: a lock taken through one name of a file is not met through
// another, as the lock's programs may meet on a share. Empty, with why, where none can be mounted.
// The mount's program is a child of the test that ends with it, unmounting its folder, whether the
// test ends well, fails, or is killed: no mount stays behind in the temporary folders.
class PerNameLockMount {
 public:
  PerNameLockMount() {
    const std::string under = dir_.file("under"), mounted = dir_.file("mounted");
    for (const std::string& folder : {dir_.path(), under, mounted}) {
      std::filesystem::create_directories(folder);
      ::chmod(folder.c_str(), 0755);
    }
    if (const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC); fuse < 0) {
      why_ = "/dev/fuse cannot be opened (" + std::string(std::strerror(errno)) + ")";
      return;
    } else {
      ::close(fuse);
    }
    // Every change of the mounts from here on wakes the wait below.
    const int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    int said[2];
    if (mounts < 0 || ::pipe2(said, O_CLOEXEC) != 0) {
      why_ = "the mounts cannot be watched (" + std::string(std::strerror(errno)) + ")";
      if (mounts >= 0) ::close(mounts);
      return;
    }
    const pid_t test = ::getpid();
    child_ = ::fork();
    if (child_ == 0) {
      // Ended with the test however it ends, the mount's program unmounts its folder.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != test) ::_exit(0);
      // It keeps no end of the test's pipes open.
      ::dup2(said[1], 1);
      ::dup2(said[1], 2);
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::execlp("bindfs", "bindfs", "-f", under.c_str(), mounted.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(said[1]);
    std::string output;
    struct stat top {}, inside {};
    const auto isMounted = [&] {
      return ::stat(dir_.path().c_str(), &top) == 0 && ::stat(mounted.c_str(), &inside) == 0 &&
             top.st_dev != inside.st_dev;
    };
    bool ended = child_ < 0;
    while (!ended && !isMounted()) {
      struct pollfd watched[2] = {{mounts, POLLPRI, 0}, {said[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) continue;
      if (watched[0].revents != 0) {
        char buffer[4096];
        ::lseek(mounts, 0, SEEK_SET);
        while (::read(mounts, buffer, sizeof buffer) > 0) {
        }
      }
      if (watched[1].revents != 0) {
        char buffer[256];
        const ssize_t n = ::read(said[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        ended = n <= 0;
      }
    }
    ::close(mounts);
    ::close(said[0]);
    if (!ended) {
      path_ = mounted;
      return;
    }
    int status = 0;
    if (child_ > 0) ::waitpid(child_, &status, 0);
    child_ = -1;
    why_ = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "bindfs is not installed (scripts/deps installs it)"
                                                          : "bindfs could not mount a folder: " + output;
  }
  ~PerNameLockMount() {
    if (child_ <= 0) return;
    // Where this user may not unmount it (a user's own run), the mount's program does on its end.
    ::umount2(path_.c_str(), MNT_DETACH);
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
  PerNameLockMount(const PerNameLockMount&) = delete;
  PerNameLockMount& operator=(const PerNameLockMount&) = delete;

  const std::string& path() const { return path_; }
  const std::string& why() const { return why_; }

 private:
  kvtest::TempFolder dir_;
  std::string path_, why_;
  pid_t child_ = -1;
};

// Where the tests below meet a file system that keeps a lock per name: that mount, or, where none can
// be mounted, the lock's test seam standing for it (FileSystemKind::PerNameLocks), which runs too.
enum class PerNameLocksBy { Mount, Seam };

class FolderLockWhereLocksArePerName : public testing::TestWithParam<PerNameLocksBy> {
 protected:
  void SetUp() override {
    KV_SKIP_WITHOUT_OTHER_USERS();
    if (GetParam() == PerNameLocksBy::Mount) {
      mount_ = std::make_unique<PerNameLockMount>();
      if (mount_->path().empty()) GTEST_SKIP() << "no FUSE mount: " << mount_->why() << "; the seam's run stands in";
      dir_ = std::make_unique<kvtest::TempFolder>(mount_->path());
    } else {
      const std::string parent = kvtest::MemoryFoldersParent();
      dir_ = parent.empty() ? std::make_unique<kvtest::TempFolder>() : std::make_unique<kvtest::TempFolder>(parent);
    }
    ASSERT_EQ(::chmod(dir_->path().c_str(), 0755), 0);
  }
  void TearDown() override {
    dir_.reset();
    mount_.reset();
  }
  bool bySeam() const { return GetParam() == PerNameLocksBy::Seam; }

  std::unique_ptr<PerNameLockMount> mount_;
  std::unique_ptr<kvtest::TempFolder> dir_;  // on the mount, or on the seam's file system
};

INSTANTIATE_TEST_SUITE_P(By, FolderLockWhereLocksArePerName,
                         testing::Values(PerNameLocksBy::Mount, PerNameLocksBy::Seam),
                         [](const testing::TestParamInfo<PerNameLocksBy>& info) {
                           return std::string(info.param == PerNameLocksBy::Mount ? "Mount" : "Seam");
                         });

// What the mount the tests below run on is: it makes no file of no name, and renames nothing
// without replacing, so a new lock file is made under a name of its own and given the lock's by a
// link; through that link a lock taken through its own name is not met, while a rename keeps it
// (the same file, by every look at it). A name of a file still open, removed, stays as a hidden one
// while the file is open: the file's other name counts two links until then. Where a later bindfs
// keeps a lock per file, this fails, and the tests below no longer show what they say.
TEST(FolderLockOnAPerNameLockMount, TheMountMakesNoUnnamedFileAndKeepsALockPerName) {
  const PerNameLockMount mount;
  if (mount.path().empty()) GTEST_SKIP() << "no FUSE mount: " << mount.why();
  const std::string own = mount.path() + "/own", linked = mount.path() + "/linked", renamed = mount.path() + "/renamed";
  EXPECT_EQ(::open(mount.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600), -1);
  EXPECT_EQ(errno, EOPNOTSUPP);
  const int made = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(made, 0);
  EXPECT_EQ(LockWholeFile(made, true, false), 0);
  EXPECT_EQ(::renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, linked.c_str(), RENAME_NOREPLACE), -1);
  EXPECT_EQ(errno, EINVAL);
  ASSERT_EQ(::link(own.c_str(), linked.c_str()), 0);
  const int throughLink = ::open(linked.c_str(), O_RDWR | O_CLOEXEC);
  struct stat a {}, b {};
  ASSERT_EQ(::fstat(made, &a), 0);
  ASSERT_EQ(::fstat(throughLink, &b), 0);
  EXPECT_TRUE(a.st_dev == b.st_dev && a.st_ino == b.st_ino) << "the same file by its device and number";
  EXPECT_EQ(LockWholeFile(throughLink, true, false), 0) << "the lock through the other name is not met";
  ::close(throughLink);
  ASSERT_EQ(::unlink(linked.c_str()), 0);
  ASSERT_EQ(::rename(own.c_str(), renamed.c_str()), 0);
  const int throughRename = ::open(renamed.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(LockWholeFile(throughRename, true, false), EAGAIN) << "a rename keeps it";
  ::close(throughRename);
  ASSERT_EQ(::link(renamed.c_str(), linked.c_str()), 0);
  ASSERT_EQ(::unlink(renamed.c_str()), 0);
  struct stat left {};
  ASSERT_EQ(::lstat(linked.c_str(), &left), 0);
  EXPECT_EQ(left.st_nlink, 2u) << "a hidden name while the file is open";
  ::close(made);
}

// A test killed while its mount stands (a crash, a run's time limit) leaves no mount behind: its
// mount's program unmounts the folder as the test ends. A mount left in the temporary folders stays
// until the machine restarts, with a FUSE program for each.
TEST(FolderLockOnAPerNameLockMount, ATestKilledLeavesNoMountBehind) {
  int said[2];
  ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
  const int mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(mounts, 0);
  const pid_t test = ::fork();
  if (test == 0) {
    ::close(said[0]);
    const PerNameLockMount mount;
    const std::string line = (mount.path().empty() ? "-" + mount.why() : mount.path()) + "\n";
    if (::write(said[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(said[1]);
  std::string line;
  char c = 0;
  while (::read(said[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(said[0]);
  ::kill(test, SIGKILL);
  ::waitpid(test, nullptr, 0);
  if (line.empty() || line[0] == '-') {
    ::close(mounts);
    GTEST_SKIP() << "no FUSE mount: " << (line.empty() ? "the mounting test ended" : line.substr(1));
  }
  const auto mountedThere = [&] {
    std::string table;
    char buffer[4096];
    ::lseek(mounts, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(mounts, buffer, sizeof buffer)) > 0;) table.append(buffer, static_cast<std::size_t>(n));
    return table.find(" " + line + " ") != std::string::npos;
  };
  // Each change of the mounts is looked at; a mount still there after a long while stays.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool mounted = mountedThere();
  for (auto now = std::chrono::steady_clock::now(); mounted && now < until; now = std::chrono::steady_clock::now()) {
    struct pollfd watched = {mounts, POLLPRI, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    if (::poll(&watched, 1, static_cast<int>(left)) >= 0) mounted = mountedThere();
  }
  ::close(mounts);
  EXPECT_FALSE(mounted) << line;
  if (mounted) ::umount2(line.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(line).parent_path(), ignored);
}

// The tests of two programs at every step of a hold, a save beside another's making or replacing of
// the lock, and programs at once, on that mount and through the seam that stands for it. There,
// where a new lock file was locked under its own name and then linked to the lock's, a second
// program opening the lock's name found it free: one stopped just after the name was taken had
// another save beside it, and of programs saving at once some overlapped and lost a count; a member
// meeting the ".next" of a program still linking it was refused at once ("a file that is not this
// folder's lock file"). A new lock file is now held through the lock's name once it has it, so every
// step of a hold stopped or ended there never has two holders, a save beside it waits its turn and
// saves, and programs at once lose no save.
TEST_P(FolderLockWhereLocksArePerName, TwoProgramsStoppedOrEndedAtEveryStepOfAHoldNeverHoldTogether) {
  // None, made by a program; and one to replace, through the next name.
  TwoProgramsAtEveryStepOfAHold(*dir_, {kLockFileShapes[0], kLockFileShapes[3]}, kHoldStepsOverALink,
                                bySeam() ? FileSystemKind::PerNameLocks : FileSystemKind::Own);
}

TEST_P(FolderLockWhereLocksArePerName, ASaveBesideAnotherProgramsMakingOrReplacingOfTheLockWaitsItsTurnAndSaves) {
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  const SharedFolder& teams = kSharedFolders[0];
  const SharedFolder& administrators = kSharedFolders[2];
  const SharedFolder& sticky = kSharedFolders[4];
  ASaveBesideAMakingOrReplacingOfTheLock(
      *dir_,
      {{"none", &teams, 022, nullptr, 0, 0},
       {"the first member's, made under the mask 022", &teams, 022, &first, kvtest::kSharedGroup, 0644},
       {"the first member's, made under the mask 022", &sticky, 022, &first, kvtest::kSharedGroup, 0644},
       {"the owner's, shut to both members", &administrators, 022, &kvtest::kOutsider, kvtest::kOutsider.primary,
        0644}},
      kHoldStepsOverALink, bySeam());
}

TEST_P(FolderLockWhereLocksArePerName, ProgramsAtOnceSaveOneAtATime) {
  const kvtest::UnixUser& first = kvtest::kFirstUser;
  ProgramsAtOnceSaveOneAtATime(
      *dir_,
      {{"none, made by whoever saves first", 0, kvtest::kSharedGroup, 02775, false, nullptr, 0, 0, false, false},
       {"a member's, open to every user (0664)", 0, kvtest::kSharedGroup, 02775, false, &first, kvtest::kSharedGroup,
        0664, false, false},
       {"a member's, made under the mask 022 (0644), in a team folder where each removes only their own", 0,
        kvtest::kSharedGroup, 03775, false, &first, kvtest::kSharedGroup, 0644, false, false},
       {"a member's, beside a new one a program left on its way", 0, kvtest::kSharedGroup, 02775, false, &first,
        kvtest::kSharedGroup, 0664, false, true}},
      20, bySeam());
}

// Where locks are kept per name, a program whose replacement of a lock file met another program
// testing its new file at the next name, just as it took that file's lock through the name, lets go
// of it there for whoever meets it next. Where the lock file was made right meanwhile (another
// member's replacement went in first), no program meets it again: it stayed at the next name for
// good. The next hold removes it; a user's own file at that name stays (see above).
TEST(FolderLock, ANewLockFileLeftAtTheNextNameOnceTheLockFileIsRightIsRemovedByTheNextHold) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const std::string lockFile = MakeFirstMembersLockFile(dir, 0664), folder = FolderOf(lockFile);
  const std::string file = folder + "/Demo.gdo";
  SteppedProgram second(kvtest::kSecondUser, FileSystemKind::PerNameLocks);
  SteppedProgram first(kvtest::kFirstUser, FileSystemKind::PerNameLocks);
  // The second member's replacement has read-locked the old lock file and made its new one; the
  // first member's goes in meanwhile.
  ASSERT_EQ(second.take(file, "new opened to writers"), "stopped");
  EXPECT_EQ(first.take(file, ""), "held");
  EXPECT_EQ(first.answer("let go"), "let go");
  std::string made;
  for (const std::string& name : NamesIn(folder))
    if (name.starts_with(".settings.lock.")) made = name;
  ASSERT_EQ(made.size(), std::string(".settings.lock.XXXXXX").size()) << "the second's new file, under its own name";
  // Another program tests the new file through the lock's names (where the test seam keeps their
  // lock) as the second takes its lock through the next name.
  const int tester = ::open((folder + "/" + made).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(tester, 0);
  struct flock test {};
  test.l_type = F_RDLCK;
  test.l_whence = SEEK_SET;
  test.l_start = 0x7fffffff;
  test.l_len = 1;
  ASSERT_EQ(::fcntl(tester, F_OFD_SETLK, &test), 0);
  EXPECT_EQ(second.answer("go"), "busy");
  ::close(tester);
  EXPECT_EQ(second.answer("let go"), "let go");
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{".settings.lock", ".settings.lock.next"}))
      << "let go of at the next name";
  EXPECT_EQ(second.take(file, ""), "held");
  EXPECT_EQ(second.answer("let go"), "let go");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{".settings.lock"});
  ::signal(SIGPIPE, pipeWas);
}

// A program's new lock file of two names at the next name: it may be naming it there, its own name
// kept hidden while it has the file open. Where its machine went down then, the hidden name (a
// network share's) stays for good. A save over a lock file open beyond the folder's writers locks it
// as it is, as it does where it cannot replace it (a program naming its new file there holds the old
// one for a read, and is waited for); where the lock file is shut to the member, the save waits as for
// a hold. A save over a lock file open beyond its writers was told busy for good. Its hold removes the
// new file's name at the next name (its lock free, its maker's hold of the old file shown gone), and
// the next save replaces the lock file.
TEST(FolderLock, ANewLockFileOfTwoNamesAtTheNextNameLeavesALockFileThatMayBeLockedAsItIsToBeLocked) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const kvtest::CreationMask umask022(022);
  const auto pipeWas = ::signal(SIGPIPE, SIG_IGN);
  const std::pair<mode_t, const char*> cases[] = {{0664, "held"}, {0644, "busy"}};
  int n = 0;
  for (const auto& [mode, taken] : cases) {
    SCOPED_TRACE(mode);
    const std::string name = "shared" + std::to_string(++n);
    const std::string lockFile =
        MakeShareWithLockFile(dir, name, false, kvtest::kFirstUser, kvtest::kSharedGroup, mode);
    const std::string folder = FolderOf(lockFile), next = lockFile + ".next", hidden = folder + "/.nfs000000000042";
    dir.write(name + "/.settings.lock.next", MarkOf(".settings.lock.Gone12"));
    ASSERT_EQ(::chown(next.c_str(), kvtest::kFirstUser.uid, kvtest::kSharedGroup), 0);
    ASSERT_EQ(::chmod(next.c_str(), 0660), 0);
    ASSERT_EQ(::link(next.c_str(), hidden.c_str()), 0);
    SteppedProgram second(kvtest::kSecondUser, FileSystemKind::NoUnnamedFiles);
    EXPECT_EQ(second.take(folder + "/Demo.gdo", ""), taken);
    EXPECT_EQ(second.answer("let go"), "let go");
    const bool held = std::string(taken) == "held";
    std::vector<std::string> left = {".nfs000000000042", ".settings.lock"};
    if (!held) left.push_back(".settings.lock.next");
    EXPECT_EQ(NamesIn(folder), left);
    EXPECT_EQ(ReadWholeFile(hidden), MarkOf(".settings.lock.Gone12"));
    if (!held) continue;
    EXPECT_EQ(second.take(folder + "/Demo.gdo", ""), "held");
    EXPECT_EQ(second.answer("let go"), "let go");
    struct stat st {};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "replaced";
  }
  ::signal(SIGPIPE, pipeWas);
}

}  // namespace
}  // namespace kv
