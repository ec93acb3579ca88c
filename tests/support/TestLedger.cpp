#include "support/TestLedger.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace kvtest {
namespace {

std::string programName() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out.empty() ? "test" : out;
}

std::string uniqueDatabaseName() {
  static std::atomic<int> counter{0};
  return "kvtest_" + programName() + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

std::string MariaDbServer() {
  const char* v = std::getenv("KORVANE_TEST_MYSQL");
  return v ? v : "";
}

std::string SkipReason(kv::Engine engine) {
  if (engine == kv::Engine::MariaDB && MariaDbServer().empty())
    return "no MariaDB server configured: KORVANE_TEST_MYSQL is not set (scripts/test sets it)";
  return {};
}

std::string EngineName(const ::testing::TestParamInfo<kv::Engine>& info) {
  return info.param == kv::Engine::SQLite ? "SQLite" : "MariaDB";
}

TempLedger::TempLedger(kv::Engine engine, bool withDemo, const hostledger::DemoOptions& demo) {
  ledger_ = engine == kv::Engine::SQLite
                ? hostledger::CreateSqliteLedger(folder_.file("ledger.sqlite"))
                : hostledger::CreateMariaDbLedger(MariaDbServer(), uniqueDatabaseName());
  if (withDemo) demoAccounts_ = hostledger::FillDemo(*connect(), demo);
}

TempLedger::~TempLedger() {
  if (ledger_.engine == kv::Engine::MariaDB) {
    try {
      hostledger::DropMariaDbDatabase(MariaDbServer(), ledger_.database);
    } catch (...) {
    }
  }
}

std::string TempLedger::writeHvsqlIni() const {
  const std::string path = folder_.file("hvsql.ini");
  hostledger::WriteHvsqlIni(path, ledger_);
  return path;
}

}  // namespace kvtest
