/*
 * Saves and loads a window's status-bar flag in its INI section, converting between a bool and the
 * stored text through ProgramSettings in both directions.
 */
#include "controls/StatusBarSetting.h"

#include "desktop/ProgramSettings.h"

namespace StatusBarSetting {

void SaveStatusBarSetting(std::string_view section, bool shown) {
  ProgramSettings::WriteHVWinIni(section, "StatusBar", ProgramSettings::BoolToIniText(shown));
}

bool LoadStatusBarSetting(std::string_view section, std::string_view defaultText) {
  return ProgramSettings::IniTextToBool(ProgramSettings::GetHVWinIniDefault(section, "StatusBar", defaultText));
}

}  // namespace StatusBarSetting
