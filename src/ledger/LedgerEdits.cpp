#include "ledger/LedgerEdits.h"

#include "ledger/TableSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"

namespace LedgerEdits {

bool WriteInOneTransaction(const std::function<bool()>& writes, bool quiet, Refusal* why) {
  if (why) *why = Refusal::Refused;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) return false;
  kv::TransactionLevel level(*connection);
  bool byLock = false;
  try {
    TableSupport::BeginLevel(level, *connection);
    if (writes()) {
      level.commit();
      return true;
    }
    // A deadlock's victim learns of it only as statements that did not run: the engine has ended
    // its transaction.
    byLock = connection->transactionLost();
  } catch (const kv::RuntimeError& e) {
    level.rollback();
    // A change that meets a lost link is not saved; the loss has been told, and nothing more is.
    if (e.followOn()) return false;
    if (!kv::dberr::IsLocked(e)) throw;
    byLock = true;
  } catch (...) {
    level.rollback();
    throw;
  }
  level.rollback();
  if (why && byLock) *why = Refusal::Lock;
  if (!quiet) kv::MsgBox(NotSavedMessage);
  return false;
}

}  // namespace LedgerEdits
