// The register's hot path on the spreadsheet grid: a statement of 10,000 rows over the 38
// register columns is filled, sorted by three keys (date, code, check number) and has its matched
// rows hidden. The whole run must stay well under a second. The 50,000-row run shows how it grows.
// GridMemory: the heap and the grid's own pool a filled statement of 100,000 rows holds (target:
// under 100 MB), with
// the register's short texts, and with a payee and a memo of 25-40 characters in every row.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "platform/forms/Form.h"
#include "platform/grids/RowCellPool.h"
#include "platform/grids/SpreadGrid.h"

namespace {

constexpr int kCols = 38;

// Generated keys are worked out in 64 bits: the row number times a large prime leaves 32 bits
// past 20,505 rows.
std::int64_t checkNumber(std::int64_t r) { return (r * 104729) % 9000 + 1000; }

void layOut(kv::SpreadGrid& grd, int rows) {
  grd.MaxCols = kCols;
  grd.MaxRows = rows;
  grd.Row = -1;
  grd.BlockMode = true;
  for (int c : {3, 12, 20}) {
    grd.Col = grd.Col2 = c;
    grd.CellType = kv::spread::TypeDate;
  }
  for (int c : {24, 25}) {
    grd.Col = grd.Col2 = c;
    grd.CellType = kv::spread::TypeFloat;
    grd.TypeFloatSeparator = true;
    grd.TypeFloatDecimalPlaces = 2;
  }
  grd.Col = grd.Col2 = 17;
  grd.CellType = kv::spread::TypeCheckBox;
  grd.BlockMode = false;
}

void fill(kv::SpreadGrid& grd, int rows) {
  static const char* codes[] = {"DEBIT", "CREDIT", "CHECK", "DEP", "FEE"};
  for (std::int64_t r = 1; r <= rows; ++r) {
    int day = static_cast<int>(1 + (r * 7919) % 28), month = static_cast<int>(1 + (r * 31) % 12);
    char date[9];
    std::snprintf(date, sizeof date, "%02d%02d2024", month, day);
    for (int c = 1; c <= kCols; ++c) {
      std::string text;
      switch (c) {
        case 2: text = codes[r % 5]; break;
        case 3: case 12: case 20: text = date; break;
        case 5: text = std::to_string(checkNumber(r)); break;
        case 17: text = r % 3 == 0 ? "1" : "0"; break;
        case 24: case 25: text = std::to_string((r * 37) % 100000) + ".25"; break;
        default: text = "cell " + std::to_string(c); break;
      }
      grd.SetText(c, static_cast<int>(r), text);
    }
  }
}

// The sort leaves the check numbers of each date and code ascending, all of them four digits.
bool sortedChecksValid(const kv::SpreadGrid& grd) {
  std::string lastGroup, lastCheck;
  for (int r = 1; r <= grd.DataRowCnt(); ++r) {
    const std::string group = grd.GetText(3, r) + "|" + grd.GetText(2, r), check = grd.GetText(5, r);
    if (check.size() != 4 || check < "1000") return false;
    if (group == lastGroup && check < lastCheck) return false;
    lastGroup = group;
    lastCheck = check;
  }
  return true;
}

void BM_FillSortHide(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  kv::Form form("frmBench");
  for (auto _ : state) {
    kv::SpreadGrid grd(form, "grdKVTrn");
    layOut(grd, rows);
    grd.ReDraw = false;
    fill(grd, rows);
    grd.Row = -1;
    grd.Col = -1;
    grd.SortBy = 0;
    grd.SortKey(1) = 3;
    grd.SortKey(2) = 2;
    grd.SortKey(3) = 5;
    for (int i = 1; i <= 3; ++i) grd.SortKeyOrder(i) = kv::spread::SortAscending;
    grd.Action = kv::spread::ActionSort;
    for (int r = 1; r <= grd.DataRowCnt(); ++r)
      if (grd.GetText(17, r) == "1") grd.RowHidden(r) = true;
    grd.ReDraw = true;
    benchmark::DoNotOptimize(grd.DataRowCnt());
    state.PauseTiming();
    const bool valid = grd.DataRowCnt() == rows && sortedChecksValid(grd);
    state.ResumeTiming();
    if (!valid) {
      state.SkipWithError("the sorted statement lost rows or holds a check number out of its range");
      break;
    }
  }
}
BENCHMARK(BM_FillSortHide)->ArgName("rows")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_GridMemory(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool longTexts = state.range(1) != 0;
  kv::Form form("frmBench");
  double bytes = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks + kv::rowcells::BytesInUse();
    {
      kv::SpreadGrid grd(form, "grdKVTrn");
      layOut(grd, rows);
      grd.ReDraw = false;
      fill(grd, rows);
      if (longTexts) {
        for (int r = 1; r <= rows; ++r) {
          grd.SetText(7, r, "Main Street Grocery #" + std::to_string(r));
          grd.SetText(8, r, "Weekly shop, card ending 4421, ref " + std::to_string(r));
        }
      }
      bytes = static_cast<double>(mallinfo2().uordblks + kv::rowcells::BytesInUse() - before);
      benchmark::DoNotOptimize(grd.DataRowCnt());
    }
  }
  state.counters["MB"] = bytes / 1e6;
  state.counters["bytes/cell"] = bytes / (static_cast<double>(rows) * kCols);
}
BENCHMARK(BM_GridMemory)
    ->ArgNames({"rows", "long"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
