#include "platform/runtime/Files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/FolderAccess.h"
#include "platform/runtime/RecordLocks.h"

namespace kv {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno, path, "writing");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

int OpenForWrite(const std::string& path, int flags, unsigned mode) {
  RefuseHeldDatabaseFile(path, "opening");
  const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) throw FileError(errno, path, "opening");
  return fd;
}

void WriteFile(const std::string& path, std::string_view bytes, int flags, unsigned mode) {
  const int fd = OpenForWrite(path, flags, mode);
  try {
    WriteAll(fd, bytes, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw FileError(errno, path, "writing");
}

}  // namespace

long FileErrorNumber(int e, const std::string& path) {
  switch (e) {
    case ENOENT: {
      struct stat st{};
      const bool folder = ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      return folder ? err::FileNotFound : err::PathNotFound;
    }
    case ENOTDIR: return err::PathNotFound;
    case EACCES:
    case EPERM: return err::PermissionDenied;
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return err::PathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::DiskFull;
    case EIO: return err::DeviceIOError;
    case EMFILE:
    case ENFILE: return err::TooManyFiles;
    case EEXIST: return err::FileAlreadyExists;
    case EXDEV: return err::CantRenameWithDifferentDrive;
    case ENAMETOOLONG:
    case EINVAL:
    case EBADF:
    case EILSEQ: return err::BadFileNameOrNumber;
    default: return err::PathFileAccessError;
  }
}

RuntimeError FileError(int errnoValue, const std::string& path, std::string_view action) {
  const long n = FileErrorNumber(errnoValue, path);
  return RuntimeError(n, ErrorDescription(n), std::string(action) + " " + path);
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool MayNotRead(const std::string& path) {
  // An open ledger's file is never opened here: closing it would drop the ledger's locks.
  if (HeldByDatabase(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}

std::int64_t FileLength(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) throw FileError(errno, path, "measuring");
  if (S_ISDIR(st.st_mode)) throw FileError(EISDIR, path, "measuring");
  return st.st_size;
}

const char* NotPlainFileKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (a pipe to another program)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

namespace {

// The refusal of what stands at `path` where a plain file is wanted: closes `fd` (-1: none open).
RuntimeError notPlainFile(int fd, unsigned mode, const std::string& path, std::string_view action,
                          std::string_view done) {
  if (fd >= 0) ::close(fd);
  return RuntimeError(err::PathFileAccessError,
                      ErrorDescription(err::PathFileAccessError) + ": this name is " + NotPlainFileKind(mode) +
                          ", not a plain file, so it was not " + std::string(done) + ".",
                      std::string(action) + " " + path);
}

// Reads the file open at `fd` to its end, and closes it.
std::string readAndClose(int fd, const std::string& path) {
  std::string out;
  // Room for the whole file at once: a statement of many megabytes is not copied again each time
  // the text doubles.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      throw FileError(e, path, "reading");
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

int OpenToRead(const std::string& path, std::string_view action) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw FileError(errno, path, action);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw notPlainFile(fd, st.st_mode, path, action, "read");
  // A plain file's reads never wait: the flag changes nothing for it.
  return fd;
}

std::string ReadWholeFile(const std::string& path) {
  RefuseHeldDatabaseFile(path, "opening");
  return readAndClose(OpenToRead(path, "opening"), path);
}

void WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode) {
  WriteFile(path, bytes, O_TRUNC, mode);
}

namespace {

// The process's file-creation mask (umask), read without changing it where the kernel tells it in
// the process's status; elsewhere it is changed to be read and put back at once.
unsigned CreationMask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    std::string status;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) status.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    const auto at = status.find("\nUmask:");
    if (at != std::string::npos) {
      unsigned mask = 0;
      if (std::sscanf(status.c_str() + at + 7, "%o", &mask) == 1) return mask & 0777;
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<unsigned>(mask) & 0777;
}

}  // namespace

namespace {
std::function<void(const std::string&)> replaceFileHook;
}  // namespace

void SetReplaceFileHook(std::function<void(const std::string& path)> hook) { replaceFileHook = std::move(hook); }

unsigned FileModeOr(const std::string& path, unsigned fallback) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : fallback & ~CreationMask();
}

bool StillNamed(const std::string& path, int fd) {
  struct stat named {}, open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

void LookForEndedFilesOnce(const std::string& what, const std::function<bool()>& look) {
  // A process made by fork looks afresh.
  static std::mutex mutex;
  static pid_t lookedBy = 0;
  static std::unordered_set<std::string> looked;
  {
    std::lock_guard lock(mutex);
    if (lookedBy != ::getpid()) {
      looked.clear();
      lookedBy = ::getpid();
    }
    if (looked.contains(what)) return;
  }
  if (!look()) return;
  std::lock_guard lock(mutex);
  looked.insert(what);
}

namespace {

// What a save's temporary is named after the file it replaces: ".name.saving-" and six letters or
// digits. The word keeps a user's own ".name.backup", or another tool's temporary named as mkstemp
// names them (rsync's), from being taken for one.
constexpr std::string_view kTemporaryWord = ".saving-";

// The temporaries of `name` in `folder` that saves which ended before their rename (a program
// killed, a machine gone down) left. A save still running holds the lock of its temporary from its
// creation to its rename, so a temporary whose lock can be taken is an ended save's. One another
// user's save left, which this user may not open, is left alone. True when no running save's
// temporary was met (one that may end without its rename later).
bool removeEndedTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return true;
  const std::string stem = "." + name + std::string(kTemporaryWord);
  bool noneRunning = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (found.size() != stem.size() + 6 || !found.starts_with(stem)) continue;
    if (!std::all_of(found.begin() + static_cast<std::ptrdiff_t>(stem.size()), found.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
      continue;
    const std::string temp = (folder == "/" ? std::string() : folder) + "/" + std::string(found);
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      // Removed while its lock is held here: a save that made the same name meanwhile finds its
      // temporary gone once it has the lock, and makes another.
      const int locked = LockWholeFile(fd, false, false);
      if (locked == 0 && StillNamed(temp, fd)) ::unlink(temp.c_str());
      if (locked == EAGAIN) noneRunning = false;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return noneRunning;
}

// The files whose ended saves' temporaries this process has looked for, and found none of a save
// still running: the search reads the whole folder, which costs more than the save itself in a
// folder of thousands of statements, and a temporary is left only by a program that ended in its
// save, whose next run (or any other program's first save of the file) removes it.
void removeEndedTemporariesOnce(const std::string& path, const std::string& folder, const std::string& name) {
  LookForEndedFilesOnce("saving " + path, [&] { return removeEndedTemporaries(folder, name); });
}

// The path a link's text names: a relative one starts from the link's own folder.
std::string linkTargetPath(const std::string& link, const std::string& target) {
  if (!target.empty() && target.front() == '/') return target;
  const std::string folder = FolderOf(link);
  return (folder == "/" ? std::string() : folder) + "/" + target;
}

// The maker of a link another user made, as far as the system tells: the link's owner, with the
// groups of that owner's account, and the group of the folder the link stands in where the owner
// could have written the link there only as a member of it (the folder is the group's to write, not
// everyone's, and not the owner's own).
struct LinkMaker {
  uid_t uid;
  std::vector<gid_t> groups;
};

// A user who is nobody in particular: the one member of a group, or the one user of the system, that
// any of them may be.
constexpr uid_t kAnyUser = static_cast<uid_t>(-1);

// The user of the account `uid`, with the groups of that account.
LinkMaker accountOf(uid_t uid) { return {uid, AccountGroups(uid)}; }

LinkMaker makerOf(const struct stat& link, const std::string& at) {
  LinkMaker maker = accountOf(link.st_uid);
  const FolderWriters writers = FolderWriters::Of(FolderOf(at));
  const struct stat& folder = writers.Folder();
  if (writers.Known() && !writers.Everyone() && folder.st_uid != maker.uid && writers.GroupWrites(folder.st_gid))
    maker.groups.push_back(folder.st_gid);
  return maker;
}

// The permission bits (4 read, 2 write, 1 search) the maker has on a file or folder, as its mode
// and access list `list` grant them to that user; none where the list cannot be told.
unsigned makersBits(const LinkMaker& maker, const struct stat& st, const AccessList& list) {
  if (!list.Known()) return 0;
  unsigned bits = 0;
  for (unsigned bit : {4u, 2u, 1u})
    if (list.Grants(maker.uid, maker.groups, st.st_uid, st.st_gid, bit)) bits |= bit;
  return bits;
}

unsigned makersBits(const LinkMaker& maker, const struct stat& st, const std::string& path) {
  return makersBits(maker, st, AccessList::OfPath(path, st.st_mode));
}

// Whether the maker could have written the file at `path` without the link: reached it through
// folders the maker may search, and replaced it in a folder the maker may write (a sticky folder
// lets the maker replace only the maker's own file there), or written into it.
bool makerCouldWrite(const LinkMaker& maker, const std::string& path) {
  char* real = ::realpath(FolderOf(path).c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string folder(real);
  std::free(real);
  struct stat dir {};
  for (std::size_t end = 0; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    const std::string step = folder.substr(0, std::max<std::size_t>(end, 1));  // "/" first
    if (::stat(step.c_str(), &dir) != 0 || !(makersBits(maker, dir, step) & 1)) return false;
  }
  struct stat file {};
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string at = folder == "/" ? "/" + name : folder + "/" + name;
  const bool exists = ::lstat(at.c_str(), &file) == 0;
  const bool replaces = (makersBits(maker, dir, folder) & 2) &&
                        (!(dir.st_mode & S_ISVTX) || !exists || dir.st_uid == maker.uid || file.st_uid == maker.uid);
  return replaces || (exists && S_ISREG(file.st_mode) && (makersBits(maker, file, at) & 2));
}

// The group the new file of a save takes: the replaced file's, else the folder's where that group
// writes the folder (by its own entry, not a list's mask); -1 where the file system's choice stands.
gid_t groupOfSave(const struct stat* replaced, const std::string& folder) {
  if (replaced != nullptr) return replaced->st_gid;
  const FolderWriters writers = FolderWriters::Of(folder);
  if (writers.Known() && writers.GroupWrites(writers.Folder().st_gid)) return writers.Folder().st_gid;
  return static_cast<gid_t>(-1);
}

constexpr const char* kLinkAtNameText =
    "Permission denied: the file is a link another user made, which this program does not write through. Ask "
    "your administrator to make the link, or to put a file in its place.";
constexpr const char* kLinkOnPathText =
    "Permission denied: a folder on the file's path is a link another user made, which this program does not "
    "write through. Ask your administrator to make the link, or to put a folder in its place.";
constexpr const char* kSecondNameText =
    "Permission denied: the file has more than one name (a hard link), and another user may have given it this "
    "one, so this program does not write into it. Ask your administrator to put a file of its own in its place.";

// Whether a file of more than one name (open at `fd`) may be written into at its name in `folder`,
// as a link at that name would be followed: the name is one any user who may write the folder
// could have given it, so each of them must be able to write into the file anyway. Who may write
// the folder is what its mode and access list say; its owner and named users are judged by their
// accounts' groups, a member of a group that writes it and anyone else each as nobody in particular
// of that class. Another name's folder, which might let one of them replace the file there, is not
// known, so it counts for nothing.
bool namesFollowed(int fd, const struct stat& file, const std::string& folder) {
  const FolderWriters writers = FolderWriters::Of(folder);
  if (!writers.Known()) return false;
  const uid_t me = ::geteuid();
  std::vector<LinkMaker> namers;
  const uid_t owner = writers.Folder().st_uid;
  if (writers.OwnerWrites() && owner != me && owner != 0) namers.push_back(accountOf(owner));
  for (uid_t user : writers.NamedUsers())
    if (user != me) namers.push_back(accountOf(user));
  for (gid_t group : writers.Groups()) namers.push_back({kAnyUser, {group}});
  if (writers.Everyone()) namers.push_back({kAnyUser, {}});
  const AccessList list = AccessList::OfFile(fd, file.st_mode);
  return std::all_of(namers.begin(), namers.end(),
                     [&](const LinkMaker& namer) { return (makersBits(namer, file, list) & 2) != 0; });
}

// The text of a link's target.
std::string linkText(const std::string& link, const struct stat& st, const std::string& path, std::string_view action) {
  std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  if (n < 0) throw FileError(errno, path, action);
  if (static_cast<std::size_t>(n) >= target.size()) throw FileError(ENAMETOOLONG, path, action);
  target.resize(static_cast<std::size_t>(n));
  return target;
}

// As many links as the system itself follows before it gives up on a loop.
constexpr int kMostLinks = 40;

// A link on the way to a file that a user other than this one and root made: `folder` where it
// stands in place of a folder of the path, not at the file's name.
struct MadeLink {
  LinkMaker maker;
  bool folder;
};

// The links on the way to the file at `path` that users other than this one and root made, as the
// system meets them: step by step from the root (or the working folder), each link at a step
// followed where it leads (a relative one from its own folder) and ".." taken from the folder a step
// came to, the name's links too. `file` becomes the file the way comes to, its folders' links
// followed. A way that ends before the file's folder (a folder missing, not a folder, or one this
// user may not enter) writes nothing: the write meets that error itself, and no link is told.
std::vector<MadeLink> linksOnTheWay(const std::string& path, std::string_view action, std::string& file) {
  std::vector<MadeLink> made;
  std::vector<std::string> steps;  // what is left of the way, its next step last
  const auto addSteps = [&steps](std::string_view way) {
    std::vector<std::string> added;
    for (std::size_t from = 0; from <= way.size();) {
      const std::size_t slash = std::min(way.find('/', from), way.size());
      if (slash > from) added.emplace_back(way.substr(from, slash - from));
      from = slash + 1;
    }
    steps.insert(steps.end(), added.rbegin(), added.rend());
  };
  // The folder reached, "" for the root.
  std::string at;
  if (path.empty() || path.front() != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    at = cwd != nullptr && std::string_view(cwd) != "/" ? cwd : "";
    if (cwd == nullptr) at = ".";
    std::free(cwd);
  }
  addSteps(path);
  int links = 0;
  while (!steps.empty()) {
    const std::string step = std::move(steps.back());
    steps.pop_back();
    if (step == ".") continue;
    if (step == "..") {
      at.erase(std::min(at.find_last_of('/'), at.size()));
      continue;
    }
    const std::string next = at + "/" + step;
    struct stat st {};
    const bool found = ::lstat(next.c_str(), &st) == 0;
    if (!found || !S_ISLNK(st.st_mode)) {
      at = next;
      if (found && S_ISDIR(st.st_mode)) continue;
      if (!steps.empty()) made.clear();  // the way ends here
      break;
    }
    if (++links > kMostLinks) throw FileError(ELOOP, path, action);
    const std::string target = linkText(next, st, path, action);
    if (st.st_uid != ::geteuid() && st.st_uid != 0) made.push_back({makerOf(st, next), !steps.empty()});
    if (!target.empty() && target.front() == '/') at.clear();
    addSteps(target);
  }
  // Steps past where the way ended name nothing the system would reach.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) at += "/" + *step;
  file = at.empty() ? "/" : at;
  return made;
}

}  // namespace

std::string FileBehindLinks(const std::string& path, std::string_view action) {
  // A link is no way into a file its maker could not write, wherever on the path it stands: a
  // folder's owner may replace the files of the folder, not write into another member's home
  // through a link planted at a file's name or in place of a subfolder, nor through a link of that
  // member's own that the planted one leads to.
  std::string file;
  for (const MadeLink& link : linksOnTheWay(path, action, file))
    if (!makerCouldWrite(link.maker, file))
      throw RuntimeError(err::PermissionDenied, link.folder ? kLinkOnPathText : kLinkAtNameText,
                         std::string(action) + " " + path);
  // The name's links followed as written, relative ones from the link's folder: the file keeps the
  // name the user knows it by, through the folders as named.
  std::string at = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    at = linkTargetPath(at, linkText(at, st, path, action));
  }
  throw FileError(ELOOP, path, action);
}

namespace {

constexpr std::string_view kReplacing = "replacing ";

// The files marked read-only whose refusal this run has told, each as it stood: a mark cleared and
// set again is told again.
struct ToldFile {
  dev_t device;
  ino_t inode;
  struct timespec changed;
};
std::mutex toldMutex;
std::vector<ToldFile> toldReadOnly;

// Notes the refused file; true where it was noted before.
bool readOnlyToldBefore(const RuntimeError& error) {
  struct stat st {};
  if (::stat(error.context().substr(kReplacing.size()).c_str(), &st) != 0) return false;
  std::lock_guard lock(toldMutex);
  for (const ToldFile& told : toldReadOnly)
    if (told.device == st.st_dev && told.inode == st.st_ino && told.changed.tv_sec == st.st_ctim.tv_sec &&
        told.changed.tv_nsec == st.st_ctim.tv_nsec)
      return true;
  toldReadOnly.push_back({st.st_dev, st.st_ino, st.st_ctim});
  return false;
}

}  // namespace

bool IsLinkRefusal(const RuntimeError& error) {
  const std::string& text = error.description();
  return error.number() == err::PermissionDenied &&
         (text == kLinkAtNameText || text == kLinkOnPathText || text == kSecondNameText);
}

void CopyFileOver(const std::string& from, const std::string& to) {
  const std::string file = FileBehindLinks(from, "copying");
  RefuseHeldDatabaseFile(file, "opening");
  // The file judged is the file read: a link put at its name since is refused, not followed.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw FileError(errno, file, "opening");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw notPlainFile(fd, st.st_mode, file, "opening", "read");
  ReplaceFile(to, readAndClose(fd, file), static_cast<unsigned>(st.st_mode & 07777));
}

std::string ReadOnlyRefusalText(const std::string& path) {
  return "The file is marked read-only, so it was left as it is:\r\n" + path + "\r\nClear its read-only mark to save it.";
}

bool IsReadOnlyRefusal(const RuntimeError& error) {
  const std::string& context = error.context();
  return error.number() == err::PathFileAccessError && context.starts_with(kReplacing) &&
         error.description() == ReadOnlyRefusalText(context.substr(kReplacing.size()));
}

StepAsk ReadOnlyToldOnce(StepAsk ask, bool userAsked) {
  return [ask = std::move(ask), userAsked, retrying = std::make_shared<bool>(false)](const RuntimeError& error,
                                                                                    std::string_view step) {
    const bool toldBefore = IsReadOnlyRefusal(error) && readOnlyToldBefore(error);
    if (toldBefore && !userAsked && !*retrying) return StepChoice::Ignore;
    const StepChoice choice = ask(error, step);
    *retrying = choice == StepChoice::Retry;
    return choice;
  };
}

unsigned SharedFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return static_cast<unsigned>(st.st_mode & 07777);
  const FolderWriters writers = FolderWriters::Of(FolderOf(path));
  return writers.Known() && writers.SharedBeyond(::geteuid()) ? 0660u : 0600u;
}

void ReplaceFile(const std::string& linkedPath, std::string_view bytes, unsigned mode) {
  const std::string path = FileBehindLinks(linkedPath);
  RefuseHeldDatabaseFile(path, "replacing");
  struct stat replaced {};
  const bool exists = ::stat(path.c_str(), &replaced) == 0;
  // A mark a user set on purpose: written over by a rename, the file would come back with the
  // mark and the change in it.
  if (exists && S_ISREG(replaced.st_mode) && (replaced.st_mode & 0222) == 0)
    throw RuntimeError(err::PathFileAccessError, ReadOnlyRefusalText(path), std::string(kReplacing) + path);
  const std::string folder = FolderOf(path), name = path.substr(path.find_last_of('/') + 1);
  removeEndedTemporariesOnce(path, folder, name);
  // mkstemp opens with O_CREAT | O_EXCL, so a link or a stale file planted under a guessable
  // name is never written through, and the data is private until the mode is set.
  std::string temp;
  int fd = -1;
  for (int tries = 0;; ++tries) {
    temp = (folder == "/" ? std::string() : folder) + "/." + name + std::string(kTemporaryWord) + "XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(errno, path, "replacing");
    // The temporary's lock tells another program's save that this one is running. Where the file
    // system keeps no locks nobody can tell, and nobody removes a temporary.
    const int locked = LockWholeFile(fd, true, true);
    if (locked != 0 || StillNamed(temp, fd)) break;
    // Another program's clean-up took it for an ended save's between its creation and the lock.
    ::close(fd);
    if (tries == 3) throw FileError(EEXIST, path, "replacing");
  }
  // The lock lives on this copy of the descriptor until the rename: the first is closed before,
  // where a network file system reports a write that failed.
  // Not handed on to a program started meanwhile, which would hold the lock after the rename.
  const int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  const auto fail = [&](int e, std::string_view action) {
    ::unlink(temp.c_str());
    if (lockHolder >= 0) ::close(lockHolder);
    return FileError(e, path, action);
  };
  try {
    // Where this user may not give it that group, the file keeps the one it was made with.
    if (const gid_t group = groupOfSave(exists ? &replaced : nullptr, folder); group != static_cast<gid_t>(-1))
      (void)::fchown(fd, static_cast<uid_t>(-1), group);
    unsigned shared = ModeForFolderSharers(fd, folder, mode, SharedFile::Data);
    // A file whose group this user may not give it back has another (the folder's, or this user's
    // own): what its mode gave its group is not handed to that one, which had none of it, unless it
    // writes the folder. Under an access list the group bits are its mask, and the list has judged.
    if (struct stat made {}; exists && (shared & 070) != 0 && ::fstat(fd, &made) == 0 &&
                             made.st_gid != replaced.st_gid && !AccessList::OfFile(fd, made.st_mode).Extended()) {
      const FolderWriters writers = FolderWriters::Of(folder);
      if (!writers.Known() || !writers.GroupWrites(made.st_gid)) shared &= ~070u;
    }
    if (::fchmod(fd, static_cast<mode_t>(shared)) != 0) throw FileError(errno, path, "replacing");
    WriteAll(fd, bytes, path);
    if (::fsync(fd) != 0) throw FileError(errno, path, "writing");
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    if (lockHolder >= 0) ::close(lockHolder);
    throw;
  }
  if (::close(fd) != 0) throw fail(errno, "writing");
  if (replaceFileHook) replaceFileHook(path);
  // rename(2) replaces the old file in one step; the runtime's Name refuses an existing target.
  if (::rename(temp.c_str(), path.c_str()) != 0) throw fail(errno, "replacing");
  if (lockHolder >= 0) ::close(lockHolder);
}

void AppendToFile(const std::string& path, std::string_view bytes, unsigned mode) {
  // The file behind the links is opened as it was judged: a link put at its name meanwhile is
  // refused, not followed.
  const std::string file = FileBehindLinks(path, "appending to");
  // A FIFO at the name is not waited on: refused below, or where nothing reads it (ENXIO).
  int fd = -1;
  try {
    fd = OpenForWrite(file, O_APPEND | O_NOFOLLOW | O_NONBLOCK, mode);
  } catch (const RuntimeError&) {
    struct stat planted {};
    if (::lstat(file.c_str(), &planted) == 0 && S_ISFIFO(planted.st_mode))
      throw notPlainFile(-1, planted.st_mode, file, "appending to", "written");
    throw;
  }
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FileError(errno, file, "appending to");
    if (!S_ISREG(st.st_mode)) throw notPlainFile(std::exchange(fd, -1), st.st_mode, file, "appending to", "written");
    if (st.st_nlink > 1 && !namesFollowed(fd, st, FolderOf(file)))
      throw RuntimeError(err::PermissionDenied, kSecondNameText, "appending to " + path);
    WriteAll(fd, bytes, file);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw FileError(errno, file, "writing");
}

void MakeOwnerOnly(const std::string& path) {
  try {
    const std::string file = FileBehindLinks(path, "securing");
    // The file judged is the file narrowed: one descriptor, no name looked up twice.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
      (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  } catch (const RuntimeError&) {
    // The write that follows meets the same refusal and tells it.
  }
}

void RenameFile(const std::string& from, const std::string& to) {
  RefuseHeldDatabaseFile(from, "renaming");
  RefuseHeldDatabaseFile(to, "renaming to");
  struct stat st{};
  if (::lstat(from.c_str(), &st) != 0) throw FileError(errno, from, "renaming");
  if (::lstat(to.c_str(), &st) == 0) throw FileError(EEXIST, to, "renaming to");
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  if (errno != EXDEV) throw FileError(errno, from, "renaming");
  WriteWholeFile(to, ReadWholeFile(from));
  DeleteFile(from);
}

void RenameFileOver(const std::string& from, const std::string& to) {
  RefuseHeldDatabaseFile(from, "renaming");
  RefuseHeldDatabaseFile(to, "renaming to");
  // rename(2) refuses a folder as the new name, and a missing old name leaves the new one alone.
  if (::rename(from.c_str(), to.c_str()) != 0) throw FileError(errno, from, "renaming");
}

void DeleteFile(const std::string& path) {
  RefuseHeldDatabaseFile(path, "deleting");
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw FileError(EISDIR, path, "deleting");
  if (::unlink(path.c_str()) != 0) throw FileError(errno, path, "deleting");
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitAnyLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

TextFile::TextFile(std::string path, Mode mode, int fd) : path_(std::move(path)), mode_(mode), fd_(fd) {}

TextFile TextFile::Open(const std::string& path, Mode mode, unsigned createMode) {
  switch (mode) {
    case Mode::Input:
      RefuseHeldDatabaseFile(path, "opening");
      return TextFile(path, mode, OpenToRead(path, "opening"));
    case Mode::Output: return TextFile(path, mode, OpenForWrite(path, O_TRUNC, createMode));
    case Mode::Append: return TextFile(path, mode, OpenForWrite(path, O_APPEND, createMode));
  }
  throw RuntimeError(err::BadFileMode);
}

TextFile::TextFile(TextFile&& other) noexcept
    : path_(std::move(other.path_)),
      mode_(other.mode_),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      pos_(other.pos_),
      end_(other.end_),
      passed_(other.passed_),
      start_(std::move(other.start_)),
      atEnd_(other.atEnd_),
      ended_(other.ended_),
      lineEnds_(other.lineEnds_) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    pos_ = other.pos_;
    end_ = other.end_;
    passed_ = other.passed_;
    start_ = std::move(other.start_);
    atEnd_ = other.atEnd_;
    ended_ = other.ended_;
    lineEnds_ = other.lineEnds_;
  }
  return *this;
}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFile::readMore() {
  if (atEnd_ || fd_ < 0) return false;
  // What is unread moves to the front, and the rest of the room is read into: the room is taken
  // once, and grows only for a line longer than half of it.
  const std::size_t had = end_ - pos_;
  if (pos_ > 0 && had > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, had);
  lineEnds_.Shift(pos_);
  passed_ += pos_;
  pos_ = 0;
  end_ = had;
  constexpr std::size_t kBlock = 64 * 1024;
  if (buffer_.size() - had < kBlock / 2) buffer_.resize(std::max(2 * buffer_.size(), had + kBlock));
  ssize_t n;
  do n = ::read(fd_, buffer_.data() + had, buffer_.size() - had);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int e = errno;
    throw FileError(e, path_, "reading");
  }
  end_ = had + static_cast<std::size_t>(n);
  atEnd_ = n == 0;
  return n > 0;
}

bool TextFile::LineInput(std::string& line) {
  std::string_view view;
  if (!LineInput(view)) return false;
  line.assign(view);
  return true;
}

bool TextFile::LineInput(std::string_view& line) {
  if (mode_ != Mode::Input) throw RuntimeError(err::BadFileMode);
  skipLineEnd();
  std::size_t cr, from = pos_;
  while ((cr = std::string_view(buffer_.data(), end_).find('\r', from)) == std::string::npos) {
    const std::size_t searched = end_ - pos_;
    if (!readMore()) break;
    from = pos_ + searched;
  }
  if (pos_ >= end_) return false;
  const std::size_t end = cr == std::string::npos ? end_ : cr;
  line = std::string_view(buffer_.data() + pos_, end - pos_);
  pos_ = end;
  if (cr == std::string::npos) return true;
  ++pos_;
  // The LF after the CR may be in the next block: reading it now would move the line.
  ended_ = Ended::AtCr;
  return true;
}

bool TextFile::anyLineInputReading(std::string_view& line) {
  if (mode_ != Mode::Input) throw RuntimeError(err::BadFileMode);
  if (ended_ != Ended::Whole) skipLineEnd();
  const auto lineEnd = [this] { return lineEnds_.Next(std::string_view(buffer_.data(), end_), pos_); };
  std::size_t end = lineEnd();
  while (end >= end_ && readMore()) end = lineEnd();
  if (pos_ >= end_) return false;
  // Else the last line, without an end: the read that found the file's end may have moved it.
  const bool lineEnds = end < end_;
  if (!lineEnds) end = end_;
  line = std::string_view(buffer_.data() + pos_, end - pos_);
  pos_ = end;
  if (!lineEnds) return true;
  ++pos_;
  passLineEnd(buffer_[end]);
  return true;
}

bool TextFile::WholeLinesInput(std::string_view& lines) {
  if (mode_ != Mode::Input) throw RuntimeError(err::BadFileMode);
  skipLineEnd();
  std::size_t from = pos_, last = std::string::npos;
  for (;;) {
    const char* const data = buffer_.data();
    for (const char c : {'\r', '\n'})
      if (const void* at = ::memrchr(data + from, c, end_ - from)) {
        const std::size_t found = static_cast<std::size_t>(static_cast<const char*>(at) - data);
        if (last == std::string::npos || found > last) last = found;
      }
    if (last != std::string::npos) break;
    const std::size_t searched = end_ - pos_;
    if (!readMore()) break;
    from = pos_ + searched;
  }
  if (pos_ >= end_) return false;
  const std::size_t end = last == std::string::npos ? end_ : last + 1;
  lines = std::string_view(buffer_.data() + pos_, end - pos_);
  pos_ = end;
  if (last != std::string::npos) passLineEnd(buffer_[last]);
  return true;
}

bool TextFile::anyLineInputUpToReading(std::string_view& line, std::size_t most, std::uint64_t& length) {
  if (mode_ != Mode::Input) throw RuntimeError(err::BadFileMode);
  if (ended_ != Ended::Whole) skipLineEnd();
  const auto lineEnd = [this] { return lineEnds_.Next(std::string_view(buffer_.data(), end_), pos_); };
  std::size_t end = lineEnd();
  // The buffer grows for a line up to `most` bytes, never for a longer one.
  while (end >= end_ && end_ - pos_ <= most && readMore()) end = lineEnd();
  if (pos_ >= end_) return false;
  const std::size_t held = std::min(end, end_) - pos_;
  if (held <= most) {
    line = std::string_view(buffer_.data() + pos_, held);
    length = held;
    pos_ += held;
    if (end < end_) {
      ++pos_;
      passLineEnd(buffer_[end]);
    }
    return true;
  }
  // Longer: its start is kept aside, and the rest is read a block at a time and let go.
  start_.assign(buffer_.data() + pos_, most);
  length = 0;
  for (;;) {
    end = lineEnd();
    if (end < end_) {
      length += end - pos_;
      pos_ = end + 1;
      passLineEnd(buffer_[end]);
      break;
    }
    length += end_ - pos_;
    pos_ = end_;
    if (!readMore()) break;
  }
  line = start_;
  return true;
}

bool TextFile::skipLineEnd() {
  // Done before the next line, not after the last: the byte may be in the next block, and
  // reading that would have moved the line handed on.
  bool passedCr = false;
  if (ended_ == Ended::AtLf) {
    ended_ = Ended::Whole;
    if (pos_ == end_) readMore();
    if (pos_ < end_ && buffer_[pos_] == '\r') {
      ++pos_;
      passedCr = true;
      ended_ = Ended::AtCr;
    }
  }
  if (ended_ == Ended::AtCr) {
    ended_ = Ended::Whole;
    if (pos_ == end_) readMore();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
  }
  return passedCr;
}

bool TextFile::Eof() {
  if (mode_ != Mode::Input) return true;
  skipLineEnd();
  return pos_ >= end_ && !readMore();
}

void TextFile::Write(std::string_view text) {
  if (mode_ == Mode::Input || fd_ < 0) throw RuntimeError(err::BadFileMode);
  WriteAll(fd_, text, path_);
}

void TextFile::PrintLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

void TextFile::Close() {
  if (fd_ >= 0) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw FileError(errno, path_, "closing");
  }
  buffer_.clear();
  start_.clear();
  pos_ = 0;
  end_ = 0;
  passed_ = 0;
  ended_ = Ended::Whole;
  lineEnds_ = {};
}

}  // namespace kv
