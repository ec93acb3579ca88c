// One edit of the chart (a cell, a rename, an add, a move, a deletion) is one database transaction
// (LedgerEdits): the caller changes its caches and the tree only after the commit, so a write that
// fails leaves the ledger, memory and the tree as they were. An edit refused because of another
// user (what it relies on changed, or a lock of theirs ended it) reads the chart again, since the
// other user's change may be what holds now.
//
// Every chart writer takes its locks in one order, so that two users' edits wait for one another
// instead of deadlocking: the account index (AccountIdx's count row) when the edit relies on the
// name order or changes it, then the chart index (COAIdx's count row, then the rows relied on),
// then the rows it writes (COA, Accounts, Balances) and the index rows it renumbers. Postings that
// make an account (posting/NewAccountEntry) take the two indexes in the same order.
#pragma once

#include <functional>

#include "ledger/LedgerEdits.h"

class ChartWindow;

namespace ChartEdits {

using LedgerEdits::NotSavedMessage;

enum class Ending {
  Saved,
  Refused,        // nothing stored; the user has been told why (unless quiet)
  ChartReadAgain  // nothing stored, and the chart read again: the grid's rows and the tree's
                  // nodes the caller knew may show other entries now, and none may be touched
};

// Runs the edit's writes in one transaction (LedgerEdits::WriteInOneTransaction, quiet as there).
// When they were not saved because another user changed what they rely on (the writes set stale,
// after the index's "has been moved" box) or because another user's lock ended them, the chart is
// read again (ChartCommands::Refresh); a lock's refusal is told first, quiet or not.
Ending WriteChartEdit(ChartWindow& w, const bool& stale, const std::function<bool()>& writes, bool quiet = false);

}  // namespace ChartEdits
