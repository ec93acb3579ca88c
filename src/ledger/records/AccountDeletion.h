// What deleting an account means for the entity: an account that the entity's row names as a
// default account (transfer and clearing, unrealised gain, short-, mid- and long-term capital
// gain) is taken out of those settings, in the row and then in memory. Owns nothing.
//
// The row decides, not the settings read at start: another user may have chosen another default
// since, or made this account one.
#pragma once

#include <cstdint>
#include <optional>

#include "ledger/tables/EntityTable.h"

namespace AccountDeletion {

// Inside the caller's transaction: every default account of the entity's row that names the account
// at this moment becomes 0 there; the others are left as they are. The defaults as the row then
// holds them, for TakeDefaultAccounts once the transaction is committed; nullopt when a write did
// not reach the row.
std::optional<EntityTable::DefaultAccounts> ClearDeletedAccountDefaults(std::int32_t account);

// After the commit: the program's copies of the row's defaults (the transfer and clearing and the
// mid-term settings, StoredDefaultAccounts) take what the row holds; a working gain account (the
// current bank account's options may name their own) takes the row's only where it named the
// deleted account.
void TakeDefaultAccounts(std::int32_t account, const EntityTable::DefaultAccounts& held);

}  // namespace AccountDeletion
