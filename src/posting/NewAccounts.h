// New accounts made from the register: the prompt the Account cell shows when the look-up found
// no account (add it, or let the chart window add it), the default class of a row's code, and
// CreateAccount, which writes the account with its Balances row, inserts it into AccountIndex and
// the AccountIdx table at its name-order place and gives it its chart entry.
//
// CreateAccount is one database transaction: a savepoint inside the caller's transaction when
// there is one, so a row writer may make an account inside its row and a rollback of the row
// takes the account with it. The in-memory AccountIndex and account-code cache follow the
// transaction: they are put back when CreateAccount's own level fails; a caller that rolls back
// its transaction after a CreateAccount that succeeded puts them back with an
// NewAccountEntry::AccountStateSnapshot taken before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NewAccounts {

// Chart codes of the new-account classes 0 Asset .. 4 Expense: 2701, 12701, 13599, 22701, 32701.
std::int32_t NewAccountCode(int cls);

// The class box's preselected option (1 Asset .. 5 Expense) for the row's code: INT, REPEATPMT,
// POS, OTHER, XFER, DIV, ATM give 1; DEP, SRVCHG, FEE, CHECK, DEBIT, DIRECTDEP, DIRECTDEBIT give 4;
// any other code 5, after the message "Undefine Transaction code: " and the code. In the broker
// edition a row of its own codes that moves the shares of a security it names (a buy, a sale, a
// transfer, TransactionCodes::MovesHolding) gives 1, the class of that security's new holding, and
// any other row of its codes 5, without the message; a trade of no shares (Register::TradesNoShares)
// gives 5 when it takes money out (a commission or fee split out of a trade), 4 when it brings
// money in (a credit).
int DefaultClassForRowCode(std::int32_t row);

// Makes the account named (padded to 255) of the class (0..4) at the name-order position
// (negative, as the failed look-up returned it, or positive; found afresh by name when the index
// had to be read again because another user changed it). The index is held still from the free
// number's search to the account's insertion, and the account goes under the number its
// reservation gave. Afterwards CurrentAccount holds the new account, or number 0 when none was
// made: the index full (NewAccountEntry::AllocationReachedMessage "Account"), the position outside 1..count + 1,
// or a write that failed (the table module has shown it; nothing of the account stays). True
// when the account was made. The name is looked up again in the index held still: when another
// user has made an account of that name (case aside) since the caller's look-up, none is made,
// CurrentAccount holds that account, foundExisting (when given) is set, and the answer is true.
bool CreateAccount(const std::string& name, int cls, std::int32_t position, bool* foundExisting = nullptr);

// The Account cell's prompt for a typed text that names no account; position as the look-up
// returned it. OK asks for the class and makes the account; "&Chart of Accounts" lets the chart
// window add one; either way the account made goes into the row. An account of the name that
// another user made meanwhile goes into the row instead, after a word that says so. Cancel blanks the current
// account's name. Without the right to add accounts only the permission message is shown.
void PromptAddNewAccount(const std::string& text, std::int32_t position, std::int32_t row);
}  // namespace NewAccounts
