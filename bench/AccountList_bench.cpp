// The account pick list over 30,000 accounts (the index's limit), each with a Balances row of the
// year, half of them with a qualifier in their name, in the real window (Qt, offscreen). Targets:
// the first list of a run (the cache built from Accounts and Balances, the window filled with
// every account, to the list painted) under 0.5 s of CPU; a new qualifier filtered over them
// under 0.1 s. On SQLite, and on MariaDB when KORVANE_TEST_MYSQL names a server. The first
// list's figure (the "Time" column) is the process's CPU time, every thread of it; wall_ms gives
// the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QtBench.h"

#include "accounts/AccountListCache.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/runtime/Folders.h"
#include "platform/forms/Form.h"
#include "support/TestLedger.h"

namespace {

// KV_BENCH_ACCOUNTS gives a smaller ledger for a quick look.
const int kAccounts = std::getenv("KV_BENCH_ACCOUNTS") ? std::atoi(std::getenv("KV_BENCH_ACCOUNTS")) : 30000;
constexpr int kBatch = 500;

std::string NameOf(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "ACCOUNT %05d%s", i, i % 2 == 0 ? "/EAST" : (i % 3 == 0 ? "/WEST" : ""));
  return buf;
}

// Accounts 1..n in name order, their index and a Balances row each.
void FillLedger(kv::Connection& c) {
  c.execute("BEGIN", {});
  for (int first = 1; first <= kAccounts; first += kBatch) {
    std::string accounts = "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Format_Type) VALUES ";
    std::string index = "INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES ";
    std::string balances = "INSERT INTO Balances (Entity_No, Account_No, Yr, Qty3, Tax3, Cost3) VALUES ";
    std::vector<kv::FieldValue> a, x, b;
    for (int i = first; i < first + kBatch && i <= kAccounts; ++i) {
      const char* sep = i == first ? "" : ", ";
      accounts += std::string(sep) + "(1, ?, ?, ?, ?)";
      a.insert(a.end(), {i, NameOf(i), i % 4 == 0 ? 30000 + i % 9999 : i % 10000, i % 60});
      index += std::string(sep) + "(1, ?, ?)";
      x.insert(x.end(), {i, i});
      balances += std::string(sep) + "(1, ?, 2024, ?, ?, ?)";
      b.insert(b.end(), {i, static_cast<double>(i % 50), i * 1.25, i * 1.5});
    }
    c.execute(accounts, a);
    c.execute(index, x);
    c.execute(balances, b);
  }
  c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, 0, ?)", {kAccounts});
  c.execute("COMMIT", {});
}

struct ListBench {
  explicit ListBench(kv::Engine engine) : ledger(engine, false) {
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(ledger.folder().path());
    ledger.writeHvsqlIni();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    Session::CurrentMonth() = 3;
    FillLedger(*ledger.connect());
    AccountIndexCache::AccountIndex().assign(kAccounts + 1, 0);
    AccountRecords::LoadAccountIndex();
  }
  ~ListBench() {
    AccountListCache::reset();
    AccountLookup::reset();
    AccountIndexCache::reset();
    Session::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  // One list, cancelled by its user once it is painted; the number of rows it showed. cpu holds
  // the CPU seconds from the call to the list painted.
  int list(double* cpu = nullptr) {
    int rows = 0;
    const auto window = [] { return dynamic_cast<AccountListWindow*>(kv::ActiveForm()); };
    kvbench::PaintWatch watch(ui, {[&]() -> const kv::Control* { return window() ? &window()->flexActList : nullptr; }},
                              [&] {
                                if (cpu) *cpu = kvbench::ProcessCpuSeconds() - *cpu;
                                if (cpu) kvbench::CountNoMore();
                                AccountListWindow* w = window();
                                if (!w) return;
                                rows = w->flexActList.Rows() - 1;
                                w->cmdListBox(AccountListWindow::CancelButton).userClick();
                              });
    if (cpu) kvbench::CountFromHere();
    if (cpu) *cpu = kvbench::ProcessCpuSeconds();
    std::int32_t position = 1;
    std::string symbol;
    std::int16_t method = 0;
    AccountLookup::ShowAccountList(position, "", symbol, method, "Select Account");
    return rows;
  }
  kvbench::AppReady app;
  kvtest::TempLedger ledger;
  kv::qt::QtBackend ui;
};

void BM_FirstAccountList(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (kvbench::SkippedWithout(state, engine)) return;
  ListBench bench(engine);
  int rows = 0;
  double wall = 0;
  for (auto _ : state) {
    AccountListCache::reset();
    AccountLookup::InvalidateAccountCache();
    const auto started = std::chrono::steady_clock::now();
    double cpu = 0;
    rows = bench.list(&cpu);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(cpu);
    kvbench::Settle();
  }
  if (rows != kAccounts) state.SkipWithError("the list did not show every account");
  state.counters["accounts"] = rows;
  state.counters["wall_ms"] = 1000 * wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstAccountList)->Apply(kvbench::OnBothEngines);

void BM_NewQualifier(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (kvbench::SkippedWithout(state, engine)) return;
  ListBench bench(engine);
  bench.list();
  const char* const qualifiers[] = {"EAST", "W*;EAST", "[A-E]*"};
  int turn = 0, passed = 0;
  for (auto _ : state) {
    Session::QualifierExpression() = qualifiers[turn++ % 3];
    AccountListCache::FilterByQualifier();
    passed = AccountListCache::TheCache().filteredCount;
  }
  state.counters["passed"] = passed;
}
BENCHMARK(BM_NewQualifier)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
