/*
 * Thin wrappers over the platform's private-profile calls, taking the INI file first and returning
 * the count as 16 bits.
 */
#include "desktop/ToolbarPreferences.h"

#include "platform/runtime/Ini.h"

namespace ToolbarPreferences {

std::int16_t WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) {
  return static_cast<std::int16_t>(kv::WritePrivateProfileString(section, key, value, file));
}

std::int16_t WriteIniKeys(std::string_view file, std::string_view section, const kv::ProfileKeys& keys) {
  return static_cast<std::int16_t>(kv::WritePrivateProfileKeys(section, keys, file));
}

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key) {
  // 1025 blanks are allocated and at most 1024 are read; only the returned count is kept, so the
  // padding never shows.
  std::string buffer(1025, ' ');
  const long n = kv::GetPrivateProfileString(section, key, "", buffer, 1024, file);
  if (n < 1) return {};
  return buffer.substr(0, static_cast<size_t>(n));
}

}  // namespace ToolbarPreferences
