// A name typed into a register row's Payee or Account cell, as the cell looks it up
// (PayeeLookup::LookupPayeeText, AccountLookup::LookupAccountText): in a ledger of 32,000 payees
// and a chart of 3,000 accounts whose names are written in Latin-1, Cyrillic, Greek and Polish,
// each stored as typed (a capital first letter) and placed in the index as every release places
// them. The same look-up of a Latin-1 name and of a name beyond Latin-1 side by side: found as
// stored, found typed in small letters, and not found (a new name). Reported for each: the
// statements one look-up runs (the mean, and the most), its wall time (the mean of many) and the
// process's CPU time. On SQLite (on a RAM disk) and on MariaDB (when KORVANE_TEST_MYSQL names a
// server).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "support/TestLedger.h"
#include "testui/TestBackend.h"

#include "RamDiskLedger.h"

namespace {

constexpr int kPayees = 32000;
constexpr int kAccounts = 3000;
constexpr int kSearches = 100;

// The words a name of each script begins with: Latin-1, Cyrillic, Greek, Polish.
const char* const kWords[] = {"Payée", "Плательщик", "Πληρωτής", "Płatnik Łódź"};
constexpr int kScripts = 4;

// Name i: its script's word and its number.
std::string NameOf(int i) {
  char number[16];
  std::snprintf(number, sizeof number, " %05d", i);
  return kWords[i % kScripts] + std::string(number);
}

// Every letter small: its capital's small letter.
std::string Small(const std::string& text) {
  std::string out;
  for (const char32_t c : kv::ToCodePoints(text)) {
    const char32_t capital = kv::UpperChar(c);
    const auto smalls = kv::SmallLettersOf(capital);
    kv::AppendUtf8(out, kv::LowerChar(capital) != capital ? kv::LowerChar(capital) : smalls.empty() ? c : smalls.back());
  }
  return out;
}

void FillLedger(kv::Connection& c) {
  const auto sortKey = [](const std::string& name) { return kv::PaddedChars(kv::UCaseLatin1(name), 255); };
  c.execute("BEGIN", {});
  std::vector<std::pair<std::string, int>> payees, accounts;
  for (int i = 1; i <= kPayees; ++i) {
    c.execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor) VALUES (1, ?, ?, '', 1)",
              {i, NameOf(i)});
    payees.emplace_back(sortKey(NameOf(i)) + kv::PaddedChars("", 255), i);
  }
  for (int i = 1; i <= kAccounts; ++i) {
    // Account names are stored upper-cased as the chart stores them (ASCII and Latin-1 letters).
    const std::string name = kv::UCaseLatin1(NameOf(i));
    c.execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (1, ?, ?, ?)",
              {i, name, 30000 + i});
    accounts.emplace_back(sortKey(name), i);
  }
  std::sort(payees.begin(), payees.end());
  std::sort(accounts.begin(), accounts.end());
  c.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, 0, ?)", {kPayees});
  for (std::size_t i = 0; i < payees.size(); ++i)
    c.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, ?, ?)",
              {static_cast<int>(i + 1), payees[i].second});
  c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, 0, ?)", {kAccounts});
  for (std::size_t i = 0; i < accounts.size(); ++i)
    c.execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, ?, ?)",
              {static_cast<int>(i + 1), accounts[i].second});
  c.execute("COMMIT", {});
}

struct LookupBench {
  explicit LookupBench(kv::Engine engine) : ledger(kvbench::LedgerOnRamDisk(engine, false)) {
    kv::SetAppPath(ledger->folder().path());
    kv::SetWindowsFolder(ledger->folder().path());
    ledger->writeHvsqlIni();
    LedgerConnection::reset();
    QueryRunner::reset();
    Session::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    FillLedger(*ledger->connect());
    LedgerConnection::EnsureConnection();
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  ~LookupBench() {
    PayeeSearch::reset();
    PayeeLookup::reset();
    PayeeRecords::reset();
    PayeeIndexTable::reset();
    AccountLookup::reset();
    AccountRecords::reset();
    AccountIndexCache::reset();
    Session::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  // One look-up of the typed text as a new name may be (mode 1: no box): the number found (0
  // none) and the statements it ran.
  std::pair<std::int32_t, int> lookUp(bool payee, const std::string& typed) {
    int statements = 0;
    LedgerConnection::SQLConnection()->SetFaultHook([&statements](const std::string&) -> std::optional<kv::StatementFault> {
      ++statements;
      return std::nullopt;
    });
    std::int32_t mode = 1, found = 0;
    std::string text = typed;
    if (payee) {
      PayeeRecords::CurrentPayee() = {};
      std::string forText;
      if (PayeeLookup::LookupPayeeText(text, forText, 0, mode) > 0) found = PayeeRecords::CurrentPayee().PayNo;
    } else {
      AccountRecords::CurrentAccount() = {};
      if (AccountLookup::LookupAccountText(text, mode) > 0) found = AccountRecords::CurrentAccount().AccountNo;
    }
    LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
    return {found, statements};
  }
  kv::test::TestBackend ui;
  std::unique_ptr<kvtest::TempLedger> ledger;
};

// Arguments: the engine (0 SQLite, 1 MariaDB), payees (1) or accounts (0), the script of the name
// (0 Latin-1, 1 Cyrillic, 2 Greek, 3 Polish) and the case: 0 found as stored, 1 found typed in
// small letters, 2 not found (the name and a word more).
void BM_TypedNameSearch(benchmark::State& state) {
  const kv::Engine engine = state.range(0) == 0 ? kv::Engine::SQLite : kv::Engine::MariaDB;
  if (const std::string why = kvtest::SkipReason(engine); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const bool payee = state.range(1) == 1;
  const int script = static_cast<int>(state.range(2));
  const int kind = static_cast<int>(state.range(3));
  LookupBench bench(engine);
  const int count = payee ? kPayees : kAccounts;
  // The k-th look-up of the case, spread over the names of the script: the text typed and the
  // number it finds (0 none).
  const auto typedOf = [&](int k) -> std::pair<std::string, int> {
    const int number = (k * (count / kSearches)) / kScripts * kScripts + script + kScripts;
    const std::string name = NameOf(number);
    switch (kind) {
      case 0: return {name, number};
      case 1: return {Small(name), number};
      default: return {name + " Gone", 0};
    }
  };
  // The session's first look-up, which learns what it needs of the tables.
  bench.lookUp(payee, typedOf(0).first);
  int statements = 0, most = 0;
  double seconds = 0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    for (int k = 0; k < kSearches; ++k) {
      const auto [typed, expected] = typedOf(k);
      const auto start = std::chrono::steady_clock::now();
      const auto [found, ran] = bench.lookUp(payee, typed);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (found != expected) {
        state.SkipWithError(("the look-up of " + typed + " found " + std::to_string(found)).c_str());
        return;
      }
      statements += ran;
      most = std::max(most, ran);
    }
  }
  const double searches = static_cast<double>(state.iterations()) * kSearches;
  state.counters["us_per_lookup"] = seconds * 1e6 / searches;
  state.counters["cpu_us_per_lookup"] = static_cast<double>(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC / searches;
  state.counters["statements_per_lookup"] = statements / searches;
  state.counters["most_statements"] = most;
}
BENCHMARK(BM_TypedNameSearch)
    ->ArgNames({"mariadb", "payee", "script", "case"})
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
