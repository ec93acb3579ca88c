// The whole-name payee search as the display of a statement runs it for each row's remembered
// payee (PayeeSearch::FindPayeeByDisplayName), in a ledger of 32,000 payees (the most an entity
// holds) some of which another program stored after blanks (one or two blanks, or a TAB): three in
// every 2,500 (38 in all), or three in every 25 (3,840, each of which a search meets in the index
// of names). A hit of a name stored trimmed, a hit of a name stored after blanks, misses of a
// payee that is gone (a name, and a "for" text of a name that is there), and a miss of a name
// that begins every payee's name (Payee, among 32,000 Payee 00042). Reported for each: the
// statements one search runs, its wall time (the mean of many), the process's CPU time, and the
// statements the first search of a session runs beside it (MariaDB learns the order of the
// table's names then). On SQLite (on a RAM disk) and on MariaDB (when KORVANE_TEST_MYSQL names a
// server), with the payee table in the schema's collation or in one a host may have made it of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeSearch.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "support/HostCollations.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

#include "RamDiskLedger.h"

namespace {

constexpr int kPayees = 32000;
constexpr int kSearches = 200;

// Payee i: "Payee 00042", of every `every`-th some after blanks or a TAB, every seventh with the
// "for" text Home (after the same blanks).
std::pair<std::string, std::string> PayeeTexts(int i, int every) {
  static const char* blanks[] = {"", " ", "", "  ", "\t"};
  const std::string blank = i % every == 0 ? blanks[(i / every) % 5] : "";
  char name[32];
  std::snprintf(name, sizeof name, "Payee %05d", i);
  return {blank + name, i % 7 == 0 ? blank + "Home" : std::string()};
}

// The table of payees of a benchmark: SQLite's; MariaDB's in the schema's collation, or converted
// into another character set and collation, as a host may have made it.
struct Table {
  kv::Engine engine;
  const char* collation;  // MariaDB: empty for the schema's
};
const Table kTables[] = {{kv::Engine::SQLite, ""},
                         {kv::Engine::MariaDB, ""},
                         {kv::Engine::MariaDB, "latin1_swedish_ci"},
                         {kv::Engine::MariaDB, "ascii_general_ci"},
                         {kv::Engine::MariaDB, "utf8mb3_general_ci"},
                         {kv::Engine::MariaDB, "utf8mb4_general_ci"},
                         {kv::Engine::MariaDB, "utf8mb4_bin"},
                         {kv::Engine::MariaDB, "latin1_bin"},
                         {kv::Engine::MariaDB, "latin1_general_cs"},
                         {kv::Engine::MariaDB, "utf8mb4_turkish_ci"},
                         {kv::Engine::MariaDB, "latin5_turkish_ci"},
                         {kv::Engine::MariaDB, "utf8mb4_unicode_nopad_ci"},
                         {kv::Engine::MariaDB, "utf8mb4_spanish2_ci"}};

// The payees and their index in the order the search compares them: each text upper-cased and
// laid into 255 blanks, byte by byte.
void FillLedger(kv::Connection& c, const Table& table, int every) {
  kvtest::ConvertTables(c, {"Payee"}, table.collation);
  std::vector<std::pair<std::string, int>> order;
  c.execute("BEGIN", {});
  for (int i = 1; i <= kPayees; ++i) {
    const auto [name, forText] = PayeeTexts(i, every);
    c.execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor) VALUES (1, ?, ?, ?, 1)",
              {i, name, forText});
    order.emplace_back(kv::PaddedChars(kv::UCase(name), 255) + kv::PaddedChars(kv::UCase(forText), 255), i);
  }
  std::sort(order.begin(), order.end());
  c.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, 0, ?)", {kPayees});
  for (std::size_t i = 0; i < order.size(); ++i)
    c.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, ?, ?)",
              {static_cast<int>(i + 1), order[i].second});
  c.execute("COMMIT", {});
}

