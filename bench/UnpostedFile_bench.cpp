// Reading an unposted-transaction file by the load driver (ReadTransactionFile), as File > Open
// reads one: 10,000 and 100,000 rows of a bank account, each a line of its own but one row in fifty,
// which is a row of a split line of two (field 16 "split n/2"); the rows share days and names as a
// statement's rows do. Every row must arrive and the split lines be the lines written,
// at a flat cost per row (items_per_second about equal).
//
// What a split line costs is paid by its own rows: reading 100,000 rows costs at most a few % more
// instructions than reading them with no split lines found at all. Measured in a Release build with
//   valgrind --tool=callgrind --toggle-collect='StatementLoader::ReadTransactionFile(*' \
//     build-release/bench_UnpostedFile_bench --benchmark_filter='BM_ReadUnposted/100000$' \
//     --benchmark_min_time=0.000001
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ReadingRegister.h"
#include "import/StatementLoader.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kSplitEvery = 100;  // two rows of a split line in every hundred rows

// The file as a save writes it: 16 quoted fields a row, CR LF.
std::string unpostedText(int rows) {
  std::string text;
  char buf[400];
  for (int i = 0; i < rows; ++i) {
    const bool split = i % kSplitEvery >= kSplitEvery - 2;
    const int line = split ? i / kSplitEvery : i;
    const bool check = !split && i % 7 == 0;
    char field16[32] = "";
    if (split) std::snprintf(field16, sizeof field16, "split %d/2", line + 1);
    std::snprintf(buf, sizeof buf,
                  "\"A1\",\"%s\",\"03/%02d/2024\",\"\",\"%s\",\"\",\"-%d.%02d\",\"%s %d\",\"\",\"Main Street Bank\",\"\","
                  "\"\",\"%s%d\",\"memo of line %d\",\"\",\"%s\"\r\n",
                  check ? "CHECK" : "DEBIT", 1 + line % 28, check ? std::to_string(1000 + i).c_str() : "",
                  1 + i % 900, i % 100, check ? "CHECK" : "GROCERY #", line % 50, split ? "S" : "F", line, line,
                  field16);
    text += buf;
  }
  return text;
}

void BM_ReadUnposted(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  static const kvtest::TempFolder folder;
  const std::string path = folder.file("statement-" + std::to_string(rows) + ".unp");
  const std::string text = unpostedText(rows);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  kv::test::TestBackend ui;
  TransactionCodes::OFXTrnTypeList();
  Register::SetBankId("OFX");
  Register::SetBankAccountNumber("A1");
  const int splitRows = rows / kSplitEvery * 2;
  for (auto _ : state) {
    kvbench::ReadingRegister reading;
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "A1", flags);
    state.PauseTiming();
    int marked = 0;
    for (int row = 1; row <= reading.grid.DataRowCnt(); ++row)
      marked += reading.grid.GetText(Register::col::SplitLine, row).empty() ? 0 : 1;
    const bool whole = reading.grid.DataRowCnt() == rows && marked == splitRows &&
                       Register::RowsOfItsLine(kSplitEvery - 1).size() == 2;
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("rows were lost, or lines not read as written");
      break;
    }
  }
  std::remove(path.c_str());
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

BENCHMARK(BM_ReadUnposted)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
