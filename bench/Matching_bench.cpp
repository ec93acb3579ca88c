// Matching at size: a statement of 10,000 rows against 100,000 ledger rows of one year, with an
// unlimited window for checks. The engine alone (the arrays of cents and day numbers, both passes)
// must stay under 0.1 s; the whole run on the two grids (reading them, pairing, writing the pairs
// back) shows what the register pays in all.
//
// The split-line pass (pass 3) on its worst shapes: every row and ledger row of one payee, 2,000
// of each on one day with amounts no run of lines reaches (all three passes under 0.1 s), and
// 100,000 rows against 1,000,000 ledger rows of the year, where pass 3 may add at most half of
// what the first two passes cost ("pass 3 / passes 1-2" at most 0.5).
//
// The ledger: checks with their own numbers, charges and deposits of a few hundred amounts on
// every day of the year, and deposits that come in pairs of one day. The statement repeats a
// share of them (checks up to weeks later, charges and deposits a few days off, paired deposits
// as one sum) and adds lines of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "register/DownloadContext.h"
#include "register/MatchEngine.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"

namespace {

using Register::MatchRow;

std::string dateText(std::int64_t dayOfYear) {
  const kv::DateValue d{kv::DateSerial(2024, 1, 1).serial + static_cast<double>(dayOfYear % 366)};
  return kv::Format(d, "mm/dd/yyyy");
}

struct Tables {
  std::vector<MatchRow> rows, ledger;
};

Tables generate(int rowCount, int ledgerCount) {
  Tables t;
  std::vector<bool> pairEnd;  // the second ledger deposit of a pair of one day
  std::vector<std::int64_t> days;
  t.ledger.reserve(static_cast<std::size_t>(ledgerCount));
  for (std::int64_t i = 0; static_cast<std::int64_t>(t.ledger.size()) < ledgerCount; ++i) {
    MatchRow m;
    const std::int64_t kind = i % 10;
    const std::int64_t day = (i * 7919) % 366;
    m.dateText = dateText(day);
    m.cents = 100 + (i * 104729) % 50000;
    m.memo = i % 3 ? "Payroll" : "";
    if (kind < 3) {
      m.id = std::to_string(1000 + i);
    } else if (kind < 7) {
      m.id = "Chg";
      m.cents = 500 + (i % 400) * 25;  // few amounts: large groups of one amount
    } else {
      m.id = "Dep";
      if (kind == 9) {
        t.ledger.push_back(m);
        pairEnd.push_back(false);
        days.push_back(day);
        m.cents = 1000 + (i * 31) % 9000;
      }
    }
    t.ledger.push_back(m);
    pairEnd.push_back(kind == 9);
    days.push_back(day);
  }
  t.rows.reserve(static_cast<std::size_t>(rowCount));
  for (std::int64_t r = 0; r < rowCount; ++r) {
    const std::size_t l = static_cast<std::size_t>((r * 9973) % static_cast<std::int64_t>(t.ledger.size()));
    MatchRow m = t.ledger[l];
    const bool check = m.id != "Dep" && m.id != "Chg";
    const std::int64_t day = days[l] + (check ? r % 30 : r % 4);
    if (pairEnd[l]) m.cents += t.ledger[l - 1].cents;  // the bank reports the pair as one deposit
    else m.dateText = dateText(day);
    if (r % 5 == 4) {  // a line of its own
      m.id = "Chg";
      m.cents = 7 + r;
    }
    m.memo = "Payroll March";
    t.rows.push_back(m);
  }
  return t;
}

const Register::MatchWindows kWindows{7, RegisterOptions::kUnlimitedMatchDays};

void BM_MatchEngine(benchmark::State& state) {
  const Tables t = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::int64_t matched = 0;
  for (auto _ : state) {
    Register::MatchEngine engine(t.rows, t.ledger, kWindows);
    matched = 0;
    const int n = static_cast<int>(t.rows.size());
    for (int r = 0; r < n; ++r) matched += engine.MatchSingle(r) >= 0;
    for (int r = 0; r < n; ++r)
      if (!engine.RowMatched(r) && t.rows[static_cast<std::size_t>(r)].id == "Dep") matched += !engine.MatchGroup(r).empty();
    benchmark::DoNotOptimize(matched);
  }
  state.counters["matched"] = static_cast<double>(matched);
}
BENCHMARK(BM_MatchEngine)->Args({10000, 100000})->Args({1000, 10000})->Unit(benchmark::kMillisecond);

// Passes 1 and 2 over every row, then pass 3 over every row left, each ledger row of `payee`
// (with listed, a payee of the list, found by its number); the seconds of the first two passes and
// of the third, and the rows paired.
struct PassTimes {
  double firstTwo = 0, third = 0;
  std::int64_t matched = 0, thirdTried = 0, thirdMatched = 0;
};
PassTimes runThreePasses(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger, bool listed = false) {
  using Clock = std::chrono::steady_clock;
  PassTimes t;
  const auto start = Clock::now();
  Register::MatchEngine engine(rows, ledger, kWindows);
  const int n = static_cast<int>(rows.size());
  for (int r = 0; r < n; ++r) t.matched += engine.MatchSingle(r) >= 0;
  for (int r = 0; r < n; ++r)
    if (!engine.RowMatched(r) && engine.IsDepositRow(r)) t.matched += !engine.MatchGroup(r).empty();
  const auto second = Clock::now();
  const std::string payee = "ACME SUPPLY";
  for (const int r : engine.RowsByDay(n)) {
    if (engine.RowMatched(r)) continue;
    ++t.thirdTried;
    t.thirdMatched += !engine
                      .MatchSplitLines(r, {.rowPayee = payee,
                                           .ledgerPayee = [&](int) { return payee; },
                                           .ledgerNumber = [](int l) { return static_cast<std::int64_t>(l); },
                                           .rowId = rows[static_cast<std::size_t>(r)].id,
                                           .rowPayeeNo = listed ? 7 : 0,
                                           .ledgerPayeeNo = [](int) { return 7; }})
                      .empty();
  }
  const auto end = Clock::now();
  t.matched += t.thirdMatched;
  t.firstTwo = std::chrono::duration<double>(second - start).count();
  t.third = std::chrono::duration<double>(end - second).count();
  return t;
}

// n charges of one payee on one day, and n rows of that day whose amounts (0.50 and up) are below
// any two of the ledger's lines (1,000.00 and up): every row tries every run of lines and pairs
// with none.
void BM_SplitLinesOneDay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<MatchRow> rows, ledger;
  for (int i = 0; i < n; ++i) {
    ledger.push_back({"Chg", "03/22/2024", 100000 + 7 * i, ""});
    rows.push_back({"Chg", "03/22/2024", 50 + i, ""});
  }
  PassTimes t;
  for (auto _ : state) t = runThreePasses(rows, ledger);
  state.counters["matched"] = static_cast<double>(t.matched);
}
BENCHMARK(BM_SplitLinesOneDay)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The statement and ledger of BM_MatchEngine at ten times its size, every row of one payee: by its
// name, or (third argument 1) a payee of the list, by its number.
void BM_SplitLinesAtSize(benchmark::State& state) {
  const Tables t = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool listed = state.range(2) != 0;
  // The quickest of three runs of each part: a busy machine slows some runs, never speeds one.
  PassTimes times{.firstTwo = 1e9, .third = 1e9};
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const PassTimes run = runThreePasses(t.rows, t.ledger, listed);
      times = {std::min(times.firstTwo, run.firstTwo), std::min(times.third, run.third), run.matched, run.thirdTried,
               run.thirdMatched};
    }
  }
  state.counters["passes 1-2 s"] = times.firstTwo;
  state.counters["pass 3 s"] = times.third;
  state.counters["pass 3 / passes 1-2"] = times.third / times.firstTwo;
  state.counters["matched"] = static_cast<double>(times.matched);
  state.counters["pass 3 rows"] = static_cast<double>(times.thirdTried);
  state.counters["pass 3 matched"] = static_cast<double>(times.thirdMatched);
}
BENCHMARK(BM_SplitLinesAtSize)->Args({100000, 1000000, 0})->Args({100000, 1000000, 1})->Unit(benchmark::kSecond)->Iterations(1);

