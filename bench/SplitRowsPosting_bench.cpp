// Posting split rows (PostRun::PostTransactions over the register, its processor time) while transactions of another
// program wait: 1,000, 2,000, 4,000 and 8,000 marked rows of the demo's grocery payee, every
// statement line split into two rows, onto the demo ledger on SQLite (on a RAM disk), checked as the run checks
// each row for a posting of its line by another program. Each size is posted alone (nothing
// posted since the ledger was read) and beside 100 transactions another user stored into the
// journal after the load (of the rows' payee, on every day of March, none of their amounts),
// twice each, the quickest kept.
//
// What must hold, in a Release build: the post beside the waiting transactions takes at most 1.3
// times the post alone at 8,000 rows ("beside / alone"), and the cost the waiting transactions add
// stays flat per row from 1,000 to 8,000 rows ("extra ms / 1000 rows"): finding a row's line never
// goes through the whole register.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Folders.h"
#include "posting/PostRun.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

#include "PostingRegister.h"
#include "testui/TestBackend.h"

namespace {

constexpr int kWaiting = 100;

// The seconds PostTransactions takes over `rows` split rows, after another user stored `waiting`
// transactions into the journal; -1 when a row was not posted.
double postSplitRows(int rows, int waiting) {
  kvbench::PostingRegister reg(kv::Engine::SQLite);
  const kvtest::TempLedger& ledger = reg.ledger();
  const std::int32_t journal = reg.journal;
  kv::SpreadGrid& grid = reg.grid;
  const std::string groceries = std::to_string(ledger.demo().groceries);

  // Line l of the statement: a charge of the grocery on March 1 + l % 28, split into two rows.
  grid.MaxRows = rows;
  namespace col = Register::col;
  for (int r = 1; r <= rows; ++r) {
    const int line = (r - 1) / 2;
    char day[16], charge[16];
    std::snprintf(day, sizeof day, "03/%02d/2024", 1 + line % 28);
    std::snprintf(charge, sizeof charge, "%d.%02d", 1 + r % 200, r % 100);
    for (const auto& [c, text] : {std::pair{col::Account, std::string("0012345678")}, {col::Code, std::string("DEBIT")},
                                  {col::Date, std::string(day)}, {col::Name, std::string("MAIN ST GROCERY")},
                                  {col::Id, std::string("Chg")}, {col::LedgerDate, std::string(day)},
                                  {col::Payee, std::string("Main Street Grocery")}, {col::PayNo, std::string("7")},
                                  {col::Status, std::string("C")}, {col::Charge, std::string(charge)},
                                  {col::AccountName, std::string("Groceries")}, {col::AcctNo, groceries},
                                  {col::Memo, std::string("Weekly shop")}, {col::SplitLine, std::to_string(line + 1)}})
      grid.SetText(c, r, text);
    Register::CheckPostFlag(r);
  }

  // The journal as the load read it; then the other user's transactions.
  Register::SeenTransactions seen;
  const auto read = TransactionsTable::TRNReadJournalAfter(journal, 0);
  if (!read) return -1;
  for (const TransactionsTable::TrnWithNames& t : *read) seen.emplace_back(t.trn.transNo, TransactionsTable::IdentityOf(t.trn));
  Register::NoteLedgerRead(std::move(seen));
  const std::shared_ptr<kv::Connection> other = ledger.connect();
  std::int64_t next =
      other->execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024", {}).rows.at(0).at(0).toInteger();
  const std::int64_t before = next;
  for (int i = 0; i < waiting; ++i) {
    const std::string day = (i % 31 < 9 ? "0" : "") + std::to_string(i % 31 + 1);
    other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                   "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, 0, 7, '2024-03-" +
                       day + "', 2, ?, '$', ?, 0, 0)",
                   {++next, std::int64_t{journal}, 500.0 + i, static_cast<std::int64_t>(ledger.demo().groceries)});
  }

  // The run's own processor time: the machine's other work does not count.
  const auto cpuSeconds = [] {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const double start = cpuSeconds();
  const PostRun::RunReport report = PostRun::PostTransactions(1, rows);
  const double seconds = cpuSeconds() - start;
  const std::int64_t posted =
      other->execute("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No > ?",
                     {before + waiting})
          .rows.at(0)
          .at(0)
          .toInteger();
  return report.notPosted == 0 && posted == rows ? seconds : -1;
}

void BM_PostSplitRowsBesideWaitingTransactions(benchmark::State& state) {
  if (const std::string why = kvtest::SkipReason(kv::Engine::SQLite); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  const int rows = static_cast<int>(state.range(0));
  double alone = 1e9, beside = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      const double a = postSplitRows(rows, 0), b = postSplitRows(rows, kWaiting);
      if (a < 0 || b < 0) {
        state.SkipWithError("a row was not posted");
        return;
      }
      alone = std::min(alone, a);
      beside = std::min(beside, b);
    }
  }
  state.counters["alone s"] = alone;
  state.counters["beside s"] = beside;
  state.counters["beside / alone"] = beside / alone;
  state.counters["extra ms / 1000 rows"] = (beside - alone) * 1e6 / rows;
}
BENCHMARK(BM_PostSplitRowsBesideWaitingTransactions)
    ->ArgName("rows")
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