struct SearchBench {
  SearchBench(const Table& table, int every) : ledger(kvbench::LedgerOnRamDisk(table.engine, false)) {
    kv::SetAppPath(ledger->folder().path());
    kv::SetWindowsFolder(ledger->folder().path());
    ledger->writeHvsqlIni();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    FillLedger(*ledger->connect(), table, every);
    LedgerConnection::EnsureConnection();
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  }
  ~SearchBench() {
    PayeeSearch::reset();
    PayeeRecords::reset();
    PayeeIndexTable::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  // One search from a cleared current payee (a display pass meets each row's payee anew): the
  // payee number found (0 none) and the statements it ran.
  std::pair<std::int32_t, int> search(const std::string& shown) {
    PayeeRecords::CurrentPayee() = {};
    int statements = 0;
    LedgerConnection::SQLConnection()->SetFaultHook([&statements](const std::string&) -> std::optional<kv::StatementFault> {
      ++statements;
      return std::nullopt;
    });
    std::int32_t position = 0;
    PayeeSearch::FindPayeeByDisplayName(shown, position, 0);
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    return {position > 0 ? PayeeRecords::CurrentPayee().PayNo : 0, statements};
  }
  kv::test::TestBackend ui;
  std::unique_ptr<kvtest::TempLedger> ledger;
};

// Arguments: the table (kTables), the payees of which some are stored after blanks (5 or 500: see
// PayeeTexts), and the case: 0 a hit stored trimmed, 1 a hit stored after blanks, 2 a gone name, 3
// a gone "for" text of a name that is there, 4 a name that begins every payee's name.
void BM_WholeNameSearch(benchmark::State& state) {
  const Table& table = kTables[state.range(0)];
  if (const std::string why = kvtest::SkipReason(table.engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const int every = static_cast<int>(state.range(1));
  SearchBench bench(table, every);
  // The k-th search of the case, spread over the index: the display name shown and the payee it
  // finds (0 none).
  const auto shownOf = [&](int k) -> std::pair<std::string, int> {
    // Payees after one blank and after two, which every release finds.
    static const int afterBlanks[] = {1, 3};  // (i / every) % 5 of the payees stored after blanks
    const int round = k % (kPayees / every / 5);
    const int number = state.range(2) == 1 ? every * (5 * round + afterBlanks[k % 2]) : k * (kPayees / kSearches) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "Payee %05d", number);
    switch (state.range(2)) {
      case 2: return {std::string(name) + " Gone", 0};
      case 3: return {std::string(name) + "/Gone", 0};
      case 4: return {"Payee", 0};
      default: return {std::string(name) + (PayeeTexts(number, every).second.empty() ? "" : "/Home"), number};
    }
  };
  // The session's first search, which learns what it needs of the table.
  const int learning = bench.search(shownOf(0).first).second;
  int statements = 0, most = 0;
  double seconds = 0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    for (int k = 0; k < kSearches; ++k) {
      const auto [shown, expected] = shownOf(k);
      const auto start = std::chrono::steady_clock::now();
      const auto [found, ran] = bench.search(shown);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (found != expected) {
        state.SkipWithError(("the search for " + shown + " found " + std::to_string(found)).c_str());
        return;
      }
      statements += ran;
      most = std::max(most, ran);
    }
  }
  const double searches = static_cast<double>(state.iterations()) * kSearches;
  state.counters["us_per_search"] = seconds * 1e6 / searches;
  state.counters["cpu_us_per_search"] = static_cast<double>(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC / searches;
  state.counters["statements_per_search"] = statements / searches;
  state.counters["most_statements"] = most;
  state.counters["first_search_statements"] = learning;
}
// SQLite and the schema's collation with either share of payees after blanks; every other
// collation with the few.
BENCHMARK(BM_WholeNameSearch)
    ->ArgNames({"table", "every", "case"})
    ->ArgsProduct({{0, 1}, {500, 5}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {500}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
