#include "ledger/records/AccountDeletion.h"

#include "base/Session.h"
#include "ledger/LedgerConnection.h"

namespace AccountDeletion {

std::optional<EntityTable::DefaultAccounts> ClearDeletedAccountDefaults(std::int32_t account) {
  return EntityTable::USRClearDefaultAccount(LedgerConnection::CurrentEntityNo(), account);
}

void TakeDefaultAccounts(std::int32_t account, const EntityTable::DefaultAccounts& held) {
  auto& settings = Session::EntitySettings();
  settings[41] = held.transferClearing;
  settings[93] = held.midTerm;
  // Elements 44, 63 and 64 are the gain accounts posting uses, loaded from the bank account's
  // options where they name any.
  for (const auto& [element, value] : {std::pair{44, held.unrealised}, {63, held.shortTerm}, {64, held.longTerm}}) {
    auto& working = settings[static_cast<std::size_t>(element)];
    if (working == account) working = value;
  }
  EntityTable::NoteStoredDefaultAccounts(held);
}

}  // namespace AccountDeletion
