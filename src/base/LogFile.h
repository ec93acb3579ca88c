// The log writer of the SQL trace: one line per call, the file opened and closed each time so it
// can be read or moved between calls.
#pragma once

#include <string>

namespace LogFile {

// Writes the text and CR LF; append non-zero keeps the file's content, zero replaces it in one
// step (a failed write leaves the file as it was, with its mode).
// A failure shows an Abort/Retry/Ignore box naming the file.
void WriteLogFile(const std::string& path, const std::string& text, int append);

}  // namespace LogFile
