// Temporary ledgers for database tests, on SQLite always and on MariaDB when KORVANE_TEST_MYSQL
// names a server (a connection string without a database; scripts/test starts one and sets it).
// Each ledger is a fresh database of its own (a file in a temporary folder, or a database named
// after the test program, its process and a counter), so test programs run in parallel, and it
// is dropped when the object goes out of scope.
//
// One table of tests runs on both engines:
//   class T : public ::testing::TestWithParam<kv::Engine> { void SetUp() override {
//     KV_SKIP_WITHOUT_ENGINE(GetParam()); ... } };
//   INSTANTIATE_TEST_SUITE_P(Engines, T, kvtest::AllEngines(), kvtest::EngineName);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostLedger.h"
#include "platform/db/Connection.h"
#include "support/TempFolder.h"

namespace kvtest {

// The server KORVANE_TEST_MYSQL names, or "".
std::string MariaDbServer();
// A second server, KORVANE_TEST_MYSQL_LAX, whose default sql_mode is empty, as many hosts' servers
// are (it stores what a column cannot hold changed unless the session refuses it); or "".
// scripts/test starts both.
std::string LaxMariaDbServer();
// Why a test on the lax server cannot run here; "" when it can.
std::string LaxSkipReason();

// Why a test of this engine cannot run here; "" when it can.
std::string SkipReason(kv::Engine engine);

inline auto AllEngines() { return ::testing::Values(kv::Engine::SQLite, kv::Engine::MariaDB); }
std::string EngineName(const ::testing::TestParamInfo<kv::Engine>& info);

// A statement that reads transactions under a list of numbers, as posting reads the matched rows'
// transactions to check them against the ledger (one statement for up to 500).
inline bool ReadsTransactionsByNumbers(const std::string& sql) {
  return sql.rfind("SELECT * FROM Transactions", 0) == 0 && sql.find(" IN (") != std::string::npos;
}

class TempLedger {
 public:
  // An empty ledger (tables only), or with the demo data.
  // server: the MariaDB server's connection string (without a database); "" for MariaDbServer().
  explicit TempLedger(kv::Engine engine, bool withDemo = false,
                      const hostledger::DemoOptions& demo = {}, const std::string& server = {});
  ~TempLedger();
  TempLedger(const TempLedger&) = delete;
  TempLedger& operator=(const TempLedger&) = delete;

  const hostledger::Ledger& ledger() const { return ledger_; }
  const std::string& connectString() const { return ledger_.connect; }
  const hostledger::DemoAccounts& demo() const { return demoAccounts_; }
  const TempFolder& folder() const { return folder_; }
  // A new connection of its own.
  std::shared_ptr<kv::Connection> connect() const { return hostledger::Connect(ledger_); }
  // Writes hvsql.ini into the ledger's folder and returns its path.
  std::string writeHvsqlIni() const;

 private:
  TempFolder folder_;
  std::string server_;  // MariaDB: the server the ledger is on
  hostledger::Ledger ledger_;
  hostledger::DemoAccounts demoAccounts_;
};

}  // namespace kvtest

// Skips the running test, with the reason, when the engine is not available here.
#define KV_SKIP_WITHOUT_ENGINE(engine)                                         \
  do {                                                                         \
    if (const std::string why = ::kvtest::SkipReason(engine); !why.empty()) GTEST_SKIP() << why; \
  } while (false)
