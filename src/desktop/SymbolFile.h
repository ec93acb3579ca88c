// The security-symbol file: a text file in the program folder (data file 48, "SYM2.PRN"), one
// security symbol per line, whose first comma-separated field is the symbol. The Enter Symbol
// dialog lists it; the broker edition's posting adds the symbols of new holdings to it. Owns the
// file's format; keeps nothing in memory between calls.
//
// Lines end at CR LF, CR or LF alike; each line that is not UTF-8 is read as Windows-1252 (the
// others as they are), and one byte-order mark at the start is no part of the first symbol. A missing
// or unreadable file is an empty list, without a message. Adding a symbol rewrites the
// whole file at once (ReplaceFile, keeping its mode), so a failure never leaves part of a line, and a
// last line without its line end gets one before the new line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SymbolFile {

// The path of the symbol file (data file 48).
std::string SymbolFilePath();

// Element 0 stays empty; the symbols stand at 1..n in file order, one per line (blank lines give
// empty entries). next becomes n + 1 (1 for a missing or empty file). The list grows in steps of
// 100 entries.
void LoadSymbolFile(std::vector<std::string>& list, std::int32_t& next);
// The text before the first "," or NUL, each control character (a tab) made a blank, trailing
// blanks removed, then leading and trailing double quotes removed, upper-cased. Leading blanks stay.
std::string NormaliseSymbolLine(std::string_view line);
// True when one of the entries 1..next - 1 equals the symbol, compared in upper case.
bool SymbolInList(const std::vector<std::string>& list, std::int32_t next, std::string_view symbol);
// Adds the symbol (trimmed and normalised) as a new line unless it is empty, "," or already in
// the file. The file is read again and replaced holding the lock of its folder (kv::FolderLock),
// so a symbol another program adds meanwhile stays. A failure, or the lock another program's save
// still holds after the wait or that cannot be taken (told in the lock's words), shows the advice
// box with "Appending to file: " and the path, with the lock let go: Retry repeats the write,
// Abort and Ignore leave the file as it was.
void AddSymbolToSymbolFile(std::string_view symbol);
// Appends one line; raises RuntimeError when the file could not be written.
void AppendSymbolToFile(std::string_view symbol);

}  // namespace SymbolFile
