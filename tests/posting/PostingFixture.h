// Posting on a real ledger: the register's demo ledger (LedgerRegister: journal the demo's checking
// account, month 3 of 2024, calendar months) with an expense account 42, payee 57 ACME HARDWARE and
// the two class-total accounts, helpers
// that fill a register row as the user leaves it, and views of the ledger tables that posting
// writes (exact rows, balance changes, the sum of every month's balances).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Connection.h"
#include "register/LedgerFixture.h"

namespace kvtest {

// The statement that adds a posted row's changes to a balance row: SQLite's UPDATE of each row,
// MariaDB's insert that adds to the rows there and answers the balances.
inline bool AddsToBalances(const std::string& sql) {
  return sql.rfind("UPDATE Balances", 0) == 0 ||
         (sql.rfind("INSERT INTO Balances", 0) == 0 && sql.find(" RETURNING ") != std::string::npos);
}

class PostingLedger : public LedgerRegister {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A register row with its ledger cells filled as the user left them.
  struct Row {
    const char* code = "CHECK";
    const char* date = "03/15/2024";
    const char* id = "1001";
    const char* payee = "ACME HARDWARE";
    const char* payNo = "57";
    const char* status = "C";
    const char* deposit = "";
    const char* charge = "12.34";
    const char* account = "Paint Supplies";
    const char* acctNo = "42";
    const char* memo = "Paint and brushes";
  };
  void fill(int row, const Row& r);
  // Ledger row `ledgerRow` (within MaxRows) as a load writes it from transaction `transNo` of the
  // journal, which exists.
  void writeLedgerRowOf(int ledgerRow, std::int32_t transNo);

  // The rows of the tables posting writes (Transactions, Distributions, MemoPayees, Balances of the
  // year, Accounts, AccountIdx, COAIdx), one line per row, sorted: equal texts, equal ledgers.
  std::string snapshot();
  // The rows a query gives, one line per row, fields joined by "|" (numbers in general form).
  std::string rows(const std::string& select);
  // Balance0..12 of every account of the year, in cents.
  std::map<long, std::array<long long, 13>> balances();
  // The accounts whose balances differ between two readings, with the change of each month.
  static std::map<long, std::array<long long, 13>> changes(const std::map<long, std::array<long long, 13>>& before,
                                                           const std::map<long, std::array<long long, 13>>& after);
  // "" when every month's balances of the year sum to zero; else the months that do not.
  std::string unbalancedMonths();
  // Two programs on the ledger at once, for entity 1 and 2024 (DataFixture::twoPrograms); db is
  // let go first, and connected again after.
  TwoOutputs twoPrograms(std::optional<LockWaitWatch>& watch, const std::string& watched,
                         const std::function<std::string(const std::string& who, OtherProgram&)>& work);

  std::shared_ptr<kv::Connection> db;
};

}  // namespace kvtest
