// The register on a real ledger: the demo ledger of one engine (DataFixture), the register
// window's grids (the ledger grid is `ledgerGrid`, `ledger` the database), status bar, Remember Payee box and statement-panel labels bound, entity "Demo"
// (options file Demo.gdo in the program folder), the journal the demo's checking account, month 3
// (the demo's last month, not yet cleared), the TRNTYPE list filled and every module reset.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "HostLedger.h"

#include "app/KorvaneBas.h"
#include "data/DataFixture.h"
#include "data/SQLPayIdxBas.h"
#include "data/SubACTBas.h"
#include "data/SubIACBas.h"
#include "data/SubPayFile.h"
#include "import/OFXAcct.h"
#include "import/OFXBankBas.h"
#include "import/TrnCodesBas.h"
#include "payees/PayeeSearchBas.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/KVTrnOptBas.h"
#include "ui/Progress.h"

namespace kvtest {

// Every module the register touches back to its start.
inline void ResetRegisterModules() {
  KVTrnBas::reset();
  KVTrnOptBas::reset();
  TrnCodesBas::reset();
  KorvaneBas::reset();
  SubPayFile::reset();
  SubACTBas::reset();
  SubIACBas::reset();
  SQLPayIdxBas::reset();
  PayeeSearchBas::reset();
  Progress::reset();
}

// The demo's OFX statement of March 2024 for account 0012345678, written into `folder` and read
// into the register grid by the OFX reader; false when the reader found the account nowhere.
inline bool ReadDemoStatement(const std::string& folder, std::string* path = nullptr) {
  hostledger::DemoOptions demo;
  demo.year = 2024;
  const std::string file = hostledger::WriteDemoStatement(folder, demo);
  if (path) *path = file;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  OFXBankBas::BeginOfxBankFile(OFXAcct::AccountIdsOf("0012345678"));
  bool accountFound = false;
  OFXBankBas::ReadOfxBankPiece(bytes.str(), accountFound);
  OFXBankBas::EndOfxBankFile(accountFound);
  return accountFound;
}

class LedgerRegister : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetRegister();
    KorvaneBas::SetCurrentEntity("Demo");
    TrnCodesBas::OFXTrnTypeList();
    grid.MaxCols = KVTrnBas::kMaxCols;
    grid.MaxRows = 100;
    KVTrnBas::LayoutRegisterColumns(grid, 1, KVTrnBas::kMaxCols);
    ledgerGrid.MaxCols = KVTrnBas::kMaxCols;
    for (int i = 2; i <= 12; ++i) labels.add(i);
    KVTrnBas::BindRegisterControls({.grdKVTrn = &grid,
                                    .grdHVTrn = &ledgerGrid,
                                    .sbrStatusBar = &status,
                                    .chkRememberPay = &chkRememberPay,
                                    .lblBrokerStmt = &labels,
                                    .mnuViewMatched = &viewMatched,
                                    .mnuFilePrintExisting = &printExisting});
    KVTrnBas::InitRegisterIndexes(journal(), 3);
    KVTrnBas::SetBankAccountNumber("0012345678");
    KVTrnBas::SetBankId("OFX");
    KVTrnOptBas::LoadTrnOptions("0012345678");
  }
  void TearDown() override {
    resetRegister();
    DataFixture::TearDown();
  }
  static void resetRegister() { ResetRegisterModules(); }
  long journal() const { return ledger->demo().checking; }
  std::string statusText() const { return status.Panels(1).Text(); }
  std::string label(int i) const { return labels(i).Caption(); }
  // A statement line as a reader leaves it.
  void line(int row, const char* code, const char* date, const char* amount, const char* name,
            const char* checkNo = "", const char* comment = "") {
    grid.SetText(1, row, "0012345678");
    grid.SetText(KVTrnBas::col::Code, row, code);
    grid.SetText(KVTrnBas::col::Date, row, date);
    grid.SetText(KVTrnBas::col::CheckNo, row, checkNo);
    grid.SetText(KVTrnBas::col::Amount, row, amount);
    grid.SetText(KVTrnBas::col::Name, row, name);
    grid.SetText(KVTrnBas::col::Comment, row, comment);
  }

  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledgerGrid{form, "grdHVTrn"};
  kv::StatusBar status{form, "sbrStatusBar"};
  kv::CheckBox chkRememberPay{form, "chkRememberPay"};
  kv::ControlArray<kv::Label> labels{form, "lblBrokerStmt"};
  kv::Menu viewMatched{form, "mnuViewMatched"};
  kv::Menu printExisting{form, "mnuFilePrintExisting"};
};

}  // namespace kvtest
