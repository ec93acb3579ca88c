#include "platform/runtime/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/FolderAccess.h"
#include "platform/runtime/RecordLocks.h"

namespace kv {
namespace {

constexpr const char* kLockFileName = ".settings.lock";
constexpr const char* kLockingContext = "locking ";
// Errors of what stands at the lock file's name, besides the errno values of a failed open.
constexpr int kFolder = -1, kFifo = -2, kSocket = -3, kDevice = -4, kLink = -5, kOtherThing = -6;

// What stands at the lock file's name where the lock needs a plain file of its own.
int plantedThing(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kFolder;
  if (S_ISFIFO(st.st_mode)) return kFifo;
  if (S_ISSOCK(st.st_mode)) return kSocket;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return kDevice;
  // A file of more than one name (a hard-linked backup of the folder, or a second name of a file
  // elsewhere) is locked as it is: taking a lock writes nothing into it (openToFolderWriters).
  if (S_ISLNK(st.st_mode)) return kLink;
  return S_ISREG(st.st_mode) ? 0 : kOtherThing;
}

const char* plantedName(int error) {
  switch (error) {
    case kFolder: return "a folder";
    case kFifo: return "a FIFO";
    case kSocket: return "a socket";
    case kDevice: return "a device";
    case kLink: return "a link";
    default: return "something other than a plain file";
  }
}

bool isPlanted(int error) { return error < 0; }

// The locks this process holds, one per lock file, with the holds nested in it.
struct Holding {
  dev_t device;
  ino_t inode;
  std::thread::id thread;
  int fd;
  int holds;
  int replaced;  // the replaced lock file, read-locked until the release, or -1
};
std::mutex holdingsMutex;
std::vector<Holding> holdings;

std::function<void(bool)> waitPointer;
std::function<bool(bool)> waitHook;

std::vector<Holding>::iterator findHolding(dev_t device, ino_t inode) {
  return std::find_if(holdings.begin(), holdings.end(),
                      [&](const Holding& h) { return h.device == device && h.inode == inode; });
}

// True where a hold of this process is on the file: its own save's lock file is never replaced.
bool heldHere(const struct stat& st) {
  std::lock_guard guard(holdingsMutex);
  return findHolding(st.st_dev, st.st_ino) != holdings.end();
}

// The reason a lock could not be taken, in words a user can pass on.
std::string reasonOf(int error) {
  if (isPlanted(error)) return std::string(plantedName(error)) + " stands at the lock file's name";
  switch (error) {
    case ENOLCK: return "the file system keeps no locks";
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS: return "the file system does not support locks";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the folder is read-only";
    case ENOENT:
    case ENOTDIR: return "the folder does not exist";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    default: return ErrorDescription(FileErrorNumber(error, "")) + " (" + std::to_string(error) + ")";
  }
}

// Whoever may write the folder may replace its settings files, so may lock them: a lock file made
// under a narrow file-creation mask (022) would refuse every save of the folder's other users
// where, before the lock, they saved. Its owner opens it to read and write for the classes that may
// write the folder, and to no one else: a user who may only enter the folder, given a read lock on
// it, would refuse every save. Opened to the group, it is the folder's group's: made in a folder
// without the set-group-ID bit it took its maker's primary group, which the folder's other users,
// each of a primary group of their own, are not in. Where its maker (the folder's owner outside the
// group) cannot give it that group, or the folder's owner is outside the file's group, the file's
// access list lets them in, and where the file system keeps none, every user is (the file holds
// nothing to read; FolderAccess.h).
// A file of more than one name is left as it is: a second name of a file elsewhere, opened wider,
// would open that file to the folder's users; a hard-linked backup's is as its folder's program
// made it.
void openToFolderWriters(int fd, const struct stat& lockFile, const std::string& folder) {
  struct stat dir {};
  if (lockFile.st_uid != ::geteuid() || lockFile.st_nlink != 1 || ::stat(folder.c_str(), &dir) != 0) return;
  unsigned wanted = S_IRUSR | S_IWUSR;
  if (dir.st_mode & S_IWGRP) {
    wanted |= S_IRGRP | S_IWGRP;
    if (lockFile.st_gid != dir.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), dir.st_gid);
  }
  if (dir.st_mode & S_IWOTH) wanted |= S_IROTH | S_IWOTH;
  wanted = ModeForFolderSharers(fd, folder, (lockFile.st_mode & 07000) | wanted, true);
  if ((lockFile.st_mode & 07777) != wanted) (void)::fchmod(fd, static_cast<mode_t>(wanted));
}

// Puts the new lock file at `temp` at the name `lockFile`, in place of the file `old` describes: 0;
// ESTALE where another program's new lock file took the old one's place first (it stays, and `temp`
// is still the new one); else the errno of the failure. The two are exchanged in one step, so that a
// file put there meanwhile is seen and put back; where the file system cannot exchange them (a
// network share), the name is looked at just before the rename.
int putInPlaceOf(const std::string& temp, const std::string& lockFile, const struct stat& old) {
  const auto isOld = [&old](const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && st.st_dev == old.st_dev && st.st_ino == old.st_ino;
  };
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE) == 0) {
    if (isOld(temp)) {
      ::unlink(temp.c_str());
      return 0;
    }
    // Another program's file stood there: it goes back. A program that opened this one meanwhile
    // finds it no longer named so once it holds its lock.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE) != 0) {
      ::unlink(temp.c_str());
      return 0;
    }
    return ESTALE;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (!isOld(lockFile)) return ESTALE;
  return ::rename(temp.c_str(), lockFile.c_str()) == 0 ? 0 : errno;
}

