// Renumbering the account index: an account inserted at position 1 of an index of 30,000
// accounts shifts every row inside one database transaction, in one or two set-based statements
// (never one round trip per row). One insertion must stay under 0.3 s on SQLite, the embedded
// default, and on MariaDB (when KORVANE_TEST_MYSQL names a server).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/AccountIndexTable.h"
#include "platform/runtime/Folders.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kAccounts = 30000;

void seed(kv::Connection& c) {
  c.BeginTrans();
  c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, ?)", {kv::FieldValue(kAccounts)});
  constexpr int kRowsPerStatement = 500;
  for (int first = 1; first <= kAccounts; first += kRowsPerStatement) {
    std::string sql = "INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES ";
    std::vector<kv::FieldValue> values;
    for (int i = first; i < first + kRowsPerStatement && i <= kAccounts; ++i) {
      sql += values.empty() ? "(7, ?, ?)" : ", (7, ?, ?)";
      values.emplace_back(i);
      values.emplace_back(1000 + i);
    }
    c.execute(sql, values);
  }
  c.CommitTrans();
}

void BM_InsertAtPositionOne(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  kvtest::TempLedger ledger(engine);
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  LedgerConnection::reset();
  QueryRunner::reset();
  AccountIndexTable::reset();
  LedgerConnection::SetCurrentEntityNo(7);
  LedgerConnection::SetCurrentYear(2004);
  seed(*ledger.connect());
  LedgerConnection::EnsureConnection();
  std::int32_t account = 900000;
  for (auto _ : state) {
    const bool inserted = AccountIndexTable::InsertAccountInIndex(1, account, 1);
    state.PauseTiming();
    if (!inserted || !AccountIndexTable::RemoveAccountFromIndex(account, -1)) {
      state.SkipWithError("a renumbering did not reach the database");
      break;
    }
    ++account;
    state.ResumeTiming();
  }
  if (AccountIndexTable::ACTIDXReadCount() != kAccounts) state.SkipWithError("the index did not come back to its count");
  LedgerConnection::reset();
  QueryRunner::reset();
  AccountIndexTable::reset();
  kv::resetFolders();
}
BENCHMARK(BM_InsertAtPositionOne)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