// The rows into a grid; with a payee, each row of it (with payNo, of the list), and a ledger row
// numbered by its place.
void fillGrid(kv::SpreadGrid& grid, const std::vector<MatchRow>& rows, const std::string& payee = "",
              bool ledger = false, const std::string& payNo = "") {
  grid.MaxRows = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const MatchRow& m = rows[i];
    grid.SetText(Register::col::Id, r, m.id);
    grid.SetText(Register::col::LedgerDate, r, m.dateText);
    grid.SetText(m.id == "Dep" ? Register::col::Deposit : Register::col::Charge, r,
                 kv::Format(static_cast<double>(m.cents) / 100, "0.00"));
    grid.SetText(Register::col::Status, r, "C");
    grid.SetText(Register::col::Memo, r, m.memo);
    if (!payee.empty()) grid.SetText(Register::col::Payee, r, payee);
    grid.SetText(Register::col::PayNo, r, payNo);
    if (ledger) grid.SetText(Register::col::Source, r, std::to_string(r));
  }
}

// The register's two grids laid out and bound, with the benchmarks' match windows.
struct RegisterGrids {
  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"}, ledger{form, "grdHVTrn"};
  RegisterGrids() {
    for (kv::SpreadGrid* g : {&grid, &ledger}) {
      g->MaxCols = Register::kMaxCols;
      Register::LayoutRegisterColumns(*g, 1, Register::kMaxCols);
    }
    Register::BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger});
    RegisterOptions::SetNumberofMatchDays(kWindows.days);
    RegisterOptions::SetNumberofMatchDaysforChecks(kWindows.checkDays);
  }
};

