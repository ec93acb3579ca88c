// The register grid a statement's reading fills, for one run of a reader benchmark: laid out as
// the register window lays it out, bound for the readers while it lives, the statement's rows
// counted from none.
#pragma once

#include "import/StatementRows.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "register/RegisterGrid.h"

namespace kvbench {

class ReadingRegister {
 public:
  ReadingRegister() {
    grid.MaxCols = Register::kMaxCols;
    grid.MaxRows = 100;
    Register::LayoutRegisterColumns(grid, 1, Register::kMaxCols);
    Register::BindRegisterControls({&grid, &ledger, nullptr});
    StatementRows::BeginStatementFile();
  }
  ~ReadingRegister() { Register::BindRegisterControls({}); }
  ReadingRegister(const ReadingRegister&) = delete;
  ReadingRegister& operator=(const ReadingRegister&) = delete;

  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledger{form, "grdHVTrn"};
};

}  // namespace kvbench
