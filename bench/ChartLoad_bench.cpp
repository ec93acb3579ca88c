// The chart of accounts of a 30,000-account entity in the real window (Qt, offscreen), on SQLite
// and, when KORVANE_TEST_MYSQL names a server, on MariaDB:
//   BM_OpenChart          from the window's opening to its tree and grid painted: the chart read,
//                         the tree built and fully expanded, the grid filled with every account;
//   BM_FindInProperties   Find in Properties (Find answered at once) for the last account of
//                         the grid, to the found cell painted on view.
// Each must stay under 0.5 s of CPU in Release. The figure (the "Time" column) is the process's
// CPU time, every thread of it; the counters give the wall time and, for the opening, where the
// CPU goes one stage at a time (the window's model alone, not part of the measured figure).
#include <benchmark/benchmark.h>

#include <QTableView>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "QtBench.h"
#include "accounts/ChartFind.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "dialogs/FindDialog.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/runtime/Folders.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Form.h"
#include "support/TestLedger.h"

namespace {

// 5 classes of 10 groups of 10 categories of 60 accounts: 30,000 accounts.
constexpr int kGroupsPerClass = 10, kCategoriesPerGroup = 10, kAccountsPerCategory = 60;
constexpr int kAccounts = 5 * kGroupsPerClass * kCategoriesPerGroup * kAccountsPerCategory;

// Rows of one table, inserted 400 at a time.
class Inserter {
 public:
  Inserter(kv::Connection& c, std::string head, int columns) : c_(c), head_(std::move(head)), columns_(columns) {}
  ~Inserter() { flush(); }
  void row(std::vector<kv::FieldValue> values) {
    for (auto& v : values) values_.push_back(std::move(v));
    if (++rows_ == 400) flush();
  }
  void flush() {
    if (rows_ == 0) return;
    std::string one = "(";
    for (int i = 0; i < columns_; ++i) one += i ? ", ?" : "?";
    one += ")";
    std::string sql = head_ + " VALUES ";
    for (int i = 0; i < rows_; ++i) sql += (i ? ", " : "") + one;
    c_.execute(sql, values_);
    values_.clear();
    rows_ = 0;
  }

 private:
  kv::Connection& c_;
  std::string head_;
  int columns_;
  std::vector<kv::FieldValue> values_;
  int rows_ = 0;
};

std::string numbered(const char* text, int number) {
  std::string out = text;
  out += std::to_string(number);
  return out;
}

void seed(kv::Connection& c) {
  c.BeginTrans();
  {
    Inserter coa(c, "INSERT INTO COA (Entity_No, Group_No, Group_Name, Account_Code, Group_Type)", 5);
    Inserter index(c, "INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No)", 7);
    Inserter accounts(c, "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code)", 4);
    Inserter balances(c, "INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance3, Payment)", 6);
    static const int classCodes[] = {0, 10000, 13000, 20000, 30000};
    int group = 0, account = 1, position = 0;
    const auto entry = [&](int code, int type, int number) { index.row({7, ++position, code, 0, type, 0, number}); };
    const auto folder = [&](int code, int type, const std::string& name) {
      coa.row({7, ++group, name, code, type});
      entry(code, type, group);
    };
    for (int cls = 0; cls < 5; ++cls) {
      folder(classCodes[cls], 1, numbered("Class ", cls));
      for (int g = 0; g < kGroupsPerClass; ++g) {
        const int code = classCodes[cls] + 100 * g;
        folder(code, 2, numbered("Group ", 10 * cls + g));
        for (int k = 0; k < kCategoriesPerGroup; ++k) {
          folder(code + k, 3, numbered("Category ", group));
          for (int a = 0; a < kAccountsPerCategory; ++a) {
            ++account;
            accounts.row({7, account, numbered("Account ", 100000 + account), code + k});
            balances.row({7, account, 2004, 10.0 * a, 12.5 * a, 1.0});
            entry(code + k, 4, account);
          }
        }
      }
    }
  }
  // The chart index's count and the account index in name order (the names sort by number).
  c.execute("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code) SELECT 7, 0, COUNT(*) FROM COAIdx WHERE Entity_No = 7",
            {});
  c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, ?)", {kAccounts});
  {
    Inserter idx(c, "INSERT INTO AccountIdx (Entity_No, Index_No, Account_No)", 3);
    for (int i = 1; i <= kAccounts; ++i) idx.row({7, i, i + 1});
  }
  c.CommitTrans();
}

void resetModules() {
  ChartWindow::release();
  LedgerConnection::reset();
  QueryRunner::reset();
  AccountIndexTable::reset();
  AccountIndexCache::reset();
  AccountsTable::reset();
  BalancesTable::reset();
  ChartGroupsTable::reset();
  ChartIndexTable::reset();
  Session::reset();
}

