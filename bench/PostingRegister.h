// The register a posting benchmark runs PostRun::PostTransactions over: a demo ledger on a RAM
// disk (what is measured is the run's work, not the disk's syncs), opened as the program opens it
// for entity 1 and 2024, and the register's two grids laid out and bound as the window binds
// them, for the demo's checking account and the statement stmt.ofx (never renamed). What the run
// leaves in the program's state is reset when it goes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/TransactionCodes.h"
#include "support/TestLedger.h"

#include "RamDiskLedger.h"

namespace kvbench {

class PostingRegister {
 public:
  explicit PostingRegister(kv::Engine engine) : ledger_(LedgerOnRamDisk(engine, true)) {
    kv::SetAppPath(ledger_->folder().path());
    ledger_->writeHvsqlIni();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    LedgerConnection::EnsureConnection();
    Register::reset();
    RegisterOptions::reset();
    Session::SetCurrentEntity("Demo");
    FiscalMonths::SetCalendarMonthTables();
    TransactionCodes::OFXTrnTypeList();
    for (kv::SpreadGrid* g : {&grid, &ledgerGrid}) {
      g->MaxCols = Register::kMaxCols;
      Register::LayoutRegisterColumns(*g, 1, Register::kMaxCols);
    }
    Register::BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledgerGrid, .sbrStatusBar = &status});
    Register::InitRegisterIndexes(journal, 3);
    Register::SetBankAccountNumber("0012345678");
    Register::SetBankId("OFX");
    RegisterOptions::SetRenameFile(false);
    RegisterOptions::SetPostMonth(0);
    Register::SetTransactionFileName(ledger_->folder().file("stmt.ofx"));
  }
  ~PostingRegister() {
    Register::BindRegisterControls({});
    Register::reset();
    RegisterOptions::reset();
    FiscalMonths::reset();
    Session::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  PostingRegister(const PostingRegister&) = delete;
  PostingRegister& operator=(const PostingRegister&) = delete;

  const kvtest::TempLedger& ledger() const { return *ledger_; }

 private:
  std::unique_ptr<kvtest::TempLedger> ledger_;

 public:
  const std::int32_t journal = static_cast<std::int32_t>(ledger_->demo().checking);
  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"}, ledgerGrid{form, "grdHVTrn"};
  kv::StatusBar status{form, "sbrStatusBar"};
};

}  // namespace kvbench
