// Posting register rows into the ledger, one database transaction per row: 10,000 charges with a
// memo line each onto the demo ledger's groceries account against its checking account (reserved
// number, memo line, four balances, the transaction row). Targets: 2,000 rows/s on SQLite, the
// embedded default, and 500 rows/s on MariaDB (when KORVANE_TEST_MYSQL names a server).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "platform/runtime/Folders.h"
#include "posting/PostRow.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

namespace {

// KV_BENCH_ROWS gives a shorter run for a quick look.
const int kRows = std::getenv("KV_BENCH_ROWS") ? std::atoi(std::getenv("KV_BENCH_ROWS")) : 10000;

void BM_PostRows(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  kvtest::TempLedger ledger(engine, true);
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  LedgerConnection::reset();
  QueryRunner::reset();
  LedgerConnection::SetCurrentEntityNo(1);
  LedgerConnection::SetCurrentYear(2024);
  LedgerConnection::EnsureConnection();
  const auto journal = static_cast<std::int32_t>(ledger.demo().checking);
  PostRow::RowToPost row;
  row.payeeNo = 7;
  row.payeeName = "Main Street Grocery";
  row.accountNo = static_cast<std::int32_t>(ledger.demo().groceries);
  row.checkNo = 0;
  row.status = 2;
  row.memo = "Weekly shop";
  row.month = 3;
  int posted = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      row.cents = 100 + i;
      row.date = static_cast<std::int16_t>(15 + 3 * 32 + 44 * 512);
      PostRow::Written written;
      if (PostRow::WriteRowToLedger(row, journal, written) != PostRow::Outcome::Posted) {
        state.SkipWithError("a row was refused");
        break;
      }
      ++posted;
    }
  }
  state.counters["rows/s"] = benchmark::Counter(posted, benchmark::Counter::kIsRate);
  LedgerConnection::reset();
  QueryRunner::reset();
  kv::resetFolders();
}
BENCHMARK(BM_PostRows)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
