/*
 * Maps one chart edit's transaction outcome to an Ending, reading the chart again after another
 * user's change or lock.
 */
#include "accounts/ChartEdits.h"

#include "accounts/ChartCommands.h"
#include "platform/forms/Backend.h"

namespace ChartEdits {

Ending WriteChartEdit(ChartWindow& w, const bool& stale, const std::function<bool()>& writes, bool quiet) {
  LedgerEdits::Refusal why = LedgerEdits::Refusal::Refused;
  if (LedgerEdits::WriteInOneTransaction(writes, quiet, &why)) return Ending::Saved;
  const bool locked = why == LedgerEdits::Refusal::Lock;
  if (!stale && !locked) return Ending::Refused;
  // Quiet writes told the user nothing, so a lock's refusal is told here.
  if (locked && quiet) kv::MsgBox(NotSavedMessage);
  ChartCommands::Refresh(w);
  return Ending::ChartReadAgain;
}

}  // namespace ChartEdits
