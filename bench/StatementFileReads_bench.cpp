// Each reader of a statement file by the load driver (ReadTransactionFile), as File > Open reads
// one: 20,000 transactions of a broker CSV, a tab-separated statement, fixed records, 104-character
// records, an unposted file, a QIF file and an OFX bank statement, their lines ended by CR LF
// (plain) and by LF, CR LF and CR in turn (mixed). Every row must arrive. The file holds only what
// the driver reads; the benchmark uses nothing but the driver, so that the same source measures
// an earlier release too. Instructions, in a Release build:
//   valgrind --tool=callgrind --toggle-collect='StatementLoader::ReadTransactionFile(*' \
//     build-release/bench_StatementFileReads_bench --benchmark_filter='BM_Read/csv/plain$' \
//     --benchmark_min_time=0.000001
// Each reader's plain file costs what it cost before records were ended by what they hold, within
// 5 %, and its mixed file what its plain one costs. Millions of instructions, plain and mixed, the
// release before and now: CSV 1,256 and 1,255 / 1,004 and 1,004 (its account is the line's first
// field, no longer split out of all 46); tab-separated 843 / 854; fixed records 961 / 975;
// 104-character records 809 / 823; unposted 439 / 320 (each line counted once, its account taken
// alone); QIF 767 / 779; OFX 182 / 188.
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

std::string csv() {
  std::string text = "ACCOUNT_IDENTIFIER,SECURITY,KIND\r\n";
  char buf[400];
  for (int i = 1; i <= kTransactions; ++i) {
    std::snprintf(buf, sizeof buf,
                  "A1,%09d,CUSIP,,,,,,%s,2024%02d%02d,2024%02d%02d,9.95,%d,,%s%d.%02d,,,,,,,,,,,,,,,,,,,,,\"Security %d, "
                  "Inc\",memo %d,,,,,,,,,\r\n",
                  i % 977, i % 3 ? "buy" : "sell", 1 + i % 12, 1 + i % 28, 1 + i % 12, 1 + i % 28, 1 + i % 500,
                  i % 3 ? "-" : "", 1 + i % 5000, i % 100, i % 977, i);
    text += buf;
  }
  return text;
}

std::string tabs() {
  std::string text = "Account\tDescription\tTrade\tSettle\tAmount\tQty\tSymbol\tSecurity\tClass\r\n";
  char buf[300];
  for (int i = 1; i <= kTransactions; ++i) {
    std::snprintf(buf, sizeof buf, "Jane Doe (5551234)\t%s\t%02d/%02d/2024\t%02d/%02d/2024\t%d.%02d\t%d\tSYM%d\tSecurity %d\t%s\r\n",
                  i % 2 ? "PURCHASE" : "DIVIDEND INCOME", 1 + i % 12, 1 + i % 28, 1 + i % 12, 1 + i % 28, 1 + i % 5000,
                  i % 100, 1 + i % 500, i % 977, i % 977, i % 2 ? "COMMON STOCKS" : "MUTUAL FUNDS");
    text += buf;
  }
  return text;
}

std::string fixed() {
  std::string text;
  char buf[200];
  for (int i = 1; i <= kTransactions; ++i) {
    std::snprintf(buf, sizeof buf, "ACC00001 by %02d%02d24 cs %-9s%12.2f %-7s%12.3f SCHWAB  %9.2f %02d%02d24 X\r\n",
                  1 + i % 12, 1 + i % 28, "IBM", -1.0 * (1 + i % 5000), "IBM", 1.0 * (1 + i % 500), 9.95, 1 + i % 12,
                  1 + i % 28);
    text += buf;
    if (i % 10 == 0) text += "ACC00001 xc 010124 a comment line\r\n";
  }
  return text;
}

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

template <class Write>
std::string generated(Write write) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* f = ::open_memstream(&bytes, &size);
  write(f);
  std::fclose(f);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

std::string qif() {
  return generated([](std::FILE* f) { kvbench::WriteQifStatement(f, kTransactions, {}); });
}
std::string ofx() {
  return generated([](std::FILE* f) { kvbench::WriteOfxStatement(f, kTransactions, {}, "12345"); });
}

// The same lines ended by LF, CR LF and CR in turn.
std::string mixed(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  int turn = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    out.append(text, from, end - from);
    out += turn == 0 ? "\n" : turn == 1 ? "\r\n" : "\r";
    turn = (turn + 1) % 3;
    from = end + 2;
  }
  return out;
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
  dir.write(r.name, mixedEnds ? mixed(text) : text);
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
