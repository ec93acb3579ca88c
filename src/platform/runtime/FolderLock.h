// An exclusive lock over the settings files of one folder, for the programs that read such a file
// and then replace it with what they merged into it: while one holds the lock, no other that asks
// for it reads or replaces a settings file of the folder, so neither writes over a change the
// other made after its read.
//
// The lock is a record lock (RecordLocks.h) on a hidden file of its own in the folder,
// ".settings.lock", opened for reading and writing: it holds on NFS and SMB shares, where a flock
// on the folder held nothing (on NFS an exclusive flock needs a file opened for writing, which a
// folder cannot be; CIFS before Linux 5.4 keeps flock local). The file holds no data; it is made on
// first need and opened to read and write for every user who may write the folder (they may
// replace its settings files), as the folder's mode and access list say, and for no other
// (FolderAccess.h). A new lock file is made with no name (or, where the file system makes none,
// under a name of its own), locked, and opened to those users before it takes a name of the lock's:
// a save that meets it there finds it held and waits its turn, as it does behind any hold, never a
// file shut to it or free before its maker holds it. Once named so, its maker takes its lock through
// that name: a file system may keep a lock per name (a FUSE mount, a share), where a lock taken
// through the file's own name is not met through the lock's, and a lock is held only where every
// program that opens the lock's name meets it; a save that took it there first holds it, and the
// maker waits its turn. A program that ends before naming it leaves nothing; where it had a name of
// its own, a later hold removes it once it shows its maker gone (its maker marks it, with words that
// name it, only once it holds its lock, which lasts as long as that name), and so does one left at
// ".settings.lock.next" with its lock free once the lock file no longer needs it; nothing else: a
// file that holds anything but such a mark, a user's own under such a name, stays.
// The lock file is never removed, and replaced only where an earlier release left it wrong for the
// folder (shut to a writer, or open to users who may not write the folder), once no save holds it,
// so every program locks the same file: the new one takes the name ".settings.lock.next" first,
// one program at a time, and no program removes a file another made (but a new one its maker is
// shown to have left) or puts its own over any but the old one it tested (it is exchanged with the
// old one in one step, and put back where what came out is a file an earlier release's program put
// there meanwhile, as that release does without the next name). After taking the lock, a program
// checks that the name still holds the file it locked; a save that finds the name changed under it
// (another program's replacement went ahead) looks again and waits its turn; so does one that meets
// a file at no link (another program's rename just took its last name). Another user's lock file in
// a folder where each may remove only their own files (the sticky bit) is never replaced by this
// user, and a lock file this user may not even open is never replaced (whether a save holds it
// cannot be told): the save waits as for a hold, since its owner's program may be replacing it or
// opening it to the folder's writers, which nothing shows before it is under way, and is refused,
// saying why, only where the file stands so all through the wait. Where the folder's access list
// cannot be read, who may write it cannot be told: a new lock file is its maker's alone, one made
// before keeps its mode, none is replaced, and a save it is shut to is refused at once, saying that
// the list cannot be read and why, naming the lock file's group and the folder's, and the commands
// that open it to the users who may save there. A save runs unguarded only where the folder is
// missing. A lock file of more than one name (a hard-linked backup or snapshot of the folder) is
// locked as it is: its mode and owner are never changed. A database in the folder keeps its own
// locks, on its own files.
//
// Where no lock can be taken for any reason but another holder (a file system that keeps no
// locks, a folder this user cannot write, something else at the lock file's name: a folder, a
// FIFO, a symbolic link), nothing is held and the lock says why: the
// caller refuses its save with that reason rather than saving unguarded. A settings file that is a
// link into another folder is saved there (FileBehindLinks), so the lock is that folder's. Where a
// link at the file's name or on its path is one the save refuses, no lock file is made behind it:
// nothing is held, and the save fails with that refusal.
//
// Holds in one thread nest: asked for while the same thread already holds its folder's lock (a
// merged save whose single writes lock too), a hold is part of the one held and ends with the last
// of them. Holds of other threads and processes exclude each other.
#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"

namespace kv {

// How long a save waits for another program's save of a settings file of the same folder: long
// enough for a save on a slow share or a loaded machine, short enough to be waited for.
inline constexpr int SettingsLockWaitMs = 5000;

// The description of the refusal of a save whose lock another program held all through the wait.
inline constexpr const char* SettingsBusyText =
    "Another program is saving the settings, so the change was not saved. It can be made again in a moment.";

// The lock file of the folder that holds `file`, behind the links at its name and on its path; empty
// where one of those links is one a save of the file refuses (FileBehindLinks).
std::string FolderLockFile(const std::string& file);

class FolderLock {
 public:
  // Locks the folder of `file`, waiting up to waitMs while another holds it (the busy pointer
  // shows meanwhile, SetLockWaitPointer).
  FolderLock(const std::string& file, int waitMs);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return held_; }
  // True when the folder does not exist: it holds no settings file to guard, and a save there
  // fails with its own error.
  bool FolderMissing() const;
  // True when there is nothing to guard: the folder is missing, or the file's way takes a link a
  // save refuses. A save there fails with its own error.
  bool NothingToGuard() const;
  // True when another held the lock all through the wait: this one holds nothing.
  bool Busy() const { return busy_; }
  // Why nothing is held: error 70 with SettingsBusyText for a lock held by another, else the
  // file error of the failure, its description naming the reason and the lock file. Context:
  // "locking" and the lock file (IsLockRefusal).
  RuntimeError Refusal() const;
  // Ends the hold before the object does.
  void Release();

