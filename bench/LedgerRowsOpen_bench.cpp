// What a File > Open costs in reading the ledger rows again (Register::LoadLedgerRowsOnce, as the
// display of each statement loaded runs it): the checking account's transactions of the year
// grown to 10,000 (each with a memo line and a distribution line, over the demo's payees and
// accounts), read by a first Open into an empty ledger grid and by a second Open over the rows
// the first left; and 5,000 transactions each of a payee (or memo payee) and an account of its
// own, whose names an Open reads in a few statements however many there are. Reported: the wall
// time of each (the quickest of three rounds), the second's ratio to the first, and the
// statements each ran. On SQLite (on a RAM disk) and on MariaDB (when KORVANE_TEST_MYSQL names a
// server). Under callgrind only one Open counts, chosen by KV_COUNT_OPEN=first or second, in one
// round:
//   KV_COUNT_OPEN=second valgrind --tool=callgrind --instr-atstart=no bench_LedgerRowsOpen_bench
//     --benchmark_filter=engine:0/own_names:0
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "platform/db/Connection.h"
#include "register/RegisterDisplay.h"
#include "testui/TestBackend.h"

#include "PostingRegister.h"

namespace {

constexpr int kRows = 10000;
constexpr int kNamedRows = 5000;
// The payees' and accounts' own numbers start here, above the demo's.
constexpr std::int64_t kFirstOwnNumber = 1001;

// The demo ledger's checking account grown to `rows` transactions of the year, spread over the
// months, each with a memo line and a line of its account: over the demo's payees and expense
// accounts, or (ownNames) each of a payee of its own (every other one a memo payee) and an
// account of its own.
void growJournal(kv::Connection& db, std::int32_t journal, int rows, bool ownNames) {
  std::int64_t next =
      db.execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024", {}).rows.at(0).at(0).toInteger();
  db.BeginTrans();
  for (int i = 0; i < rows; ++i) {
    const int month = i % 12 + 1, day = i % 28 + 1;
    const std::string date = "2024-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-" +
                             std::string(day < 10 ? "0" : "") + std::to_string(day);
    std::int64_t payee = i % 10 + 1, account = 18 + i % 20;
    if (ownNames) {
      const std::int64_t own = kFirstOwnNumber + i;
      const std::string name = "Own " + std::to_string(own);
      payee = i % 2 == 0 ? own : -own;
      account = own;
      if (payee > 0)
        db.execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor) VALUES (1, ?, ?, '', 1)",
                   {payee, name});
      else
        db.execute("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name) VALUES (1, ?, 2024, ?)",
                   {own, name});
      db.execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (1, ?, ?, 30000)",
                 {account, name});
    }
    ++next;
    db.execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
               "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, ?, ?, 0, ?, ?, 2, ?, "
               "'$', ?, -1, 0)",
               {next, std::int64_t{month}, std::int64_t{journal}, payee, date, 1.0 + i / 100.0, account});
    db.execute("INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, Amount, "
               "Amt_Currency, Dis_Ptr) VALUES (1, -1, 2024, ?, 1, 0, ?, 0, '$', 2), (1, 2, 2024, ?, 2, ?, '', ?, '$', 0)",
               {next, "Memo " + std::to_string(i), next, account, 1.0 + i / 100.0});
  }
  db.CommitTrans();
}

struct Open {
  double seconds = 0;
  int statements = 0;
};

// One Open's reading of the ledger rows, counted under callgrind when `count` names it.
Open openOnce(const char* which) {
  const char* count = std::getenv("KV_COUNT_OPEN");
  const bool counted = count != nullptr && std::string(count) == which;
  Open open;
  LedgerConnection::SQLConnection()->SetFaultHook([&open](const std::string&) -> std::optional<kv::StatementFault> {
    ++open.statements;
    return std::nullopt;
  });
  if (counted) CALLGRIND_START_INSTRUMENTATION;
  const auto start = std::chrono::steady_clock::now();
  Register::LoadLedgerRowsOnce();
  open.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (counted) CALLGRIND_STOP_INSTRUMENTATION;
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  return open;
}

// Arguments: the engine, and whether each transaction names a payee and an account of its own.
void BM_LedgerRowsReadAgainByASecondOpen(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  const bool ownNames = state.range(1) != 0;
  const int rows = ownNames ? kNamedRows : kRows;
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  kvbench::PostingRegister reg(engine);
  Session::JournalAccountNo() = reg.journal;
  growJournal(*reg.ledger().connect(), reg.journal, rows, ownNames);
  Open first{1e9, 0}, second{1e9, 0};
  for (auto _ : state) {
    // Callgrind counts one round only.
    const int rounds = std::getenv("KV_COUNT_OPEN") != nullptr ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
      reg.ledgerGrid.MaxRows = 0;
      const Open a = openOnce("first"), b = openOnce("second");
      if (reg.ledgerGrid.DataRowCnt() < rows) {
        state.SkipWithError("the ledger rows were not all read");
        return;
      }
      if (a.seconds < first.seconds) first = a;
      if (b.seconds < second.seconds) second = b;
    }
  }
  state.counters["first_ms"] = first.seconds * 1000;
  state.counters["second_ms"] = second.seconds * 1000;
  state.counters["second/first"] = second.seconds / first.seconds;
  state.counters["first_statements"] = first.statements;
  state.counters["second_statements"] = second.statements;
}
BENCHMARK(BM_LedgerRowsReadAgainByASecondOpen)
    ->ArgNames({"engine", "own_names"})
    ->Args({static_cast<int>(kv::Engine::SQLite), 0})
    ->Args({static_cast<int>(kv::Engine::MariaDB), 0})
    ->Args({static_cast<int>(kv::Engine::SQLite), 1})
    ->Args({static_cast<int>(kv::Engine::MariaDB), 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
