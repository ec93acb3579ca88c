// One user edit that writes the ledger (a rename, a cell, a merge) is one database transaction:
// the table modules' own transactions nest in it as savepoints. The caller changes its caches
// and windows only after the commit, so a write that fails leaves the ledger and memory as they
// were.
#pragma once

#include <functional>

namespace LedgerEdits {

// Runs the writes in one transaction. True when they all reached the database and were
// committed. Otherwise everything is rolled back and, unless quiet, the user is told that nothing
// was saved (the failing table module has already shown its own error); an error raised by a
// write is raised again after the rollback, unless it follows a failure already told (a lost
// link): then the answer is false, and nothing more is shown.
bool WriteInOneTransaction(const std::function<bool()>& writes, bool quiet = false);

// The message of a rolled-back edit.
inline constexpr const char* NotSavedMessage = "The change was not saved.";

}  // namespace LedgerEdits
