// A fixture for the automatic entries: the payee fixture on entity 7 and year 2004 with a few
// accounts (a checking account, a credit card, an expense) in AccountIndex, the automatic-entry
// modules reset, and helpers that read a payee's stored lines.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "payees/ActionSelection.h"
#include "payees/AutoEntryWindow.h"
#include "payees/PayeeFixture.h"

namespace kvtest {

class AutoEntryFixture : public PayeeFixture {
 protected:
  static constexpr std::int16_t Year = 2004;
  // Accounts 11 CHECKING (asset), 12 VISA (liability), 13 RENT (expense), 14 FUEL (expense).
  static constexpr std::int32_t Checking = 11, Visa = 12, Rent = 13, Fuel = 14;

  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentYear(Year);
    for (auto [number, name, code] : std::vector<std::tuple<int, const char*, int>>{
             {Checking, "CHECKING", 1000}, {Visa, "VISA", 10100}, {Rent, "RENT", 30100}, {Fuel, "FUEL", 30200}})
      exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, ?, ?, ?)",
           {number, std::string(name), code});
    const std::vector<int> order{Checking, Fuel, Rent, Visa};
    exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, 4)");
    for (std::size_t i = 0; i < order.size(); ++i)
      exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, ?, ?)",
           {static_cast<int>(i + 1), order[i]});
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
    Session::CurrentMonth() = 3;
  }
  void resetModules() override {
    PayeeFixture::resetModules();
    AccountsTable::reset();
    AccountIndexTable::reset();
    AccountIndexCache::reset();
    BalancesTable::reset();
    AccountRecords::reset();
    AccountLookup::reset();
    AutoEntryLinesTable::reset();
    ActionSelection::reset();
    DestroyAutoEntryWindow();
    Session::reset();
  }
  // A payee's stored lines: line, account, action, memo.
  Rows storedLines(std::int32_t payee) {
    return rows("SELECT Line_No, Account_No, Pay_Action, Pay_Memo FROM PayeeAE WHERE Entity_No = 7 AND Pay_No = " +
                std::to_string(payee) + " ORDER BY Line_No");
  }
  void addLine(std::int32_t payee, int line, std::int32_t account, int action, double amount = 0,
               const std::string& memo = "") {
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Amount, Pay_Memo) "
         "VALUES (7, ?, ?, ?, ?, ?, ?)",
         {payee, line, account, action, amount, memo});
  }
};

}  // namespace kvtest