// True where the lock file open at `fd` lets in users who may not write its folder (an earlier
// release made it 0664): any of them may take a read lock on it, which refuses every save of the
// folder. Where the file system keeps no access lists every user is let in on purpose.
bool openBeyondFolderWriters(int fd, const struct stat& lockFile, const std::string& folder) {
  struct stat dir {};
  return (lockFile.st_mode & S_IRWXO) != 0 && ::stat(folder.c_str(), &dir) == 0 && !(dir.st_mode & S_IWOTH) &&
         !OpenToEveryoneForSharers(fd, folder);
}

// A lock file an earlier release left wrong for its folder, whoever made it: shut to the group (its
// owner outside the group gave it that owner's group), or open to users who may not write the folder.
// A writer of the folder may replace it, as any settings file of the folder: a new lock file of
// this user's takes its place, locked for writing, once no other program holds the old one for its
// save. Where the old one can be read, a read lock on it tells that no save holds it (a save's lock
// is exclusive; a read lock, which no program of ours holds but for this look, is left on a file no
// longer named so, where it refuses no save) and keeps any save from taking it until the new one stands; a program
// that opened the old one meanwhile finds it no longer named so once it holds its lock, and opens
// the lock file again. Its read lock stays until the release (`*oldHeld`): a save of an earlier
// release waiting on the old one takes it only once this save is done. Where the old one cannot be
// read, nobody can tell whether a save holds it: it is replaced only where it is shut to the group,
// the file the replacement is for. The new one is opened to the folder's writers before it is put
// in place: a writer who opened it meanwhile, refused, would replace it in turn.
// `expected`: the old file as found, or null. Returns the new file open to read and write, or -1
// with errno: EAGAIN while another program holds the old one, ESTALE where another has replaced it
// first (its file is the lock file now), EACCES where this user may not replace it.
int replaceLockFile(const std::string& lockFile, const struct stat* expected, int* oldHeld) {
  *oldHeld = -1;
  const std::string folder = FolderOf(lockFile);
  struct stat old {}, dir {};
  if (::lstat(lockFile.c_str(), &old) == 0 && expected != nullptr &&
      (old.st_dev != expected->st_dev || old.st_ino != expected->st_ino)) {
    errno = ESTALE;
    return -1;
  }
  const uid_t user = ::geteuid();
  const bool replaceable = S_ISREG(old.st_mode) && old.st_nlink == 1 && ::stat(folder.c_str(), &dir) == 0 &&
                           (dir.st_mode & S_IWGRP) &&
                           (!(dir.st_mode & S_ISVTX) || dir.st_uid == user || old.st_uid == user) &&
                           ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  if (!replaceable) {
    errno = EACCES;
    return -1;
  }
  const int held = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (held < 0 && (errno == ENOENT || old.st_gid == dir.st_gid)) {
    errno = errno == ENOENT ? ESTALE : EACCES;
    return -1;
  }
  if (held >= 0 && LockWholeFile(held, false, false) == EAGAIN) {
    ::close(held);
    errno = EAGAIN;
    return -1;
  }
  std::string temp = lockFile + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat made {};
    if (::fstat(fd, &made) == 0) openToFolderWriters(fd, made, folder);
    error = LockWholeFile(fd, true, false);
    if (error == 0) error = putInPlaceOf(temp, lockFile, old);
    if (error != 0) {
      ::unlink(temp.c_str());
      ::close(fd);
    }
  }
  if (error == 0) {
    *oldHeld = held;
    return fd;
  }
  if (held >= 0) ::close(held);
  errno = error;
  return -1;
}

