/*
 * Reads and writes only the budget months of the current account's Balances row for the current
 * year, passing mode 2 to BalancesTable. Reading needs both the Accounts row and the Balances row
 * to be present. Writing sends zero balances along with BudgetOrAL and Payment.
 */
#include "ledger/records/AccountBudgets.h"

#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"

namespace AccountBudgets {

void ReadAcctBalanceRow() {
  auto& a = AccountRecords::CurrentAccount();
  const std::int16_t year = LedgerConnection::CurrentYear();
  using TableSupport::Presence;
  if (AccountsTable::ACTRecPresence(a.AccountNo) != Presence::Present ||
      BalancesTable::BALRecPresence(a.AccountNo, year) != Presence::Present)
    return;
  // The balances and payment read here stay in locals and are dropped; only a.BudgetOrAL takes the
  // read.
  BalancesTable::Months balances{};
  double payment = 0;
  BalancesTable::BALSQLRead(a.AccountNo, 2, year, balances, a.BudgetOrAL, payment);
}

bool WriteAcctBalanceRow() {
  auto& a = AccountRecords::CurrentAccount();
  const BalancesTable::Months zeros{};
  return BalancesTable::BALSQLWrite(a.AccountNo, 2, LedgerConnection::CurrentYear(), zeros, a.BudgetOrAL, a.Payment);
}

}  // namespace AccountBudgets
