// What a user waits for on a large ledger, in the real program: the bank edition started by the
// host on the demo ledger, the demo statement loaded (its summary closed), and then
//   chart    Tools > Chart of Accounts, to its tree and grid painted;
//   typing   "Account 12345" typed into the chart's tree, a key every --gap milliseconds (50 by
//            default, a fast typist), to the grid filled for the node the typing ends on; the
//            number of grid fills it took is counted;
//   list     the first account pick list of the run, opened from the account cell of a register
//            row (the box's drop-down), to the list painted.
// Each is measured in a fresh process as process CPU time (every thread; Qt draws on workers of
// its own), on the 34-account demo and on the demo grown to 30,000 accounts, run in pairs so that
// both are measured in the same minutes. The figures are the minimum, median and maximum of the
// runs (default 5; --runs=N), and the difference of the medians: what the large ledger costs the
// window itself. Other arguments, meant for the benchmark library of the other benches, are
// ignored. Under callgrind a child counts only its measured stretch:
//   valgrind --tool=callgrind --instr-atstart=no LargeLedger_bench --run chart PROGRAM_FOLDER WORDS
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "HostLedger.h"
#include "QtBench.h"
#include "accounts/AccountListWindow.h"
#include "accounts/ChartWindow.h"
#include "base/Edition.h"
#include "import/FileSelectionWindow.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Folders.h"
#include "posting/SummaryWindow.h"
#include "program/ProgramStart.h"
#include "program/RegisterWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "register/RegisterGrid.h"
#include "support/TempFolder.h"

namespace {

constexpr int kLargeAccounts = 30000;
const char* const kTyped = "Account 12345";

// The child: the program's start as korvane runs it, from PROGRAM_FOLDER, driven between events
// by a probe through the load to the step measured. Writes "<step> CPU-SECONDS [FILLS]" to stdout.
class Road {
 public:
  Road(kv::qt::QtBackend& ui, std::string step, int gapMs) : ui_(ui), step_(std::move(step)), gapMs_(gapMs) {
    probe_.setInterval(1);
    QObject::connect(&probe_, &QTimer::timeout, [this] { poll(); });
    probe_.start();
  }

 private:
  enum class Stage { FileSelection, Summary, Register, Measuring, Typing, Done };

  // Runs an action from the event loop: a modal window it opens then runs its loop there, not
  // inside the probe, which goes on polling.
  static void later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

  void poll() {
    switch (stage_) {
      case Stage::FileSelection:
        if (auto* selection = static_cast<FileSelectionWindow*>(kvbench::ShownForm("frmKVPrices"))) {
          stage_ = Stage::Summary;
          later([selection] { selection->cmdKVPrices(4).userClick(); });
        }
        return;
      case Stage::Summary:
        if (auto* summary = static_cast<SummaryWindow*>(kvbench::ShownForm("frmKVSum"))) {
          stage_ = Stage::Register;
          later([summary] { summary->cmdKVSum(1).userClick(); });
        }
        return;
      case Stage::Register:
        if (kvbench::ShownForm("frmKVSum") || !kvbench::ShownForm("frmKVTrn") || QApplication::activeModalWidget())
          return;
        stage_ = Stage::Measuring;
        probe_.stop();
        kvbench::Settle();
        step_ == "list" ? openList() : openChart();
        return;
      case Stage::Typing:
        // The typing ends with its last key delivered and the chart's grid refresh run.
        if (typed_ < static_cast<int>(std::string(kTyped).size()) || ChartWindow::instance().Timer1.running()) return;
        probe_.stop();
        kvbench::Settle();
        finish(kvbench::ProcessCpuSeconds() - cpu_, fills_);
        return;
      case Stage::Measuring:
      case Stage::Done:
        return;
    }
  }

  void openChart() {
    ChartWindow& w = ChartWindow::instance();
    watch_ = std::make_unique<kvbench::PaintWatch>(
        ui_, std::vector<kvbench::PaintWatch::ControlOf>{[&w] { return &w.tvwCOA; }, [&w] { return &w.grdAcct; }},
        [this, &w] {
          if (step_ == "chart") {
            const double cpu = kvbench::ProcessCpuSeconds() - cpu_;
            kvbench::CountNoMore();
            return finish(cpu);
          }
          kvbench::Settle();
          type(w);
        });
    if (step_ == "chart") start();
    later([&w] { RegisterWindow::instance().mnuToolsCOA.userClick(); });
  }

