// The database tests' temporary MariaDB ledgers, on the tests' server.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ledger/AccountClasses.h"
#include "platform/runtime/Text.h"
#include "support/TestLedger.h"

namespace {

// A test program that died before dropping its ledgers (killed at its time limit, or crashed)
// left them under its process number, which the system hands out again: a later program of that
// number still gets a ledger of its own, and the leftover is not touched.
TEST(TempLedger, ADatabaseLeftUnderThisProcessNumberIsPassedOver) {
  KV_SKIP_WITHOUT_ENGINE(kv::Engine::MariaDB);
  std::string leftover;
  {
    const kvtest::TempLedger earlier(kv::Engine::MariaDB);
    const std::string& name = earlier.ledger().database;
    const std::size_t counter = name.rfind('_') + 1;
    leftover = name.substr(0, counter) + std::to_string(std::stoi(name.substr(counter)) + 1);
  }
  const hostledger::Ledger left = hostledger::CreateMariaDbLedger(kvtest::MariaDbServer(), leftover);
  struct Dropped {
    const std::string& name;
    ~Dropped() { hostledger::DropMariaDbDatabase(kvtest::MariaDbServer(), name); }
  } dropped{leftover};
  const auto memoPayees = [](const std::shared_ptr<kv::Connection>& on) {
    return on->execute("SELECT COUNT(*) FROM MemoPayees", {}).rows.at(0).at(0).toInteger();
  };
  hostledger::Connect(left)->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No) VALUES (1, 2024, 7)");
  {
    const kvtest::TempLedger later(kv::Engine::MariaDB);
    EXPECT_NE(later.ledger().database, leftover);
    EXPECT_EQ(memoPayees(later.connect()), 0);
  }
  EXPECT_EQ(memoPayees(hostledger::Connect(left)), 1) << "the leftover is left alone";
}

// The names of an index (AccountIdx, PayeeIdx) of entity 1 in its order.
std::vector<std::string> indexNames(kv::Connection& db, const std::string& index, const std::string& table,
                                    const std::string& number, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& row : db.execute("SELECT t." + name + " FROM " + index + " i JOIN " + table + " t ON t.Entity_No = "
                                        "i.Entity_No AND t." + number + " = i." + number + " WHERE i.Entity_No = 1 AND "
                                        "i.Index_No > 0 ORDER BY i.Index_No",
                                    {})
                           .rows)
    names.push_back(row.at(0).toText());
  return names;
}

// The demo grown to a large ledger, as the benchmarks measure it: its own accounts keep their
// numbers, every class gets accounts of its own codes after the demo's, and the account index
// lists them all in name order.
class GrownDemo : public ::testing::TestWithParam<kv::Engine> {};

