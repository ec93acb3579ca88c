// The log writer of the SQL trace: one line per call, the file opened and closed each time so it
// can be read or moved between calls. Owns the log files whose failed write was told in this run.
#pragma once

#include <string>

namespace LogFile {

// Writes the text and CR LF; append non-zero keeps the file's content, zero replaces it in one
// step (a failed write leaves the file as it was, with its mode). mode: of a file made here (the
// SQL trace, which records statements and data, passes 0600), narrowed by the file-creation mask.
// A failure shows an Abort/Retry/Ignore box naming the file; after Abort or Ignore that file is
// not written again in this run (a log is written at every step, and a box at each would hold up
// the work), and the calls go on without it.
void WriteLogFile(const std::string& path, const std::string& text, int append, unsigned mode = 0644);

// Forgets the files told (test fixtures).
void reset();

}  // namespace LogFile
