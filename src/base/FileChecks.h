// Whether a file exists and holds data, its length status, and deleting a file that is there.
// Paths are as the program holds them ("/" separated). Owns nothing.
#pragma once

#include <cstdint>
#include <string>

namespace FileChecks {

// True when the file holds at least one byte. Missing files and folders (errors 5, 53, 68, 76)
// give False silently; another error shows the error box (Retry asks again).
bool FileExists(const std::string& path);
// 1 holds data, 0 empty, -1 missing or unreadable. Never shows a message.
std::int16_t FileLenStatus(const std::string& path);
// Deletes the file when it is there (empty or not); True when deleted. Never shows a message.
bool DeleteFileIfPresent(const std::string& path);

}  // namespace FileChecks
