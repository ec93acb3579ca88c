#include "desktop/ProgramFiles.h"

#include <sys/stat.h>

#include <ctime>

#include "base/Edition.h"
#include "base/UpdateCheckHelpers.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"

namespace ProgramFiles {

std::string AddPath(std::string_view folder, std::string_view fileName) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path + std::string(fileName);
}

std::string GetHelpFilePath() { return AddPath(kv::AppPath(), "help"); }

// The executables are named after the edition in lower case (korvane, galdrin), without ".EXE".
std::string GetExePath() { return AddPath(kv::AppPath(), kv::LCase(Edition::ProductName)); }

std::string FileDateText(const std::string& path) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  return kv::Format(kv::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), "Short Date");
}

void CopyFileChecked(const std::string& source, const std::string& target, bool, std::int16_t& errorNumber) {
  const std::optional<kv::RuntimeError> refusal = CopyFileRefusal(source, target);
  errorNumber = refusal ? static_cast<std::int16_t>(refusal->number()) : 0;
}

std::optional<kv::RuntimeError> CopyFileRefusal(const std::string& source, const std::string& target) {
  try {
    // The copy replaces the target in one step: one that fails part way (a full disk) keeps the
    // earlier copy whole.
    kv::CopyFileOver(source, target);
  } catch (const kv::RuntimeError& e) {
    return e;
  }
  return std::nullopt;
}

std::string AppVersionText() {
  return UpdateCheckHelpers::VersionString(".");
}

std::string FileFilterPattern(std::string_view pattern) {
  return " (" + std::string(pattern) + ")|" + std::string(pattern);
}

}  // namespace ProgramFiles
