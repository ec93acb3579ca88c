// Locks on the whole of an open file that other processes (and other open files of this one)
// meet: Linux open file description locks. Such a lock belongs to the open file, not to the
// process: closing another descriptor of the same file never drops it, a second open of the file
// in this process is refused it as another process is, and it ends when the last descriptor of
// the open file closes, at the latest with the process. On NFS it is carried to the server (NLM or
// NFSv4 locks), on SMB shares as a byte-range lock, where a flock is emulated or kept local.
#pragma once

namespace kv {

// Takes the lock on the open file: exclusive needs it opened for writing, shared for reading.
// wait: blocks while another holds a lock that conflicts. Returns 0, or the errno of the failure:
// EAGAIN when another holds a conflicting lock (without wait), ENOLCK, EINVAL, EOPNOTSUPP ... when
// the file's file system keeps no such locks.
int LockWholeFile(int fd, bool exclusive, bool wait);

// The same over the `length` bytes from `start` (length 0: to the end, however long the file grows),
// without waiting. Bytes past the file's end may be locked.
int LockFileBytes(int fd, bool exclusive, long long start, long long length);
// Lets go of this open file's lock over those bytes, keeping the rest of it: 0 or the errno.
int UnlockFileBytes(int fd, long long start, long long length);

// Test seam: while set (non-zero), every LockWholeFile fails with this errno, as on a file system
// that keeps no locks (ENOLCK). 0 turns it off.
void SetRecordLockFailure(int errnoValue);

}  // namespace kv
