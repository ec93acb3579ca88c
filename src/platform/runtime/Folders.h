// The two folders the program keeps files in: the program folder (App.Path: the folder of the
// executable, where hvsql.ini, HV.INI and the program's own files lie) and the Windows folder,
// where files named without a folder (HVWIN.INI, WIN.INI) are kept. Owns both paths; tests and
// tools point them elsewhere through the setters, and reset() returns to the defaults.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The program folder, without a trailing "/". Defaults to the folder of the running executable.
std::string AppPath();
void SetAppPath(std::string folder);

// $XDG_CONFIG_HOME/korvane, or ~/.config/korvane when XDG_CONFIG_HOME is unset or empty. It is
// not created here: writers create it on first write (EnsureFolder).
std::string WindowsFolder();
void SetWindowsFolder(std::string folder);

// A file name without a folder means the file of that name in the Windows folder. "\" in a stored
// path is taken as "/".
std::string ResolveSettingsPath(std::string_view file);

// Creates the folder and its parents as needed; false when that fails.
bool EnsureFolder(const std::string& folder);

// Back to the executable's folder and the XDG settings folder.
void resetFolders();

}  // namespace kv
