#include "platform/runtime/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/runtime/Files.h"

namespace kv {

FolderLock::FolderLock(const std::string& file, int waitMs) {
  const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK || Clock::now() >= until) {
      busy_ = e == EWOULDBLOCK;
      ::close(fd);
      return;
    }
    // Another's hold lasts as long as its save: a few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open folder ends the lock.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kv
