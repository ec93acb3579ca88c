#include "platform/runtime/DatabaseFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/runtime/Files.h"

namespace kv {
namespace {

struct Held {
  unsigned long id;
  std::string file;  // the database file's real name when it was held
};

std::mutex heldMutex;
std::vector<Held> held;
unsigned long lastHoldId = 0;

constexpr const char* kCompanionSuffixes[] = {"", "-wal", "-shm", "-journal"};

std::string RealName(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The real name a file not there yet would have: its folder's real name and its own.
std::string RealNameOfNew(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string realFolder = RealName(folder);
  if (realFolder.empty()) return path;
  return (realFolder == "/" ? std::string() : realFolder) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

DatabaseFileHold::DatabaseFileHold(const std::string& databaseFile) {
  std::string file = RealName(databaseFile);
  if (file.empty()) file = RealNameOfNew(databaseFile);
  std::lock_guard lock(heldMutex);
  id_ = ++lastHoldId;
  held.push_back({id_, std::move(file)});
}

DatabaseFileHold::~DatabaseFileHold() {
  std::lock_guard lock(heldMutex);
  std::erase_if(held, [this](const Held& h) { return h.id == id_; });
}

bool HeldByDatabase(const std::string& path) {
  std::lock_guard lock(heldMutex);
  if (held.empty() || path.empty()) return false;
  // A file that exists is the same file under any name, links included; one that does not can
  // only be compared by name.
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  const std::string name = exists ? std::string() : RealNameOfNew(path);
  for (const Held& h : held) {
    for (const char* suffix : kCompanionSuffixes) {
      const std::string companion = h.file + suffix;
      if (exists ? SameFile(st, companion) : name == companion) return true;
    }
  }
  return false;
}

void RefuseHeldDatabaseFile(const std::string& path, const char* action) {
  if (HeldByDatabase(path)) throw FileError(EACCES, path, std::string(action) + " the database's file");
}

bool NamesFile(const std::string& path, const std::string& file) {
  if (path.empty() || file.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return SameFile(st, file);
  return RealNameOfNew(path) == RealNameOfNew(file);
}

}  // namespace kv
