// Changing, deleting and merging payees: the change-or-delete turn of payee maintenance. The
// user edits the current payee's name, "for" text and type in the change-or-delete-name window;
// the turn gives the payee its new name (and its new place in name order), deletes it, or, when
// the new name is another payee's, merges it into that payee: its transactions go to the other
// payee and it is deleted. A deleted payee keeps its row, named "~Del~" + name + " (" + number +
// ")" (at most 255 characters), and leaves PayeeIndex and PayeeIdx; payee 0 is never deleted.
//
// Each rename (with its move in the index), delete and merge is one database transaction;
// PayeeIndex, PayeeAddressLinks and the pick-list cache change only after its commit, so a
// failure leaves the ledger and memory as they were.
//
// Locks. Every writer of payees takes its locks in one order, so that two users' changes wait
// for one another instead of deadlocking: the payee index first (its count row; while one writer
// holds it no other changes the index, so the index rows it then reads and renumbers are its
// alone), then the payee rows (the payee changed, then the one a merge goes to), then the
// transactions naming them. A rename in place, which leaves the index alone, takes its payee's
// row only; so do the writers outside this module that leave the index alone, after the accounts'
// rows and before balances and transactions (posting, ledger/LiveRecords; the automatic entries'
// payments, AutoEntryTurn).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tables/PayeesTable.h"

namespace PayeeChanges {

// Shows the window for CurrentPayee until a change is stored, a deletion or merge is done or the
// user cancels. code: the window's answer (0 Cancel, 2 Prev, 3 Periodic, 4 Address, 5 Delete,
// 6 Next, 7 Automatic Entries, 8 OK), by which payee maintenance moves on.
void ChangeNameTurn(std::int32_t& payeeNumber, std::int32_t& position, std::string& title, std::int16_t& code);

// Deleting modes: 2 deletes only a payee without posted transactions (the mode comes back -2
// when it has some); 3 first reassigns all its transactions to the target (the mode comes back
// -3 when another program has deleted the target, or merged it into another payee, meanwhile, and
// -4 when it has renamed the target: the transactions go only to the payee of the name the user
// was shown).
inline constexpr std::int16_t DeleteUnused = 2;
inline constexpr std::int16_t DeleteReassigning = 3;
inline constexpr std::int16_t HasTransactions = -2;
inline constexpr std::int16_t TargetGone = -3;
inline constexpr std::int16_t TargetRenamed = -4;

// The payee a merge goes to, by its number and the name and "for" text the user was shown.
struct MergeTarget {
  std::int32_t number = 0;
  std::string name, forText;
};

// Deletes the payee shown (marks its row with the type given, removes it from both indexes),
// reassigning its transactions to the target in mode 3. shown: the payee as the user's window
// showed it; the deletion is refused, as a rename is, when another program has changed its name,
// "for" text or type since. Its transactions and the target are looked at inside the deletion's
// transaction, after its row is taken, so another program's posting meanwhile is never left on a
// deleted payee. True when it was deleted; false, with nothing changed, when mode 2 found posted
// transactions, when mode 3's target is gone or renamed, for payee 0, without the Delete right,
// or when a write was refused or failed (after "The change was not saved.").
bool DeletePayee(std::int16_t& mode, const PayeesTable::PayeeRecord& shown, std::int16_t type,
                 const MergeTarget& target = {});
// Whether the payee has a transaction with a status other than code 0 (every year of the
// entity); nullopt-like false in ran when the query could not run.
bool HasPostedTransactions(std::int32_t payee, bool& ran);
// The name a deleted payee keeps: "~Del~", the name and " (number)", cut so that it ends with
// the number text at character 255.
std::string DeletedPayeeName(const std::string& name, std::int32_t payee);

// A payee whose rows must show another payee or another name: merged into target, deleted
// (target 0), or renamed (target the payee itself).
struct ReplacedPayee {
  std::int32_t payee = 0;
  std::int32_t target = 0;
};
// The payees renamed, deleted or merged since the last call, in the order it happened; the list
// is then empty. The register brings its rows' payees up to date with it.
std::vector<ReplacedPayee> TakeReplacedPayees();
// No payee replaced (test fixtures).
void reset();

}  // namespace PayeeChanges
