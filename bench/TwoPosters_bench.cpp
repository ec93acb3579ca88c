// Two users posting register rows into one journal at the same moment on SQLite, whose write
// transaction holds the whole database: two processes each post 3,000 rows (a memo line each,
// the journal's counter-entry and both class totals) with the driver's lock wait at 0 and at
// 300 ms, and the program's real retry waits (1, 2 and 3 s, then the busy question, answered
// Yes). Printed for each wait: the seconds and rows per second of the two together, the busy
// questions asked, any other box or failed row, and whether every row is in the ledger once and
// its amount in the account's balance once. On MariaDB too (when KORVANE_TEST_MYSQL names a
// server), with a lock wait of 1 s: there the two take each other's next transaction numbers.
// KV_BENCH_ROWS gives a shorter run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "posting/PostRow.h"
#include "support/TestLedger.h"
#include "support/TwoPrograms.h"

namespace {

const int kRows = std::getenv("KV_BENCH_ROWS") ? std::atoi(std::getenv("KV_BENCH_ROWS")) : 3000;

using Clock = std::chrono::steady_clock;

struct Tally {
  double seconds = 0;
  int posted = 0, failed = 0, busyQuestions = 0, otherBoxes = 0;
};

// Posts the rows; the output is the seconds, the rows posted and failed, and the boxes shown.
std::string post(const kvtest::TempLedger& ledger, const kvtest::UnattendedBackend& backend) {
  PostRow::RowToPost row;
  row.payeeNo = 7;
  row.payeeName = "Main Street Grocery";
  row.accountNo = static_cast<std::int32_t>(ledger.demo().groceries);
  row.status = 2;
  row.memo = "Weekly shop";
  row.month = 3;
  row.date = static_cast<std::int16_t>(15 + 3 * 32 + 44 * 512);
  const auto journal = static_cast<std::int32_t>(ledger.demo().checking);
  int posted = 0, failed = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    row.cents = 100 + i;
    PostRow::Written written;
    try {
      if (PostRow::WriteRowToLedger(row, journal, written) == PostRow::Outcome::Posted) ++posted;
      else ++failed;
    } catch (const kv::RuntimeError&) {
      ++failed;
    }
  }
  std::ostringstream out;
  out << std::chrono::duration<double>(Clock::now() - start).count() << ' ' << posted << ' ' << failed << ' '
      << backend.busyQuestions.size() << ' ' << backend.otherBoxes.size() << '\n';
  return out.str();
}

Tally tally(const std::string& output) {
  Tally t;
  std::istringstream(output) >> t.seconds >> t.posted >> t.failed >> t.busyQuestions >> t.otherBoxes;
  return t;
}

void run(kv::Engine engine, const char* lockWaitMs) {
  const char* name = engine == kv::Engine::SQLite ? "SQLite" : "MariaDB";
  kvtest::UnattendedBackend backend(kvtest::UnattendedBackend::Waits::Real);
  kv::setBackend(&backend);
  kvtest::TempLedger ledger(engine, true);
  kv::SetAppPath(ledger.folder().path());
  const std::string ini = ledger.writeHvsqlIni();
  kv::WritePrivateProfileString("SQL", "LockWaitMs", lockWaitMs, ini);
  LedgerConnection::reset();
  QueryRunner::reset();
  LedgerConnection::SetCurrentEntityNo(1);
  LedgerConnection::SetCurrentYear(2024);
  const std::string groceries = std::to_string(ledger.demo().groceries);
  const std::string count = "SELECT COUNT(*) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Account_No = " + groceries;
  const long before = ledger.connect()->execute(count, {}).rows.at(0).at(0).toInteger();
  const std::string balance = "SELECT COALESCE(SUM(Balance12), 0) FROM Balances WHERE Entity_No = 1 AND Yr = 2024 AND "
                              "Account_No = " + groceries;
  const double balanceBefore = ledger.connect()->execute(balance, {}).rows.at(0).at(0).toDouble();

  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger.folder().file("second.txt"), [](const std::string&) { LedgerConnection::EnsureConnection(); },
      [&](const std::string&, kvtest::OtherProgram&) { return post(ledger, backend); });
  const Tally first = tally(outputs.first), second = tally(outputs.second);
  const long added = ledger.connect()->execute(count, {}).rows.at(0).at(0).toInteger() - before;
  // Each program posts 1.00, 1.01, ... in cents 100 + i.
  const double cents = 2.0 * (100.0 * kRows + kRows * (kRows - 1) / 2.0);
  const bool balanced =
      std::llround((ledger.connect()->execute(balance, {}).rows.at(0).at(0).toDouble() - balanceBefore) * 100) ==
      std::llround(cents);
  const double wall = std::max(first.seconds, second.seconds);
  std::printf("%s, LockWaitMs %s: %d + %d rows posted in %.1f s (%.1f and %.1f s each), %.0f rows/s together\n",
              name, lockWaitMs, first.posted, second.posted, wall, first.seconds, second.seconds,
              (first.posted + second.posted) / wall);
  std::printf("%s, LockWaitMs %s: %d busy questions (answered Yes), %d other boxes, %d rows failed, %ld rows in "
              "the ledger, child %s\n",
              name, lockWaitMs, first.busyQuestions + second.busyQuestions, first.otherBoxes + second.otherBoxes,
              first.failed + second.failed, added, outputs.childFinished ? "finished" : "FAILED");
  const bool held = outputs.childFinished && first.posted + second.posted == 2 * kRows && added == 2 * kRows &&
                    first.failed + second.failed == 0 && first.otherBoxes + second.otherBoxes == 0;
  std::printf("%s, LockWaitMs %s: %s, %s\n", name, lockWaitMs, held ? "every row posted" : "ROWS MISSING",
              balanced ? "every amount in the balance once" : "BALANCE WRONG");
  LedgerConnection::reset();
  QueryRunner::reset();
  kv::resetFolders();
}

}  // namespace

int main() {
  run(kv::Engine::SQLite, "0");
  run(kv::Engine::SQLite, "300");
  if (kvtest::SkipReason(kv::Engine::MariaDB).empty()) run(kv::Engine::MariaDB, "1000");
  return 0;
}
