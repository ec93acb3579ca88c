// The budgets of the current account's yearly Balances row on their own, for the chart window's
// balance-sheet accounts (whose CurrentAccount.BudgetOrAL otherwise holds A/L amounts).
// Owns nothing; works on AccountRecords::CurrentAccount.
#pragma once

namespace AccountBudgets {

// When the account and its row of the current year exist: BudgetOrAL(0) = 0 and
// BudgetOrAL(1..12) = Budget1..12. Otherwise (or when that cannot be told) nothing changes.
void ReadAcctBalanceRow();
// Writes BudgetOrAL(1..12) as Budget1..12 of the current year, inserting the row when missing.
// True when written.
[[nodiscard]] bool WriteAcctBalanceRow();

}  // namespace AccountBudgets
