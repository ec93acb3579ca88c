// The HVWIN.INI, HV.INI and WIN.INI procedures and the boolean conversions of settings.
// HVWIN.INI is named without a folder, so it lies in the Windows folder; HV.INI lies in the
// program folder. Nothing is cached: every read goes to the file.
// Argument orders differ on purpose, and callers rely on them: the HVWIN.INI procedures take
// section and key, the any-file procedures take the file first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Ini.h"

namespace ProgramSettings {

std::string GetHVIniPath();
std::string GetHVWinIniName();

// 256-character reads: at most 255 characters, trailing blanks removed, "" when absent.
std::string GetHVWinIni(std::string_view section, std::string_view key);
std::string GetHVWinIniHalvorn(std::string_view key);
std::int16_t WriteHVWinIni(std::string_view section, std::string_view key, std::string_view value);
std::int16_t WriteHVWinIniHalvorn(std::string_view key, std::string_view value);
// Several keys of one section written as WriteHVWinIni writes each, in one replacement of the
// file: a window's close writes its columns or its views in one go, not a replacement (and a wait
// for the disk) a key. Non-zero when every key was written.
std::int16_t WriteHVWinIniKeys(std::string_view section, const kv::ProfileKeys& keys);

// Readers with a default: the default only when the text read is empty; any other text is
// converted ("abc" reads 0, not the default). Numbers round half to even (12.5 reads 12).
std::int32_t GetHVWinIniLong(std::string_view section, std::string_view key, std::int32_t dflt);
std::string GetHVWinIniDefault(std::string_view section, std::string_view key,
                               std::string_view dflt);
bool GetHVWinIniBool(std::string_view section, std::string_view key, bool dflt);

std::string GetIniString(std::string_view file, std::string_view section, std::string_view key);
std::int32_t GetIniLong(std::string_view file, std::string_view section, std::string_view key,
                        std::int32_t dflt);
std::int16_t PutIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value);

// Writes " 1" for a checked menu item and " 0" for an unchecked one (MenuCheckedIniText).
void WriteMenuCheckedToIni(std::string_view section, std::string_view key, bool checked);
std::string MenuCheckedIniText(bool checked);
template <class M>
  requires requires(const M& item) { item.Checked(); }
void WriteMenuCheckedToIni(std::string_view section, std::string_view key, const M& menuItem) {
  WriteMenuCheckedToIni(section, key, static_cast<bool>(menuItem.Checked()));
}

// "1" / "0"; a text reads True when its numeric value is greater than 0 ("-1" and "True" read
// False).
std::string BoolToIniText(bool value);
bool IniTextToBool(std::string_view text);

// WIN.INI values, blanks removed at both ends.
std::string GetThousandSeparator();
std::string GetCurrencySymbol();
std::string GetMSInfoPath();

// The accessory programs named in HVWIN.INI section "Halvorn", each defaulting to its key.
std::string GetCalculatorPath();
std::string GetCalculatorTitle();

}  // namespace ProgramSettings
