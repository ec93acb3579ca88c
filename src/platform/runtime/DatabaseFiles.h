// The files an open embedded database holds in this process: its database file and the files the
// engine keeps beside it (name + "-wal", "-shm", "-journal"). The engine locks them with POSIX
// record locks, and the kernel drops every such lock the process holds on a file as soon as the
// process closes any descriptor of that file, whoever opened it. Another process may then take
// the database for unused, checkpoint it and delete the write-ahead log the engine still writes
// to. So nothing but the engine may open these files while the database is open: the runtime's
// file primitives ask HeldByDatabase first and refuse (error 70) instead.
// Owns the process-wide list of held databases; knows nothing of any engine.
#pragma once

#include <string>

namespace kv {

// Holds the database file `databaseFile` (and its companions) for as long as it lives. The
// database driver keeps one while its connection is open.
class DatabaseFileHold {
 public:
  explicit DatabaseFileHold(const std::string& databaseFile);
  ~DatabaseFileHold();
  DatabaseFileHold(const DatabaseFileHold&) = delete;
  DatabaseFileHold& operator=(const DatabaseFileHold&) = delete;

 private:
  unsigned long id_;
};

// True when `path` is a held database file or one of its companions: by any name of it (links,
// "." and ".." included) when it exists, and by its name when it does not (a file created there
// would be taken for the engine's own).
bool HeldByDatabase(const std::string& path);

// Raises error 70 (context: action and path) when HeldByDatabase(path).
void RefuseHeldDatabaseFile(const std::string& path, const char* action);

// True when `path` names the file `file`: the same file (device and inode) under any name when
// `path` exists, else the same real name (a file made at `path` would be `file`).
bool NamesFile(const std::string& path, const std::string& file);

}  // namespace kv
