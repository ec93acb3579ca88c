// The setting of the reader and register-row tests: a register window stand-in holding the two
// grids, the status bar and the Remember Payee box (the register grid laid out with all 38 columns, as after a load and
// the display pass), bound as the register's controls; the scripted test backend; a temporary
// program folder for the register options file "Demo.gdo"; and every module state reset, every
// reader's included (the "Continue to receive messages?" flags a test's No sets), so that the tests
// pass in any order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Session.h"
#include "dialogs/Progress.h"
#include "import/BrokerCsvReader.h"
#include "import/FixedRecordReader.h"
#include "import/OfxBankStatements.h"
#include "import/OfxInvestmentStatements.h"
#include "import/OfxPositions.h"
#include "import/QifReader.h"
#include "import/StatementLoader.h"
#include "import/StatementRows.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Folders.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace kvtest {

class RegisterTest : public ::testing::Test {
 protected:
  RegisterTest() {
    resetAll();
    kv::SetAppPath(dir.path());
    Session::SetCurrentEntity("Demo");
    grid.MaxCols = Register::kMaxCols;
    grid.MaxRows = 100;
    Register::LayoutRegisterColumns(grid, 1, Register::kMaxCols);
    ledger.MaxCols = Register::kMaxCols;
    Register::BindRegisterControls({&grid, &ledger, &status, &chkRememberPay});
  }
  ~RegisterTest() override {
    resetAll();
    kv::resetFolders();
  }
  static void resetAll() {
    Register::reset();
    RegisterOptions::reset();
    OfxBankStatements::reset();
    OfxInvestmentStatements::reset();
    OfxPositions::reset();
    QifReader::reset();
    BrokerCsvReader::reset();
    FixedRecordReader::reset();
    StatementLoader::reset();
    StatementRows::reset();
    Progress::reset();
    TransactionCodes::reset();
    Session::reset();
  }

  // Columns 1 to 14 of a register row as the grid gives them back.
  std::vector<std::string> imported(int row) const {
    std::vector<std::string> cells;
    for (int col = 1; col <= 14; ++col) cells.push_back(grid.GetText(col, row));
    return cells;
  }
  // Columns 1 to 14 of every data row.
  std::vector<std::vector<std::string>> rows() const {
    std::vector<std::vector<std::string>> all;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) all.push_back(imported(row));
    return all;
  }
  std::string statusText() const { return status.Panels(1).Text(); }
  // Every cell of the register emptied and every row shown, as before a new load.
  void clearGrid() {
    grid.Row = -1;
    grid.Col = -1;
    grid.BlockMode = true;
    grid.Text = "";
    grid.BlockMode = false;
    for (int row = 1; row <= grid.MaxRows(); ++row) grid.RowHidden(row) = false;
  }

  TempFolder dir;
  kv::test::TestBackend ui;
  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledger{form, "grdHVTrn"};
  kv::StatusBar status{form, "sbrStatusBar"};
  kv::CheckBox chkRememberPay{form, "chkRememberPay"};
};

}  // namespace kvtest
