// The register on a real ledger: the demo ledger of one engine (DataFixture), the register
// window's grids (the ledger grid is `ledgerGrid`, `ledger` the database), status bar, Remember Payee box and statement-panel labels bound, entity "Demo"
// (options file Demo.gdo in the program folder), the journal the demo's checking account, month 3
// (the demo's last month, not yet cleared), the TRNTYPE list filled and every module reset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HostLedger.h"

#include "base/Session.h"
#include "dialogs/Progress.h"
#include "import/OfxBankStatements.h"
#include "import/StatementAccountIds.h"
#include "ledger/DataFixture.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeSearch.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/TransactionCodes.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace kvtest {

// Every module the register touches back to its start.
inline void ResetRegisterModules() {
  Register::reset();
  RegisterOptions::reset();
  TransactionCodes::reset();
  Session::reset();
  PayeeRecords::reset();
  AccountRecords::reset();
  AccountIndexCache::reset();
  PayeeIndexTable::reset();
  PayeeSearch::reset();
  PayeeChanges::reset();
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
  OfxBankStatements::BeginOfxBankFile(StatementAccountIds::AccountIdsOf("0012345678"));
  bool accountFound = false;
  OfxBankStatements::ReadOfxBankPiece(bytes.str(), accountFound);
  OfxBankStatements::EndOfxBankFile(accountFound);
  return accountFound;
}

// PayeeIdx of entity 1 laid anew from its payees (deleted ones left out), in the order the name
// search relies on: the upper-cased name, then the "for" text; as another user's change leaves it.
inline void LayPayeeIndex(kv::Connection& db) {
  std::vector<std::pair<std::string, long>> names;
  for (const auto& r : db.execute("SELECT Pay_No, Pay_Name, Pay_For FROM Payee WHERE Entity_No = 1", {}).rows) {
    const std::string name = r.at(1).toText();
    if (name.rfind("~Del~", 0) == 0) continue;
    names.emplace_back(kv::UCase(name) + '\0' + kv::UCase(r.at(2).toText()),
                       static_cast<long>(kv::Val(r.at(0).toText())));
  }
  std::sort(names.begin(), names.end());
  db.execute("DELETE FROM PayeeIdx WHERE Entity_No = 1", {});
  db.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, 0, ?)", {static_cast<long>(names.size())});
  for (std::size_t i = 0; i < names.size(); ++i)
    db.execute("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (1, ?, ?)",
               {static_cast<long>(i + 1), names[i].second});
}

// Payees of entity 1 added under the next free numbers by another user, each a payee (type 1)
// whose automatic entry is one line to the account (none for 0), and PayeeIdx laid anew.
inline void AddPayees(kv::Connection& db, const std::vector<std::string>& names, long account = 0) {
  long number = static_cast<long>(
      kv::Val(db.execute("SELECT MAX(Pay_No) FROM Payee WHERE Entity_No = 1", {}).rows.at(0).at(0).toText()));
  for (const std::string& name : names) {
    ++number;
    db.execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, Address_No, Set_No, Due_Date, PayeePayor, "
               "How_Often, How_OftenNo, MD) VALUES (1, ?, ?, '', 0, 0, '1801-01-01', 1, 0, 0, 0)",
               {number, name});
    if (account != 0)
      db.execute("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) "
                 "VALUES (1, ?, 0, ?, 16, '', 0)",
                 {number, account});
  }
  LayPayeeIndex(db);
}

class LedgerRegister : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetRegister();
    Session::SetCurrentEntity("Demo");
    TransactionCodes::OFXTrnTypeList();
    grid.MaxCols = Register::kMaxCols;
    grid.MaxRows = 100;
    Register::LayoutRegisterColumns(grid, 1, Register::kMaxCols);
    ledgerGrid.MaxCols = Register::kMaxCols;
    for (int i = 2; i <= 12; ++i) labels.add(i);
    Register::BindRegisterControls({.grdKVTrn = &grid,
                                    .grdHVTrn = &ledgerGrid,
                                    .sbrStatusBar = &status,
                                    .chkRememberPay = &chkRememberPay,
                                    .lblBrokerStmt = &labels,
                                    .mnuViewMatched = &viewMatched,
                                    .mnuFilePrintExisting = &printExisting});
    Register::InitRegisterIndexes(journal(), 3);
    Register::SetBankAccountNumber("0012345678");
    Register::SetBankId("OFX");
    RegisterOptions::LoadTrnOptions("0012345678");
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
    grid.SetText(Register::col::Code, row, code);
    grid.SetText(Register::col::Date, row, date);
    grid.SetText(Register::col::CheckNo, row, checkNo);
    grid.SetText(Register::col::Amount, row, amount);
    grid.SetText(Register::col::Name, row, name);
    grid.SetText(Register::col::Comment, row, comment);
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
