/*
 * Keeps one current account record in a static and moves it between memory and the accounts and
 * balance tables. Reads and writes always cover the account row. ReadMode 2 to 4 also carries
 * monthly balances, budgets or A/L amounts and the payment through the balance module for the
 * current year. ApplyNormalBalanceSign flips signs for income and liability/equity codes after a
 * read. The remaining functions reserve numbers, load the account index and format names.
 */
#include "data/SubACTBas.h"

#include <span>

#include "accounts/Sub52160Bas.h"
#include "app/StripStrBas.h"
#include "data/SQLACTBas.h"
#include "data/SQLActIdxBas.h"
#include "data/SQLBalBas.h"
#include "data/SQLConnectBas.h"
#include "data/SubIACBas.h"
#include "data/funClassBas.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace SubACTBas {
namespace {

AccountRecord& record() {
  static AccountRecord r;
  return r;
}

// Income and expense accounts, and account -1, keep budgets; the others A/L amounts.
bool keepsBudgets(const AccountRecord& a) { return funClassBas::IsIncomeExpenseCode(a.Code) || a.AccountNo == -1; }

// Cuts the name to 255 characters and pads it with blanks to exactly 255.
std::string padded255(const std::string& name) {
  std::string out = name.substr(0, 255);
  out.resize(255, ' ');
  return out;
}

}  // namespace

AccountRecord& CurrentAccount() { return record(); }

void ReadAccountRecord() {
  AccountRecord& a = record();
  std::string name;
  std::int32_t code = 0;
  SQLACTBas::ACTSQLReadNoDates(a.AccountNo, name, code, a.CheckNumbers, a.ALDates, a.BudgetOrAL, a.Description,
                               a.FormatType, a.CashFlow);
  a.Name = padded255(name);
  a.Code = code;
  // Modes outside 2 to 4 read the account row only. Mode 3 takes balances, 2 takes budgets and
  // payment, and 4 takes all of them; budgets are taken only by accounts that keep budgets.
  if (a.ReadMode < 2 || a.ReadMode > 4) return;
  SQLBalBas::Months balances{}, budgets{};
  double payment = 0;
  SQLBalBas::BALSQLRead(a.AccountNo, a.ReadMode, SQLConnectBas::CurrentYear(), balances, budgets, payment);
  if (a.ReadMode == 3 || a.ReadMode == 4) a.Balances = balances;
  if (a.ReadMode == 2 || a.ReadMode == 4) {
    if (keepsBudgets(a)) a.BudgetOrAL = budgets;
    a.Payment = payment;
  }
}

bool WriteAccountRecord() {
  AccountRecord& a = record();
  if (!SQLACTBas::ACTSQLWrite(a.AccountNo, a.Name, a.Code, funClassBas::AccountClassOfCode(a.Code), a.CheckNumbers,
                              a.ALDates, a.BudgetOrAL, kv::Trim(StripStrBas::NullsToSpaces(a.Description)),
                              a.FormatType, a.CashFlow))
    return false;
  if (a.ReadMode < 2 || a.ReadMode > 4) return true;
  const bool budgets = keepsBudgets(a);
  std::int16_t writeMode = 3;
  // Write mode 3 covers balances. ReadMode 2 writes with 5 or 7 and ReadMode 4 with 6 or 8, the
  // higher of each pair when the account keeps budgets.
  if (a.ReadMode == 2) writeMode = budgets ? 7 : 5;
  if (a.ReadMode == 4) writeMode = budgets ? 8 : 6;
  SQLBalBas::Months balanceBuffer{}, budgetBuffer{};
  if (a.ReadMode == 3 || a.ReadMode == 4) balanceBuffer = a.Balances;
  // Buffers the mode does not carry are written as zeros, and so is the payment under ReadMode 3.
  if (budgets) budgetBuffer = a.BudgetOrAL;
  const double payment = a.ReadMode == 2 || a.ReadMode == 4 ? a.Payment : 0;
  return SQLBalBas::BALSQLWrite(a.AccountNo, writeMode, SQLConnectBas::CurrentYear(), balanceBuffer, budgetBuffer,
                                payment);
}

void ApplyNormalBalanceSign() {
  AccountRecord& a = record();
  const bool income = funClassBas::IsIncomeCode(a.Code);
  const bool liabilityEquity = funClassBas::IsLiabilityEquityCode(a.Code);
  if (!income && !liabilityEquity) return;
  // Months are clamped to 0 to 12. For example, an income account with balance 100 in a month in
  // range ends with -100 there, and its budget for that month is negated too.
  for (int m = std::max<int>(a.MonthFrom, 0); m <= std::min<int>(a.MonthTo, 12); ++m) {
    const auto i = static_cast<size_t>(m);
    if (income) a.BudgetOrAL[i] = -a.BudgetOrAL[i];
    a.Balances[i] = -a.Balances[i];
  }
  a.Payment = -a.Payment;
  // Liability and equity accounts also negate the first six A/L amounts, whatever the month range.
  if (liabilityEquity)
    for (size_t i = 0; i <= 5; ++i) a.BudgetOrAL[i] = -a.BudgetOrAL[i];
}

// Reads the account in mode 4 over months 0 to 12 and leaves the signs flipped to normal balance.
void ReadAccountWithBalances(std::int32_t account) {
  AccountRecord& a = record();
  a.AccountNo = account;
  a.ReadMode = 4;
  a.MonthFrom = 0;
  a.MonthTo = 12;
  ReadAccountRecord();
  ApplyNormalBalanceSign();
}

bool AddAccountRecord(std::int32_t& account) {
  SQLACTBas::ACTReserveNextNo(account, kv::Trim(record().Name));
  // A reservation that gave up holds no row: writing the record then would create account 0.
  if (account == 0) return false;
  return WriteAccountRecord();
}

void LoadAccountIndex() { SQLActIdxBas::ACTIDXReadAll(SubIACBas::AccountIndex()); }

std::int16_t IsAccountNoOutOfRange(std::int32_t account) {
  // Returns -1 when out of range and 0 otherwise.
  return account < 0 || account > Sub52160Bas::MaxAccountNumber() ? -1 : 0;
}

std::string AccountNameOrNumber(std::int32_t account) {
  // Zero and negative numbers come back as their number text without a table read.
  if (account <= 0) return kv::StrForm(static_cast<std::int64_t>(account));
  std::string name;
  SQLACTBas::ACTReadName(account, name);
  return kv::Trim(name);
}

std::int16_t NormalBalanceSign(std::int32_t code) { return funClassBas::IsCreditNormalCode(code) ? -1 : 1; }

void reset() { record() = AccountRecord{}; }

}  // namespace SubACTBas
