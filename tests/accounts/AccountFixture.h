// A fixture for the account look-ups: the data layer's fixture on entity 7 and year 2004, the
// account modules and the qualifier state reset, and helpers that lay accounts into the Accounts and AccountIdx tables in name order and load the
// program-wide AccountIndex from them.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "accounts/AccountQualifier.h"
#include "base/Session.h"
#include "ledger/EntityFixture.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/runtime/Text.h"

namespace kvtest {

class AccountFixture : public EntityFixture {
 protected:
  static constexpr std::int16_t Year = 2004;
  struct Account {
    std::int32_t number;
    std::string name;
  };

  void SetUp() override {
    EntityFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentYear(Year);
  }
  void resetModules() override {
    AccountsTable::reset();
    AccountIndexTable::reset();
    AccountIndexCache::reset();
    AccountRecords::reset();
    AccountQualifier::reset();
    Session::reset();
  }

  // Accounts rows only, in the order given.
  void addAccounts(const std::vector<Account>& accounts) {
    for (const auto& a : accounts)
      other->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (7, ?, ?, ?)",
                     {a.number, a.name, 1000 + a.number});
  }
  // The count row and rows 1..n holding the numbers as given.
  void addIndex(const std::vector<std::int32_t>& numbers) {
    exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, " + std::to_string(numbers.size()) +
         ")");
    for (size_t i = 0; i < numbers.size(); ++i)
      exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, " + std::to_string(i + 1) + ", " +
           std::to_string(numbers[i]) + ")");
  }
  // Accounts, and the index in the order the name search relies on (upper-cased names, binary
  // order); AccountIndex loaded. Returns the numbers in index order.
  std::vector<std::int32_t> seed(std::vector<Account> accounts) {
    addAccounts(accounts);
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const Account& a, const Account& b) { return upper(a.name) < upper(b.name); });
    std::vector<std::int32_t> numbers;
    for (const auto& a : accounts) numbers.push_back(a.number);
    addIndex(numbers);
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
    return numbers;
  }
  // Accounts named as stored, and the index in the order every release places names (each name
  // upper-cased as the index is kept, kv::UCaseLatin1, laid into blanks); AccountIndex loaded.
  // Returns the accounts in index order.
  std::vector<Account> seedInIndexOrder(std::vector<Account> accounts) {
    const auto sortKey = [](const std::string& name) { return kv::PaddedChars(kv::UCaseLatin1(name), 255); };
    addAccounts(accounts);
    std::stable_sort(accounts.begin(), accounts.end(),
                     [&](const Account& a, const Account& b) { return sortKey(a.name) < sortKey(b.name); });
    std::vector<std::int32_t> numbers;
    for (const auto& a : accounts) numbers.push_back(a.number);
    addIndex(numbers);
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
    return accounts;
  }
  static std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // The name of CurrentAccount without its padding.
  static std::string currentName() {
    std::string n = AccountRecords::CurrentAccount().Name;
    return n.erase(n.find_last_not_of(' ') + 1);
  }
};

}  // namespace kvtest
