// Posting register rows into the ledger, one database transaction per row: 10,000 charges with a
// memo line each onto the demo ledger's groceries account against its checking account (reserved
// number, memo line, four balances, the transaction row), each checked for a posting of another
// program since the ledger rows were read, as the run checks a register row (nothing is read while
// the year's highest transaction is the row posted before it, as posted). Targets: 2,000 rows/s on
// SQLite, the embedded default, and 500 rows/s on MariaDB (when KORVANE_TEST_MYSQL names a server).
//
// In the same run a plain writer posts the same rows onto a ledger of its own, made alike, through
// a connection of its own: one prepared statement per table per row (the transaction row, the
// memo line, one update of the four balances), one transaction per row, at the same durability;
// the two post in blocks in turn. "ratio" is our rate over its rate (target: at least 0.8).
// SQLite runs on disk (the temporary folder) and on a RAM disk (/dev/shm); MariaDB with the test
// server's setting and with innodb_flush_log_at_trx_commit=1.
//
// Beside another user: 4,000 rows posted after another user stored 1,500 transactions of other
// lines into the same journal (of the rows' payee, on every day of the month, none of the rows'
// amounts), each row checked against them, take at most 1.2 times the same post with nothing
// waiting ("beside / alone"). Each post runs in blocks in turn with the plain writer on a ledger
// of its own, and is measured as its time over the plain writer's, the quickest of two runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Format.h"
#include "posting/PostRow.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

namespace {

// KV_BENCH_ROWS gives a shorter run for a quick look.
const int kRows = std::getenv("KV_BENCH_ROWS") ? std::atoi(std::getenv("KV_BENCH_ROWS")) : 10000;

enum Place { Default = 0, RamDisk = 1, FlushEachCommit = 2 };

// The plain writer: rows numbered on from the highest transaction number, each in its own
// transaction, with the statements prepared once (the driver keeps them) and the values bound.
class PlainWriter {
 public:
  PlainWriter(kv::Connection& db, std::int32_t journal, std::int32_t account)
      : db_(db), journal_(journal), account_(account) {
    transNo_ = db.execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = ? AND Yr = ?", {entity, year})
                   .rows.at(0)
                   .at(0)
                   .toInteger();
    // The date as the engine stores it, taken from the last row posted.
    date_ = db.execute("SELECT Trans_Date FROM Transactions WHERE Entity_No = ? AND Yr = ? AND Trans_No = ?",
                       {entity, year, transNo_})
                .rows.at(0)
                .at(0);
    // The row's account and the journal, and the two class totals (expense -1, balance sheet 0).
    // The demo ledger has no class-total rows; a poster makes them with its first row, so they
    // are made here before the clock starts, and every row updates the same four rows as ours.
    for (const std::int64_t classTotal : {-1, 0}) {
      if (db.execute("SELECT COUNT(*) FROM Balances WHERE Entity_No = ? AND Yr = ? AND Account_No = ?",
                     {entity, year, classTotal})
              .rows.at(0)
              .at(0)
              .toInteger() == 0)
        db.execute("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (?, ?, ?)", {entity, classTotal, year});
    }
    updateBalances_ = "UPDATE Balances SET ";
    for (int m = month; m <= 12; ++m) {
      if (m > month) updateBalances_ += ", ";
      const std::string col = "Balance" + std::to_string(m);
      updateBalances_ += col + " = COALESCE(" + col + ", 0) + CASE Account_No WHEN ? THEN ? WHEN ? THEN ? WHEN ? THEN ? "
                         "WHEN ? THEN ? END";
    }
    updateBalances_ += " WHERE Entity_No = ? AND Yr = ? AND Account_No IN (?, ?, ?, ?)";
  }

