// A test of its own for the program started on the demo statement (kvtest::qt::startOnDemo): the
// demo's ledger, statement and settings prepared before each test, the program ended after it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace kvtest::qt {

class DemoProgramTest : public testing::Test {
 protected:
  void SetUp() override { prepareDemoStart(ledger, windows); }
  void TearDown() override { endProgram(); }

  QApplication& app = App();
  kvtest::TempLedger ledger{kv::Engine::SQLite, true};
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

}  // namespace kvtest::qt
