/*
 * Copies the current account's BudgetOrAL between the account and its current-year balance row,
 * both calls passing 2 to the balance table; reads discard the months and payment they get, writes
 * store zero months.
 */
#include "data/SubALBBas.h"

#include "data/SQLACTBas.h"
#include "data/SQLBalBas.h"
#include "data/SQLConnectBas.h"
#include "data/SubACTBas.h"

namespace SubALBBas {

void ReadAcctBalanceRow() {
  auto& a = SubACTBas::CurrentAccount();
  const std::int16_t year = SQLConnectBas::CurrentYear();
  using SQLTableBas::Presence;
  // Unless both the account record and its balance row for the year exist, nothing is read and
  // BudgetOrAL keeps whatever value it had.
  if (SQLACTBas::ACTRecPresence(a.AccountNo) != Presence::Present ||
      SQLBalBas::BALRecPresence(a.AccountNo, year) != Presence::Present)
    return;
  SQLBalBas::Months balances{};
  double payment = 0;
  SQLBalBas::BALSQLRead(a.AccountNo, 2, year, balances, a.BudgetOrAL, payment);
}

bool WriteAcctBalanceRow() {
  auto& a = SubACTBas::CurrentAccount();
  const SQLBalBas::Months zeros{};
  return SQLBalBas::BALSQLWrite(a.AccountNo, 2, SQLConnectBas::CurrentYear(), zeros, a.BudgetOrAL, a.Payment);
}

}  // namespace SubALBBas
