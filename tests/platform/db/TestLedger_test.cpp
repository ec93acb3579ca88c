// The database tests' temporary MariaDB ledgers, on the tests' server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ledger/AccountClasses.h"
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
  std::vector<std::string> names;
  for (const auto& row : db->execute("SELECT a.Account_Name FROM AccountIdx i JOIN Accounts a ON a.Entity_No = "
                                     "i.Entity_No AND a.Account_No = i.Account_No WHERE i.Entity_No = 1 AND "
                                     "i.Index_No > 0 ORDER BY i.Index_No",
                                     {})
                             .rows)
    names.push_back(row.at(0).toText());
  EXPECT_EQ(names.size(), 700u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "Account 00700"), names.end());
}

INSTANTIATE_TEST_SUITE_P(Engines, GrownDemo, kvtest::AllEngines(), kvtest::EngineName);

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
