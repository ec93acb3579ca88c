// The register's hot path on the spreadsheet grid: a statement of 10,000 rows over the 38
// register columns is filled, sorted by three keys (date, code, check number) and has its matched
// rows hidden. The whole run must stay well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 38;

void layOut(kv::SpreadGrid& grd) {
  grd.MaxCols = kCols;
  grd.MaxRows = kRows;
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

void fill(kv::SpreadGrid& grd) {
  static const char* codes[] = {"DEBIT", "CREDIT", "CHECK", "DEP", "FEE"};
  for (int r = 1; r <= kRows; ++r) {
    int day = 1 + (r * 7919) % 28, month = 1 + (r * 31) % 12;
    char date[9];
    std::snprintf(date, sizeof date, "%02d%02d2024", month, day);
    for (int c = 1; c <= kCols; ++c) {
      std::string text;
      switch (c) {
        case 2: text = codes[r % 5]; break;
        case 3: case 12: case 20: text = date; break;
        case 5: text = std::to_string((r * 104729) % 9000 + 1000); break;
        case 17: text = r % 3 == 0 ? "1" : "0"; break;
        case 24: case 25: text = std::to_string((r * 37) % 100000) + ".25"; break;
        default: text = "cell " + std::to_string(c); break;
      }
      grd.SetText(c, r, text);
    }
  }
}

void BM_FillSortHide(benchmark::State& state) {
  kv::Form form("frmBench");
  for (auto _ : state) {
    kv::SpreadGrid grd(form, "grdKVTrn");
    layOut(grd);
    grd.ReDraw = false;
    fill(grd);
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
  }
}
BENCHMARK(BM_FillSortHide)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
