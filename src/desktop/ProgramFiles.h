// Paths and files of the program: joining a folder and a file name, the program's and the help
// pages' paths, a file's date, a checked copy, the version text and a file-dialog filter. Owns
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/RuntimeError.h"

namespace ProgramFiles {

// The folder, a "/" unless it already ends with one ("/" or "\"), and the file name.
std::string AddPath(std::string_view folder, std::string_view fileName);
// The help pages' folder: the program folder's "help".
std::string GetHelpFilePath();
std::string GetExePath();
// Last change of the file in the short date form; "" when it cannot be read.
std::string FileDateText(const std::string& path);
// Copies source over target with the source's mode, in one step (kv::CopyFileOver): a failed copy
// leaves the target as it was, and a source behind a link this program would not save through is
// not read (70). errorNumber 0 on success, else the run-time error number.
void CopyFileChecked(const std::string& source, const std::string& target, bool unused, std::int16_t& errorNumber);
// The same copy: the error that refused it, or none.
std::optional<kv::RuntimeError> CopyFileRefusal(const std::string& source, const std::string& target);
// "major.minor.revision" of the program.
std::string AppVersionText();
// " (" + pattern + ")|" + pattern.
std::string FileFilterPattern(std::string_view pattern);
}  // namespace ProgramFiles
