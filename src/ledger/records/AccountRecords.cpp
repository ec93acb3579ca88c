/*
 * Holds the one current account record shared across the program. ReadAccountRecord fills it from
 * Accounts and the current year's Balances row, and WriteAccountRecord writes it back. ReadMode
 * picks which parts of the Balances row move: 2 budgets and payment, 3 balances, 4 both; any other
 * value skips Balances. Callers set AccountNo and ReadMode before reading. It also keeps names
 * noted by account number and finds the current account in the account index.
 */
#include "ledger/records/AccountRecords.h"

#include <map>
#include <span>

#include "base/TextEdits.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace AccountRecords {
namespace {

AccountRecord& record() {
  static AccountRecord r;
  return r;
}

// Income and expense accounts, and account -1, keep budgets; the others A/L amounts.
bool keepsBudgets(const AccountRecord& a) { return AccountClasses::IsIncomeExpenseCode(a.Code) || a.AccountNo == -1; }

// The name is held padded to 255 characters; writers such as AddAccountRecord trim it.
std::string padded255(const std::string& name) {
  return kv::PaddedChars(name, 255);
}

}  // namespace

AccountRecord& CurrentAccount() { return record(); }

// A ReadMode outside 2..4 leaves Balances, budgets and Payment as they were.
void ReadAccountRecord() {
  AccountRecord& a = record();
  std::string name;
  std::int32_t code = 0;
  AccountsTable::ACTSQLReadNoDates(a.AccountNo, name, code, a.CheckNumbers, a.ALDates, a.BudgetOrAL, a.Description,
                               a.FormatType, a.CashFlow);
  a.Name = padded255(name);
  a.Code = code;
  if (a.ReadMode < 2 || a.ReadMode > 4) return;
  BalancesTable::Months balances{}, budgets{};
  double payment = 0;
  BalancesTable::BALSQLRead(a.AccountNo, a.ReadMode, LedgerConnection::CurrentYear(), balances, budgets, payment);
  TakeBalanceRow(balances, budgets, payment);
}

// Budgets are taken only by accounts that keep them, so a balance-sheet account keeps the A/L
// amounts read from Accounts in BudgetOrAL.
void TakeBalanceRow(const std::array<double, 13>& balances, const std::array<double, 13>& budgets, double payment) {
  AccountRecord& a = record();
  if (a.ReadMode == 3 || a.ReadMode == 4) a.Balances = balances;
  if (a.ReadMode == 2 || a.ReadMode == 4) {
    if (keepsBudgets(a)) a.BudgetOrAL = budgets;
    a.Payment = payment;
  }
}

// The class is derived from Code, and the description's nulls become spaces before trimming.
bool WriteAccountRow() {
  AccountRecord& a = record();
  return AccountsTable::ACTSQLWrite(a.AccountNo, a.Name, a.Code, AccountClasses::AccountClassOfCode(a.Code),
                                    a.CheckNumbers, a.ALDates, a.BudgetOrAL,
                                    kv::Trim(TextEdits::NullsToSpaces(a.Description)), a.FormatType, a.CashFlow);
}

BalanceRowWrite BalanceRowToWrite() {
  const AccountRecord& a = record();
  BalanceRowWrite w;
  if (a.ReadMode < 2 || a.ReadMode > 4) return w;
  const bool budgets = keepsBudgets(a);
  w.writeMode = 3;
  if (a.ReadMode == 2) w.writeMode = budgets ? 7 : 5;
  if (a.ReadMode == 4) w.writeMode = budgets ? 8 : 6;
  if (a.ReadMode == 3 || a.ReadMode == 4) w.balances = a.Balances;
  if (budgets) w.budgets = a.BudgetOrAL;
  w.payment = a.ReadMode == 2 || a.ReadMode == 4 ? a.Payment : 0;
  return w;
}

// The Accounts row goes first; its failure stops before the Balances row.
bool WriteAccountRecord() {
  if (!WriteAccountRow()) return false;
  const BalanceRowWrite w = BalanceRowToWrite();
  if (w.writeMode == 0) return true;
  return BalancesTable::BALSQLWrite(record().AccountNo, w.writeMode, LedgerConnection::CurrentYear(), w.balances,
                                    w.budgets, w.payment);
}