double ms(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The seeded ledger, the program's values as the register leaves them, and the desktop.
struct ChartBench {
  explicit ChartBench(kv::Engine engine) : ledger(engine) {
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(ledger.folder().path());
    ledger.writeHvsqlIni();
    resetModules();
    LedgerConnection::SetCurrentEntityNo(7);
    LedgerConnection::SetCurrentYear(2004);
    Session::InitProgramWideValues();
    Session::CurrentMonth() = 3;
    seed(*ledger.connect());
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  ~ChartBench() {
    resetModules();
    kv::resetFolders();
  }
  // Opens the window and serves events until its tree and grid are painted; the CPU seconds that
  // took.
  double open() {
    ChartWindow& w = ChartWindow::instance();
    double drawn = 0;
    QEventLoop loop;
    kvbench::PaintWatch watch(ui, {[&] { return &w.tvwCOA; }, [&] { return &w.grdAcct; }}, [&] {
      drawn = kvbench::ProcessCpuSeconds();
      kvbench::CountNoMore();
      loop.quit();
    });
    kvbench::CountFromHere();
    const double cpu = kvbench::ProcessCpuSeconds();
    w.Show();
    loop.exec();
    return drawn - cpu;
  }
  void close() {
    ChartWindow::instance().Unload();
    ChartWindow::release();
    kvbench::Settle();
  }
  kvbench::AppReady app;
  kvtest::TempLedger ledger;
  kv::qt::QtBackend ui;
};

void BM_OpenChart(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (kvbench::SkippedWithout(state, engine)) return;
  ChartBench bench(engine);
  std::size_t rows = 0;
  double wall = 0;
  for (auto _ : state) {
    const double started = wallSeconds();
    state.SetIterationTime(bench.open());
    wall += wallSeconds() - started;
    rows = static_cast<std::size_t>(ChartWindow::instance().grdAcct.MaxRows());
    bench.close();
  }
  state.counters["wall_ms"] = 1000 * wall / static_cast<double>(state.iterations());
  if (rows != static_cast<std::size_t>(kAccounts)) state.SkipWithError("the grid did not list every account");
  // Where the time goes, one stage at a time, in the window's model (not part of the figure).
  ChartWindow& w = ChartWindow::instance();
  w.Load();
  state.counters["indexes_ms"] = ms([] {
    AccountIndexTable::ACTIDXReadAll(AccountIndexCache::AccountIndex());
    ChartIndexTable::GRPIDXReadAll(ChartIndexTable::COAIndexArrays());
  });
  state.counters["folders_ms"] = ms([&] { ChartTree::LoadGroupCaches(w); });
  state.counters["accounts_ms"] = ms([&] { ChartTree::LoadAccountCaches(w); });
  state.counters["balances_ms"] = ms([&] { ChartTree::LoadYearBalanceCaches(w); });
  state.counters["tree_ms"] = ms([&] { ChartTree::BuildChartTree(w); });
  state.counters["grid_ms"] = ms([&] { ChartPropertyGrid::grdShowData(w); });
  state.counters["nodes"] = w.tvwCOA.Nodes.Count();
  bench.close();
}
BENCHMARK(BM_OpenChart)->Apply(kvbench::OnBothEngines);

void BM_FindInProperties(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (kvbench::SkippedWithout(state, engine)) return;
  ChartBench bench(engine);
  bench.open();
  ChartWindow& w = ChartWindow::instance();
  auto* table = qobject_cast<QTableView*>(bench.ui.windowOf(w)->viewFor(w.grdAcct)->widget());
  const std::string last = w.grdAcct.GetText(1, w.grdAcct.MaxRows());
  bool onView = false;
  double wall = 0;
  for (auto _ : state) {
    // From the top, with the grid's first cell active, as after the opening.
    w.GridFind = {};
    w.grdAcct.TopRow = 1;
    w.grdAcct.SetActiveCell(1, 1);
    kvbench::Settle();
    kvbench::CountFromHere();
    const double started = wallSeconds(), cpu = kvbench::ProcessCpuSeconds();
    QTimer::singleShot(0, [&] {
      auto* find = dynamic_cast<FindDialog*>(kv::ActiveForm());
      if (!find) return;
      find->cboFind.Text = last;
      find->cmdFind(0).userClick();
    });
    w.mnuFindinProp.userClick();
    kvbench::Settle();
    state.SetIterationTime(kvbench::ProcessCpuSeconds() - cpu);
    wall += wallSeconds() - started;
    kvbench::CountNoMore();
    const int shown = table ? table->rowAt(0) + 1 : 0;
    const int below = table ? table->rowAt(table->viewport()->height() - 1) + 1 : 0;
    onView = w.grdAcct.ActiveRow() == w.grdAcct.MaxRows() && shown <= w.grdAcct.ActiveRow() &&
             (below == 0 || below >= w.grdAcct.ActiveRow());
  }
  state.counters["wall_ms"] = 1000 * wall / static_cast<double>(state.iterations());
  state.counters["found_on_view"] = onView;
  bench.close();
}
BENCHMARK(BM_FindInProperties)->Apply(kvbench::OnBothEngines);

}  // namespace

BENCHMARK_MAIN();
