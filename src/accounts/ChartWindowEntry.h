// The chart of accounts window's entry from the register's Tools menu ("&Chart of Accounts...",
// F7). Built with the chart window; declared weak until then, and the register keeps the command
// and its toolbar button disabled while it is missing.
#pragma once

namespace ChartWindowEntry {

// Shows the chart of accounts window modally; the register reads nothing back.
[[gnu::weak]] void ShowChartOfAccounts();

}  // namespace ChartWindowEntry
