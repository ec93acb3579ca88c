#include "platform/runtime/FolderLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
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
// A file this user may not open stands there: whether a save holds it cannot be told.
constexpr int kHolderUntold = -7;
// A file that is not a lock file this folder's programs can all lock stands where a new lock file
// is put in place.
constexpr int kNotLockFile = -8;
// A lock file shut to this user stands in a folder whose writers cannot be told (its access list
// cannot be read): a new one would be as shut to the others, so none is made.
constexpr int kWritersUntold = -9;
// A lock file shut to this user is another user's in a folder where each may remove only their own
// files (the sticky bit): it cannot be replaced.
constexpr int kOthersToKeep = -10;
// A new lock file of this release's of two names stands at the next name: its maker may be naming it
// there (a file system that keeps a lock per name does not show its lock). Waited for as a held one,
// where the lock file must be replaced; a lock file that may be locked as it is, is.
constexpr int kNextOfTwoNames = -11;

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
    case kNotLockFile: return "a file that is not this folder's lock file";
    default: return "something other than a plain file";
  }
}

bool isPlanted(int error) {
  return error < 0 && error != kHolderUntold && error != kWritersUntold && error != kOthersToKeep;
}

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
std::function<void(const char*)> stepHook;
LockFileSystem fileSystem;

void step(const char* name) {
  if (stepHook) stepHook(name);
}

// The file system's answers to the lock's reads, or a test's stand-in's (SetLockFileSystem): 0 or
// the errno; a descriptor or -1 with errno.
int lookAtName(const std::string& path, struct stat& st) {
  const int found = fileSystem.lookAtName ? fileSystem.lookAtName(path, st) : ::lstat(path.c_str(), &st);
  return found == 0 ? 0 : errno;
}

int openName(const std::string& path, int flags) {
  return fileSystem.open ? fileSystem.open(path, flags) : ::open(path.c_str(), flags);
}

int lookAtOpenFile(int fd, struct stat& st) {
  const int found = fileSystem.lookAtOpenFile ? fileSystem.lookAtOpenFile(fd, st) : ::fstat(fd, &st);
  return found == 0 ? 0 : errno;
}

