// The transaction summary of the statement in the register: per transaction code how many lines
// the statement brought and their amount, how much of it was posted and how much is not, in
// fixed groups of codes (two in the bank edition, four in the broker edition) with subtotals and
// a grand total; below it the reconcile block carries the journal account's ledger balance of
// the month forward by the unposted total and the matched amounts and compares the result with
// the statement's closing balance. Built into the summary window (SummaryWindow), which it then
// shows modally. Owns LastSummaryRow, the grid row of the grand total.
//
// Figures are currency units with the statement's sign (deposits positive). The reconcile block
// reads its figures as numbers and adds them in whole cents.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class SummaryWindow;

namespace TransactionSummary {

// TrnSummaryCounters: per code position 1..17 (element 0 unused) the rows and amounts the
// statement brought and those posted.
struct Counters {
  std::array<std::int32_t, 18> downloadedCount{}, postedCount{};
  std::array<double, 18> downloadedAmount{}, postedAmount{};
};

// The register's Summary command (and the summary after a load or a post): the register's
// counters, the Bank text of its first row and the statement's period ("" without a start date,
// else start " - " end as short dates). Errors show the common error box with " while viewing
// Transaction Summary".
void ShowTransactionSummary();
// Fills the summary window and shows it modally.
void ViewTransactionSummary(const Counters& counters, const std::string& institution, const std::string& dateRange);
// The window's titles, code rows, subtotals and reconcile block, without showing it.
void FillSummary(SummaryWindow& window, const Counters& counters, const std::string& institution,
                 const std::string& dateRange);
// Removes every subtotal row and builds them again over the rows above the reconcile block.
void BuildSummarySubtotals(SummaryWindow& window);
// Appends the reconcile block below the grand total for the statement balance text ("" when the
// statement gave none).
void ViewReconcile(SummaryWindow& window, const std::string& balanceText);
// The grid row of the grand total ("Total").
std::int32_t GetLastSummaryRow();
// After a row was moved to `position`: it takes the group of the row below it, the subtotals are
// built again, and the reconcile block follows the grand total.
void AfterSummaryRowMoved(SummaryWindow& window, int position);
// Items 1..n of Move Row After: the rows above the grand total, each captioned with its
// description ("Subtotal" for a subtotal row).
void SetMoveRowMenu(SummaryWindow& window);

// LastSummaryRow back to 0 (test fixtures).
void reset();

}  // namespace TransactionSummary