// Only months from MonthFrom to MonthTo, clamped to 0..12, are negated; -1..20 covers 0..12.
// Payment is negated for both kinds, and BudgetOrAL[0..5] for liability and equity whatever the
// range. A second call undoes the first.
void ApplyNormalBalanceSign() {
  AccountRecord& a = record();
  const bool income = AccountClasses::IsIncomeCode(a.Code);
  const bool liabilityEquity = AccountClasses::IsLiabilityEquityCode(a.Code);
  if (!income && !liabilityEquity) return;
  for (int m = std::max<int>(a.MonthFrom, 0); m <= std::min<int>(a.MonthTo, 12); ++m) {
    const auto i = static_cast<size_t>(m);
    if (income) a.BudgetOrAL[i] = -a.BudgetOrAL[i];
    a.Balances[i] = -a.Balances[i];
  }
  a.Payment = -a.Payment;
  if (liabilityEquity)
    for (size_t i = 0; i <= 5; ++i) a.BudgetOrAL[i] = -a.BudgetOrAL[i];
}

// Mode 4 with months 0..12 reads everything and flips every month.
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
  AccountsTable::ACTReserveNextNo(account, kv::Trim(record().Name));
  // A reservation that gave up holds no row: writing the record then would create account 0.
  if (account == 0) return false;
  // The record goes under the number reserved, never the one proposed: another user may have
  // taken that one meanwhile, and writing it would rename that user's account.
  record().AccountNo = account;
  return WriteAccountRecord();
}

// The box names the right-trimmed name as an "Account:" among "account names".
bool RefuseNameNotHeld(const std::string& name) {
  return TableSupport::RefuseTextsNotHeld("Accounts", {{AccountsTable::ACTFieldName(3), name}}, "Account:",
                                          kv::RTrim(name), "account names");
}

void LoadAccountIndex() { AccountIndexTable::ACTIDXReadAll(AccountIndexCache::AccountIndex()); }

// With 120 as the largest indexed number, 121 and -1 give -1, while 0 and 120 give 0.
std::int16_t IsAccountNoOutOfRange(std::int32_t account) {
  return account < 0 || account > AccountIndexCache::MaxAccountNumber() ? -1 : 0;
}

// Zero and negative numbers are shown as numbers without reading the table; -1 gives "-1".
std::string AccountNameOrNumber(std::int32_t account) {
  if (account <= 0) return kv::StrForm(static_cast<std::int64_t>(account));
  std::string name;
  AccountsTable::ACTReadName(account, name);
  return kv::Trim(name);
}

// -1 for credit-normal codes, 1 for all others.
std::int16_t NormalBalanceSign(std::int32_t code) { return AccountClasses::IsCreditNormalCode(code) ? -1 : 1; }

namespace {
// Names by account number, kept until reset.
std::map<std::int32_t, std::string>& notedNames() {
  static std::map<std::int32_t, std::string> names;
  return names;
}
}  // namespace

void NoteAccountName(std::int32_t account) {
  if (account <= 0) return;
  std::string name;
  AccountsTable::ACTReadName(account, name);
  NoteAccountName(account, name);
}

// Blank names are not stored, so an earlier note stays.
void NoteAccountName(std::int32_t account, const std::string& name) {
  if (account > 0 && !kv::Trim(name).empty()) notedNames()[account] = kv::Trim(name);
}

// Empty when the account was never noted.
std::string NotedAccountName(std::int32_t account) {
  const auto it = notedNames().find(account);
  return it == notedNames().end() ? std::string() : it->second;
}

void reset() {
  record() = AccountRecord{};
  notedNames().clear();
}

// The 1-based position of the current account in the name-ordered index at its first match; 0 when
// it is absent.
void FindAccountIndex(std::int32_t& position) {
  const auto& index = AccountIndexCache::AccountIndex();
  const std::int32_t account = AccountRecords::CurrentAccount().AccountNo;
  position = 0;
  const std::int32_t n = OrderedIndex::EntryCount(index);
  for (std::int32_t i = 1; i <= n; ++i)
    if (index[static_cast<std::size_t>(i)] == account) {
      position = static_cast<std::int32_t>(i);
      return;
    }
}

}  // namespace AccountRecords
