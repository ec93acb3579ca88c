// The record locks another process finds on a file: a child asks and closes only its own
// descriptor, so the asking never drops this process's locks (a close of any descriptor of a
// file would). And another process's hold of a settings folder's lock, or of a file's own lock.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/runtime/FolderLock.h"
#include "platform/runtime/RecordLocks.h"

namespace kvtest {

// True when this process holds a lock on the file that keeps another process from writing it, as
// that other process finds it.
inline bool LockedForOthers(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ::_exit(2);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &lock) != 0) ::_exit(3);
    ::_exit(lock.l_type == F_UNLCK ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// What another process holds (an open file and its lock) from its start until release() or the end
// of this object: `take` runs in a child, which keeps what it took until then.
class OtherProcessHold {
 public:
  explicit OtherProcessHold(const std::function<bool()>& take) {
    int held[2];
    if (::pipe(held) != 0 || ::pipe(release_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // the end of this program's word is its closing of that end
      char byte = 'x';
      if (!take() || ::write(held[1], &byte, 1) != 1) ::_exit(2);
      (void)!::read(release_[0], &byte, 1);
      ::_exit(0);  // the hold ends with the process
    }
    ::close(release_[0]);
    ::close(held[1]);  // a child that took nothing ends, and its end of the pipe with it
    char byte = 0;
    held_ = child_ > 0 && ::read(held[0], &byte, 1) == 1;
    ::close(held[0]);
  }
  ~OtherProcessHold() { release(); }
  OtherProcessHold(const OtherProcessHold&) = delete;
  OtherProcessHold& operator=(const OtherProcessHold&) = delete;

  bool held() const { return held_; }
  // Ends the other's hold; returns once it has ended.
  void release() {
    if (child_ <= 0) return;
    ::close(release_[1]);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

// Another program's save holding the lock of the folder of `file`. The lock lives as long as the
// child, which ends without freeing it.
class OtherProgramsLock : public OtherProcessHold {
 public:
  explicit OtherProgramsLock(const std::string& file)
      : OtherProcessHold([file] { return (new kv::FolderLock(file, 0))->Held(); }) {}
};

// Takes a lock on the file itself, kept while the process lives: exclusive on the file opened to
// read and write (a save of an earlier release), or shared on it opened to read.
inline bool HoldRecordLock(const std::string& path, bool exclusive) {
  const int fd = ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  return fd >= 0 && kv::LockWholeFile(fd, exclusive, false) == 0;
}

}  // namespace kvtest
