// The payee pick list over 32,000 payees (the entity's limit). Target: the list filled and sorted
// (a sort kept from the last list: the "No" column descending) under 0.2 s once the payee cache
// is built; the first list of a run, which also builds the cache from the Payee table, is timed
// beside it. On SQLite, and on MariaDB when KORVANE_TEST_MYSQL names a server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeListDialog.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "platform/runtime/Folders.h"
#include "support/TestLedger.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

// KV_BENCH_PAYEES gives a smaller ledger for a quick look.
const int kPayees = std::getenv("KV_BENCH_PAYEES") ? std::atoi(std::getenv("KV_BENCH_PAYEES")) : 32000;
constexpr int kBatch = 500;

std::string NameOf(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "PAYEE %05d", i);
  return buf;
}

// Payees 1..n in name order with their index, of every type and a few sets.
void FillLedger(kv::Connection& c) {
  c.execute("BEGIN", {});
  for (int first = 1; first <= kPayees; first += kBatch) {
    std::string payees = "INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor, Set_No) VALUES ";
    std::string index = "INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES ";
    std::vector<kv::FieldValue> p, x;
    for (int i = first; i < first + kBatch && i <= kPayees; ++i) {
      const char* sep = i == first ? "" : ", ";
      payees += std::string(sep) + "(1, ?, ?, ?, ?, ?)";
      p.insert(p.end(), {i, NameOf(i), i % 5 == 0 ? std::string("Home") : std::string(), i % 3 + 1, i % 7});
      index += std::string(sep) + "(1, ?, ?)";
      x.insert(x.end(), {i, i});
    }
    c.execute(payees, p);
    c.execute(index, x);
  }
  c.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, 0, ?)", {kPayees});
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
    FillLedger(*ledger.connect());
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
    // The list opens sorted as the user left it: by number, descending.
    ProgramSettings::WriteHVWinIni("Select Payee/Payor", "ColSort2", " 4");
  }
  ~ListBench() {
    PayeeLookup::reset();
    PayeeSearch::reset();
    PayeeRecords::reset();
    PayeeIndexTable::reset();
    Session::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  // One list at the first payee, cancelled by its user; the first row it showed.
  std::string list() {
    std::string first;
    ui.onModal("frmPayList", [&first](kv::Form& f) {
      auto& w = static_cast<PayeeListDialog&>(f);
      first = w.flexPayList.TextMatrix(1, 1)();
      kv::test::click(w.cmdListBox(PayeeListDialog::CancelButton));
    });
    std::int32_t position = 1;
    PayeeLookup::SelectPayee(position, 0, "", "");
    return first;
  }
  kv::test::TestBackend ui;
  kvtest::TempLedger ledger;
};

bool Skip(benchmark::State& state, kv::Engine engine) {
  const std::string why = kvtest::SkipReason(engine);
  if (!why.empty()) state.SkipWithError(why.c_str());
  return !why.empty();
}

void Check(benchmark::State& state, const std::string& first) {
  if (first != std::to_string(kPayees)) state.SkipWithError("the list was not sorted by number, descending");
}

void BM_PayeeListFilledAndSorted(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (Skip(state, engine)) return;
  ListBench bench(engine);
  bench.list();  // builds the cache
  std::string first;
  for (auto _ : state) first = bench.list();
  Check(state, first);
  state.counters["payees"] = kPayees;
}
BENCHMARK(BM_PayeeListFilledAndSorted)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_FirstPayeeList(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (Skip(state, engine)) return;
  ListBench bench(engine);
  std::string first;
  for (auto _ : state) {
    PayeeLookup::RefreshPayeeList();
    first = bench.list();
  }
  Check(state, first);
}
BENCHMARK(BM_FirstPayeeList)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
