// The ledger the chart and automatic-entry window tests open their windows on: a demo ledger (the
// household's, or the investor's the options ask for; SQLite unless another engine is asked for)
// in March 2024, entity 1, with its account index read, and the program's folders pointed at it;
// everything reset when it goes.
#pragma once

#include "HostLedger.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/runtime/Folders.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace kvtest::qt {

struct DemoChartLedger {
  explicit DemoChartLedger(const hostledger::DemoOptions& demo = {}, kv::Engine engine = kv::Engine::SQLite)
      : ledger(engine, true, demo) {
    App();
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(windows.path());
    ledger.writeHvsqlIni();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    Session::InitProgramWideValues();
    Session::CurrentMonth() = 3;
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  // After the test's desktop has gone.
  ~DemoChartLedger() {
    LedgerConnection::reset();
    QueryRunner::reset();
    AccountIndexCache::reset();
    Session::reset();
    kv::resetFolders();
  }
  DemoChartLedger(const DemoChartLedger&) = delete;
  DemoChartLedger& operator=(const DemoChartLedger&) = delete;
  TempLedger ledger;
  TempFolder windows;
};

}  // namespace kvtest::qt