void BM_MatchTransactionsOnGrids(benchmark::State& state) {
  const Tables t = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  RegisterGrids grids;
  fillGrid(grids.grid, t.rows);
  fillGrid(grids.ledger, t.ledger);
  for (auto _ : state) Register::MatchTransactions(false);
  state.counters["matched"] = Register::MatchCount();
  Register::reset();
  RegisterOptions::reset();
}
BENCHMARK(BM_MatchTransactionsOnGrids)->Args({10000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

// The register's run at BM_SplitLinesAtSize's shape: once with every row of one payee (by its
// name, and as a payee of the list, by its Pay#), once with no payees (pass 3 then tries the check
// rows alone). What pass 3 adds is the difference; the first two passes cost the run without
// payees, less pass 3 of its check rows.
void BM_SplitLinesOnGrids(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Tables t = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  RegisterGrids grids;
  // The quickest of three runs each, in turn: a busy machine slows some runs, never speeds one.
  double without = 1e9, with = 1e9, listed = 1e9;
  const struct {
    const char* payee;
    const char* payNo;
    double& quickest;
  } runs[] = {{"", "", without}, {"ACME SUPPLY", "", with}, {"ACME SUPPLY", "7", listed}};
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      for (const auto& run : runs) {
        fillGrid(grids.grid, t.rows, run.payee, false, run.payNo);
        fillGrid(grids.ledger, t.ledger, run.payee, true, run.payNo);
        const auto start = Clock::now();
        Register::MatchTransactions(false);
        run.quickest = std::min(run.quickest, std::chrono::duration<double>(Clock::now() - start).count());
      }
    }
  }
  state.counters["run without payees s"] = without;
  state.counters["run of one payee s"] = with;
  state.counters["run of one payee of the list s"] = listed;
  state.counters["pass 3 adds / passes 1-2"] = (with - without) / without;
  state.counters["pass 3 of the list adds / passes 1-2"] = (listed - without) / without;
  state.counters["matched"] = Register::MatchCount();
  Register::reset();
  RegisterOptions::reset();
}
BENCHMARK(BM_SplitLinesOnGrids)->Args({100000, 1000000})->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
