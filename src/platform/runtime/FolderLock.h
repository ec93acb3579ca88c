// An exclusive advisory lock on the folder that holds a file, for the programs that read the file
// and then replace it with what they merged into it: while one holds the lock, no other that asks
// for it reads or replaces the file, so neither writes over a change the other made after its
// read. The folder is locked (flock on it, opened for reading), not a file of its own: no file
// appears beside the user's, a lock ends with the process that held it, and a database in the
// folder keeps its own record locks, which are on other files and which flock locks never meet.
// Two holds in one process exclude each other as two processes' do.
#pragma once

#include <string>

namespace kv {

class FolderLock {
 public:
  // Locks the folder of `file`, waiting up to waitMs while another holds it. Where the folder
  // cannot be opened, or its file system keeps no such locks, nothing is held and nothing is busy:
  // the caller goes on as it would without a lock.
  FolderLock(const std::string& file, int waitMs);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // True when another held the lock all through the wait: this one holds nothing.
  bool Busy() const { return busy_; }
  // Ends the hold before the object does.
  void Release();

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace kv
