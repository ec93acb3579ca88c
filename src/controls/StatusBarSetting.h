// Whether a window shows its status bar, kept as "StatusBar" ("1" or "0") in the window's section
// of HVWIN.INI.
#pragma once

#include <string_view>

namespace StatusBarSetting {

void SaveStatusBarSetting(std::string_view section, bool shown);
// The stored value, or defaultText when none is stored; True when it reads as a number above 0.
bool LoadStatusBarSetting(std::string_view section, std::string_view defaultText);

}  // namespace StatusBarSetting