TEST_P(GrownDemo, HoldsTheAccountsAskedForInEveryClassAndInNameOrder) {
  KV_SKIP_WITHOUT_ENGINE(GetParam());
  hostledger::DemoOptions options;
  options.accounts = 700;
  const kvtest::TempLedger ledger(GetParam(), true, options);
  const auto db = ledger.connect();
  const auto number = [&](const std::string& sql) { return db->execute(sql, {}).rows.at(0).at(0).toInteger(); };
  EXPECT_EQ(ledger.demo().checking, 1);
  EXPECT_EQ(number("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 1"), 700);
  EXPECT_EQ(number("SELECT MAX(Account_No) FROM Accounts WHERE Entity_No = 1"), 700);
  EXPECT_EQ(number("SELECT COUNT(*) FROM Balances WHERE Entity_No = 1"), 700);
  for (const char* range : {"5000 AND 9999", "12000 AND 12999", "15000 AND 19999", "25000 AND 29999", "35000 AND 39999"})
    EXPECT_GT(number(std::string("SELECT COUNT(*) FROM Accounts WHERE Account_Code BETWEEN ") + range), 100) << range;
  const auto entries = number("SELECT COUNT(*) FROM COAIdx WHERE Entity_No = 1 AND Index_No > 0");
  EXPECT_EQ(number("SELECT Account_Code FROM COAIdx WHERE Entity_No = 1 AND Index_No = 0"), entries);
  EXPECT_EQ(number("SELECT COUNT(*) FROM COAIdx WHERE Entity_No = 1 AND Group_Type = 4"), 700);
  EXPECT_EQ(number("SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND Index_No = 0"), 700);
  const std::vector<std::string> names = indexNames(*db, "AccountIdx", "Accounts", "Account_No", "Account_Name");
  EXPECT_EQ(names.size(), 700u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Account 00700"), names.end());
}

INSTANTIATE_TEST_SUITE_P(Engines, GrownDemo, kvtest::AllEngines(), kvtest::EngineName);

// Every ledger the demo tool writes, of either edition and grown, keeps its account and payee
// indexes in the order the programs search them: by the upper-cased name, so "Bank Fees" stands
// before "BETA FUND" and "Acme Corp" before "ACME Securities", where a search of "BANK FEES" or
// "ACME CORP" would pass over them.
struct DemoKind {
  const char* name;
  bool broker;
  int accounts;
  friend std::ostream& operator<<(std::ostream& os, const DemoKind& k) { return os << k.name; }
};
class DemoIndexes : public ::testing::TestWithParam<std::tuple<kv::Engine, DemoKind>> {};

TEST_P(DemoIndexes, ListTheirNamesInTheOrderTheProgramsSearchThem) {
  const auto& [engine, kind] = GetParam();
  KV_SKIP_WITHOUT_ENGINE(engine);
  hostledger::DemoOptions options;
  options.broker = kind.broker;
  options.accounts = kind.accounts;
  const kvtest::TempLedger ledger(engine, true, options);
  const auto db = ledger.connect();
  const auto count = [&](const std::string& sql) { return db->execute(sql, {}).rows.at(0).at(0).toInteger(); };
  const auto searchOrder = [](const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    for (const std::string& n : names) keys.push_back(kv::UCase(n));
    return std::is_sorted(keys.begin(), keys.end());
  };
  const std::vector<std::string> accounts = indexNames(*db, "AccountIdx", "Accounts", "Account_No", "Account_Name");
  EXPECT_EQ(static_cast<long long>(accounts.size()), count("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 1"));
  EXPECT_TRUE(searchOrder(accounts)) << testing::PrintToString(accounts);
  const std::vector<std::string> payees = indexNames(*db, "PayeeIdx", "Payee", "Pay_No", "Pay_Name");
  EXPECT_EQ(static_cast<long long>(payees.size()), count("SELECT COUNT(*) FROM Payee WHERE Entity_No = 1"));
  EXPECT_TRUE(searchOrder(payees)) << testing::PrintToString(payees);
  if (kind.broker) {
    const auto before = [](const std::vector<std::string>& names, const char* first, const char* second) {
      return std::find(names.begin(), names.end(), first) < std::find(names.begin(), names.end(), second);
    };
    EXPECT_TRUE(before(accounts, "Bank Fees", "BETA FUND"));
    EXPECT_TRUE(before(payees, "Acme Corp", "ACME Securities"));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoIndexes,
                         ::testing::Combine(kvtest::AllEngines(),
                                            ::testing::Values(DemoKind{"Bank", false, 0}, DemoKind{"Broker", true, 0},
                                                              DemoKind{"Grown", false, 400})),
                         [](const auto& info) {
                           return kvtest::EngineName({std::get<0>(info.param), info.index}) +
                                  std::get<1>(info.param).name;
                         });

// The demo's accounts carry the class index the program writes for their codes (Account_Class 0
// asset to 4 expense), in the bank's demo, the investor's and a grown one alike.
TEST(DemoClasses, AreTheProgramsClassIndexes) {
  hostledger::DemoOptions bank, broker, grown;
  broker.broker = true;
  grown.accounts = 400;
  for (const hostledger::DemoOptions& options : {bank, broker, grown}) {
    const kvtest::TempLedger ledger(kv::Engine::SQLite, true, options);
    int accounts = 0;
    for (const auto& row :
         ledger.connect()->execute("SELECT Account_Code, Account_Class, Account_Name FROM Accounts", {}).rows) {
      const auto code = static_cast<std::int32_t>(row.at(0).toInteger());
      EXPECT_EQ(row.at(1).toInteger(), AccountClasses::AccountClassOfCode(code)) << row.at(2).toText();
      ++accounts;
    }
    EXPECT_GT(accounts, 30);
  }
}

}  // namespace
