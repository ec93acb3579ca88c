// The database tests' temporary MariaDB ledgers, on the tests' server.
#include <gtest/gtest.h>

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

}  // namespace
