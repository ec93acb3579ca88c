// Opening the chart of accounts of a large entity: ReloadChart reads the account index, the
// chart index, the folders, the accounts and the year's balances of a 30,000-account chart and
// builds the tree, and the grid is filled for the root (every account of the tree). Together
// they must stay under 1 s on SQLite, the embedded default; MariaDB is measured too when
// KORVANE_TEST_MYSQL names a server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/runtime/Folders.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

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

void BM_ReloadChartTreeAndRootGrid(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  kvtest::TempLedger ledger(engine);
  kv::SetAppPath(ledger.folder().path());
  kv::SetWindowsFolder(ledger.folder().path());
  ledger.writeHvsqlIni();
  resetModules();
  LedgerConnection::SetCurrentEntityNo(7);
  LedgerConnection::SetCurrentYear(2004);
  Session::InitProgramWideValues();
  Session::CurrentMonth() = 3;
  seed(*ledger.connect());
  ChartWindow& w = ChartWindow::instance();
  w.Load();  // one full load first: the columns, the lists and the caches' arrays
  std::size_t rows = 0;
  for (auto _ : state) {
    ChartTree::ReloadChart(w);
    ChartPropertyGrid::grdShowData(w);
    rows = static_cast<std::size_t>(w.grdAcct.MaxRows());
  }
  // Where the time goes, one stage at a time (not part of the measured loop).
  const auto ms = [](const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  state.counters["indexes_ms"] = ms([] {
    AccountIndexTable::ACTIDXReadAll(AccountIndexCache::AccountIndex());
    ChartIndexTable::GRPIDXReadAll(ChartIndexTable::COAIndexArrays());
  });
  state.counters["folders_ms"] = ms([&] { ChartTree::LoadGroupCaches(w); });
  state.counters["accounts_ms"] = ms([&] { ChartTree::LoadAccountCaches(w); });
  state.counters["balances_ms"] = ms([&] { ChartTree::LoadYearBalanceCaches(w); });
  state.counters["tree_ms"] = ms([&] { ChartTree::BuildChartTree(w); });
  state.counters["grid_ms"] = ms([&] { ChartPropertyGrid::grdShowData(w); });
  if (rows != static_cast<std::size_t>(kAccounts)) state.SkipWithError("the grid did not list every account");
  state.counters["nodes"] = w.tvwCOA.Nodes.Count();
  resetModules();
  kv::resetFolders();
}
BENCHMARK(BM_ReloadChartTreeAndRootGrid)
    ->ArgName("engine")
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
