// Matching at size: a statement of 10,000 rows against 100,000 ledger rows of one year, with an
// unlimited window for checks. The engine alone (the arrays of cents and day numbers, both passes)
// must stay under 0.1 s; the whole run on the two grids (reading them, pairing, writing the pairs
// back) shows what the register pays in all.
//
// The ledger: checks with their own numbers, charges and deposits of a few hundred amounts on
// every day of the year, and deposits that come in pairs of one day. The statement repeats a
// share of them (checks up to weeks later, charges and deposits a few days off, paired deposits
// as one sum) and adds lines of its own.
#include <benchmark/benchmark.h>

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

void fillGrid(kv::SpreadGrid& grid, const std::vector<MatchRow>& rows) {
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
  }
}

void BM_MatchTransactionsOnGrids(benchmark::State& state) {
  const Tables t = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  kv::Form form("frmKVTrn");
  kv::SpreadGrid grid(form, "grdKVTrn"), ledger(form, "grdHVTrn");
  for (kv::SpreadGrid* g : {&grid, &ledger}) {
    g->MaxCols = Register::kMaxCols;
    Register::LayoutRegisterColumns(*g, 1, Register::kMaxCols);
  }
  fillGrid(grid, t.rows);
  fillGrid(ledger, t.ledger);
  Register::BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger});
  RegisterOptions::SetNumberofMatchDays(kWindows.days);
  RegisterOptions::SetNumberofMatchDaysforChecks(kWindows.checkDays);
  for (auto _ : state) Register::MatchTransactions(false);
  state.counters["matched"] = Register::MatchCount();
  Register::reset();
  RegisterOptions::reset();
}
BENCHMARK(BM_MatchTransactionsOnGrids)->Args({10000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
