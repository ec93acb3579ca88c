// Each reader of a statement file by the load driver (ReadTransactionFile), as File > Open reads
// one: 20,000 transactions of a broker CSV, a tab-separated statement, fixed records, 104-character
// records, an unposted file, a QIF file and an OFX bank statement, their lines ended by CR LF
// (plain) and by LF, CR LF and CR in turn (mixed). Every row must arrive. The file holds only what
// the driver reads; the benchmark uses nothing but the driver, so that the same source measures
// an earlier release too. Instructions, in a Release build:
//   valgrind --tool=callgrind --toggle-collect='StatementLoader::ReadTransactionFile(*' \
//     build-release/bench_StatementFileReads_bench --benchmark_filter='read/csv/plain$' \
//     --benchmark_min_time=0.000001
// Each reader's plain file costs what it cost before records were ended by what they hold, within
// 5 %, and its mixed file what its plain one costs. Millions of instructions, plain and mixed, the
// release before and now: CSV 1,256 and 1,255 / 1,004 and 1,004 (its account is the line's first
// field, no longer split out of all 46); tab-separated 843 / 854; fixed records 961 / 975;
// 104-character records 809 / 823; unposted 439 / 320 (each line counted once, its account taken
// alone); QIF 767 / 779; OFX 182 / 188. With lines judged by the line before them and lines far
// past a record refused unheld, before and after: CSV 1,005 / 1,005; tab-separated 853 / 855;
// fixed records 975 / 976; 104-character records 824 / 825; unposted 332 / 326; QIF 777 / 777;
// OFX 188 / 188.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GeneratedStatements.h"
#include "ReadingRegister.h"
#include "import/StatementLoader.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kTransactions = 20000;

std::string csv() { return kvbench::BrokerCsvText(kTransactions); }
std::string tabs() { return kvbench::TabSeparatedText(kTransactions); }
std::string fixed() { return kvbench::FixedRecordText(kTransactions); }

std::string long104() {
  std::string text;
  char buf[200];
  for (int i = 1; i <= kTransactions; ++i) {
    std::snprintf(buf, sizeof buf, "ACC00001 %02d%02d24 buy mf %-9s %12.2f %-6s %11.3f %9.2f            %11.2f %-6s\r\n",
                  1 + i % 12, 1 + i % 28, "VFIAX", -1.0 * (1 + i % 5000), "VANG", 1.0 * (1 + i % 500), 4.95,
                  i % 4 ? 0.0 : 1.0 * (i % 97), "CS");
    text += buf;
  }
  return text;
}

std::string unposted() {
  std::string text;
  char buf[300];
  for (int i = 1; i <= kTransactions; ++i) {
    std::snprintf(buf, sizeof buf,
                  "\"12345\",\"DEBIT\",\"%02d/%02d/2024\",\"\",\"\",\"\",\"-%d.%02d\",\"Merchant %d\",\"\",\"\",\"\","
                  "\"\",\"%d\",\"memo, %d\",\"\",\"\"\r\n",
                  1 + i % 12, 1 + i % 28, 1 + i % 5000, i % 100, i % 977, i, i);
    text += buf;
  }
  return text;
}

std::string qif() {
  return kvbench::StatementText([](std::FILE* f) { kvbench::WriteQifStatement(f, kTransactions, {}); });
}
std::string ofx() {
  return kvbench::StatementText([](std::FILE* f) { kvbench::WriteOfxStatement(f, kTransactions, {}, "12345"); });
}

struct Reader {
  const char* institution;
  const char* account;
  const char* name;  // the file's name: an unposted file is told by its extension
  std::string (*make)();
  int rows;  // the rows the file gives at least
};

void read(benchmark::State& state, const Reader& r, bool mixedEnds) {
  kv::test::TestBackend ui;
  kvtest::TempFolder dir;
  const std::string text = r.make();
  dir.write(r.name, mixedEnds ? kvbench::WithMixedLineEnds(text) : text);
  TransactionCodes::OFXTrnTypeList();
  Register::SetBankId(r.institution);
  Register::SetBankAccountNumber(r.account);
  for (auto _ : state) {
    kvbench::ReadingRegister reading;
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file(r.name), r.account, flags);
    if (reading.grid.DataRowCnt() < r.rows) {
      state.SkipWithError("rows were lost");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

const Reader kCsv{"BAA", "A1", "statement.csv", csv, kTransactions};
const Reader kTabs{"MSPW", "5551234", "statement.txt", tabs, kTransactions};
const Reader kFixed{"TA", "ACC00001", "statement.txt", fixed, kTransactions};
const Reader kLong{"CS", "ACC00001", "statement.txt", long104, kTransactions};
const Reader kUnposted{"OFX", "12345", "statement.unp", unposted, kTransactions};
const Reader kQif{"QIF", "12345", "statement.qif", qif, kTransactions};
const Reader kOfx{"OFX", "12345", "statement.ofx", ofx, kTransactions};

}  // namespace

BENCHMARK_CAPTURE(read, csv/plain, kCsv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, csv/mixed, kCsv, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, tabs/plain, kTabs, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, tabs/mixed, kTabs, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, fixed/plain, kFixed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, fixed/mixed, kFixed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, long104/plain, kLong, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, long104/mixed, kLong, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, unposted/plain, kUnposted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, unposted/mixed, kUnposted, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, qif/plain, kQif, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, qif/mixed, kQif, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, ofx/plain, kOfx, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read, ofx/mixed, kOfx, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
