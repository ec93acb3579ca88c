// The record locks another process finds on a file: a child asks and closes only its own
// descriptor, so the asking never drops this process's locks (a close of any descriptor of a
// file would). And another program's hold of a settings folder's lock, in a child process.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/runtime/FolderLock.h"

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

// Another program's save holding the lock of the folder of `file` (a child process) from its start
// until release() or the end of this object.
class OtherProgramsLock {
 public:
  explicit OtherProgramsLock(const std::string& file) {
    int held[2];
    if (::pipe(held) != 0 || ::pipe(release_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // the end of this program's word is its closing of that end
      char byte = 'x';
      const kv::FolderLock lock(file, 0);
      if (!lock.Held() || ::write(held[1], &byte, 1) != 1) ::_exit(2);
      (void)!::read(release_[0], &byte, 1);
      ::_exit(0);  // the hold ends with the process
    }
    ::close(release_[0]);
    char byte = 0;
    held_ = child_ > 0 && ::read(held[0], &byte, 1) == 1;
    ::close(held[0]);
    ::close(held[1]);
  }
  ~OtherProgramsLock() { release(); }
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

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

}  // namespace kvtest
