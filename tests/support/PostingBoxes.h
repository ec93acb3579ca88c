// The words of the boxes a Post shows after its run, for tests of the posting run and of the
// register window that must answer them exactly.
#pragma once

#include <string>

namespace kvtest {

// One matched row whose ledger transaction another user deleted after the load, given back marked
// with that transaction's payee and account: `named` is the row with the transaction as read.
inline std::string DeletedRowBoxText(const std::string& named) {
  return "1 matched row no longer matches: another user deleted its ledger transaction after this statement was "
         "loaded.\r\n\r\n" +
         named +
         "\r\n\r\nThe row is shown unmatched and marked, with the payee and account of that transaction: post again "
         "to put its line into the ledger.";
}

// One matched row whose ledger transaction another user changed after the load (its payee merged
// aside), left unmatched and unmarked: `named` is the row with the transaction as it is now and
// what changed; `lacks`, what the row lacks to be posted ("a payee and an account"; "" nothing).
inline std::string ChangedRowBoxText(const std::string& named, const std::string& lacks = "") {
  return "1 matched row no longer matches: another user changed its ledger transaction after this statement was "
         "loaded.\r\n\r\n" +
         named +
         (lacks.empty() ? "\r\n\r\nThe row is shown unmatched and is not marked. Check the transaction in the ledger, "
                          "and post the row only if the ledger does not hold its line."
                        : "\r\n\r\nThe row is shown unmatched and is not marked. Check the transaction in the ledger; "
                          "only if the ledger does not hold its line, give the row " +
                              lacks + ", then check its Post? box and post it.");
}

// A click on the Post? box of a row that waited for the user's check and lacks `lacks` ("a payee",
// "an account", "a payee and an account"): the wait ends, the row stays unmarked, and it is told.
inline std::string WaitingRowNeedsText(const std::string& lacks) {
  return "This row needs " + lacks +
         " before it can be posted.\r\n\r\nA post left this row waiting for your check: another user had changed "
         "or deleted a ledger transaction that may be its line. If the ledger does not hold its line, give the row " +
         lacks + ": it is then marked to post. If the ledger holds its line, leave the row unmarked.";
}

// A click on the Post? box of a row that waited for the user's check and lacks nothing: the wait
// ends, the row is marked, and it is told that the ledger may hold its line.
inline constexpr const char* WaitingRowMarkedText =
    "This row is marked to post.\r\n\r\nA post left this row waiting for your check: another user had changed or "
    "deleted a ledger transaction that may be its line. Post it only if the ledger does not hold its line; if the "
    "ledger holds its line, clear its Post? box.";

// The window's words after a run that put one such deleted row back, marked, and left nothing else.
inline constexpr const char* OneRowPutBackText =
    "1 matched row whose ledger transaction another user deleted was put back to post again, marked: post again to "
    "put its line into the ledger.";

// The window's words after a run that left one row for the user to check, and nothing else.
inline constexpr const char* OneRowToCheckText =
    "1 row was left for you to check, as the box above said: after this statement was loaded, another user changed "
    "a ledger transaction that may be its line.";

}  // namespace kvtest
