// The program as the host starts it, on the demo ledger of one engine (DataFixture): the program
// entry with the command line's words, the register window it shows, and a statement load that
// reads the demo's own OFX statement of March 2024 (checking account 0012345678) through the OFX
// reader, as the load driver does after the file-selection window. A test may give other rows
// (`rows`) or none. Windows folder: a temporary one. Every module the start-up touches is reset.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/KorvaneBas.h"
#include "app/MonthBas.h"
#include "app/WinHelp.h"
#include "data/DataFixture.h"
#include "register/LedgerFixture.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/KVTrnOptBas.h"
#include "register/frmKVTrn.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"

namespace kvtest {

class RegisterWindow : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetProgram();
    kv::SetWindowsFolder(windows.path());
    frmKVTrn::LoadDriver() = [this] { load(); };
  }
  void TearDown() override {
    frmKVTrn::release();
    frmKVTrn::LoadDriver() = nullptr;
    resetProgram();
    DataFixture::TearDown();
  }
  static void resetProgram() {
    ResetRegisterModules();
    MonthBas::reset();
    WinHelp::reset();
    ResetUserProfiles();
    kv::SetRegionalSeparators({});
  }
  long journal() const { return ledger->demo().checking; }
  // The host's words: Journal# Month# Entity# Year, then any more.
  void start(const std::string& more = "") {
    KorvaneBas::Main(std::to_string(journal()) + " 3 1 2024" + more, "korvane");
  }
  frmKVTrn& window() { return frmKVTrn::instance(); }

  // What File > Open's load leaves: the account of the download, its options and its rows.
  void load() {
    ++loads;
    postEnabledDuringLoad = window().mnuFilePost.Enabled();
    KVTrnBas::SetBankAccountNumber("0012345678");
    KVTrnBas::SetBankId("OFX");
    KVTrnOptBas::LoadTrnOptions("0012345678");
    kv::SpreadGrid& grid = window().grdKVTrn;
    grid.Reset();
    grid.MaxCols = KVTrnBas::kMaxCols;
    grid.MaxRows = 100;
    KVTrnBas::LayoutRegisterColumns(grid, 1, 16);
    if (rows) rows();
    else ReadDemoStatement(statements.path());
    grid.MaxRows = grid.DataRowCnt();
  }

  TempFolder windows, statements;
  std::function<void()> rows;  // set: the rows of the load instead of the demo statement
  int loads = 0;
  bool postEnabledDuringLoad = true;
};

}  // namespace kvtest
