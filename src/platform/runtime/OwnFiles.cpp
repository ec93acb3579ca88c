/*
 * Keeps the process-wide record of the program's own files in two stores under one mutex: paths
 * kept for good, and one path per role that a later call for the same role replaces. IsOwnFile
 * asks the database first and then compares each kept path with NamesFile, so a path counts by
 * what it names and not by its spelling. RefuseOutputFile builds on these checks and throws error
 * 70 or 75 with a text for the user.
 */
#include "platform/runtime/OwnFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"

namespace kv {
namespace {

std::mutex keptMutex;
std::vector<std::string> kept;
std::map<std::string, std::string, std::less<>> keptForRole;

}  // namespace

void KeepAsOwnFile(const std::string& path) {
  // An empty path is ignored, so the list never holds one.
  if (path.empty()) return;
  std::lock_guard lock(keptMutex);
  // Duplicates are told by the exact string here; two spellings of one file are both kept, and
  // IsOwnFile still finds it through either.
  if (std::find(kept.begin(), kept.end(), path) == kept.end()) kept.push_back(path);
}

void KeepAsOwnFile(const std::string& path, std::string_view role) {
  std::lock_guard lock(keptMutex);
  // For a role, an empty path drops the path kept for it, which is how a file held only for a
  // while stops counting.
  if (path.empty()) {
    if (auto at = keptForRole.find(role); at != keptForRole.end()) keptForRole.erase(at);
    return;
  }
  keptForRole.insert_or_assign(std::string(role), path);
}

bool IsOwnFile(const std::string& path) {
  if (path.empty()) return false;
  // The ledger's files are asked of the database before the lock is taken, so that check does not
  // hold keptMutex.
  if (HeldByDatabase(path)) return true;
  std::lock_guard lock(keptMutex);
  const auto names = [&](const std::string& file) { return NamesFile(path, file); };
  return std::any_of(kept.begin(), kept.end(), names) ||
         std::any_of(keptForRole.begin(), keptForRole.end(), [&](const auto& entry) { return names(entry.second); });
}

bool IsOtherThanPlainFile(const std::string& path) {
  // stat never opens the file, so a FIFO is told without waiting for a reader.
  struct stat st {};
  // A name that does not exist or cannot be stat'ed returns false here, so a new file is left to
  // be created.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsRefusedOutputFile(const std::string& path) { return IsOwnFile(path) || IsOtherThanPlainFile(path); }

namespace {

// What stands at a name that is not a plain file, as a user knows it.
const char* kindOf(const std::string& path) {
  struct stat st {};
  // stat is asked again because the file may have changed since the check; if it fails now, a
  // generic text is used.
  return ::stat(path.c_str(), &st) != 0 ? "not a plain file" : NotPlainFileKind(st.st_mode);
}

}  // namespace

// Returns without throwing for a name that may be written. The own-file test runs first, so an own
// file that is also a FIFO gets error 70.
void RefuseOutputFile(const std::string& path, const char* action) {
  // Each refusal says why and what to do: the number alone tells the user nothing.
  if (IsOwnFile(path))
    throw RuntimeError(err::PermissionDenied,
                       ErrorDescription(err::PermissionDenied) +
                           ": this is one of the program's own files (its ledger, its settings or the statement "
                           "it shows), which it never writes over. Type the name of another file.",
                       std::string(action) + " the program's own file " + path);
  if (IsOtherThanPlainFile(path))
    throw RuntimeError(err::PathFileAccessError,
                       ErrorDescription(err::PathFileAccessError) + ": this name is " + kindOf(path) +
                           ", not a plain file, so nothing was written to it. Type the name of a file.",
                       std::string(action) + " what is not a plain file " + path);
}

// Clears both stores; HeldByDatabase is not touched.
void resetOwnFiles() {
  std::lock_guard lock(keptMutex);
  kept.clear();
  keptForRole.clear();
}

}  // namespace kv
