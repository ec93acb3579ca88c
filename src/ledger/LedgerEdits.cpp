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
  } catch (const kv::RuntimeError& e) {
    level.rollback();
    // A change that meets a lost link is not saved; the loss has been told, and nothing more is.
    if (e.followOn()) return false;
    throw;
  } catch (...) {
    level.rollback();
    throw;
  }
  level.rollback();
  if (!quiet) kv::MsgBox(NotSavedMessage);
  return false;
}

}  // namespace LedgerEdits
