// Gives accounts made from the register their entry in the chart order index (COAIdx): right
// after the last entry of the same chart code, as an account entry, so the chart lists them
// under their group. Reads AccountIndex and the account code cache; writes COAIdx through its
// table module and refreshes COAIndexArrays from it on every placement, so the arrays never
// carry an entry that a rolled-back transaction took away. Knows nothing of windows.
#pragma once

#include <cstdint>

#include "register/DownloadContext.h"

namespace ChartPlacement {

// The account code cache: the entry of account a holds its chart code, 0 when unknown, minus the
// code for an account not yet placed in the chart order (-32767 is no such mark). An account
// without an entry counts as 0. It is the register's per-account values, emptied at its start-up.
Register::AccountValues& AccountCodeCache();
// True when the cached value marks an account not yet placed.
bool IsUnplacedCode(std::int32_t cached);

// When AccountIndex holds more accounts than previousCount: its entries made positive and the
// unplaced accounts placed. On return previousCount holds the current count. False when a chart
// write did not reach the ledger (its box has been answered); the account stays unplaced then.
[[nodiscard]] bool PlaceNewAccounts(std::int32_t& previousCount);
// Every entry 1..n of AccountIndex replaced by its absolute value, when n > previousCount.
void NormaliseAccountIndex(std::int32_t previousCount);
// The placement itself, only when AccountIndex holds more than count accounts: each unplaced
// account, in name order, goes in after the last chart entry of its code (an account whose code
// has no entry stays unplaced for a later run). Its tax code is that entry's, except under code
// 2701: 127 for a marketable investment or a sold security or investment (formats 11, 13, 43),
// else 0; its section is that entry's. count becomes the count of AccountIndex.
[[nodiscard]] bool InsertNewAccountsInChart(std::int32_t& count);

}  // namespace ChartPlacement
