/*
 * Resolves the program folder and the settings folder, each from an override set through its
 * setter when there is one, else from the executable's link under /proc or from XDG_CONFIG_HOME
 * and HOME. The overrides live in file-scope optionals until resetFolders clears them.
 * ResolveSettingsPath places a bare file name in the settings folder, and EnsureFolder creates a
 * folder before a write into it.
 */
#include "platform/runtime/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kv {
namespace {

std::optional<std::string> appPathOverride;
std::optional<std::string> windowsFolderOverride;

// Strips every trailing "/" but keeps a lone root: "/a//" becomes "/a", and "/" stays "/".
std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where the executable's link cannot be read, the current directory stands in; if that also
  // fails, the error-code overload yields an empty path, so the result is "".
  if (ec) return withoutTrailingSlash(std::filesystem::current_path(ec).string());
  return exe.parent_path().string();
}

}  // namespace

std::string AppPath() {
  return appPathOverride ? *appPathOverride : executableFolder();
}

void SetAppPath(std::string folder) { appPathOverride = withoutTrailingSlash(std::move(folder)); }

std::string WindowsFolder() {
  if (windowsFolderOverride) return *windowsFolderOverride;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return withoutTrailingSlash(xdg) + "/korvane";
  const char* home = std::getenv("HOME");
  // With HOME unset or empty this is relative to the current directory: "./.config/korvane".
  return std::string(home && *home ? home : ".") + "/.config/korvane";
}

void SetWindowsFolder(std::string folder) {
  windowsFolderOverride = withoutTrailingSlash(std::move(folder));
}

std::string ResolveSettingsPath(std::string_view file) {
  std::string path(file);
  for (char& c : path)
    if (c == '\\') c = '/';
  // Backslashes are turned first, so "sub\x.ini" keeps its folder; only a name with no separator
  // at all, such as "HV.INI", goes to the settings folder.
  if (path.find('/') == std::string::npos) return WindowsFolder() + "/" + path;
  return path;
}

bool EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories reports no error for a folder that already exists; true only when a
  // directory stands at the path afterwards.
  return !ec && std::filesystem::is_directory(folder, ec);
}

void resetFolders() {
  appPathOverride.reset();
  windowsFolderOverride.reset();
}

}  // namespace kv
