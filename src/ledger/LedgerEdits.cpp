#include "ledger/LedgerEdits.h"

#include <cstdint>

#include "ledger/QueryRunner.h"
#include "ledger/TableSupport.h"
#include "ledger/TextRefusals.h"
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
  const std::uint32_t locksGivenUp = QueryRunner::LocksGivenUp();
  const std::uint32_t textsRefused = TextRefusals::Told();
  try {
    TableSupport::BeginLevel(level, *connection);
    if (writes()) {
      level.commit();
      return true;
    }
    // A deadlock's victim, or a statement that waited past the ladder, learns of it only as a
    // statement that did not run.
    byLock = connection->transactionLostToLock() || QueryRunner::LocksGivenUp() != locksGivenUp;
  } catch (const kv::RuntimeError& e) {
    level.rollback();
    // A change that meets a lost link is not saved; the loss has been told, and nothing more is.
    if (e.followOn()) return false;
    if (!kv::dberr::IsLocked(e) && !TextRefusals::TellRefused(e)) throw;
    byLock = kv::dberr::IsLocked(e);
  } catch (...) {
    level.rollback();
    throw;
  }
  level.rollback();
  if (TextRefusals::Told() != textsRefused) {
    if (why) *why = Refusal::TextNotHeld;
    return false;
  }
  if (why && byLock) *why = Refusal::Lock;
  if (!quiet) kv::MsgBox(NotSavedMessage);
  return false;
}

}  // namespace LedgerEdits
