#include "ledger/LedgerEdits.h"

#include "ledger/TableSupport.h"
#include "platform/db/Connection.h"
#include "platform/forms/Backend.h"

namespace LedgerEdits {

bool WriteInOneTransaction(const std::function<bool()>& writes, bool quiet) {
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return false;
  kv::TransactionLevel level(*connection);
  try {
    TableSupport::BeginLevel(level, *connection);
    if (writes()) {
      level.commit();
      return true;
    }
  } catch (...) {
    level.rollback();
    throw;
  }
  level.rollback();
  if (!quiet) kv::MsgBox(NotSavedMessage);
  return false;
}

}  // namespace LedgerEdits
