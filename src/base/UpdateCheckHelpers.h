// Small services of the update check and the network test: reading a whole text file, the
// Windows folder, joining paths, the run-mode letter and name, and product names by code. Owns
// nothing.
#pragma once

#include <string>

namespace kv {
class Form;
}

namespace UpdateCheckHelpers {

// The file's text. A file that cannot be read raises RuntimeError (53 missing, 70 no access, ...)
// with the path in its context: a failure never comes back looking like content.
std::string ReadWholeFile(const std::string& path);
// The folder where the settings files live (HVWIN.INI, WIN.INI).
std::string GetWindowsDir();
// The folder, a "/" unless it ends in "/" or "\", and the file name.
std::string JoinPath(const std::string& folder, const std::string& file);
std::string RunModeLetter();
std::string RunModeName(const std::string& letter);
std::string ProductNameFromCode(const std::string& code);
// Major, separator, minor, separator, revision ("9.0.12"); the padded form writes the revision
// with at least three digits ("9.0.012").
std::string VersionString(const std::string& separator);
std::string VersionStringPadded(const std::string& separator);

}  // namespace UpdateCheckHelpers
