// A post over a register whose rows the load matched with ledger transactions of the same status
// (PostRun::PostTransactions, its wall time): 1,000 and 4,000 rows, each matched with a charge of
// the demo's grocery payee read into the ledger grid. The run checks that each row's transaction
// is still in the ledger as it was read (one statement per 500 rows, counted as "reads"): posted
// whole with nothing marked, or as a block of one marked row after them, which checks every row
// outside it before the run ends. On SQLite (on a RAM disk) and on MariaDB (when
// KORVANE_TEST_MYSQL names a server); twice each, the quickest kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/TransactionCodes.h"
#include "support/TestLedger.h"

#include "PostingRegister.h"
#include "testui/TestBackend.h"

namespace {

// The seconds PostTransactions takes over `rows` matched rows of equal status, or, with `block`,
// over a block of one marked row after them; -1 when a row did not stay matched or the marked row
// was not posted. `reads`: the statements that read the matched rows' transactions.
double postMatchedRows(kv::Engine engine, int rows, bool block, kv::test::TestBackend& ui, int& reads) {
  kvbench::PostingRegister reg(engine);
  const kvtest::TempLedger& ledger = reg.ledger();
  const std::int32_t journal = reg.journal;
  kv::SpreadGrid& grid = reg.grid;
  kv::SpreadGrid& ledgerGrid = reg.ledgerGrid;
  const std::string groceries = std::to_string(ledger.demo().groceries);
  Session::JournalAccountNo() = journal;

  // The rows' transactions, stored by the host, then read as the load reads them.
  const std::shared_ptr<kv::Connection> other = ledger.connect();
  std::int64_t next =
      other->execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024", {}).rows.at(0).at(0).toInteger();
  const std::int64_t after = next;
  other->BeginTrans();
  for (int i = 0; i < rows; ++i) {
    const std::string day = (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
    other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                   "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, 0, 7, '2024-03-" +
                       day + "', 2, ?, '$', ?, 0, 0)",
                   {++next, std::int64_t{journal}, 1.0 + i / 100.0, static_cast<std::int64_t>(ledger.demo().groceries)});
  }
  other->CommitTrans();
  const auto read = TransactionsTable::TRNReadJournalAfter(journal, static_cast<std::int32_t>(after));
  if (!read || static_cast<int>(read->size()) != rows) return -1;
  grid.MaxRows = rows + 1;
  ledgerGrid.MaxRows = rows;
  Register::LedgerRowNames names;
  namespace col = Register::col;
  for (int r = 1; r <= rows; ++r) {
    const TransactionsTable::TrnRecord& t = (*read)[static_cast<std::size_t>(r - 1)].trn;
    Register::WriteLedgerRow(r, t, journal, names);
    char charge[16];
    std::snprintf(charge, sizeof charge, "%.2f", t.amount / 100);
    for (const auto& [c, text] : {std::pair{col::Account, std::string("0012345678")}, {col::Code, std::string("DEBIT")},
                                  {col::Date, Register::LedgerRowDate(t.date)}, {col::Name, std::string("MAIN ST GROCERY")},
                                  {col::Id, std::string("Chg")}, {col::LedgerDate, Register::LedgerRowDate(t.date)},
                                  {col::Payee, std::string("Main Street Grocery")}, {col::PayNo, std::string("7")},
                                  {col::Status, std::string("C")}, {col::Charge, std::string(charge)},
                                  {col::AccountName, std::string("Groceries")}, {col::AcctNo, groceries},
                                  {col::Memo, std::string("Weekly shop")}})
      grid.SetText(c, r, text);
    Register::MarkRowsMatched(r, r, true);
    Register::CompareMatchedStatus(r, r);
  }
  // The marked row: a grocery charge the ledger does not hold.
  const int marked = rows + 1;
  for (const auto& [c, text] : {std::pair{col::Account, std::string("0012345678")}, {col::Code, std::string("DEBIT")},
                                {col::Date, std::string("03/30/2024")}, {col::Name, std::string("MAIN ST GROCERY")},
                                {col::Id, std::string("Chg")}, {col::LedgerDate, std::string("03/30/2024")},
                                {col::Payee, std::string("Main Street Grocery")}, {col::PayNo, std::string("7")},
                                {col::Status, std::string("C")}, {col::Charge, std::string("777.77")},
                                {col::AccountName, std::string("Groceries")}, {col::AcctNo, groceries},
                                {col::Memo, std::string("Party")}})
    grid.SetText(c, marked, text);
  if (block) Register::CheckPostFlag(marked);

  reads = 0;
  LedgerConnection::SQLConnection()->SetFaultHook([&reads](const std::string& sql)
                                                       -> std::optional<kv::StatementFault> {
    if (kvtest::ReadsTransactionsByNumbers(sql)) ++reads;
    return std::nullopt;
  });
  if (!block) ui.expectMsgBox("No transactions checked to be posted.");
  const auto start = std::chrono::steady_clock::now();
  if (block)
    PostRun::PostTransactions(marked, marked);
  else
    PostRun::PostTransactions(1, rows);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  int matched = 0;
  for (int r = 1; r <= rows; ++r) matched += Register::IsRowMatched(r) ? 1 : 0;
  const bool posted = !block || grid.GetText(col::Post, marked) == "Posted";
  return matched == rows && posted && ui.allAnswered() ? seconds : -1;
}

void BM_PostOverMatchedRowsOfEqualStatus(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  const int rows = static_cast<int>(state.range(1));
  const bool block = state.range(2) != 0;
  double best = 1e9;
  int reads = 0;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      const double s = postMatchedRows(engine, rows, block, ui, reads);
      if (s < 0) {
        state.SkipWithError("a row did not stay matched, or the marked row was not posted");
        return;
      }
      best = std::min(best, s);
    }
  }
  state.counters["ms"] = best * 1000;
  state.counters["reads"] = reads;
}
BENCHMARK(BM_PostOverMatchedRowsOfEqualStatus)
    ->ArgNames({"engine", "rows", "block"})
    ->ArgsProduct({{static_cast<int>(kv::Engine::SQLite), static_cast<int>(kv::Engine::MariaDB)}, {1000, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
