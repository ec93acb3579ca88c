/*
 * Appends statement rows to the register grid. AppendRegisterRow makes the next empty row current,
 * and the cell setters then write into that row by setting the grid's Col and Text, so they must
 * follow it. RowDateMissing reports undated lines, and a per-file flag, reset by
 * BeginStatementFile, can silence those reports.
 */
#include "import/ImportRowBas.h"

#include "app/AlertBoxBas.h"
#include "import/OfxDateBas.h"
#include "platform/grids/SpreadGrid.h"
#include "register/KVTrnBas.h"

namespace ImportRowBas {

namespace {
// Shared by every reader's reports within one file; the alert box takes it so the user can silence
// them, and BeginStatementFile clears it.
bool undatedReportsSilenced = false;
}  // namespace

void GrowRegisterRows() {
  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  // Grows only when every row is filled, so the appended row always exists. For example, 100 rows
  // with 100 filled become 200.
  if (grid.MaxRows() == grid.DataRowCnt()) grid.MaxRows = grid.MaxRows() + 100;
}

std::int32_t AppendRegisterRow() {
  GrowRegisterRows();
  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  // One past the last data row, so rows append in order.
  const int row = grid.DataRowCnt() + 1;
  grid.Row = row;
  return row;
}

void SetGridCellText(std::int32_t col, const std::string& text) {
  kv::SpreadGrid& grid = KVTrnBas::RegisterGrid();
  grid.Col = col;
  grid.Text = text;
}

void SetGridCellTextOrZero(std::int32_t col, const std::string& text) {
  SetGridCellText(col, text.empty() ? std::string("0") : text);
}

void SetGridCellDate(std::int32_t col, const std::string& text) {
  SetGridCellText(col, OfxDateBas::OfxDateToMmddyyyy(text));
}

void SetGridCellAmount(std::int32_t col, const std::string& text) { SetGridCellTextOrZero(col, text); }

bool RowDateMissing(std::string_view dateText, std::string_view recordText) {
  if (dateText.empty()) {
    AlertBoxBas::AlertContinueMessages(
        "Statement line without a date skipped:\r\n" + std::string(recordText), undatedReportsSilenced);
    return true;
  }
  OfxDateBas::DateTextToDate(dateText);
  return false;
}

void BeginStatementFile() { undatedReportsSilenced = false; }

}  // namespace ImportRowBas
