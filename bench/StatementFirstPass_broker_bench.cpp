// The broker edition's OFX investment statements read from their files by the load driver: what
// the first pass for the decimal mark and the line input cost, by amount style and line ends
// (StatementFileRun.h names the cases and the ratios that must hold).
#include <benchmark/benchmark.h>

#include "GeneratedStatements.h"
#include "StatementFileRun.h"

namespace {

void BM_OfxInvestmentFile(benchmark::State& state) {
  kvbench::ReadStatementFileCase(state, "OFX", "X0-1001", kvbench::WriteOfxInvestmentStatement);
}

}  // namespace

BENCHMARK(BM_OfxInvestmentFile)->Apply(kvbench::FirstPassCases);

BENCHMARK_MAIN();
