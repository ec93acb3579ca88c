// One edit of the chart (a cell, a rename) is one database transaction (LedgerEdits): the caller
// changes its caches and the tree only after the commit, so a write that fails leaves the
// ledger, memory and the tree as they were.
#pragma once

#include "ledger/LedgerEdits.h"

namespace ChartEdits {

using LedgerEdits::NotSavedMessage;
using LedgerEdits::WriteInOneTransaction;

}  // namespace ChartEdits
