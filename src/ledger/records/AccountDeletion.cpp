#include "ledger/records/AccountDeletion.h"

#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/tables/EntityTable.h"

namespace AccountDeletion {

bool ClearDeletedAccountDefaults(std::int32_t account) {
  // (settings element, entity field): transfer/clearing, short-term, mid-term and long-term
  // capital gain, unrealised gain.
  static constexpr struct {
    int element;
    std::int16_t field;
  } kDefaults[] = {{41, 41}, {63, 38}, {93, 39}, {64, 40}, {44, 42}};
  auto& settings = Session::EntitySettings();
  bool written = true;
  for (const auto& d : kDefaults) {
    auto& element = settings[static_cast<std::size_t>(d.element)];
    if (element != account) continue;
    element = 0;
    written = EntityTable::USRUpdateField(LedgerConnection::CurrentEntityNo(), d.field, 0) && written;
  }
  return written;
}

}  // namespace AccountDeletion
