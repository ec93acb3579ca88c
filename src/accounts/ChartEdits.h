// One edit of the chart (a cell, a rename) is one database transaction (LedgerEdits): the caller
// changes its caches and the tree only after the commit, so a write that fails leaves the
// ledger, memory and the tree as they were.
//
// Every chart writer takes its locks in one order, so that two users' edits wait for one another
// instead of deadlocking: the account index (AccountIdx's count row) when the edit relies on the
// name order or changes it, then the chart index (COAIdx's count row, then the rows relied on),
// then the rows it writes (COA, Accounts, Balances) and the index rows it renumbers.
#pragma once

#include "ledger/LedgerEdits.h"

namespace ChartEdits {

using LedgerEdits::NotSavedMessage;
using LedgerEdits::WriteInOneTransaction;

}  // namespace ChartEdits
