/*
 * Reads and writes program settings in INI files through IniFiles. Every HVWIN.INI and any-file
 * reader funnels into read256, which reads into a 256-character buffer and trims the result. The
 * typed readers then convert that text with numericValue or roundedLong. Empty text is the only
 * case that yields a caller's default, so a value that is present but not a number reads as 0 or
 * False. WIN.INI values go through readWinIni, with a buffer size fixed by each caller.
 */
#include "desktop/ProgramSettings.h"

#include "base/TextEdits.h"
#include "desktop/IniFiles.h"
#include "desktop/ProgramFiles.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ProgramSettings {
namespace {

// The numeric value of a settings text: the number at its start, 0 when it holds none. A number
// too large for the reader is taken as no number rather than failing the read.
double numericValue(std::string_view text) {
  try {
    return kv::Val(text);
  } catch (const kv::RuntimeError&) {
    return 0;
  }
}

// A number that Val reads but the 32-bit conversion refuses also gives 0, so an out-of-range
// setting never fails the read.
std::int32_t roundedLong(std::string_view text) {
  try {
    return kv::CLng(numericValue(text));
  } catch (const kv::RuntimeError&) {
    return 0;
  }
}

std::string read256(std::string_view section, std::string_view key, std::string_view file) {
  constexpr std::int16_t size = 256;
  std::string buffer(size, '\0');
  // A zero result from the read gives "" without looking at the buffer at all.
  if (IniFiles::GetPrivateIniString(section, key, buffer, size, file) == 0) return {};
  // The buffer is zero-filled, so what follows the text read must be cut off before the trailing
  // blanks are trimmed.
  return kv::RTrim(TextEdits::StripNullTerm(buffer));
}

std::string readWinIni(std::string_view section, std::string_view key, std::int16_t size) {
  // This buffer is filled with blanks rather than zeros, and the result is trimmed at both ends
  // instead of only at the right.
  std::string buffer(static_cast<size_t>(size), ' ');
  IniFiles::GetWinIniString(section, key, buffer, size);
  return kv::Trim(TextEdits::StripNullTerm(buffer));
}

}  // namespace

std::string GetHVIniPath() { return ProgramFiles::AddPath(kv::AppPath(), "HV.INI"); }

std::string GetHVWinIniName() { return "HVWIN.INI"; }

std::string GetHVWinIni(std::string_view section, std::string_view key) {
  return read256(section, key, GetHVWinIniName());
}

std::string GetHVWinIniHalvorn(std::string_view key) { return GetHVWinIni("Halvorn", key); }

std::int16_t WriteHVWinIni(std::string_view section, std::string_view key,
                           std::string_view value) {
  return static_cast<std::int16_t>(
      IniFiles::PutPrivateIniString(section, key, value, GetHVWinIniName()));
}

std::int16_t WriteHVWinIniHalvorn(std::string_view key, std::string_view value) {
  return WriteHVWinIni("Halvorn", key, value);
}

std::int16_t WriteHVWinIniKeys(std::string_view section, const kv::ProfileKeys& keys) {
  return static_cast<std::int16_t>(kv::WritePrivateProfileKeys(section, keys, GetHVWinIniName()));
}

std::int32_t GetHVWinIniLong(std::string_view section, std::string_view key, std::int32_t dflt) {
  const std::string text = GetHVWinIni(section, key);
  // A key holding 12.5 reads 12, "abc" reads 0, and only a missing or empty key reads dflt.
  return text.empty() ? dflt : roundedLong(text);
}

std::string GetHVWinIniDefault(std::string_view section, std::string_view key,
                               std::string_view dflt) {
  std::string text = GetHVWinIni(section, key);
  return text.empty() ? std::string(dflt) : text;
}

bool GetHVWinIniBool(std::string_view section, std::string_view key, bool dflt) {
  const std::string text = GetHVWinIni(section, key);
  return text.empty() ? dflt : IniTextToBool(text);
}

std::string GetIniString(std::string_view file, std::string_view section, std::string_view key) {
  return read256(section, key, file);
}

std::int32_t GetIniLong(std::string_view file, std::string_view section, std::string_view key,
                        std::int32_t dflt) {
  const std::string text = GetIniString(file, section, key);
  return text.empty() ? dflt : roundedLong(text);
}

std::int16_t PutIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value) {
  return static_cast<std::int16_t>(IniFiles::PutPrivateIniString(section, key, value, file));
}

void WriteMenuCheckedToIni(std::string_view section, std::string_view key, bool checked) {
  WriteHVWinIni(section, key, MenuCheckedIniText(checked));
}

std::string MenuCheckedIniText(bool checked) { return checked ? " 1" : " 0"; }

std::string BoolToIniText(bool value) { return value ? "1" : "0"; }

// The test is on the value itself, not on a rounded integer, so "0.5" reads True.
bool IniTextToBool(std::string_view text) { return numericValue(text) > 0; }

// 81 and 255 are the buffer sizes handed to readWinIni for these keys, and they bound the length
// of the value returned.
std::string GetThousandSeparator() { return readWinIni("Intl", "sThousand", 81); }

std::string GetCurrencySymbol() { return readWinIni("Intl", "sCurrency", 81); }

std::string GetMSInfoPath() { return readWinIni("Microsoft System Info", "MSINFO", 255); }

std::string GetCalculatorPath() {
  std::string path = GetHVWinIniHalvorn("Calc.Exe");
  // A path of blanks only also counts as unset, but a set path is returned as read, leading blanks
  // included.
  return kv::Trim(path).empty() ? "Calc.Exe" : path;
}

std::string GetCalculatorTitle() {
  std::string title = GetHVWinIniHalvorn("Calculator");
  return kv::Trim(title).empty() ? "Calculator" : title;
}

}  // namespace ProgramSettings
