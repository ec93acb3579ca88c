/*
 * Reads and writes INI values and sections by passing each call to the kv profile functions,
 * sizing caller buffers first, and reports failed writes in message boxes. Read calls grow the
 * caller's buffer before reading into it. Write calls return the raw result, and CheckIniWrite
 * turns a zero result into at most one error box per caller-held flag. DeleteIniSection and
 * PutPrivateIniStringOrRaise build on the same write calls and differ only in how a failure is
 * reported.
 */
#include "desktop/IniFiles.h"

#include "base/TextEdits.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Text.h"

namespace IniFiles {

std::int32_t GetPrivateIniString(std::string_view section, std::string_view key,
                                 std::string& buffer, std::int16_t size, std::string_view file) {
  if (static_cast<long>(buffer.size()) < size) buffer.assign(static_cast<size_t>(size), ' ');
  return kv::GetPrivateProfileString(section, key, "", buffer, size, file);
}

std::int16_t GetWinIniString(std::string_view section, std::string_view key, std::string& buffer,
                             std::int16_t size) {
  if (static_cast<long>(buffer.size()) < size) buffer.assign(static_cast<size_t>(size), ' ');
  return static_cast<std::int16_t>(kv::GetProfileString(section, key, "", buffer, size));
}

std::int32_t PutPrivateIniString(std::string_view section, std::string_view key,
                                 kv::OptText value, std::string_view file) {
  return kv::WritePrivateProfileString(section, key, value, file);
}

void PutPrivateIniStringOrRaise(std::string_view section, std::string_view key, kv::OptText value,
                                std::string_view file) {
  if (PutPrivateIniString(section, key, value, file) == 0) kv::RaiseProfileWriteError();
}

std::int32_t GetPrivateIniSection(std::string_view section, std::string& buffer,
                                  std::int32_t size, std::string_view file) {
  // Unlike the single-value read, resize keeps the buffer's existing characters and pads only the
  // added part with blanks.
  if (static_cast<long>(buffer.size()) < size) buffer.resize(static_cast<size_t>(size), ' ');
  return kv::GetPrivateProfileSection(section, buffer, size, file);
}

std::int32_t PutPrivateIniSection(std::string_view section, kv::OptText text,
                                  std::string_view file) {
  return kv::WritePrivateProfileSection(section, text, file);
}

// An absent text (std::nullopt) passed to the section write is what deletes the section.
void DeleteIniSection(std::string_view section, std::string_view file, bool& shown) {
  CheckIniWrite(PutPrivateIniSection(section, std::nullopt, file), file, shown);
}

// A success clears the flag, so after a run of failures that showed one box, the next failure
// after any success shows a box again.
void CheckIniWrite(std::int32_t result, std::string_view file, bool& shown) {
  if (result != 0) {
    shown = false;
  } else if (!shown) {
    ShowIniWriteError(file);
    shown = true;
  }
}

void ShowIniWriteError(std::string_view file) {
  // Only a recorded error that is a lock refusal is shown by its own description; any other
  // failure, or none recorded, falls through to the generic text.
  if (const auto& error = kv::ProfileWriteError(); error && kv::IsLockRefusal(*error)) {
    kv::MsgBox(error->description());
    return;
  }
  kv::MsgBox("Error writing to file:\r\n" + std::string(file) +
                      "\r\nChanges were not saved.\r\n\r\nVerify file is not read only or\r\n"
                      "you have permission to write to this file and folder.");
}

std::string GetIniStringLarge(std::string_view section, std::string_view key,
                              std::string_view defaultText, std::string_view file) {
  constexpr std::int16_t size = 8192;
  // The buffer already has exactly size characters, so GetPrivateIniString reads into it without
  // refilling it with blanks.
  std::string buffer(size, '\0');
  // A zero count covers both a missing key and an empty value, and either returns the default.
  if (GetPrivateIniString(section, key, buffer, size, file) == 0) return std::string(defaultText);
  return kv::RTrim(TextEdits::StripNullTerm(buffer));
}

}  // namespace IniFiles
