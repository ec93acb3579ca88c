#include "platform/runtime/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/Files.h"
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
};
std::mutex holdingsMutex;
std::vector<Holding> holdings;

std::function<void(bool)> waitPointer;
std::function<bool(bool)> waitHook;

std::vector<Holding>::iterator findHolding(dev_t device, ino_t inode) {
  return std::find_if(holdings.begin(), holdings.end(),
                      [&](const Holding& h) { return h.device == device && h.inode == inode; });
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

// The access list of a file as Linux keeps it (the extended attribute system.posix_acl_access):
// a version, then entries of a tag, permission bits and an id, little-endian, in the order of their
// tags and ids.
constexpr const char* kAccessList = "system.posix_acl_access";
enum AclTag : std::uint16_t { kOwnerEntry = 0x01, kUserEntry = 0x02, kFileGroupEntry = 0x04, kGroupEntry = 0x08,
                              kMaskEntry = 0x10, kOtherEntry = 0x20 };
struct AclEntry {
  std::uint16_t tag, perm;
  std::uint32_t id;
};
constexpr std::uint32_t kAclVersion = 2, kNoId = 0xFFFFFFFF;

std::uint32_t littleEndian(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// Opens the file to read and write for a group by its access list, as the file's owner may for any
// group: false where the file system keeps no access lists.
bool openToGroupByList(int fd, const struct stat& st, gid_t group) {
  std::vector<AclEntry> entries;
  std::vector<unsigned char> raw(4 + 8 * 16);
  ssize_t n = ::fgetxattr(fd, kAccessList, raw.data(), raw.size());
  if (n < 0 && errno == ERANGE && (n = ::fgetxattr(fd, kAccessList, nullptr, 0)) > 0) {
    raw.resize(static_cast<std::size_t>(n));
    n = ::fgetxattr(fd, kAccessList, raw.data(), raw.size());
  }
  if (n >= 4 && (n - 4) % 8 == 0 && littleEndian(raw.data(), 4) == kAclVersion) {
    for (ssize_t at = 4; at < n; at += 8)
      entries.push_back({static_cast<std::uint16_t>(littleEndian(&raw[at], 2)),
                         static_cast<std::uint16_t>(littleEndian(&raw[at + 2], 2)), littleEndian(&raw[at + 4], 4)});
  } else if (n < 0 && errno != ENODATA) {
    return false;
  }
  if (entries.empty())
    entries = {{kOwnerEntry, static_cast<std::uint16_t>((st.st_mode >> 6) & 7), kNoId},
               {kFileGroupEntry, static_cast<std::uint16_t>((st.st_mode >> 3) & 7), kNoId},
               {kOtherEntry, static_cast<std::uint16_t>(st.st_mode & 7), kNoId}};
  constexpr std::uint16_t readWrite = 6;
  const auto find = [&](std::uint16_t tag, std::uint32_t id) {
    return std::find_if(entries.begin(), entries.end(), [&](const AclEntry& e) { return e.tag == tag && e.id == id; });
  };
  const auto groupEntry = find(kGroupEntry, group), mask = find(kMaskEntry, kNoId);
  if (groupEntry != entries.end() && mask != entries.end() && (groupEntry->perm & mask->perm & readWrite) == readWrite)
    return true;
  if (groupEntry == entries.end()) entries.push_back({kGroupEntry, readWrite, group});
  else groupEntry->perm |= readWrite;
  // The mask bounds every entry of the group class: it lets through what they held, and the group's.
  std::uint16_t groupClass = readWrite;
  for (const AclEntry& e : entries)
    if (e.tag == kUserEntry || e.tag == kFileGroupEntry || e.tag == kGroupEntry) groupClass |= e.perm;
  if (const auto m = find(kMaskEntry, kNoId); m != entries.end()) m->perm |= readWrite;
  else entries.push_back({kMaskEntry, groupClass, kNoId});
  std::sort(entries.begin(), entries.end(),
            [](const AclEntry& a, const AclEntry& b) { return a.tag != b.tag ? a.tag < b.tag : a.id < b.id; });
  std::vector<unsigned char> list;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  put(kAclVersion, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0;
}

// Whoever may write the folder may replace its settings files, so may lock them: a lock file made
// under a narrow file-creation mask (022) would refuse every save of the folder's other users
// where, before the lock, they saved. Its owner opens it to the classes that may write the folder;
// the file holds no data. Opened to the group, it is the folder's group's: made in a folder without
// the set-group-ID bit it took its maker's primary group, which the folder's other users, each of
// a primary group of their own, are not in. An owner of the folder outside its group cannot give
// the file that group: the file's access list opens it to the group instead, and where the file
// system keeps no access lists, it is opened to every user (it holds nothing to read).
// A file of more than one name is left as it is: a second name of a file elsewhere, opened wider,
// would open that file to the folder's users; a hard-linked backup's is as its folder's program
// made it.
void openToFolderWriters(int fd, struct stat lockFile, const std::string& folder) {
  struct stat dir {};
  if (lockFile.st_uid != ::geteuid() || lockFile.st_nlink != 1 || ::stat(folder.c_str(), &dir) != 0) return;
  mode_t wanted = S_IRUSR | S_IWUSR;
  if (dir.st_mode & S_IWGRP) {
    wanted |= S_IRGRP | S_IWGRP;
    const bool folderGroups = lockFile.st_gid == dir.st_gid ||
                              ::fchown(fd, static_cast<uid_t>(-1), dir.st_gid) == 0 ||
                              openToGroupByList(fd, lockFile, dir.st_gid);
    if (!folderGroups) wanted |= S_IROTH | S_IWOTH;
    (void)::fstat(fd, &lockFile);
  }
  if (dir.st_mode & S_IWOTH) wanted |= S_IROTH | S_IWOTH;
  if ((lockFile.st_mode & wanted) != wanted) (void)::fchmod(fd, (lockFile.st_mode & 07777) | wanted);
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
  // Nothing else is opened at the name: a link, a folder or a pipe planted there is refused.
  struct stat st {};
  if (::lstat(lockFile_.c_str(), &st) == 0 && plantedThing(st) != 0) {
    error_ = plantedThing(st);
    return;
  }
  const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = errno == ELOOP ? kLink : errno;
    return;
  }
  if (const int found = ::fstat(fd, &st) != 0 ? kOtherThing : plantedThing(st); found != 0) {
    error_ = found;
    ::close(fd);
    return;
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
      return;
    }
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  bool waiting = false;
  for (;;) {
    const int e = LockWholeFile(fd, true, false);
    if (e == 0) {
      std::lock_guard guard(holdingsMutex);
      holdings.push_back({device_, inode_, std::this_thread::get_id(), fd, 1});
      held_ = true;
      break;
    }
    if (e != EAGAIN) {
      error_ = e;
      break;
    }
    const bool first = !waiting;
    if (first && waitPointer) waitPointer(true);
    waiting = true;
    if (!(waitHook ? waitHook(first) : waitALittle(until))) {
      busy_ = true;
      break;
    }
  }
  if (!held_) ::close(fd);
  if (waiting && waitPointer) waitPointer(false);
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (!held_) return;
  held_ = false;
  int fd = -1;
  {
    std::lock_guard guard(holdingsMutex);
    const auto held = findHolding(device_, inode_);
    if (held == holdings.end() || --held->holds > 0) return;
    fd = held->fd;
    holdings.erase(held);
  }
  // Closing the only descriptor of the open lock file ends the lock.
  ::close(fd);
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
