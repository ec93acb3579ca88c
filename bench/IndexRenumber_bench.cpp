// Renumbering the account index: an account inserted at position 1 of an index of 30,000
// accounts shifts every row, one at a time through the working recordset, inside one database
// transaction on SQLite. One insertion must stay under a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/SQLActIdxBas.h"
#include "data/SQLConnectBas.h"
#include "data/SQLOpenBas.h"
#include "platform/runtime/Folders.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kAccounts = 30000;

void seed(kv::Connection& c) {
  c.BeginTrans();
  c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, ?)", {kv::FieldValue(kAccounts)});
  for (int i = 1; i <= kAccounts; ++i)
    c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, ?, ?)",
              {kv::FieldValue(i), kv::FieldValue(1000 + i)});
  c.CommitTrans();
}

void BM_InsertAtPositionOne(benchmark::State& state) {
  kv::test::TestBackend ui;
  kvtest::TempLedger ledger(kv::Engine::SQLite);
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  SQLConnectBas::reset();
  SQLOpenBas::reset();
  SQLActIdxBas::reset();
  SQLConnectBas::SetCurrentEntityNo(7);
  SQLConnectBas::SetCurrentYear(2004);
  seed(*ledger.connect());
  SQLConnectBas::EnsureConnection();
  std::int32_t account = 900000;
  for (auto _ : state) {
    SQLActIdxBas::InsertAccountInIndex(1, account, 1);
    state.PauseTiming();
    SQLActIdxBas::RemoveAccountFromIndex(account, -1);
    ++account;
    state.ResumeTiming();
  }
  if (SQLActIdxBas::ACTIDXReadCount() != kAccounts) state.SkipWithError("the index did not come back to its count");
  SQLConnectBas::reset();
  SQLOpenBas::reset();
  SQLActIdxBas::reset();
  kv::resetFolders();
}
BENCHMARK(BM_InsertAtPositionOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
