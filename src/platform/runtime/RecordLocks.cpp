#include "platform/runtime/RecordLocks.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>

namespace kv {
namespace {
std::atomic<int> failure{0};
}  // namespace

int LockWholeFile(int fd, bool exclusive, bool wait) {
  if (const int e = failure.load()) return e;
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
    const int e = errno;
    if (e == EINTR) continue;
    // A conflicting lock is told as EACCES by some file systems.
    return e == EACCES ? EAGAIN : e;
  }
}

void SetRecordLockFailure(int errnoValue) { failure.store(errnoValue); }

}  // namespace kv
