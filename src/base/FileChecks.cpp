/*
 * Checks files with stat and the runtime's FileLength: a folder counts as missing, and a file
 * counts as present only when it holds data. FileExists runs its check as a step whose handler
 * decides between a silent False, a retry and an abort. The other two functions catch runtime
 * errors and never show a message, and DeleteFileIfPresent relies on FileLenStatus to decide.
 */
#include "base/FileChecks.h"

#include <sys/stat.h>

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StepRunner.h"

namespace FileChecks {

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  bool exists = false;
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    switch (e.number()) {
      // These errors abort quietly, so exists stays False.
      case 5: case 53: case 68: case 76: return kv::StepChoice::Abort;
      default: break;
    }
    int answer = MessageBoxes::AlertError(FileErrorTexts::FileErrorAdvice(e) + " while checking for file " + path);
    // Any answer other than Retry ends the check with False.
    return answer == kv::mb::Retry ? kv::StepChoice::Retry : kv::StepChoice::Abort;
  };
  kv::RunStep("checking for file", [&] {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      exists = false;  // a folder is no file
      return;
    }
    exists = kv::FileLength(path) > 0;
  }, ask);
  return exists;
}

std::int16_t FileLenStatus(const std::string& path) {
  try {
    struct stat st {};
    if (path.empty() || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return -1;
    return kv::FileLength(path) > 0 ? 1 : 0;
  } catch (const kv::RuntimeError&) {
    return -1;
  }
}

bool DeleteFileIfPresent(const std::string& path) {
  // Folders and unreadable paths give -1 and are never deleted, while an empty file (0) is still
  // deleted.
  if (FileLenStatus(path) < 0) return false;
  try {
    kv::DeleteFile(path);
    return true;
  } catch (const kv::RuntimeError&) {
    return false;
  }
}

}  // namespace FileChecks
