// The bank edition's OFX and QIF statements read from their files by the load driver: what the
// first pass for the decimal mark and the line input cost, by amount style and line ends
// (StatementFileRun.h names the cases and the ratios that must hold). The broker edition's
// investment statements: StatementFirstPass_broker_bench.cpp.
#include <benchmark/benchmark.h>

#include "GeneratedStatements.h"
#include "StatementFileRun.h"

namespace {

constexpr const char* kAccount = "000123-45";

void BM_OfxBankFile(benchmark::State& state) {
  kvbench::ReadStatementFileCase(state, "OFX", kAccount,
                                 [](std::FILE* f, int n, const kvbench::StatementStyle& style) {
                                   kvbench::WriteOfxStatement(f, n, style, kAccount);
                                 });
}

void BM_QifFile(benchmark::State& state) {
  kvbench::ReadStatementFileCase(state, "QIF", "A1", kvbench::WriteQifStatement);
}

}  // namespace

BENCHMARK(BM_OfxBankFile)->Apply(kvbench::FirstPassCases);
BENCHMARK(BM_QifFile)->Apply(kvbench::FirstPassCases);

BENCHMARK_MAIN();
