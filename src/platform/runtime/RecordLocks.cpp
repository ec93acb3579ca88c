/*
 * Sends every lock and unlock through setLock, which sets an open file description lock through
 * fcntl, measured from the file's start, and returns an errno or 0.
 */
#include "platform/runtime/RecordLocks.h"

#include <fcntl.h>

#include <atomic>
#include <cerrno>

namespace kv {
namespace {
std::atomic<int> failure{0};

int setLock(int fd, short type, long long start, long long length, bool wait) {
  // A set test failure is returned before fcntl is called, for byte locks and unlocks as well as
  // whole-file locks.
  if (const int e = failure.load()) return e;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
    const int e = errno;
    // A wait cut short by a signal is retried, so EINTR never reaches a caller.
    if (e == EINTR) continue;
    // A conflicting lock is told as EACCES by some file systems.
    return e == EACCES ? EAGAIN : e;
  }
}

}  // namespace

int LockWholeFile(int fd, bool exclusive, bool wait) {
  // To the end, however long the file grows.
  return setLock(fd, exclusive ? F_WRLCK : F_RDLCK, 0, 0, wait);
}

// Byte-range locks never wait: a conflict comes back as EAGAIN at once.
int LockFileBytes(int fd, bool exclusive, long long start, long long length) {
  return setLock(fd, exclusive ? F_WRLCK : F_RDLCK, start, length, false);
}

int UnlockFileBytes(int fd, long long start, long long length) { return setLock(fd, F_UNLCK, start, length, false); }

void SetRecordLockFailure(int errnoValue) { failure.store(errnoValue); }

}  // namespace kv
