/*
 * Reads the current entity's row at start-up, retrying a failed read through the file-error
 * prompt, then passes its name to the session, resets and reloads the account index and applies
 * the entity's calendar as the fiscal month order.
 */
#include "program/StartUpEntity.h"

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/RecordErrorPrompt.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "platform/runtime/RuntimeError.h"

namespace StartUpEntity {

void ReadEntityRecord(EntityTable::EntityRecord& record) {
  for (;;) {
    try {
      auto& settings = Session::EntitySettings();
      EntityTable::USRSQLRead(LedgerConnection::CurrentEntityNo(), record, settings, Session::UserAmounts(), 1);
      // Written only after USRSQLRead returns without throwing, so a failed attempt leaves element
      // 50 as it was.
      settings[50] = record.Entity_Type;
      return;
    } catch (const kv::RuntimeError& e) {
      // Returns only after Retry; Cancel asks "Return to Windows?", whose Yes ends the program.
      if (!RecordErrorPrompt::PromptRetry(e, 1)) return;
    }
  }
}

void KVReadUser(std::string& entityName) {
  EntityTable::EntityRecord record;
  ReadEntityRecord(record);
  entityName = record.Entity_Name;
  Session::SetCurrentEntity(entityName);
  // Both indexes are reset to 101 zeros; only the account index is refilled here, by
  // LoadAccountIndex.
  AccountIndexCache::AccountIndex().assign(101, 0);
  PayeeIndexTable::PayeeIndex().assign(101, 0);
  AccountRecords::LoadAccountIndex();
  FiscalMonths::ApplyEntityMonthOrder(record.Calendar);
}

}  // namespace StartUpEntity
