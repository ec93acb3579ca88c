// The program's own files: the open ledger's (DatabaseFiles.h) and the files the program reads at
// its start or keeps for itself (the connection settings, the window settings, the options,
// qualifier and symbol files, the user profiles). A file the user names for the program to write
// (a print's PDF, a Save dialog's choice) is never one of them: a PDF over the connection
// settings keeps the next start from the ledger, and a print into the ledger's log drops the
// ledger's locks. A file is told by its identity: any name of a file that exists (links, "." and
// ".." included) is that file; a name no file has yet is compared by its real name.
// Owns the process-wide list of the program's files other than the ledger's.
#pragma once

#include <string>

namespace kv {

// Counts `path` among the program's own files from now on (a file not made yet too).
void KeepAsOwnFile(const std::string& path);
// True when `path` names one of the program's own files, the open ledger's included.
bool IsOwnFile(const std::string& path);
// Raises error 70 (context: action and path) when IsOwnFile(path).
void RefuseOwnFile(const std::string& path, const char* action);
// Forgets the files kept (the ledger's stay the database's).
void resetOwnFiles();

}  // namespace kv
