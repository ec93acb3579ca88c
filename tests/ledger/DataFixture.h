// A fixture for the data layer: a fresh ledger on one engine, its hvsql.ini in the program
// folder (locks reported at once), the scripted test backend (fake clock, expected message boxes), a program end that
// leaves the test through kv::ProgramEnded, and every module of the layer reset.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/DataFileSpecs.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/ProgramEnd.h"
#include "support/LockWaitWatch.h"
#include "support/TestLedger.h"
#include "support/TwoPrograms.h"
#include "testui/TestBackend.h"

namespace kvtest {

class DataFixture : public ::testing::TestWithParam<kv::Engine> {
 protected:
  void SetUp() override {
    KV_SKIP_WITHOUT_ENGINE(GetParam());
    resetAll();
    kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
    makeLedger();
    ui = std::make_unique<kv::test::TestBackend>();
  }
  // A new ledger of the demo on the test's engine, in the program folder with its hvsql.ini, for
  // entity 1 and the year 2024.
  void makeLedger() {
    ledger = std::make_unique<TempLedger>(GetParam(), true, demoOptions, server);
    kv::SetAppPath(ledger->folder().path());
    ini = ledger->writeHvsqlIni();
    // A lock is reported at once, so the tests of the busy paths wait only on the fake clock;
    // tests of the lock wait itself set their own.
    setting("LockWaitMs", "0");
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
  }
  void TearDown() override {
    ui.reset();
    resetAll();
    kv::SetProgramEndHandler(nullptr);
  }
  // Two programs on the ledger at once (RunTwoPrograms), each on a connection of its own for the
  // entity and the year; the one named `watched` ("first", "second", or "" for neither) gets the
  // lock-wait watch. The caller lets its own connections go first.
  TwoOutputs twoPrograms(std::int16_t entity, std::int16_t year, std::optional<LockWaitWatch>& watch,
                         const std::string& watched,
                         const std::function<std::string(const std::string& who, OtherProgram&)>& work) {
    LedgerConnection::reset();
    QueryRunner::reset();
    return RunTwoPrograms(
        ledger->folder().file("child.txt"),
        [&](const std::string& who) {
          if (who == watched) watch.emplace(*ledger);
          LedgerConnection::SetCurrentEntityNo(entity);
          LedgerConnection::SetCurrentYear(year);
          LedgerConnection::EnsureConnection();
        },
        work);
  }
  static void resetAll() {
    LedgerConnection::reset();
    QueryRunner::reset();
    DataFileSpecs::reset();
    EntityTable::reset();
    kv::resetFolders();
  }
  void setting(const char* key, const std::string& value) {
    ASSERT_NE(kv::WritePrivateProfileString("SQL", key, value, ini), 0);
  }
  // The layout version the DBVersion table of the ledger holds.
  void setDBVersion(const char* version) {
    ledger->connect()->execute(std::string("UPDATE DBVersion SET VerNo = ") + version, {});
  }
  std::string trace() const { return ledger->folder().read("trace.log"); }
  // A connection string as messages and the trace show it: the value of its PWD as "****".
  static std::string masked(std::string connect) {
    const auto pwd = connect.find("PWD=");
    if (pwd != std::string::npos) connect.replace(pwd + 4, connect.find(';', pwd) - pwd - 4, "****");
    return connect;
  }

  // The demo the ledger is filled with; a fixture may change it before SetUp.
  hostledger::DemoOptions demoOptions;
  // The MariaDB server of the ledger ("": KORVANE_TEST_MYSQL's); a test may change it and make the
  // ledger again.
  std::string server;
  std::unique_ptr<TempLedger> ledger;
  std::string ini;
  std::unique_ptr<kv::test::TestBackend> ui;
};

}  // namespace kvtest
