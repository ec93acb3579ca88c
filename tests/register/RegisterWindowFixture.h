// The program as the host starts it, on the demo ledger of one engine (DataFixture), set up as
// `hostledger create --program` leaves it: the demo's OFX statement of March 2024 for checking
// account 0012345678 in a statements folder, the options file proposing that statement and the
// folder kept in HVWIN.INI (a temporary windows folder). start() runs the program entry with the
// command line's words; the file-selection window that File > Open shows accepts the statement it
// proposes, so the real load driver reads it. Every module the start-up touches is reset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HostLedger.h"
#include "app/KorvaneBas.h"
#include "app/MonthBas.h"
#include "app/WinHelp.h"
#include "data/DataFixture.h"
#include "import/LoadTrnBas.h"
#include "import/frmKVPrices.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/KVTrnOptBas.h"
#include "register/LedgerFixture.h"
#include "register/frmKVTrn.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace kvtest {

class RegisterWindow : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetProgram();
    kv::SetWindowsFolder(windows.path());
    hostledger::DemoOptions demo;
    demo.year = 2024;
    statementFile = hostledger::WriteDemoStatement(statements.path(), demo);
    hostledger::WriteDemoProgramSettings(ledger->folder().path(), statements.path(), demo);
  }
  void TearDown() override {
    frmKVTrn::release();
    resetProgram();
    DataFixture::TearDown();
  }
  static void resetProgram() {
    ResetRegisterModules();
    LoadTrnBas::reset();
    MonthBas::reset();
    WinHelp::reset();
    ResetUserProfiles();
    kv::SetRegionalSeparators({});
  }
  long journal() const { return ledger->demo().checking; }
  // The host's words: Journal# Month# Entity# Year, then any more.
  void start(const std::string& more = "") {
    acceptProposedStatement();
    KorvaneBas::Main(std::to_string(journal()) + " 3 1 2024" + more, "korvane");
  }
  frmKVTrn& window() { return frmKVTrn::instance(); }
  // The next file-selection window takes the statement it proposes (its Load button).
  void acceptProposedStatement() {
    ui->onModal("frmKVPrices", [this](kv::Form& f) {
      ++loads;
      postEnabledDuringLoad = window().mnuFilePost.Enabled();
      kv::test::click(static_cast<frmKVPrices&>(f).cmdKVPrices(4));
    });
  }

  TempFolder windows, statements;
  std::string statementFile;
  int loads = 0;
  bool postEnabledDuringLoad = true;
};

}  // namespace kvtest