// The real wait: a little at a time while time is left. Another's hold lasts as long as its save.
bool waitALittle(std::chrono::steady_clock::time_point until) {
  if (std::chrono::steady_clock::now() >= until) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return true;
}

}  // namespace

std::string FolderLockFile(const std::string& file) {
  // A settings file linked into another folder is saved there, so locked there.
  std::string saved;
  try {
    saved = FileBehindLinks(file, "locking");
  } catch (const RuntimeError& e) {
    // Its save refuses the link, and nothing is made behind it. Another error of the way (a loop of
    // links) leaves the folder the name stands in, whose lock guards the save that meets it.
    if (IsLinkRefusal(e)) return {};
    saved = file;
  }
  const std::string folder = FolderOf(saved);
  return (folder == "/" ? std::string() : folder) + "/" + kLockFileName;
}

FolderLock::FolderLock(const std::string& file, int waitMs) : lockFile_(FolderLockFile(file)) {
  if (lockFile_.empty()) {
    linkRefused_ = true;
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  bool waiting = false;
  for (int replaced = 0;;) {
    const int e = tryLock();
    // The lock file was replaced under the hold: its new file is locked.
    if (e == ESTALE && ++replaced < 10) continue;
    if (e == ESTALE) error_ = e;
    if (e != EAGAIN) break;
    const bool first = !waiting;
    if (first && waitPointer) waitPointer(true);
    waiting = true;
    if (!(waitHook ? waitHook(first) : waitALittle(until))) {
      busy_ = true;
      break;
    }
  }
  if (waiting && waitPointer) waitPointer(false);
}

int FolderLock::tryLock() {
  // Nothing else is opened at the name: a link, a folder or a pipe planted there is refused.
  struct stat st {};
  const bool existed = ::lstat(lockFile_.c_str(), &st) == 0;
  if (existed && plantedThing(st) != 0) return error_ = plantedThing(st);
  const struct stat found = st;
  int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  int replaced = -1;
  const auto closeReplaced = [&replaced] {
    if (replaced >= 0) ::close(replaced);
    replaced = -1;
  };
  if (fd < 0 && errno == EACCES) fd = replaceLockFile(lockFile_, nullptr, &replaced);
  if (fd < 0) return errno == EAGAIN || errno == ESTALE ? errno : (error_ = errno == ELOOP ? kLink : errno);
  if (const int planted = ::fstat(fd, &st) != 0 ? kOtherThing : plantedThing(st); planted != 0) {
    ::close(fd);
    closeReplaced();
    return error_ = planted;
  }
  // One this open made is narrowed below. Where a wrong one cannot be replaced, it is locked as it
  // is, and its owner narrows it.
  if (existed && st.st_dev == found.st_dev && st.st_ino == found.st_ino && !heldHere(st) &&
      openBeyondFolderWriters(fd, st, FolderOf(lockFile_))) {
    const int fresh = replaceLockFile(lockFile_, &found, &replaced);
    const int e = errno;
    if (fresh >= 0 || e == EAGAIN || e == ESTALE) {
      ::close(fd);
      if (fresh < 0) return e;
      fd = fresh;
      if (::fstat(fd, &st) != 0) {
        ::close(fd);
        closeReplaced();
        return error_ = kOtherThing;
      }
    }
  }
  openToFolderWriters(fd, st, FolderOf(lockFile_));
  device_ = st.st_dev;
  inode_ = st.st_ino;
  {
    std::lock_guard guard(holdingsMutex);
    const auto held = findHolding(device_, inode_);
    if (held != holdings.end() && held->thread == std::this_thread::get_id()) {
      ++held->holds;
      held_ = true;
      ::close(fd);  // another open file of the lock file: its close leaves the held lock alone
      closeReplaced();
      return 0;
    }
  }
  int e = LockWholeFile(fd, true, false);
  if (e == 0 && !StillNamed(lockFile_, fd)) e = ESTALE;
  if (e == 0) {
    std::lock_guard guard(holdingsMutex);
    holdings.push_back({device_, inode_, std::this_thread::get_id(), fd, 1, replaced});
    held_ = true;
    return 0;
  }
  ::close(fd);
  closeReplaced();
  if (e != EAGAIN && e != ESTALE) error_ = e;
  return e;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (!held_) return;
  held_ = false;
  int fd = -1, replaced = -1;
  {
    std::lock_guard guard(holdingsMutex);
    const auto held = findHolding(device_, inode_);
    if (held == holdings.end() || --held->holds > 0) return;
    fd = held->fd;
    replaced = held->replaced;
    holdings.erase(held);
  }
  // Closing the only descriptor of the open lock file ends the lock.
  ::close(fd);
  if (replaced >= 0) ::close(replaced);
}

bool FolderLock::FolderMissing() const { return error_ == ENOENT || error_ == ENOTDIR; }

bool FolderLock::NothingToGuard() const { return FolderMissing() || linkRefused_; }

RuntimeError FolderLock::Refusal() const {
  const std::string context = kLockingContext + lockFile_;
  if (busy_) return RuntimeError(err::PermissionDenied, SettingsBusyText, context);
  const long number = isPlanted(error_) ? err::PathFileAccessError : FileErrorNumber(error_, lockFile_);
  // Something planted at the name is in the way only: the program makes its own file there again.
  const char* advice = isPlanted(error_)
                           ? "Remove it, or ask your administrator to: the save can then go on, and the program "
                             "makes its own lock file there."
                           : "Ask your administrator to let you create and lock files in that folder.";
  return RuntimeError(number,
                      "The settings cannot be locked against other programs' saves (" + reasonOf(error_) +
                          "), so the change was not saved:\r\n" + lockFile_ + "\r\n" + advice,
                      context);
}

bool IsLockBusy(const RuntimeError& error) {
  return IsLockRefusal(error) && error.description() == SettingsBusyText;
}

bool IsLockRefusal(const RuntimeError& error) {
  const std::string& context = error.context();
  const std::string suffix = std::string("/") + kLockFileName;
  return context.starts_with(kLockingContext) && context.ends_with(suffix);
}

StepOutcome RunLockedStep(const std::string& file, const std::function<void()>& step, const StepAsk& ask) {
  return RunStep(
      "",
      [&] {
        const FolderLock lock(file, SettingsLockWaitMs);
        if (!lock.Held() && !lock.NothingToGuard()) throw lock.Refusal();
        step();
      },
      ask);
}

void SetLockWaitPointer(std::function<void(bool waiting)> pointer) { waitPointer = std::move(pointer); }

void SetLockWaitHook(std::function<bool(bool first)> hook) { waitHook = std::move(hook); }

}  // namespace kv
