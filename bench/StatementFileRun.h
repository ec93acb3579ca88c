// A statement file read by the load driver (ReadTransactionFile) as a File > Open reads it: the
// first pass that finds the file's decimal mark, the line input, the reader the institution id
// chooses, into the register grid. The cases are named by three arguments:
//   transactions  the statement's transactions (of 7 to 19 lines each)
//   decimals      1: amounts show their cents, so the file's first amount shows its decimal mark;
//                 0: whole units ("-61"), so no number shows it and the first pass reads it all
//   lf            1: LF line ends; 0: CR LF
// What must hold, in a Release build:
//   - decimals:0 costs at most 1.05 times the instructions of decimals:1 (valgrind --tool=callgrind
//     --toggle-collect='StatementLoader::ReadTransactionFile(*', one case per run:
//     --benchmark_filter=<case>$ --benchmark_min_time=0.000001);
//   - lf:1 peaks at most 1.10 times the memory of lf:0: run each case alone and read its
//     peak_rss_MB (the process's peak, which the register's rows dominate).
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "GeneratedStatements.h"
#include "ReadingRegister.h"
#include "import/StatementLoader.h"
#include "register/DownloadContext.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace kvbench {

// Writes the case's file with `write` (a writer of GeneratedStatements.h taking the transactions
// and the style), reads it `rowsPerTransaction` register rows a transaction.
template <class Write>
void ReadStatementFileCase(benchmark::State& state, const char* institution, const char* account, Write write) {
  const int transactions = static_cast<int>(state.range(0));
  const StatementStyle style{.eol = state.range(2) ? "\n" : "\r\n", .decimals = state.range(1) != 0};
  static const kvtest::TempFolder folder;
  const std::string path = folder.file("statement-" + std::to_string(transactions) + "-" +
                                       std::to_string(state.range(1)) + std::to_string(state.range(2)));
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    write(f, transactions, style);
    std::fclose(f);
  }
  kv::test::TestBackend ui;
  TransactionCodes::OFXTrnTypeList();
  Register::SetBankId(institution);
  Register::SetBankAccountNumber(account);
  for (auto _ : state) {
    ReadingRegister reading;
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, account, flags);
    if (reading.grid.DataRowCnt() != transactions) {
      state.SkipWithError("rows were lost");
      break;
    }
  }
  std::remove(path.c_str());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.SetItemsProcessed(state.iterations() * transactions);
}

// The cases every first-pass benchmark runs: both amount styles and both line ends at 100,000
// transactions, and both line ends at 1,000,000 for the memory.
inline void FirstPassCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"transactions", "decimals", "lf"});
  for (int decimals : {1, 0})
    for (int lf : {0, 1}) b->Args({100000, decimals, lf});
  for (int lf : {0, 1}) b->Args({1000000, 1, lf});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace kvbench