  // Posts rows first .. first + count - 1 (their amounts as ours); answers the seconds it took.
  double post(int first, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + count; ++i) {
      const double cents = 100 + i;
      ++transNo_;
      db_.BeginTrans();
      db_.execute(insertTransaction,
                  {entity, transNo_, year, month, journal_, 0, 7, date_, 2, cents / 100.0, "$", account_, -1, 0});
      db_.execute(insertMemo, {entity, 0, year, transNo_, 1, 0, "Weekly shop", 0.0, 0.0, 0});
      std::vector<kv::FieldValue> params;
      for (int m = month; m <= 12; ++m)
        for (const auto& [a, c] : {std::pair<std::int64_t, double>{account_, cents}, {-1, -cents}, {journal_, -cents}, {0, cents}}) {
          params.emplace_back(a);
          params.emplace_back(c);
        }
      for (const kv::FieldValue v : {kv::FieldValue(entity), kv::FieldValue(year), kv::FieldValue(std::int64_t{account_}),
                                     kv::FieldValue(std::int64_t{-1}), kv::FieldValue(std::int64_t{journal_}),
                                     kv::FieldValue(std::int64_t{0})})
        params.push_back(v);
      db_.execute(updateBalances_, params);
      db_.CommitTrans();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  static constexpr std::int64_t entity = 1, year = 2024, month = 3;
  static constexpr const char* insertTransaction =
      "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, Status, "
      "Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  static constexpr const char* insertMemo =
      "INSERT INTO Distributions (Entity_No, Dis_No, Yr, Trans_No, Line_No, Account_No, Memos, Amount, "
      "Amt_Currency, Dis_Ptr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  kv::Connection& db_;
  const std::int32_t journal_, account_;
  std::int64_t transNo_ = 0;
  kv::FieldValue date_;
  std::string updateBalances_;
};

// The ledger opened as the program opens it, for entity 1 and 2024.
void openLedger(const kvtest::TempLedger& ledger) {
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  LedgerConnection::reset();
  QueryRunner::reset();
  LedgerConnection::SetCurrentEntityNo(1);
  LedgerConnection::SetCurrentYear(2024);
  LedgerConnection::EnsureConnection();
}

// The journal's transactions as a load reads them: from now on each row posted is checked against
// what others post into the journal (one read a row at most), its own passed over.
bool noteLedgerRead(std::int32_t journal) {
  Session::JournalAccountNo() = journal;
  Register::SeenTransactions seen;
  const auto read = TransactionsTable::TRNReadJournalAfter(journal, 0);
  if (!read) return false;
  for (const TransactionsTable::TrnWithNames& t : *read)
    seen.emplace_back(t.trn.transNo, TransactionsTable::IdentityOf(t.trn));
  Register::NoteLedgerRead(std::move(seen));
  return true;
}

// A charge of the demo's grocery payee on 03/15/2024 from register row 1, as the run hands it to the
// row writer; the amount is each post's.
PostRow::RowToPost groceryRow(const kvtest::TempLedger& ledger) {
  PostRow::RowToPost row;
  row.registerRow = 1;
  row.payeeNo = 7;
  row.payeeName = "Main Street Grocery";
  row.accountNo = static_cast<std::int32_t>(ledger.demo().groceries);
  row.checkNo = 0;
  row.status = 2;
  row.memo = "Weekly shop";
  row.month = 3;
  row.date = static_cast<std::int16_t>(15 + 3 * 32 + 44 * 512);
  return row;
}

void BM_PostRows(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  const auto place = static_cast<Place>(state.range(1));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string keptTmp = oldTmp ? oldTmp : "";
  // Each writer starts from a demo ledger of its own, made alike in the same place: neither
  // meets a larger database, nor a log file the other has already grown.
  const auto newLedger = [&] {
    if (place == RamDisk) setenv("TMPDIR", "/dev/shm", 1);
    auto made = std::make_unique<kvtest::TempLedger>(engine, true);
    if (oldTmp) setenv("TMPDIR", keptTmp.c_str(), 1);
    else unsetenv("TMPDIR");
    return made;
  };
  kv::test::TestBackend ui;
  const std::unique_ptr<kvtest::TempLedger> ours = newLedger();
  const kvtest::TempLedger& ledger = *ours;
  std::string flushBefore;
  if (place == FlushEachCommit) {
    const std::shared_ptr<kv::Connection> admin = ledger.connect();
    flushBefore = admin->execute("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit", {}).rows.at(0).at(0).toText();
    admin->execute("SET GLOBAL innodb_flush_log_at_trx_commit = 1", {});
  }
  openLedger(ledger);
  const auto journal = static_cast<std::int32_t>(ledger.demo().checking);
  // Ours posts as the run posts a register row: first checked against what other programs posted
  // into the journal since the ledger rows were read, its own rows passed over.
  if (!noteLedgerRead(journal)) {
    state.SkipWithError("the journal could not be read");
    return;
  }
  PostRow::RowToPost row = groceryRow(ledger);
  // Both ledgers are made before the clock starts. The rows go in blocks, ours and the plain
  // writer's in turn, which goes first changing from block to block: a change of the machine's
  // load during the run meets both writers alike, and the ratio holds from run to run.
  const std::unique_ptr<kvtest::TempLedger> plainLedger = newLedger();
  const std::shared_ptr<kv::Connection> plain = plainLedger->connect();
  PlainWriter plainWriter(*plain, journal, row.accountNo);
  const int blocks = std::max(1, kRows / 100);  // 100 rows a block
  int posted = 0;
  double seconds = 0, plainSeconds = 0;
  const auto postOurs = [&](int first, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + count; ++i) {
      row.cents = 100 + i;
      PostRow::Written written;
      if (PostRow::WriteRowToLedger(row, journal, written) != PostRow::Outcome::Posted) return false;
      Register::NoteOwnTransaction(written.transNo, written.identity);
      ++posted;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
  };
  for (auto _ : state) {
    for (int b = 0; b < blocks; ++b) {
      const int first = kRows * b / blocks, count = kRows * (b + 1) / blocks - first;
      if (b % 2 == 1) plainSeconds += plainWriter.post(first, count);
      if (!postOurs(first, count)) {
        state.SkipWithError("a row was refused");
        break;
      }
      if (b % 2 == 0) plainSeconds += plainWriter.post(first, count);
    }
  }
  LedgerConnection::reset();
  QueryRunner::reset();
  const double rate = posted / seconds;
  const double baseline = kRows / plainSeconds;
  if (place == FlushEachCommit) plain->execute("SET GLOBAL innodb_flush_log_at_trx_commit = " + flushBefore, {});
  state.counters["rows/s"] = rate;
  state.counters["baseline rows/s"] = baseline;
  state.counters["ratio"] = rate / baseline;
  kv::resetFolders();
}
BENCHMARK(BM_PostRows)
    ->ArgNames({"engine", "place"})
    ->Args({static_cast<int>(kv::Engine::SQLite), Default})
    ->Args({static_cast<int>(kv::Engine::SQLite), RamDisk})
    ->Args({static_cast<int>(kv::Engine::MariaDB), Default})
    ->Args({static_cast<int>(kv::Engine::MariaDB), FlushEachCommit})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Our post of `rows` rows (a register row of the demo's grocery payee, checked as the run checks
// it), after another user stored `others` transactions into the journal; its seconds over the
// plain writer's, posting alike in turn.
double postBesideOthers(kv::Engine engine, int rows, int others) {
  const kvtest::TempLedger ledger(engine, true);
  const kvtest::TempLedger plainLedger(engine, true);
  Register::reset();
  openLedger(ledger);
  const auto journal = static_cast<std::int32_t>(ledger.demo().checking);
  const auto groceries = static_cast<std::int32_t>(ledger.demo().groceries);
  // The register row being posted, as the check reads it.
  kv::Form form("frmKVTrn");
  kv::SpreadGrid grid(form, "grdKVTrn"), ledgerGrid(form, "grdHVTrn");
  for (kv::SpreadGrid* g : {&grid, &ledgerGrid}) {
    g->MaxCols = Register::kMaxCols;
    Register::LayoutRegisterColumns(*g, 1, Register::kMaxCols);
  }
  grid.MaxRows = 1;
  grid.SetText(Register::col::Id, 1, "Chg");
  grid.SetText(Register::col::LedgerDate, 1, "03/15/2024");
  grid.SetText(Register::col::Payee, 1, "Main Street Grocery");
  grid.SetText(Register::col::PayNo, 1, "7");
  Register::BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledgerGrid});
  if (!noteLedgerRead(journal)) {
    Register::BindRegisterControls({});
    return -1;
  }
  {
    // The other user's transactions: of the payee, on every day of March, of amounts from 500.00.
    const std::shared_ptr<kv::Connection> other = ledger.connect();
    std::int64_t next = other->execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024", {})
                            .rows.at(0)
                            .at(0)
                            .toInteger();
    for (int i = 0; i < others; ++i) {
      const std::string day = (i % 31 < 9 ? "0" : "") + std::to_string(i % 31 + 1);
      other->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                     "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, ?, 2024, 3, ?, 0, 7, '2024-03-" +
                         day + "', 2, ?, '$', ?, 0, 0)",
                     {++next, std::int64_t{journal}, 500.0 + i, std::int64_t{groceries}});
    }
  }
  PostRow::RowToPost row = groceryRow(ledger);
  const std::shared_ptr<kv::Connection> plain = plainLedger.connect();
  PlainWriter plainWriter(*plain, journal, groceries);
  double seconds = 0, plainSeconds = 0;
  bool refused = false;
  const int blocks = std::max(1, rows / 100);
  for (int b = 0; b < blocks && !refused; ++b) {
    const int first = rows * b / blocks, count = rows * (b + 1) / blocks - first;
    if (b % 2 == 1) plainSeconds += plainWriter.post(first, count);
    const auto start = std::chrono::steady_clock::now();
    for (int i = first; i < first + count; ++i) {
      row.cents = 100 + i;
      grid.SetText(Register::col::Charge, 1, kv::Format(row.cents / 100, "0.00"));
      PostRow::Written written;
      if (PostRow::WriteRowToLedger(row, journal, written) != PostRow::Outcome::Posted) {
        refused = true;
        break;
      }
      Register::NoteOwnTransaction(written.transNo, written.identity);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (b % 2 == 0) plainSeconds += plainWriter.post(first, count);
  }
  Register::BindRegisterControls({});
  Register::reset();
  LedgerConnection::reset();
  QueryRunner::reset();
  kv::resetFolders();
  return refused ? -1 : seconds / plainSeconds;
}

void BM_PostRowsBesideAnotherUser(benchmark::State& state) {
  const auto engine = static_cast<kv::Engine>(state.range(0));
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  kv::test::TestBackend ui;
  const int rows = std::getenv("KV_BENCH_ROWS") ? kRows : 4000;
  double alone = 1e9, beside = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      const double a = postBesideOthers(engine, rows, 0), b = postBesideOthers(engine, rows, 1500);
      if (a < 0 || b < 0) {
        state.SkipWithError("the journal could not be read, or a row was refused");
        return;
      }
      alone = std::min(alone, a);
      beside = std::min(beside, b);
    }
  }
  state.counters["alone / plain"] = alone;
  state.counters["beside / plain"] = beside;
  state.counters["beside / alone"] = beside / alone;
}
BENCHMARK(BM_PostRowsBesideAnotherUser)
    ->ArgNames({"engine"})
    ->Arg(static_cast<int>(kv::Engine::SQLite))
    ->Arg(static_cast<int>(kv::Engine::MariaDB))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
