// Two users posting at once: two processes each reserve and write 2,000 transactions into the
// same entity and year at the same moment, each on a connection of its own, with the lock wait
// of a default hvsql.ini and the program's real retry waits. Printed for each engine: the rows
// per second of one process alone and of the two together, every busy question asked, every
// other box, and any transaction number handed out twice. The two together must finish without a
// busy question or a shared number, at no less than half the rows per second of one alone.
// SQLite always; MariaDB when KORVANE_TEST_MYSQL names a server (scripts/bench starts one).
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/runtime/Folders.h"
#include "support/TestLedger.h"
#include "support/TwoPrograms.h"

namespace {

constexpr int kRows = 2000;
constexpr std::int16_t kEntity = 5;
constexpr std::int16_t kYear = 2024;

using Clock = std::chrono::steady_clock;

// Reserves and writes the transactions as posting does; the first line is the seconds taken,
// then one number per line, then the boxes that showed.
// A box's text on one line.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string post(int rows, const kvtest::UnattendedBackend& backend) {
  std::ostringstream numbers;
  const auto start = Clock::now();
  for (int i = 0; i < rows; ++i) {
    TransactionsTable::TrnRecord trn;
    trn.transNo = TransactionsTable::GetNextTransNo();
    trn.journal = 1010;
    trn.month = 1;
    trn.status = 2;
    trn.amount = 100 + i;
    const bool written = trn.transNo != 0 && TransactionsTable::TRNSQLWrite(trn);
    numbers << trn.transNo << (written ? "" : " unwritten") << '\n';
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::ostringstream out;
  out << seconds << '\n' << numbers.str();
  for (const auto& text : backend.busyQuestions) out << "busy question: " << oneLine(text) << '\n';
  for (const auto& text : backend.otherBoxes) out << "other box: " << oneLine(text) << '\n';
  return out.str();
}

void useLedger(const kvtest::TempLedger& ledger) {
  kv::SetAppPath(ledger.folder().path());
  ledger.writeHvsqlIni();
  LedgerConnection::reset();
  QueryRunner::reset();
  TransactionsTable::reset();
  LedgerConnection::SetCurrentEntityNo(kEntity);
  LedgerConnection::SetCurrentYear(kYear);
}

struct Tally {
  double seconds = 0;
  int numbers = 0;
  int unwritten = 0;
  int busyQuestions = 0;
  int otherBoxes = 0;
};

Tally tally(const std::string& output, std::set<long>& seen, int& twice) {
  Tally t;
  std::istringstream in(output);
  in >> t.seconds;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.rfind("busy question", 0) == 0) {
      if (t.busyQuestions++ == 0) std::printf("    %s\n", line.c_str());
    } else if (line.rfind("other box", 0) == 0) {
      ++t.otherBoxes;
      std::printf("    %s\n", line.c_str());
    } else if (!line.empty()) {
      ++t.numbers;
      if (line.find("unwritten") != std::string::npos) ++t.unwritten;
      if (!seen.insert(std::stol(line)).second) ++twice;
    }
  }
  return t;
}

void run(kv::Engine engine) {
  const char* name = engine == kv::Engine::SQLite ? "SQLite" : "MariaDB";
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    std::printf("%s: skipped, %s\n", name, why.c_str());
    return;
  }
  kvtest::UnattendedBackend backend(kvtest::UnattendedBackend::Waits::Real);
  kv::setBackend(&backend);

  double soloRate = 0;
  {
    kvtest::TempLedger ledger(engine);
    useLedger(ledger);
    LedgerConnection::EnsureConnection();
    std::set<long> seen;
    int twice = 0;
    const Tally t = tally(post(kRows, backend), seen, twice);
    soloRate = kRows / t.seconds;
    std::printf("%s, one process:  %d rows in %.2f s, %.0f rows/s\n", name, kRows, t.seconds, soloRate);
  }

  kvtest::TempLedger ledger(engine);
  useLedger(ledger);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger.folder().file("second.txt"), [](const std::string&) { LedgerConnection::EnsureConnection(); },
      [&](const std::string&, kvtest::OtherProgram&) { return post(kRows, backend); });
  std::set<long> seen;
  int twice = 0;
  const Tally first = tally(outputs.first, seen, twice);
  const Tally second = tally(outputs.second, seen, twice);
  const double wall = std::max(first.seconds, second.seconds);
  const double pairRate = 2 * kRows / wall;
  std::printf("%s, two at once:  %d rows in %.2f s, %.0f rows/s together (%.0f and %.0f each), %.2f of one alone\n",
              name, 2 * kRows, wall, pairRate, kRows / first.seconds, kRows / second.seconds, pairRate / soloRate);
  std::printf(
      "%s, two at once:  %d busy questions, %d other boxes, %d numbers handed out twice, %d unwritten, "
      "child %s\n",
      name, first.busyQuestions + second.busyQuestions, first.otherBoxes + second.otherBoxes, twice,
      first.unwritten + second.unwritten, outputs.childFinished ? "finished" : "FAILED");
  const bool held = outputs.childFinished && first.numbers + second.numbers == 2 * kRows && twice == 0 &&
                    first.busyQuestions + second.busyQuestions == 0 && first.otherBoxes + second.otherBoxes == 0 &&
                    first.unwritten + second.unwritten == 0 && pairRate >= soloRate / 2;
  std::printf("%s: %s\n", name, held ? "holds" : "DOES NOT HOLD");
}

}  // namespace

int main() {
  run(kv::Engine::SQLite);
  run(kv::Engine::MariaDB);
  return 0;
}