// The lock over the `length` bytes from `start` (0: to the end) of the file open at `fd`, of the
// type given (F_UNLCK lets go of them), without waiting: 0, EAGAIN where another holds a lock that
// conflicts, else the errno.
int lockBytes(int fd, short type, long long start, long long length) {
  if (!fileSystem.lock) return type == F_UNLCK ? UnlockFileBytes(fd, start, length)
                                               : LockFileBytes(fd, type == F_WRLCK, start, length);
  if (fileSystem.lock(fd, type, start, length) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

int lockWhole(int fd, bool exclusive) { return lockBytes(fd, exclusive ? F_WRLCK : F_RDLCK, 0, 0); }

// Names a file `to` only where no file has that name: 0, or -1 with errno.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (fileSystem.renameNoReplace) return fileSystem.renameNoReplace(from, to);
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// What stands at `path`: 0, with `st`, or the errno. A file met just as another program's rename
// takes its last name has no link left: it stands there no more, and is told gone (ENOENT), never
// as a file of a shape the lock refuses.
int look(const std::string& path, struct stat& st) {
  const int error = lookAtName(path, st);
  return error == 0 && st.st_nlink == 0 ? ENOENT : error;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True while `name` names the file `st` describes.
bool names(const std::string& name, const struct stat& st) {
  struct stat now {};
  return look(name, now) == 0 && sameFile(now, st);
}

// True while `name` names the file open at `fd`.
bool stillNamed(const std::string& name, int fd) {
  struct stat open {};
  return lookAtOpenFile(fd, open) == 0 && names(name, open);
}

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
  if (error == kHolderUntold)
    return "the lock file is another user's, which this user may not open, so whether a save holds it cannot be "
           "told";
  if (error == kOthersToKeep)
    return "the lock file is another user's, which this user may not lock, and in that folder each user may remove "
           "only their own files, so it cannot be replaced";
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
// where, before the lock, they saved. Its owner opens it to read and write for those who may write
// the folder (as its mode and access list say: FolderAccess.h), and to no one else: a user who may
// only enter the folder, given a read lock on it, would refuse every save. Where the folder's group
// writes it, the file is that group's: made in a folder without the set-group-ID bit it took its
// maker's primary group, which the folder's other users, each of a primary group of their own, are
// not in. Every other writer (the folder's owner outside that group, a user or group the folder's
// list names) is let in by the file's access list, and where the file system keeps none, every user
// is (the file holds nothing to read). Where the folder's writers cannot be told, no one else is
// let in on a guess: a new file is its maker's alone, and one made before keeps its mode (an
// administrator may have opened it to the folder's users by hand; narrowed, it would shut them out
// again).
// A file of more than one name is left as it is: a second name of a file elsewhere, opened wider,
// would open that file to the folder's users; a hard-linked backup's is as its folder's program
// made it. A new one of no name yet is this program's own.
void openToFolderWriters(int fd, const struct stat& lockFile, const std::string& folder, bool fresh) {
  const uid_t me = ::geteuid();
  if (lockFile.st_uid != me || lockFile.st_nlink > 1) return;
  const FolderWriters writers = FolderWriters::Of(folder);
  if (!writers.Known() && !fresh) return;
  unsigned wanted = (lockFile.st_mode & 07000) | S_IRUSR | S_IWUSR;
  if (writers.Known()) {
    const struct stat& dir = writers.Folder();
    if (writers.GroupWrites(dir.st_gid) && lockFile.st_gid != dir.st_gid)
      (void)::fchown(fd, static_cast<uid_t>(-1), dir.st_gid);
    if (writers.SharedBeyond(me)) wanted |= S_IRGRP | S_IWGRP;
    if (writers.Everyone()) wanted |= S_IROTH | S_IWOTH;
    wanted = ModeForFolderSharers(fd, folder, wanted, SharedFile::Lock);
  }
  if ((lockFile.st_mode & 07777) != wanted) (void)::fchmod(fd, static_cast<mode_t>(wanted));
}

// The name a program's new lock file takes before it takes the lock file's: one program at a time
// puts its own in place, holding that file's lock from before it shows there until its rename.
std::string nextNameOf(const std::string& lockFile) { return lockFile + ".next"; }

// The names new lock files have where the file system makes no unnamed files: the lock file's,
// a dot, and six letters or digits (mkstemp's). Programs of earlier releases name theirs so too.
constexpr std::size_t kMadeNameLetters = 6;

// True for a name a new lock file takes before it is named as the lock's.
bool isMadeName(std::string_view name) {
  const std::string_view stem = ".settings.lock.";
  return name.size() == stem.size() + kMadeNameLetters && name.starts_with(stem) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// What such a file holds while its maker is at work on it, written once its maker holds its lock:
// words no other file of that name holds by chance, naming the file itself, so that a later hold
// removes only a file a program of this release made and left (removeEndedMakersFiles). An earlier
// release's are empty.
constexpr std::string_view kMarkBefore = "Korvane's new settings lock file ";
constexpr std::string_view kMarkAfter =
    ": a program at work made it, and a save removes it once that program has ended.\n";
std::string markOf(std::string_view name) {
  return std::string(kMarkBefore) + std::string(name) + std::string(kMarkAfter);
}

// The name of the new lock file whose mark the file open at `fd` (`st`) holds, and nothing but that;
// empty where it holds none.
std::string markedName(int fd, const struct stat& st) {
  const auto longest = static_cast<off_t>(markOf(".settings.lock.XXXXXX").size());
  if (!S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > longest) return {};
  std::string held(static_cast<std::size_t>(st.st_size) + 1, '\0');
  if (::pread(fd, held.data(), held.size(), 0) != st.st_size) return {};
  held.resize(static_cast<std::size_t>(st.st_size));
  if (!held.starts_with(kMarkBefore) || !held.ends_with(kMarkAfter)) return {};
  const std::string name = held.substr(kMarkBefore.size(), held.size() - kMarkBefore.size() - kMarkAfter.size());
  return isMadeName(name) && held == markOf(name) ? name : std::string();
}

// A file system may keep a lock per name: a lock taken through one name of a file is not met
// through another (a FUSE mount that makes a second name of a file a file of its own, bindfs). A
// new lock file locked before it has the lock's name is locked there through that name only after it
// has it, and a program meets no lock but one taken through the name it opens. So the maker holds
// its new file, until it is named, all but this one byte (past any data): through the lock's name
// it then takes this byte, which every hold of the whole file meets, and then lets go of the rest
// under its first name and takes the whole file through the lock's name. Where the file system keeps
// a lock per file, the byte is free to take all the while, and the file is never free between.
constexpr long long kNameByte = 0x7fffffff;

// Swaps the files of the two names in one step.
int exchange(const std::string& from, const std::string& to) {
  if (fileSystem.exchange) return fileSystem.exchange(from, to);
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
}

// A new lock file of this program's with no name yet, in `folder` (O_TMPFILE): nobody sees it until
// it is named, by then locked. -1 where the file system makes none (a network share), or where a
// file of no name could not be given one (/proc, through which it is named, is missing): EOPNOTSUPP
// (or the kernel's EISDIR or EINVAL); else why the file could not be made.
int makeUnnamed(const std::string& folder) {
  if (fileSystem.makeUnnamed) return fileSystem.makeUnnamed(folder);
  static const bool nameable = ::access("/proc/self/fd", X_OK) == 0;
  if (!nameable) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// This program's new lock file: open, locked, and opened to the folder's writers before it takes a
// name of the lock's, so that a save that meets it there waits for it as for any hold, and never
// finds it shut to its user, or free before its maker holds it. It has no name until then, where
// the file system makes unnamed files: a program that ends before naming it leaves nothing. Else it
// is made under a name of its own (`temp`), locked at once and then marked (markOf) until it is
// held through the lock's name: a marked one whose lock is free is an ended program's, which a later
// hold removes (removeEndedMakersFiles).
struct NewFile {
  int fd = -1;
  std::string temp;  // empty: no name yet
};

// Lets go of a new file that took no name of the lock's: its own name goes first, while it is held.
void discard(NewFile& made) {
  if (made.fd < 0) return;
  if (!made.temp.empty()) ::unlink(made.temp.c_str());
  ::close(made.fd);
  made.fd = -1;
}

// The new file, or fd -1 and why; nothing is left then.
NewFile newLockedFile(const std::string& lockFile, int& error) {
  const std::string folder = FolderOf(lockFile);
  NewFile made;
  if ((made.fd = makeUnnamed(folder)) < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS) {
      error = errno;
      return made;
    }
    made.temp = lockFile + "." + std::string(kMadeNameLetters, 'X');
    if ((made.fd = ::mkostemp(made.temp.data(), O_CLOEXEC)) < 0) {
      error = errno;
      return made;
    }
  }
  error = lockWhole(made.fd, true);
  if (error == 0) error = lockBytes(made.fd, F_UNLCK, kNameByte, 1);
  if (error == 0 && !made.temp.empty()) {
    const std::string mark = markOf(made.temp.substr(made.temp.rfind('/') + 1));
    const ssize_t written = ::pwrite(made.fd, mark.data(), mark.size(), 0);
    if (written != static_cast<ssize_t>(mark.size())) error = written < 0 ? errno : EIO;
  }
  if (error != 0) {
    discard(made);
    return made;
  }
  step("made");
  struct stat st {};
  if (lookAtOpenFile(made.fd, st) == 0) openToFolderWriters(made.fd, st, folder, true);
  step("new opened to writers");
  return made;
}

// Gives this program's new file the name `name` where no file has it: 0, EEXIST where one has, else
// the errno of the failure. Its own name, where it has one, is gone once it is named so.
int claimName(const NewFile& made, const std::string& name) {
  if (made.temp.empty()) {
    // A link never replaces: the name is taken where it is free.
    const std::string self = "/proc/self/fd/" + std::to_string(made.fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }
  if (renameNoReplace(made.temp, name) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system that cannot rename so (a network share) makes a second name in one step.
    if (::link(made.temp.c_str(), name.c_str()) != 0) return errno;
    step("linked");
    ::unlink(made.temp.c_str());
  }
  return 0;
}

// Takes the lock of this program's new file, just named `name`, through that name (kNameByte): 0,
// `made` then holding it open through the name; else nothing is held, and the file stays at the name
// for whoever meets it there next: EAGAIN where another program holds or tests it through the name
// (a file system that keeps a lock per name showed it free there), ESTALE where the name holds
// another file by now, or the errno of the failure.
int lockThroughName(NewFile& made, const std::string& name) {
  const int fd = openName(name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  int error = fd < 0 ? (errno == ENOENT ? ESTALE : errno) : 0;
  struct stat mine {}, there {};
  if (error == 0 && (lookAtOpenFile(made.fd, mine) != 0 || lookAtOpenFile(fd, there) != 0 || !sameFile(mine, there)))
    error = ESTALE;
  if (error == 0) error = lockBytes(fd, F_WRLCK, kNameByte, 1);
  ::close(made.fd);
  made.fd = -1;
  if (error == 0) error = lockWhole(fd, true);
  if (error == 0) {
    // Held through the name, it is a lock file, which holds no data: its mark goes.
    if (!made.temp.empty()) (void)::ftruncate(fd, 0);
    made.fd = fd;
    return 0;
  }
  if (fd >= 0) ::close(fd);
  return error;
}

// True for the failure of a claim on a file system that keeps no second names either (FAT).
bool noSecondNames(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// The lock file of a folder that has none: this program's new one, locked, taking the name where
// no file has it. Else -1 and why: ESTALE where another program's took the name first (that one is
// then locked in its turn), or the errno of the failure (EACCES: the folder is shut to this user).
int makeLockFile(const std::string& lockFile, int& error) {
  NewFile made = newLockedFile(lockFile, error);
  if (made.fd < 0) return -1;
  if ((error = claimName(made, lockFile)) == 0) {
    step("named");
    // Another program that locked it through the name first holds it: this one waits its turn.
    if ((error = lockThroughName(made, lockFile)) == EAGAIN) error = ESTALE;
    return error == 0 ? made.fd : -1;
  }
  discard(made);
  if (error == EEXIST) {
    error = ESTALE;
    return -1;
  }
  if (!noSecondNames(error)) return -1;
  // A file system that can neither rename without replacing nor link (FAT) gets the lock file made
  // at its name, exclusively: shut to all but its maker until it is opened to the writers, which
  // there changes nothing (its modes are the mount's, alike for every file).
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno == EEXIST ? ESTALE : errno;
    return -1;
  }
  step("named");
  if ((error = lockWhole(fd, true)) != 0) {
    ::close(fd);
    return -1;
  }
  struct stat st {};
  if (lookAtOpenFile(fd, st) == 0) openToFolderWriters(fd, st, FolderOf(lockFile), true);
  return fd;
}

// True where a program holds the file at `next`: it is putting its new lock file in place.
bool nextHeld(const std::string& next) {
  const int fd = openName(next, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = lockWhole(fd, false) == EAGAIN;
  ::close(fd);
  return held;
}

bool removeEndedMakersFiles(const std::string& lockFile);

// The new lock file another program left at `next` when it ended before its rename, taken over to
// be put in place: open to read and write and locked. Else -1 and why: EAGAIN where a program
// holds it (it is putting it in place), ESTALE where it went meanwhile, kHolderUntold where this
// user may not open it (nobody can tell whether its maker is at work), kNotLockFile where it is not
// a lock file of this folder's programs (of more names than one, or open beyond the folder's
// writers), or what stands there in place of a lock file. A new lock file of two names that holds
// its maker's mark is one its maker is naming so (it links its file there and then lets go of its
// own name, which a FUSE mount keeps hidden while the file is open), whose lock a file system that
// keeps a lock per name does not show there: kNextOfTwoNames, and where its maker is shown to have
// ended, its own name is removed and it is taken over. `marked`: the file taken over
// holds its maker's mark, a new lock file of this release's its maker ended on or left to be taken
// over (it let go of it on finding another program holding it through the name).
int takeOverNext(const std::string& lockFile, const std::string& folder, int& why, bool& marked) {
  const std::string next = nextNameOf(lockFile);
  struct stat st {};
  if ((why = look(next, st)) != 0) {
    if (why == ENOENT) why = ESTALE;
    return -1;
  }
  if ((why = plantedThing(st)) != 0) return -1;
  const int fd = openName(next, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? ESTALE : errno == EACCES || errno == EPERM ? kHolderUntold : errno;
    return -1;
  }
  // Where it went meanwhile, the lock file's name is found holding another file than the old one,
  // or the held one is found no longer at it.
  why = lockWhole(fd, true);
  if (why == 0 && lookAtOpenFile(fd, st) != 0) why = ESTALE;
  if (why == 0 && st.st_nlink > 1) {
    const std::string own = markedName(fd, st);
    ::close(fd);
    if (own.empty()) {
      why = kNotLockFile;
      return -1;
    }
    // Its own name gone, the file system keeps it under a hidden one while its maker has it open.
    if (names((folder == "/" ? std::string() : folder) + "/" + own, st)) removeEndedMakersFiles(lockFile);
    why = look(next, st) != 0 || st.st_nlink == 1 ? ESTALE : kNextOfTwoNames;
    return -1;
  }
  marked = why == 0 && !markedName(fd, st).empty();
  if (why == 0 && LetsInBeyondWriters(fd, folder)) why = kNotLockFile;
  if (why == 0) return fd;
  ::close(fd);
  return -1;
}

// What a replacement of the lock file gives: the new file, locked and at the lock file's name, and
// the old one held for a read until the hold ends; or why not, and the name of what stands in
// the way.
struct Replacement {
  int fd = -1;
  int oldHeld = -1;
  // EAGAIN while another program holds the old one or puts its own in place; ESTALE where the
  // name holds another file since; EACCES where this user may not replace it; kOthersToKeep where
  // it is another user's in a folder where each may remove only their own files; kHolderUntold where
  // nobody can tell whether a save holds it; kWritersUntold where the folder's writers cannot be
  // told (listError: why); else what stands at `at` or the errno of the failure.
  int error = 0;
  int listError = 0;
  std::string at;
  // Where the folder's writers cannot be told: the groups of the lock file and of the folder, and
  // whether every user may write the folder, for the advice.
  gid_t lockGroup = 0, folderGroup = 0;
  bool everyoneWrites = false;
};

// Puts this program's new lock file, at `next`, in place of the old one (`old`, open and read-locked
// at `held`) at the lock file's name: 0, ESTALE where the name holds another file since (where the
// old one was removed, an earlier release made one: it stays, and so does what it guards), else the
// errno of the failure. A program of an earlier release puts its own in place without the next name,
// in one exchange, and holds it: the two are exchanged in one step here too, and where what came out
// is not the old one (that program's went in first), it goes back. Where the file system cannot
// exchange (a network share), the name is looked at just before the rename.
int putInPlace(const std::string& next, const std::string& lockFile, const struct stat& old, int held) {
  if (!names(lockFile, old)) return ESTALE;
  step("old still named");
  if (exchange(next, lockFile) == 0) {
    if (stillNamed(next, held)) {
      ::unlink(next.c_str());
      return 0;
    }
    return exchange(next, lockFile) == 0 ? ESTALE : errno;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  return ::rename(next.c_str(), lockFile.c_str()) == 0 ? 0 : errno;
}

// A lock file an earlier release left wrong for its folder, whoever made it: shut to a writer (its
// owner outside the group gave it that owner's group, or the folder's list names writers it left
// out), or open to users who may not write the folder. A writer of the folder may replace it, as any
// settings file of the folder, once no save holds it: a read lock on the old one tells that (a
// save's lock is exclusive; a read lock, which no program of ours holds but for this look, is left
// on a file no longer named so, where it refuses no save) and keeps any save from taking it until the
// new one stands. A lock file this user may not even open is never replaced: nobody can tell whether
// a save holds it; nor is another user's in a folder where each may remove only their own files.
// The new file is this user's, opened to the folder's writers and locked before any other program
// can see it. It takes the name `next` first, which only one program holds at a time, and from there
// the lock file's name, once that name is seen to hold the old file still: no program puts a file
// over another's, and none removes a file another made (a program that opened the old one, or a new
// one that lost its name, finds it no longer named so once it holds its lock, and opens the lock
// file again). The old one stays read-locked until the hold ends: a save of an earlier release
// waiting on it takes it only once this save is done.
// `expected`: the old file as this program found it at the name. A refusal stands only while the
// name holds that file: where another program's replacement took it meanwhile, the lock file is
// looked at afresh, and this save waits its turn behind that program's.
Replacement replaceLockFile(const std::string& lockFile, const struct stat& expected) {
  Replacement r;
  r.at = lockFile;
  const std::string folder = FolderOf(lockFile), next = nextNameOf(lockFile);
  struct stat old {}, dir {};
  if (const int error = look(lockFile, old); error != 0 || !sameFile(old, expected)) {
    r.error = error == 0 || error == ENOENT ? ESTALE : error;
    return r;
  }
  const auto refused = [&](int error) {
    r.error = names(lockFile, old) ? error : ESTALE;
    return r;
  };
  // Another program that may replace it is putting its own in place: this save waits for that one.
  const auto refusedUnlessReplaced = [&](int error) {
    if (!nextHeld(next)) return refused(error);
    r.error = EAGAIN;
    return r;
  };
  if (!S_ISREG(old.st_mode) || old.st_nlink != 1 || ::stat(folder.c_str(), &dir) != 0 ||
      ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return refused(EACCES);
  // Where the folder's writers cannot be told, a new lock file would be shut to them as this one is
  // to this user: nothing is replaced, and the save says why, whoever may remove the file.
  if (const FolderWriters writers = FolderWriters::Of(folder); !writers.Known()) {
    r.listError = writers.ReadError();
    r.lockGroup = old.st_gid;
    r.folderGroup = dir.st_gid;
    r.everyoneWrites = (dir.st_mode & (S_IWOTH | S_IXOTH)) == (S_IWOTH | S_IXOTH);
    return refused(kWritersUntold);
  }
  // Where each may remove only their own files (the sticky bit), another's stays.
  const uid_t user = ::geteuid();
  if ((dir.st_mode & S_ISVTX) && dir.st_uid != user && old.st_uid != user) return refusedUnlessReplaced(kOthersToKeep);
  step("old opened");
  const int held = openName(lockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (held < 0) {
    if (errno == ENOENT) return refused(ESTALE);
    if (errno != EACCES && errno != EPERM) return refused(errno);
    return refusedUnlessReplaced(kHolderUntold);
  }
  struct stat opened {};
  r.error = lookAtOpenFile(held, opened) != 0 || !sameFile(opened, old) ? ESTALE : lockWhole(held, false);
  if (r.error != 0) {
    ::close(held);
    return r;
  }
  step("old read-locked");
  int error = 0;
  NewFile made = newLockedFile(lockFile, error);
  int fd = made.fd;
  bool ours = fd >= 0;  // the file at `next` is this program's own
  bool marked = false;  // or a marked one its maker left, taken over
  if (fd >= 0 && (error = claimName(made, next)) != 0) {
    discard(made);
    fd = -1;
    if (error == EEXIST) {
      // Another program is putting its own in place (it holds its file's lock), or one ended on
      // the way and left it: taken over.
      ours = false;
      fd = takeOverNext(lockFile, folder, error, marked);
      if (error < 0) r.at = next;
    }
  }
  if (error == 0) step("next named");
  if (error == 0 && ours) {
    // Not held through the name, it stays there for whoever meets it next to take over.
    error = lockThroughName(made, next);
    fd = made.fd;
    ours = fd >= 0;
  }
  if (error == 0) error = putInPlace(next, lockFile, old, held);
  if (error == 0) {
    step("renamed");
    // A lock file holds no data: the mark of the maker that left it goes.
    if (marked) (void)::ftruncate(fd, 0);
    r.fd = fd;
    r.oldHeld = held;
    return r;
  }
  // Of no more use (the lock file was replaced meanwhile), a new lock file of this release's goes while
  // it is held here: no other program is at work on it.
  if (fd >= 0) {
    if ((ours || marked) && stillNamed(next, fd)) ::unlink(next.c_str());
    ::close(fd);
  }
  ::close(held);
  if (error == EAGAIN || error == ESTALE) {
    r.error = error;
    return r;
  }
  return refused(error);
}

// The new lock files that programs which ended before naming them left beside `lockFile`, where the
// file system makes no unnamed files, removed where their maker is shown gone: such a file of this
// release's is marked only once its maker holds its lock, and that lock lasts until the file's own
// name goes; so a marked one whose lock can be taken is an ended program's. It is removed while that
// lock is held here, and only while its name still holds it. Only a file that holds the mark, and
// nothing but the mark, is removed: a file of a user's own under such a name stays, whatever it
// holds; so does an unmarked one, which may be a program's between its making and its lock (an
// earlier release's are never marked, and that release's program, its file gone, would save
// unguarded), holding nothing. One this user may not open stays too. False where a program still at
// work on one was met (its file may yet be left).
bool removeEndedMakersFiles(const std::string& lockFile) {
  const std::string folder = FolderOf(lockFile);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return true;
  bool noneAtWork = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (!isMadeName(found)) continue;
    const std::string made = (folder == "/" ? std::string() : folder) + "/" + std::string(found);
    const int fd = openName(made, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (lookAtOpenFile(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      const int locked = lockWhole(fd, false);
      if (locked == 0 && markedName(fd, st) == found && stillNamed(made, fd)) ::unlink(made.c_str());
      if (locked == EAGAIN) noneAtWork = false;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return noneAtWork;
}

// A new lock file of this release's left at the next name with no program at work on it, removed by
// a hold: its maker ended, or let go of it on finding another program testing it through that name
// just as it took its lock there, and the lock file no longer needs it (another program's
// replacement went in first). No other program then comes back to it, and it would stay for good.
// Only a file that holds its maker's mark and nothing else, whose lock is free, goes, while its lock
// is held here: a program putting it in place holds it, and one still naming it there (of two names
// then) has a replacement of an older lock file under way, which this hold shows stale: it fails at
// its next step and tries again. Its other name, a hidden one of a file system that keeps a removed
// name while the file is open (gone with its program, or left where its machine went down), stays.
void removeLeftNext(const std::string& lockFile) {
  const std::string next = nextNameOf(lockFile);
  struct stat st {};
  if (look(next, st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  const int fd = openName(next, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (lookAtOpenFile(fd, st) == 0 && lockWhole(fd, false) == 0 && !markedName(fd, st).empty() && stillNamed(next, fd))
    ::unlink(next.c_str());
  ::close(fd);
}

// The real wait: a little at a time while time is left. Another's hold lasts as long as its save.
bool waitALittle(std::chrono::steady_clock::time_point until) {
  if (std::chrono::steady_clock::now() >= until) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return true;
}

// A group as an administrator names it: its name, or its number where it has none.
std::string groupName(gid_t group) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(group);
}

// True where this process's user is of the group.
bool ofGroup(gid_t group) {
  if (::getegid() == group) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The step that opens a lock file shut to the others to every user who may save in its folder, as
// an administrator takes it: read and write for every user where every user may write the folder;
// else for the group of the users who may save there. That is the folder's group where this user is
// of it; else they share the folder by another group its access list names, which this program
// cannot read. The file is of its maker's own group where the folder does not hand new files its
// group (no set-group-ID bit): there read and write for its group opens it to nobody else who may
// save, and its group has to change first.
std::string openingAdvice(gid_t lockGroup, gid_t folderGroup, bool everyoneWrites) {
  if (everyoneWrites)
    return "every user read and write on the lock file, as every user may save there: chmod 666 on it.";
  const std::string folders = groupName(folderGroup);
  std::string advice = "every user who may save here read and write on the lock file. ";
  if (!ofGroup(folderGroup))
    return advice + "It is of the group " + groupName(lockGroup) + ", and the folder of the group " + folders +
           ", which this user is not in: the users who may save here share the folder by another group, which its "
           "access list names. chgrp with that group, then chmod 660 on it, gives that group read and write.";
  if (lockGroup == folderGroup)
    return advice + "It is of the folder's group, " + folders + ": chmod 660 on it gives that group read and write.";
  return advice + "It is of the group " + groupName(lockGroup) + ", and the folder of the group " + folders +
         ": chgrp " + folders + ", then chmod 660 on it, gives the folder's group read and write.";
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
    awaited_ = 0;
    const int e = tryLock();
    // The lock file was replaced under the hold, or another program put its new one in place
    // first: the file now named so is locked. Each time another program went ahead; a name that
    // changes without end is told.
    if (e == ESTALE && ++replaced < 100) continue;
    if (e == ESTALE) error_ = e;
    if (e != EAGAIN) break;
    const bool first = !waiting;
    if (first && waitPointer) waitPointer(true);
    waiting = true;
    if (!(waitHook ? waitHook(first) : waitALittle(until))) {
      // A lock file waited for as its owner's to make right, and still as it was, is refused, told why.
      if (awaited_ != 0) {
        error_ = awaited_;
      } else {
        busy_ = true;
      }
      break;
    }
  }
  if (waiting && waitPointer) waitPointer(false);
}

int FolderLock::tryLock() {
  // A failure to tell: where it stands, and why. A lock file this user may neither lock nor replace
  // is waited for as a held one: its owner's program may be about to open it to the folder's writers
  // or to replace it, which nothing shows before it is under way (a program that has looked at it and
  // not yet opened it holds nothing). Refused only where it stands so all through the wait.
  const std::string folder = FolderOf(lockFile_);
  const auto failed = [&](int e, const std::string& at) {
    if (e == kNextOfTwoNames) return EAGAIN;
    if (e == EAGAIN || e == ESTALE) return e;
    // A save runs unguarded only where the folder is missing: a file the lock met that went
    // meanwhile (another program's, moved by its rename) is looked at afresh.
    if (struct stat dir {}; (e == ENOENT || e == ENOTDIR) && ::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode))
      return ESTALE;
    refusedAt_ = at;
    if (e == kHolderUntold || e == kOthersToKeep) {
      awaited_ = e;
      return EAGAIN;
    }
    return error_ = e;
  };
  int fd = -1, replaced = -1;
  bool made = false;  // this program made the file: it is opened to the writers and locked already
  const auto closeReplaced = [&replaced] {
    if (replaced >= 0) ::close(replaced);
    replaced = -1;
  };
  const auto takeReplacement = [&](const Replacement& r) {
    fd = r.fd;
    replaced = r.oldHeld;
    made = true;
  };
  struct stat st {};
  if (const int looked = look(lockFile_, st); looked != 0) {
    // None yet; a missing folder, or one this user may not write, is told by the making.
    if (looked != ENOENT) return failed(looked, lockFile_);
    step("looked");
    int error = 0;
    if ((fd = makeLockFile(lockFile_, error)) < 0) return failed(error, lockFile_);
    made = true;
  } else {
    // Nothing else is opened at the name: a link, a folder or a pipe planted there is refused.
    if (plantedThing(st) != 0) return failed(plantedThing(st), lockFile_);
    const struct stat found = st;
    step("looked");
    fd = openName(lockFile_, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int openError = fd < 0 ? errno : 0;
    step("opened");
    if (openError == EACCES || openError == EPERM) {
      const Replacement r = replaceLockFile(lockFile_, found);
      if (r.fd < 0) {
        listError_ = r.listError;
        lockGroup_ = r.lockGroup;
        folderGroup_ = r.folderGroup;
        everyoneWrites_ = r.everyoneWrites;
        return failed(r.error, r.at);
      }
      takeReplacement(r);
    } else if (openError != 0) {
      // Gone since the look (another program's rename went between): looked at afresh.
      if (openError == ENOENT) return ESTALE;
      return failed(openError == ELOOP ? kLink : openError, lockFile_);
    } else if (lookAtOpenFile(fd, st) != 0) {
      // (A file opened there other than the one looked at is judged as itself: the hold ends only on
      // the file the name holds once it is locked.)
      ::close(fd);
      return ESTALE;
    } else if (!heldHere(st) && LetsInBeyondWriters(fd, folder)) {
      // Where a wrong one cannot be replaced, it is locked as it is, and its owner narrows it.
      const Replacement r = replaceLockFile(lockFile_, found);
      if (r.fd >= 0 || r.error == EAGAIN || r.error == ESTALE) {
        ::close(fd);
        if (r.fd < 0) return r.error;
        takeReplacement(r);
      }
    }
  }
  if (const int looked = lookAtOpenFile(fd, st); looked != 0 || plantedThing(st) != 0) {
    ::close(fd);
    closeReplaced();
    return failed(looked != 0 ? looked : plantedThing(st), lockFile_);
  }
  if (!made) openToFolderWriters(fd, st, folder, false);
  step("opened to writers");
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
  int e = lockWhole(fd, true);
  if (e == 0) step("locked");
  if (e == 0 && !stillNamed(lockFile_, fd)) e = ESTALE;
  if (e != 0) {
    ::close(fd);
    closeReplaced();
    return failed(e, lockFile_);
  }
  {
    std::lock_guard guard(holdingsMutex);
    holdings.push_back({device_, inode_, std::this_thread::get_id(), fd, 1, replaced});
    held_ = true;
  }
  removeLeftNext(lockFile_);
  LookForEndedFilesOnce("locking " + lockFile_, [this] { return removeEndedMakersFiles(lockFile_); });
  return 0;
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
  const std::string& at = refusedAt_.empty() ? lockFile_ : refusedAt_;
  std::string reason = reasonOf(error_);
  std::string advice = "Ask your administrator to let you create and lock files in that folder.";
  long number = FileErrorNumber(error_, at);
  if (error_ == kWritersUntold) {
    // Its removal would not help: the next save makes its own, shut to the others as this one is.
    number = err::PermissionDenied;
    reason = "the lock file is another user's, which this user may not lock, and the folder's access list " +
             (listError_ != 0 ? "cannot be read (" + std::generic_category().message(listError_) + ")"
                              : std::string("holds entries this program does not know")) +
             ", so who may save here cannot be told, and no lock file can be opened to them";
    advice = std::string(listError_ != 0 ? "Ask your administrator to make the folder's access list readable to the "
                                           "programs that save here (on a network or FUSE file system, by its "
                                           "server or mount options), or to give "
                                         : "Ask your administrator to give ") +
             openingAdvice(lockGroup_, folderGroup_, everyoneWrites_) +
             " Removing it does not help: the next save makes one of its own, as shut to the others.";
  } else if (error_ == kHolderUntold || error_ == kOthersToKeep) {
    // Replaced unseen, a save holding it would run beside the next one; another's in a folder where
    // each removes only their own stays until someone who may remove it does.
    number = err::PermissionDenied;
    advice = "Ask your administrator to remove it while no program of this folder saves: the program then makes "
             "one that every user who may save here can lock.";
  } else if (isPlanted(error_)) {
    // Something planted at the name is in the way only: the program makes its own file there again.
    number = err::PathFileAccessError;
    advice = "Remove it, or ask your administrator to: the save can then go on, and the program makes its own lock "
             "file there.";
  }
  return RuntimeError(number,
                      "The settings cannot be locked against other programs' saves (" + reason +
                          "), so the change was not saved:\r\n" + at + "\r\n" + advice,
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

void SetLockStepHook(std::function<void(const char* step)> hook) { stepHook = std::move(hook); }

void SetLockFileSystem(LockFileSystem answers) { fileSystem = std::move(answers); }

}  // namespace kv