  // The letters reach the tree as the desktop delivers typed keys, one every gap.
  void type(ChartWindow& w) {
    auto* tree = qobject_cast<QTreeWidget*>(ui_.windowOf(w)->viewFor(w.tvwCOA)->widget());
    if (!tree) return fail("the chart's tree has no widget");
    tree->setFocus();
    kvbench::Settle();
    const auto original = w.Timer1.Timer;
    w.Timer1.Timer = [this, original] {
      ++fills_;
      original();
    };
    start();
    keys_.setInterval(gapMs_);
    QObject::connect(&keys_, &QTimer::timeout, [this, tree] {
      const QChar c = QLatin1Char(kTyped[typed_]);
      const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(tree, &press);
      QApplication::sendEvent(tree, &release);
      if (++typed_ == static_cast<int>(std::string(kTyped).size())) keys_.stop();
    });
    keys_.start();
    stage_ = Stage::Typing;
    probe_.start();
  }

  void openList() {
    RegisterWindow& r = RegisterWindow::instance();
    int row = 1;
    for (int i = 1; i <= r.grdKVTrn.DataRowCnt(); ++i)
      if (r.grdKVTrn.GetText(Register::col::Name, i) == "CHECK 1004") row = i;
    kv::RunEvent([&] { r.grdKVTrn.userMoveTo(Register::col::AccountName, row); });
    kvbench::Settle();
    const auto list = [] { return dynamic_cast<AccountListWindow*>(kv::ActiveForm()); };
    watch_ = std::make_unique<kvbench::PaintWatch>(
        ui_, std::vector<kvbench::PaintWatch::ControlOf>{[list]() -> const kv::Control* {
          return list() ? &list()->flexActList : nullptr;
        }},
        [this] {
          const double cpu = kvbench::ProcessCpuSeconds() - cpu_;
          kvbench::CountNoMore();
          finish(cpu);
        });
    start();
    later([&r] { r.cboAccount.userDropDown(true); });
  }

  void start() {
    kvbench::CountFromHere();
    cpu_ = kvbench::ProcessCpuSeconds();
  }
  void finish(double cpu, int fills = -1) {
    stage_ = Stage::Done;
    if (fills < 0) std::printf("%s %.6f\n", step_.c_str(), cpu);
    else std::printf("%s %.6f %d\n", step_.c_str(), cpu, fills);
    std::fflush(stdout);
    std::_Exit(0);
  }
  static void fail(const char* why) {
    std::fprintf(stderr, "LargeLedger_bench: %s\n", why);
    std::_Exit(1);
  }

