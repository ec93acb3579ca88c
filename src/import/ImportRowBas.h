// How every statement reader appends rows to the register grid, and the reader contract with the
// load driver.
//
// Contract: the driver clears StopFlag before each line it hands on; a reader sets it to end the
// reading of the file after the current line. The OFX reader sets AccountFoundFlag when an
// account of the file belongs to the download. Every reader appends a row the same way:
//   AppendRegisterRow()   (grows the grid by 100 rows when it is full, then makes the row after
//                          the last data row the current row)
//   SetGridCellText / SetGridCellTextOrZero / SetGridCellDate / SetGridCellAmount   (its cells)
// Before adding a row a reader asks RowDateMissing: a line without a date is reported and
// skipped, and the reading goes on with the next line (a line without a date never ends the
// file silently). BeginStatementFile starts the per-file state of that report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ImportRowBas {

// Raises the register grid's row count by 100 when every row holds data.
void GrowRegisterRows();
// GrowRegisterRows, then the row after the last data row becomes the grid's current row; returns it.
std::int32_t AppendRegisterRow();

// Cells of the grid's current row.
void SetGridCellText(std::int32_t col, const std::string& text);
// As SetGridCellText, "0" for an empty text.
void SetGridCellTextOrZero(std::int32_t col, const std::string& text);
// A date text: a text the runtime reads as a date goes in as "mmddyyyy"; a six-character text as
// it is; any other text is rearranged from an OFX date's characters (5-6, 7-8, 1-4).
void SetGridCellDate(std::int32_t col, const std::string& text);
// The amount text as it stands (its sign kept), "0" for an empty text.
void SetGridCellAmount(std::int32_t col, const std::string& text);

// True when the line's date text is empty: the line is reported (recordText names it; "Continue
// to receive messages?" lets the user silence further reports of the file) and the caller adds
// no row. A non-empty date is converted once, so a date that does not convert shows the
// "Converting date" error box; the answer is false and the row is added.
bool RowDateMissing(std::string_view dateText, std::string_view recordText);

// The start of a statement file: the missing-date report speaks again.
void BeginStatementFile();

}  // namespace ImportRowBas
