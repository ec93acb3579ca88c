// Thin wrappers of the profile-string functions (platform/runtime/Ini.h) through which the
// program reads and writes INI files, the report of a failed write and the section delete.
// Section and key are passed as they are; a "buffer" argument is changed in place. The file
// comes last in every procedure here; a file named without a folder lies in the Windows folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/Ini.h"

namespace IniFiles {

// When the buffer is shorter than size it is replaced by size blanks; then one value is read
// with an empty default. Returns the count of characters copied.
std::int32_t GetPrivateIniString(std::string_view section, std::string_view key,
                                 std::string& buffer, std::int16_t size, std::string_view file);

// The same over WIN.INI.
std::int16_t GetWinIniString(std::string_view section, std::string_view key, std::string& buffer,
                             std::int16_t size);

// Writes one value; an absent value (std::nullopt) deletes the key. Non-zero on success.
std::int32_t PutPrivateIniString(std::string_view section, std::string_view key,
                                 kv::OptText value, std::string_view file);

// The same for a step under an error box: a write that did not reach the file raises why
// (kv::ProfileWriteError: the folder's lock refused, the file not replaced).
void PutPrivateIniStringOrRaise(std::string_view section, std::string_view key, kv::OptText value,
                                std::string_view file);

// Grows the buffer with blanks to size when shorter, then reads the whole section: key=value
// entries each ended by a NUL, the last followed by a second NUL.
std::int32_t GetPrivateIniSection(std::string_view section, std::string& buffer,
                                  std::int32_t size, std::string_view file);

// The NUL-separated entries of text replace the whole section; an absent text deletes it.
std::int32_t PutPrivateIniSection(std::string_view section, kv::OptText text,
                                  std::string_view file);

// Removes the section with all its keys, reporting a failure once per shown flag.
void DeleteIniSection(std::string_view section, std::string_view file, bool& shown);

// Result non-zero clears the flag; a failure is shown once and sets the flag.
void CheckIniWrite(std::int32_t result, std::string_view file, bool& shown);

// "Error writing to file:" ... in an OK box with the program's default title; a write refused
// by the lock of the file's folder (another program saving, or no lock to be had) is told by the
// lock's own words instead, which say why and what to do.
void ShowIniWriteError(std::string_view file);

// An 8192-character read: at most 8191 characters, trailing blanks removed; the default when the
// key is missing or empty.
std::string GetIniStringLarge(std::string_view section, std::string_view key,
                              std::string_view defaultText, std::string_view file);

}  // namespace IniFiles
