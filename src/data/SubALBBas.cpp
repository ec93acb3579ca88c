#include "data/SubALBBas.h"

#include "data/SQLACTBas.h"
#include "data/SQLBalBas.h"
#include "data/SQLConnectBas.h"
#include "data/SubACTBas.h"

namespace SubALBBas {

void ReadAcctBalanceRow() {
  auto& a = SubACTBas::CurrentAccount();
  const std::int16_t year = SQLConnectBas::CurrentYear();
  if (!SQLACTBas::ACTRecExist(a.AccountNo) || !SQLBalBas::BALRecExist(a.AccountNo, year)) return;
  SQLBalBas::Months balances{};
  double payment = 0;
  SQLBalBas::BALSQLRead(a.AccountNo, 2, year, balances, a.BudgetOrAL, payment);
}

void WriteAcctBalanceRow() {
  auto& a = SubACTBas::CurrentAccount();
  const SQLBalBas::Months zeros{};
  SQLBalBas::BALSQLWrite(a.AccountNo, 2, SQLConnectBas::CurrentYear(), zeros, a.BudgetOrAL, a.Payment);
}

}  // namespace SubALBBas
