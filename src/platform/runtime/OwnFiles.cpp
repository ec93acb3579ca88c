#include "platform/runtime/OwnFiles.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"

namespace kv {
namespace {

std::mutex keptMutex;
std::vector<std::string> kept;

}  // namespace

void KeepAsOwnFile(const std::string& path) {
  if (path.empty()) return;
  std::lock_guard lock(keptMutex);
  if (std::find(kept.begin(), kept.end(), path) == kept.end()) kept.push_back(path);
}

bool IsOwnFile(const std::string& path) {
  if (path.empty()) return false;
  if (HeldByDatabase(path)) return true;
  std::lock_guard lock(keptMutex);
  return std::any_of(kept.begin(), kept.end(), [&](const std::string& file) { return NamesFile(path, file); });
}

void RefuseOwnFile(const std::string& path, const char* action) {
  if (IsOwnFile(path)) throw FileError(EACCES, path, std::string(action) + " the program's own file");
}

void resetOwnFiles() {
  std::lock_guard lock(keptMutex);
  kept.clear();
}

}  // namespace kv
