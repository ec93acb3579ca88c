/*
 * Saves and reads whether a window shows its status bar, under the "StatusBar" key of that
 * window's section.
 */
#include "ui/StatusBarBas.h"

#include "app/WinIniHVbas.h"

namespace StatusBarBas {

void SaveStatusBarSetting(std::string_view section, bool shown) {
  WinIniHVbas::WriteHVWinIni(section, "StatusBar", WinIniHVbas::BoolToIniText(shown));
}

bool LoadStatusBarSetting(std::string_view section, std::string_view defaultText) {
  // When the key is absent, the caller's default text is converted instead.
  return WinIniHVbas::IniTextToBool(WinIniHVbas::GetHVWinIniDefault(section, "StatusBar", defaultText));
}

}  // namespace StatusBarBas
