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
// (FolderAccess.h). A new lock file is made under a name of its own, opened to those users and
// locked before it takes a name of the lock's: a save that meets it there finds it held and waits
// its turn, as it does behind any hold, never a file shut to it or free before its maker holds it.
// It is never removed, and replaced only where an earlier release left it wrong for the folder
// (shut to a writer, or open to users who may not write the folder), once no save holds it, so
// every program locks the same file: the new one takes the name ".settings.lock.next" first, one
// program at a time, and no program removes a file another made or puts its own over any but the
// old one it tested (it is exchanged with the old one in one step, and put back where what came
// out is a file an earlier release's program put there meanwhile, as that release does without
// the next name). After taking the lock, a program checks that the name still holds
// the file it locked; a save that finds the name changed under it (another program's replacement
// went ahead) looks again and waits its turn. Another user's lock file in a folder where each may
// remove only their own files (the sticky bit) is never replaced by this user: the save is refused,
// saying so, unless its owner is putting a replacement in place: the save then waits for that one.
// A lock file this user may not even open is never
// replaced: whether a save holds it cannot be told, and the save is refused, saying so, unless
// another program is putting its replacement in place (it holds the next name's file): the save
// then waits for that one. Where the folder's access list cannot be read, who may write it cannot be
// told: a new lock file is its maker's alone, one made before keeps its mode, none is replaced, and
// a save it is shut to is refused, saying that the list cannot be read and why. A lock file of more
// than one name (a hard-linked backup or snapshot of the folder) is locked as it is: its mode and
// owner are never changed. A database in the folder keeps its own locks, on its own files.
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
  int listError_ = 0;  // why the folder's access list could not be read, where that refused the lock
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
// "made", "new opened to writers" and "new locked" (a new one), "next named", "old still named" and
// "renamed" (in place of the old one) or "named" (where there was none), "opened to writers" and
// "locked". Empty: nothing called.
void SetLockStepHook(std::function<void(const char* step)> hook);

}  // namespace kv