 private:
  // One try to open and lock the lock file: 0 held; EAGAIN another holds it; ESTALE it was replaced
  // while this one locked it, to be tried again at once; else the error, kept in error_.
  int tryLock();

  std::string lockFile_;
  bool held_ = false;
  bool busy_ = false;
  int error_ = 0;  // errno of a failure; below 0: what stands at the name in place of a plain file
  int awaited_ = 0;  // the refusal this try met of a lock file waited for as its owner's to make right
  int listError_ = 0;  // why the folder's access list could not be read, where that refused the lock
  // Where the folder's writers could not be told: the lock file's group, the folder's, and whether
  // every user may write the folder.
  gid_t lockGroup_ = 0, folderGroup_ = 0;
  bool everyoneWrites_ = false;
  std::string refusedAt_;  // the name of what refused the lock: the lock file's, or its next one's
  bool linkRefused_ = false;  // the file's way takes a link its save refuses
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// True for the refusal of a FolderLock.
bool IsLockRefusal(const RuntimeError& error);
// True for the refusal of a lock another program held all through the wait. Its error number tells
// the user nothing: a box shows the text alone.
bool IsLockBusy(const RuntimeError& error);

// Runs `step` holding the lock of the folder of `file` under the caller's error box, never with
// the box shown while the lock is held: a lock refused (held by another all through the wait, or
// not to be taken) is the step's error, and so is what the step raises; the lock is let go before
// `ask` is asked, and Retry takes it again and runs the step afresh. Where there is nothing to guard
// (NothingToGuard) the step runs without a lock, to fail with its own error.
StepOutcome RunLockedStep(const std::string& file, const std::function<void()>& step, const StepAsk& ask);

// Called with true when a hold starts waiting for another's and with false when that wait ends:
// the program shows the busy pointer meanwhile. Empty: nothing shown.
void SetLockWaitPointer(std::function<void(bool waiting)> pointer);

// Test hook: replaces the wait for another's hold. Called each time the lock is found held by
// another (first: the first time in this hold), it returns false to end the wait (the hold is
// then Busy), true to try again at once. Tests order a wait by word from the other program with
// it, never by time. Empty: the real wait of waitMs.
void SetLockWaitHook(std::function<bool(bool first)> hook);

// Test hook: called with the name of each step of a hold as it is passed, where a test stops the
// program, or ends it as a crash would, to run another between two steps. In order: "looked" (at
// the name), "opened" (the file there), "old opened" and "old read-locked" (a wrong one to replace),
// "made" (a new one, locked) and "new opened to writers", "linked" (where the file system renames
// nothing without replacing, a new one of a name of its own given the lock's by a link, before its
// own name goes), "next named", "old still named" and
// "renamed" (in place of the old one) or "named" (where there was none), "opened to writers" and
// "locked". Empty: nothing called.
void SetLockStepHook(std::function<void(const char* step)> hook);

// Test seam: stand-ins for the file system's answers to the lock's reads of the names and files it
// meets (the lock file's, the next name's, the old one's, new files'), as the system's calls answer:
// lookAtName as lstat, open as open (O_CREAT aside), lookAtOpenFile as fstat, each 0 (or the
// descriptor) or -1 with errno. A test answers what the file system can answer at any read but
// not at will: a file met just as another program's rename takes its last name (no link), a
// failing read. makeUnnamed makes a new file of no name in a folder (O_TMPFILE) or fails as a file
// system that makes none (EOPNOTSUPP) or has no room; exchange swaps two names in one step
// (renameat2 RENAME_EXCHANGE) or fails as a file system that cannot (EINVAL, a network share);
// renameNoReplace names a file where no file has the name (renameat2 RENAME_NOREPLACE) or fails so;
// lock takes or lets go of an open file's lock over some of its bytes (fcntl F_OFD_SETLK, length 0 to
// the end: 0, or -1 with errno), as a file system that keeps a lock per name may. An empty function:
// the system's own.
struct LockFileSystem {
  std::function<int(const std::string& path, struct stat& st)> lookAtName;
  std::function<int(const std::string& path, int flags)> open;
  std::function<int(int fd, struct stat& st)> lookAtOpenFile;
  std::function<int(const std::string& folder)> makeUnnamed;
  std::function<int(const std::string& from, const std::string& to)> exchange;
  std::function<int(const std::string& from, const std::string& to)> renameNoReplace;
  std::function<int(int fd, short type, long long start, long long length)> lock;
};
void SetLockFileSystem(LockFileSystem fileSystem);

}  // namespace kv