  kv::qt::QtBackend& ui_;
  std::string step_;
  int gapMs_;
  Stage stage_ = Stage::FileSelection;
  QTimer probe_, keys_;
  std::unique_ptr<kvbench::PaintWatch> watch_;
  double cpu_ = 0;
  int typed_ = 0, fills_ = 0;
};

int runProgram(int argc, char** argv, const std::string& step, const std::string& programFolder,
               const std::string& words, int gapMs) {
  QApplication app(argc, argv);
  kv::qt::QtBackend ui;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(programFolder);
  Road road(ui, step, gapMs);
  ProgramStart::Main(words, "korvane");
  if (!kv::Forms().empty()) app.exec();
  std::fprintf(stderr, "LargeLedger_bench: the program ended before the %s was measured\n", step.c_str());
  return 1;
}

// A demo ledger with its program folder, settings and statement, in a folder of its own.
struct Ledger {
  std::string programFolder, words;
};

Ledger makeLedger(const std::filesystem::path& folder, int accounts) {
  const std::filesystem::path programFolder = folder / "program";
  std::filesystem::create_directories(programFolder);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::copy_file(std::filesystem::path(self).parent_path() / "Userprofile.ini",
                             programFolder / "Userprofile.ini");
  hostledger::DemoOptions demo;
  demo.accounts = accounts;
  const hostledger::Ledger ledger = hostledger::CreateSqliteLedger((folder / "hv001.sqlite").string());
  const hostledger::DemoAccounts made = hostledger::FillDemo(*hostledger::Connect(ledger), demo);
  const std::string ini = (folder / "hvsql.ini").string();
  hostledger::WriteHvsqlIni(ini, ledger);
  const std::string statements = (folder / "statements").string();
  hostledger::WriteDemoStatement(statements, demo);
  hostledger::WriteDemoProgramSettings(programFolder.string(), statements, demo, made);
  return {programFolder.string(), std::to_string(made.checking) + " " + std::to_string(demo.months) + " " +
                                      std::to_string(demo.entity) + " " + std::to_string(demo.year) +
                                      " /t \"\" \"hvsqlini=" + ini + "\""};
}

struct Figure {
  double cpu = 0;
  int fills = -1;
};

// One child for one step on one ledger; its messages go to run.log in `work`, shown only when it
// fails.
bool launch(const std::string& self, const std::string& step, const Ledger& ledger, int gapMs,
            const kvtest::TempFolder& work, Figure& figure) {
  const std::string text = kvbench::RunChild(
      self, {"--run", step, ledger.programFolder, ledger.words, "--gap=" + std::to_string(gapMs)}, work.file("run.log"));
  char name[16] = {};
  const int read = std::sscanf(text.c_str(), "%15s %lf %d", name, &figure.cpu, &figure.fills);
  if (read < 2 || step != name) {
    std::fprintf(stderr, "LargeLedger_bench: the %s run printed \"%s\" and wrote to its error output:\n%s\n",
                 step.c_str(), text.c_str(), work.read("run.log").c_str());
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const std::string& what, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  std::printf("  %-34s min %7.3f s   median %7.3f s   max %7.3f s\n", what.c_str(), seconds.front(), median(seconds),
              seconds.back());
}

}  // namespace

int main(int argc, char** argv) {
  int gapMs = 50;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--gap=", 0) == 0) gapMs = std::max(1, std::atoi(argv[i] + 6));
  if (argc >= 5 && std::string(argv[1]) == "--run") return runProgram(argc, argv, argv[2], argv[3], argv[4], gapMs);
  int runs = 5;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // Each ledger in a folder of its own; the program's settings folder there too, so the user's
  // own settings are neither read nor changed.
  kvtest::TempFolder work;
  const std::filesystem::path folder = work.path();
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const Ledger demo = makeLedger(folder / "demo", 0), large = makeLedger(folder / "large", kLargeAccounts);

  const std::vector<std::string> steps = {"chart", "typing", "list"};
  std::map<std::string, std::vector<double>> demoCpu, largeCpu;
  std::map<std::string, std::vector<int>> fills;
  // One pair first, not counted: the files it reads are then in the page cache for every run.
  for (int i = 0; i <= runs; ++i) {
    for (const std::string& step : steps) {
      Figure small, big;
      if (!launch(self, step, demo, gapMs, work, small) || !launch(self, step, large, gapMs, work, big)) return 1;
      if (i == 0) continue;
      demoCpu[step].push_back(small.cpu);
      largeCpu[step].push_back(big.cpu);
      if (big.fills >= 0) fills[step].push_back(big.fills);
    }
  }
  std::printf("%d runs of each, process CPU; the demo's 34 accounts against %d\n", runs, kLargeAccounts);
  const std::map<std::string, std::string> titles = {
      {"chart", "the chart's first open"},
      {"typing", std::string("\"") + kTyped + "\" typed into the tree"},
      {"list", "the first account pick list"}};
  for (const std::string& step : steps) {
    std::printf("%s\n", titles.at(step).c_str());
    report("demo", demoCpu[step]);
    report(std::to_string(kLargeAccounts) + " accounts", largeCpu[step]);
    std::printf("  %-34s %7.3f s", "the large ledger's own cost", median(largeCpu[step]) - median(demoCpu[step]));
    if (!fills[step].empty()) {
      std::sort(fills[step].begin(), fills[step].end());
      std::printf("   grid fills %d to %d", fills[step].front(), fills[step].back());
    }
    std::printf("\n");
  }
  return 0;
}
