// What deleting an account means for the entity: an account that the entity's settings name as a
// default account (transfer and clearing, unrealised gain, short-, mid- and long-term capital gain)
// is taken out of those settings, in memory and in the entity's row. Owns nothing.
#pragma once

#include <cstdint>

namespace AccountDeletion {

// Every default-account setting that names the account becomes 0 and is written back; the others
// are left as they are. True when every write that was needed reached the entity's row.
bool ClearDeletedAccountDefaults(std::int32_t account);

}  // namespace AccountDeletion
