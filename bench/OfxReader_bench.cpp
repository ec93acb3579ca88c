// The OFX bank statement reader on generated statements of 1,000, 10,000 and 100,000
// transactions (about 230 bytes each, CR LF lines), read from disk in 64 KB blocks as the load
// driver hands a file on. BM_ParseOfx is the reader alone, counting the rows it hands on: 100,000
// transactions must parse in well under 0.2 s, and its memory must not grow with the file (the
// reader holds one tag and one value, never a line or the file): peak_rss_growth_kB stays near 0
// however large the statement, the one-line file included. BM_LoadIntoRegister is what the user
// waits for after Load: the program's File > Open on the demo ledger, with the display pass, the
// audit and the matching (targets: 10,000 under 0.05 s, 100,000 under 0.5 s).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "GeneratedStatements.h"
#include "base/FiscalMonths.h"
#include "desktop/HelpPages.h"
#include "import/FileSelectionWindow.h"
#include "import/OfxBankStatements.h"
#include "import/StatementLoader.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "register/LedgerFixture.h"
#include "register/RowAudit.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "support/TestLedger.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

constexpr const char* kAccount = "000123-45";

// The generated statements, in a folder of this run's own.
std::string generate(int transactions, bool oneLine, const std::string& account = kAccount, int month = 0) {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("kv-ofx-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  const std::string path = folder + "/stmt-" + std::to_string(transactions) + (oneLine ? "-1line" : "") + "-" +
                           account + "-" + std::to_string(month) + ".ofx";
  if (!std::filesystem::exists(path)) kvbench::WriteOfxStatement(path, transactions, oneLine, account, month);
  return path;
}

// The file in 64 KB blocks, as a driver reading it once would hand it on.
template <typename Fn>
void readBlocks(const std::string& path, Fn&& feed) {
  char buffer[64 * 1024];
  const int fd = ::open(path.c_str(), O_RDONLY);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  ::close(fd);
}

// Every module a start of the program touches, as a fresh process has it.
void resetProgram() {
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  FiscalMonths::reset();
  HelpPages::reset();
  kvtest::ResetUserProfiles();
}

long peakRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class CountingSink final : public OfxBankStatements::OfxBankSink {
 public:
  void AddRow(const OfxBankStatements::OfxBankRow& row) override {
    ++rows;
    bytes += row.amount.size() + row.name.size() + row.fitId.size();
    if (!row.checkNum.empty()) ++checks;
  }
  void StatementBalance(const std::string&, const std::string& amount, DecimalMarks::Mark) override {
    balance = amount;
  }
  void StatementStartDate(const std::string&) override {}
  void StatementEndDate(const std::string&) override {}
  long rows = 0, checks = 0;
  std::size_t bytes = 0;
  std::string balance;
};

void BM_ParseOfx(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  const bool oneLine = state.range(1) != 0;
  const std::string path = generate(transactions, oneLine);
  const long rssBefore = peakRssKb();
  for (auto _ : state) {
    CountingSink sink;
    OfxBankStatements::OfxBankReader reader({"12345"}, sink);
    readBlocks(path, [&](std::string_view block) { reader.Feed(block); });
    reader.Finish();
    if (sink.rows != transactions || sink.checks != transactions / 5 || sink.balance != "1234.56") {
      state.SkipWithError("the reader lost rows, checks or the balance");
      break;
    }
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - rssBefore);
  state.SetItemsProcessed(state.iterations() * transactions);
}
// Smallest first, so each run's peak-memory growth is its own.
BENCHMARK(BM_ParseOfx)
    ->ArgNames({"transactions", "one_line"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// One File > Open of the program on the demo ledger, as a user's Load runs it: the file-selection
// window hands over a statement of the demo's checking account, and the load driver reads it
// into the register laid out by the register window; the display pass, the row audit and the
// matching against the month's ledger rows follow. Timed from the Load button to the transaction
// summary that the load shows last. Each run starts the program afresh, on one SQLite ledger.
void BM_LoadIntoRegister(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  kvtest::TempLedger ledger(kv::Engine::SQLite, true);
  kvtest::TempFolder windows, statements;
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  kv::SetWindowsFolder(windows.path());
  const hostledger::DemoOptions demo;
  const std::string statement = hostledger::WriteDemoStatement(statements.path(), demo);
  hostledger::WriteDemoProgramSettings(ledger.folder().path(), statements.path(), demo, ledger.demo());
  std::filesystem::copy_file(generate(transactions, false, hostledger::DemoStatementAccount(demo), 3), statement,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string words = std::to_string(ledger.demo().checking) + " 3 1 2024";
  int matched = 0;
  for (auto _ : state) {
    resetProgram();
    kv::test::TestBackend ui;
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed, summary;
    ui.onModal("frmKVPrices", [&](kv::Form& f) {
      pressed = Clock::now();
      kv::test::click(static_cast<FileSelectionWindow&>(f).cmdKVPrices(4));
    });
    ui.onModal("frmKVSum", [&](kv::Form& f) {
      summary = Clock::now();
      kv::test::pressKey(f, kv::key::Return);
    });
    ProgramStart::Main(words, "korvane");
    const kv::SpreadGrid& grid = RegisterWindow::instance().grdKVTrn;
    const bool complete = grid.DataRowCnt() == transactions && summary > pressed;
    matched = 0;
    for (int r = 1; r <= grid.DataRowCnt(); ++r) matched += Register::IsRowMatched(r) ? 1 : 0;
    RegisterWindow::release();
    if (!complete) {
      state.SkipWithError("the register did not get every row, or the load showed no summary");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(summary - pressed).count());
  }
  resetProgram();
  kv::SetProgramEndHandler(nullptr);
  state.counters["matched"] = matched;
  state.SetItemsProcessed(state.iterations() * transactions);
}
BENCHMARK(BM_LoadIntoRegister)
    ->ArgName("transactions")
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("kv-ofx-bench-" + std::to_string(::getpid())));
  return 0;
}
