// What the user waits for when the host starts the bank edition on the demo ledger: from the
// launch of the process to the file-selection window shown, and from its Load button to the
// register filled, audited and matched (the transaction summary that follows the matching shown).
// Each run is a fresh process: this program starts itself again with --run, and that child runs
// the program's own start (the Qt desktop, ProgramStart::Main with the host's words) under
// offscreen Qt, as korvane does, watching between events for the two windows shown and drawn (a
// user clicks on nothing not yet drawn, and sees a window once it is drawn). The figures are
// the minimum, median and maximum of the runs (default 7; --runs=N). Then the demo statement is
// replaced by generated statements of 10,000 and 100,000 transactions of the demo's month, and
// Load is timed on them too (3 runs each), the desktop's grid included. Other arguments, meant
// for the benchmark library of the other benches, are ignored. Under callgrind, a child's counts
// are zeroed at Load and dumped when the summary shows, so the Load's instructions stand alone:
//   valgrind --tool=callgrind Startup_bench --run PROGRAM_FOLDER WORDS  (the part ".1" file)
//   Startup_bench [--runs=N]
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "ChildRun.h"
#include "GeneratedStatements.h"
#include "HostLedger.h"
#include "base/Edition.h"
#include "import/FileSelectionWindow.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "support/TempFolder.h"

namespace {

double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The child: the program's start as korvane runs it, from PROGRAM_FOLDER, with a probe that runs
// between events. It writes "shown T", then "loaded T0 T1" (monotonic seconds) to stdout.
int runProgram(int argc, char** argv, const std::string& programFolder, const std::string& words) {
  QApplication app(argc, argv);
  kv::qt::QtBackend ui;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(programFolder);
  double pressed = 0;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (pressed == 0) {
      auto* selection = static_cast<FileSelectionWindow*>(kvbench::ShownForm("frmKVPrices"));
      if (!selection) return;
      std::printf("shown %.6f\n", now());
      pressed = now();
      CALLGRIND_ZERO_STATS;
      selection->cmdKVPrices(4).userClick();
      return;
    }
    if (!kvbench::ShownForm("frmKVSum")) return;
    CALLGRIND_DUMP_STATS_AT("load");
    std::printf("loaded %.6f %.6f %d\n", pressed, now(), RegisterWindow::instance().grdKVTrn.DataRowCnt());
    std::fflush(stdout);
    std::_Exit(0);
  });
  probe.start();
  ProgramStart::Main(words, "korvane");
  if (!kv::Forms().empty()) app.exec();
  std::fprintf(stderr, "Startup_bench: the program ended before the register was loaded\n");
  return 1;
}

const kvtest::TempFolder* workFolder = nullptr;

struct Run {
  double startup = 0, load = 0;
  int rows = 0;
};

// One launch: the time from fork to the window shown, and from Load to the summary.
// The child's own messages (Qt's notes on the offscreen desktop among them) go to `log`, shown
// only when the run fails.
bool launch(const std::string& self, const std::string& programFolder, const std::string& words, Run& run) {
  const double started = now();
  const std::string text = kvbench::RunChild(self, {"--run", programFolder, words}, workFolder->file("run.log"));
  double shownAt = 0, pressed = 0, loaded = 0;
  if (std::sscanf(text.c_str(), "shown %lf\nloaded %lf %lf %d", &shownAt, &pressed, &loaded, &run.rows) != 4) {
    std::fprintf(stderr, "Startup_bench: the run printed \"%s\" and wrote to its error output:\n%s\n", text.c_str(),
                 workFolder->read("run.log").c_str());
    return false;
  }
  run.startup = shownAt - started;
  run.load = loaded - pressed;
  return true;
}

void report(const char* what, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  std::printf("%-40s min %7.3f s   median %7.3f s   max %7.3f s\n", what, seconds.front(), median, seconds.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--run") return runProgram(argc, argv, argv[2], argv[3]);
  int runs = 7;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // The demo as `hostledger create --program` leaves it, in a folder of its own; the program's
  // settings folder there too, so the user's own settings are neither read nor changed.
  kvtest::TempFolder work;
  workFolder = &work;
  const std::filesystem::path folder = work.path(), programFolder = folder / "program";
  std::filesystem::create_directories(programFolder);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::copy_file(std::filesystem::path(self).parent_path() / "Userprofile.ini",
                             programFolder / "Userprofile.ini");
  hostledger::DemoOptions demo;
  const hostledger::Ledger ledger = hostledger::CreateSqliteLedger((folder / "hv001.sqlite").string());
  const hostledger::DemoAccounts accounts = hostledger::FillDemo(*hostledger::Connect(ledger), demo);
  const std::string ini = (folder / "hvsql.ini").string();
  hostledger::WriteHvsqlIni(ini, ledger);
  const std::string statements = (folder / "statements").string();
  const std::string statement = hostledger::WriteDemoStatement(statements, demo);
  hostledger::WriteDemoProgramSettings(programFolder.string(), statements, demo, accounts);
  const std::string words = std::to_string(accounts.checking) + " " + std::to_string(demo.months) + " " +
                            std::to_string(demo.entity) + " " + std::to_string(demo.year) + " /t \"\" \"hvsqlini=" +
                            ini + "\"";

  std::vector<double> startup, load;
  int rows = 0;
  // One run first, not counted: the files it reads are then in the page cache for every run.
  for (int i = 0; i <= runs; ++i) {
    Run run;
    if (!launch(self, programFolder.string(), words, run)) return 1;
    if (i == 0) continue;
    startup.push_back(run.startup);
    load.push_back(run.load);
    rows = run.rows;
  }
  std::printf("%d runs, demo register of %d rows\n", runs, rows);
  report("launch to the file-selection window", startup);
  report("Load to the register filled and matched", load);

  for (int transactions : {10000, 100000}) {
    kvbench::WriteOfxStatement(statement, transactions, false, hostledger::DemoStatementAccount(demo), 3);
    load.clear();
    for (int i = 0; i < 3; ++i) {
      Run run;
      if (!launch(self, programFolder.string(), words, run)) return 1;
      if (run.rows != transactions) {
        std::fprintf(stderr, "Startup_bench: the register holds %d rows of %d\n", run.rows, transactions);
        return 1;
      }
      load.push_back(run.load);
    }
    report(("Load of " + std::to_string(transactions) + " OFX transactions").c_str(), load);
  }
  return 0;
}
