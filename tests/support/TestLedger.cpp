#include "support/TestLedger.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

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

// A name no database on the server has: the program, its process number and a counter. A test
// program that ended before dropping its ledgers (killed at its time limit, or crashed) leaves
// them under its process number, which the system hands out again: such a name is passed over.
// Only this process makes names with its number, so nobody takes the name between the look and
// the creation.
std::string unusedDatabaseName(const std::string& on) {
  static std::atomic<int> counter{0};
  kv::Connection server;
  server.Open(on);
  for (;;) {
    const std::string name =
        "kvtest_" + programName() + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    if (server.execute("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {name})
            .rows.at(0)
            .at(0)
            .toInteger() == 0)
      return name;
  }
}

// An SQLite ledger built once per process for each demo a test asks for. Every SQLite TempLedger
// of that kind starts as a copy of its file: the schema and the demo cost many times what a copy
// does, and the tests of a program ask for the same few kinds hundreds of times. (A MariaDB
// ledger is built afresh each time: the server plans statements on copied tables otherwise than on
// tables filled row by row, and the tests of two programs at once depend on those plans.)
struct Template {
  TempFolder folder;
  hostledger::Ledger ledger;
  hostledger::DemoAccounts demo;
};

const Template& sqliteTemplate(bool withDemo, const hostledger::DemoOptions& demo) {
  using Key = std::tuple<bool, short, short, int, bool, int>;
  static std::map<Key, std::unique_ptr<Template>> templates;
  static std::mutex mutex;
  const Key key{withDemo, demo.entity, demo.year, demo.months, demo.broker, demo.accounts};
  std::lock_guard lock(mutex);
  auto& t = templates[key];
  if (!t) {
    auto made = std::make_unique<Template>();
    made->ledger = hostledger::CreateSqliteLedger(made->folder.file("template.sqlite"));
    if (withDemo) made->demo = hostledger::FillDemo(*hostledger::Connect(made->ledger), demo);
    t = std::move(made);
  }
  return *t;
}

}  // namespace

std::string MariaDbServer() {
  const char* v = std::getenv("KORVANE_TEST_MYSQL");
  return v ? v : "";
}

std::string LaxMariaDbServer() {
  const char* v = std::getenv("KORVANE_TEST_MYSQL_LAX");
  return v ? v : "";
}

std::string LaxSkipReason() {
  if (LaxMariaDbServer().empty())
    return "no lax MariaDB server configured: KORVANE_TEST_MYSQL_LAX is not set (scripts/test sets it)";
  return {};
}

std::string SkipReason(kv::Engine engine) {
  if (engine == kv::Engine::MariaDB && MariaDbServer().empty())
    return "no MariaDB server configured: KORVANE_TEST_MYSQL is not set (scripts/test sets it)";
  return {};
}

std::string EngineName(const ::testing::TestParamInfo<kv::Engine>& info) {
  return info.param == kv::Engine::SQLite ? "SQLite" : "MariaDB";
}

TempLedger::TempLedger(kv::Engine engine, bool withDemo, const hostledger::DemoOptions& demo,
                       const std::string& server)
    : server_(server.empty() ? MariaDbServer() : server) {
  if (engine == kv::Engine::SQLite) {
    const Template& from = sqliteTemplate(withDemo, demo);
    ledger_ = hostledger::CopySqliteLedger(from.ledger, folder_.file("ledger.sqlite"));
    demoAccounts_ = from.demo;
    return;
  }
  ledger_ = hostledger::CreateMariaDbLedger(server_, unusedDatabaseName(server_));
  if (withDemo) demoAccounts_ = hostledger::FillDemo(*connect(), demo);
}

TempLedger::~TempLedger() {
  if (ledger_.engine == kv::Engine::MariaDB) {
    try {
      hostledger::DropMariaDbDatabase(server_, ledger_.database);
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
