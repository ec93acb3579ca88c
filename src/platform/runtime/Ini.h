// The profile-string functions (INI files) with the rules of the Win32 functions the program was
// written against: sections and keys matched without regard to letter case, the first matching
// section and key win, blanks around names and values are not part of them, reads copy into a
// character buffer of a given size and return the count copied, truncating as Win32 does. Writes
// keep every other line of the file and replace the file atomically (temporary file + rename),
// holding the lock of the file's folder (FolderLock.h) from their read of the file to its
// replacement, so that no other program's write in between is lost; a write that changes nothing
// writes nothing. Nothing is cached: every call reads the file. A line that is not valid UTF-8 (a Windows
// program's file) is read as Windows-1252. A file named without a folder lies in the Windows
// folder (Folders.h), which is created on the first write there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/RuntimeError.h"

namespace kv {

// A text argument that may be absent: std::nullopt plays the role of Win32's NULL pointer, which
// is not the same as an empty text (a null value deletes a key, an empty one stores "").
using OptText = std::optional<std::string_view>;

// The buffer holds `size` characters (grown with NULs when shorter); characters after the copied
// text and its terminating NUL are left as they were. Sizes and limits count characters, not
// bytes, so a text of accented letters is cut at the same length as a plain one and never inside
// a character; the buffer grows when the characters copied take more bytes than it holds. The
// count returned is the length of the copied text in the buffer (its bytes), where a caller cuts.
// Section and key names are matched without the blanks around them.
//  - section and key given: the value, or defaultText (trailing blanks removed) when the key is
//    missing; at most size-1 characters are copied and a NUL ends them; returns the count copied.
//  - key absent: the key names of the section, section absent: the section names; each name ends
//    with a NUL and the list with a second NUL. When they do not fit, the list is cut, ended with
//    two NULs, and the result is the length kept (size-2 for plain text).
long GetPrivateProfileString(OptText section, OptText key, std::string_view defaultText,
                             std::string& buffer, long size, std::string_view file);

// Returns non-zero on success. value absent: the key is deleted. key absent: the section is
// deleted. Creates the file, the section and the key as needed; a new key goes after the last
// setting of its section, a new section at the end of the file. A write that could not be read
// back is refused (returns 0, changes nothing): a line break in any text, a key beginning with
// "[" or ";" or holding "=". So is every write to a file that exists but cannot be read (another
// user's, say): replaced, it would keep nothing but this write's key.
long WritePrivateProfileString(OptText section, OptText key, OptText value, std::string_view file);

// Several keys of one section written in one go, each as WritePrivateProfileString writes it (a
// value absent deletes the key), the file replaced once: either every key reaches the file or,
// returning 0, none does (a key or value that would be refused, a file that cannot be written).
using ProfileKeys = std::vector<std::pair<std::string, std::optional<std::string>>>;
long WritePrivateProfileKeys(std::string_view section, const ProfileKeys& keys, std::string_view file);

// The settings of the first section of that name as "key=value" entries, each ended by a NUL, the
// last followed by a second NUL (comments and empty lines left out). Cut as above, returning
// size-2, when they do not fit; 0 for a missing section.
long GetPrivateProfileSection(std::string_view section, std::string& buffer, long size,
                              std::string_view file);

// The names of the sections (the first of each name, its name as written) whose key holds
// `value` exactly, as GetPrivateProfileString reads that key of each of them: the file read once,
// however many sections it holds.
std::vector<std::string> PrivateProfileSectionsWhere(std::string_view key, std::string_view value,
                                                     std::string_view file);

// text absent: the section is deleted with all its keys (every section of that name, so no later
// duplicate surfaces). Otherwise the section's lines are replaced by the NUL-separated entries of
// text (it ends at a double NUL or at its end); the section is created when missing. An entry
// beginning with "[" (it would start a section of its own) refuses the write, as a line break does.
long WritePrivateProfileSection(std::string_view section, OptText text, std::string_view file);

// Why the last write of this thread returned 0: the lock of the folder refused (another program's
// save held it past the wait, or it could not be taken: kv::IsLockRefusal), the file could not be
// read or replaced (its file error), or a text that would not read back. None after a write that succeeded.
const std::optional<RuntimeError>& ProfileWriteError();
// Raises that error (75, "Path/File access error", when none is known): for a write that is a
// step under an error box.
[[noreturn]] void RaiseProfileWriteError();

// GetPrivateProfileString over WIN.INI in the Windows folder. Keys of section "Intl" that the file
// does not set come from the user's locale (sThousand, sDecimal, sCurrency, sList).
long GetProfileString(OptText section, OptText key, std::string_view defaultText,
                      std::string& buffer, long size);

// The file WIN.INI is looked up as ("WIN.INI" in the Windows folder).
inline constexpr std::string_view WinIniFileName = "WIN.INI";

}  // namespace kv
