// The 1024-character read and the write of one INI value, used for the windows' toolbar
// preference strings. The file comes first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Ini.h"

namespace ToolbarPreferences {

std::int16_t WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value);
// A window's toolbar keys in one replacement of the file.
std::int16_t WriteIniKeys(std::string_view file, std::string_view section, const kv::ProfileKeys& keys);

// The first n characters read, n being the count returned (at most 1023); "" when n is below 1.
// Nothing is trimmed.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key);

}  // namespace ToolbarPreferences
