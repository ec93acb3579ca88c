// The program's own files: the open ledger's (DatabaseFiles.h), the files the program reads at its
// start or keeps for itself (the connection settings, the window settings, the options, qualifier
// and symbol files, the user profiles) and the statement loaded in the register. A file the user
// names for the program to write (a print's PDF, a Save dialog's choice) is never one of them: a
// PDF over the connection settings keeps the next start from the ledger, a print into the ledger's
// log drops the ledger's locks, and a save over the loaded statement loses the lines the register
// shows. Nor is it anything but a plain file: opened to be written, a FIFO waits for a reader
// and holds the program with it. A file is told by its identity: any name of a file that exists
// (links, "." and ".." included) is that file; a name no file has yet is compared by its real name.
// Owns the process-wide list of the program's files other than the ledger's.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// Counts `path` among the program's own files from now on (a file not made yet too).
void KeepAsOwnFile(const std::string& path);
// Counts `path` as the program's own file of `role` in place of the one kept for it before; an
// empty path keeps none. For a file the program holds only for a while (the loaded statement).
void KeepAsOwnFile(const std::string& path, std::string_view role);
// True when `path` names one of the program's own files, the open ledger's included.
bool IsOwnFile(const std::string& path);
// True when `path` names a file that exists and is not a plain file: a FIFO, a device, a socket
// or a folder (a link counts as what it points to).
bool IsOtherThanPlainFile(const std::string& path);
// True when a file the user names must not be written: one of the program's own files, or
// anything but a plain file.
bool IsRefusedOutputFile(const std::string& path);
// Raises error 70 (context: action and path) for one of the program's own files and error 75 for
// anything but a plain file, before anything opens it; the description says which it is (a FIFO,
// a socket, a device, a folder) and asks for the name of another file.
void RefuseOutputFile(const std::string& path, const char* action);
// Forgets the files kept (the ledger's stay the database's).
void resetOwnFiles();

}  // namespace kv
