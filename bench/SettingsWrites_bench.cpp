// Remembered payees written into the options file as a register's rows get their payees, 1,000
// writes into an account's section of 1,000 remembered names: each write reads the file, holds the
// folder's lock and replaces the file. The same writes go to a program folder that holds nothing
// else and to one that also holds 5,000 statement files, in blocks in turn; "ratio" is the time
// per write in the full folder over that in the empty one. A save looks through its folder for
// the temporaries of ended saves, and that must not make a full folder's writes dearer than its
// files justify (target: a ratio of at most 1.1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "base/Session.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kWrites = 1000, kRemembered = 1000, kStatements = 5000;

void BM_RememberedPayeeWrites(benchmark::State& state) {
  kv::test::TestBackend ui;
  Session::SetCurrentEntity("Bench");
  Register::SetBankAccountNumber("12-345678");
  kvtest::TempFolder empty, full;
  std::string section = "[12-345678]\r\nSetup=1\r\nStatus=C\r\n";
  for (int i = 0; i < kRemembered; ++i)
    section += "DEBIT--merchant " + std::to_string(i) + " store=Payee " + std::to_string(i % 500) + "\r\n";
  for (kvtest::TempFolder* folder : {&empty, &full}) folder->write("Bench.gdo", section);
  for (int i = 0; i < kStatements; ++i) full.write("fx" + std::to_string(100000 + i) + ".ofx", "OFXHEADER:100\r\n");
  double seconds[2] = {0, 0};
  int written = 0;
  // Blocks of 100 writes, the two folders in turn and which goes first changing from block to
  // block, so that a change of the machine's load meets both alike.
  const auto writeBlock = [&](int which, int first) {
    kv::SetAppPath((which == 0 ? empty : full).path());
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + 100; ++i)
      RegisterOptions::WritePayeeMemory("CHECK--new payee " + std::to_string(i), "Payee " + std::to_string(i));
    seconds[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    for (int b = 0; b < kWrites / 100; ++b) {
      const int first = written + b * 100;
      writeBlock(b % 2, first);
      writeBlock(1 - b % 2, first);
    }
    written += kWrites;
  }
  const double writes = static_cast<double>(written);
  state.counters["ms_per_write_empty"] = 1000 * seconds[0] / writes;
  state.counters["ms_per_write_full"] = 1000 * seconds[1] / writes;
  state.counters["ratio"] = seconds[1] / seconds[0];
  Register::reset();
  Session::reset();
  kv::resetFolders();
}

}  // namespace

BENCHMARK(BM_RememberedPayeeWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
