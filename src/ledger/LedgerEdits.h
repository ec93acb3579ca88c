// One user edit that writes the ledger (a rename, a cell, a merge) is one database transaction:
// the table modules' own transactions nest in it as savepoints. The caller changes its caches
// and windows only after the commit, so a write that fails leaves the ledger and memory as they
// were.
//
// Another user's lock never ends an edit with an error box: an edit whose transaction the engine
// ended (the victim of a deadlock, whose statements then say only that they did not run), or that
// meets a lock held past the lock-wait ladder, is rolled back and refused like any edit that
// could not be saved; the caller reads its window's state again, since the other user's change
// may be what holds now.
#pragma once

#include <functional>

#include "desktop/SettingsMerge.h"

namespace LedgerEdits {

// Why an edit was not saved.
enum class Refusal {
  Refused,  // a write refused or failed; the failing table module has shown its own error
  Lock,     // another user's lock ended it (see the header); nothing but the refusal tells of it
  TextNotHeld,  // a text its column cannot hold, told in its own box (TextRefusals): the user
                // corrects it
};

// Runs the writes in one transaction. True when they all reached the database and were
// committed. Otherwise everything is rolled back, why (when given) says why, and, unless quiet or
// a text its column cannot hold was told, the user is told that nothing was saved; a quiet caller
// tells the user itself, the refusal included when the cause is a lock. An error raised by a write
// is raised again after the rollback, unless it is a lock error (a refusal, as above), the
// engine's refusal of a text (told, as above) or follows a failure already told (a lost link):
// then the answer is false, and a lost link tells nothing more.
bool WriteInOneTransaction(const std::function<bool()>& writes, bool quiet = false, Refusal* why = nullptr);

// The message of a rolled-back edit: the one a refused save of a settings file shows.
inline constexpr const char* NotSavedMessage = SettingsMerge::NotSavedMessage;

}  // namespace LedgerEdits
