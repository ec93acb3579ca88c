// Export of a grid's text to a spreadsheet: a text of rows ended by CR LF with cells separated by
// TAB (the form a paste into a spreadsheet takes) becomes a new .xlsx workbook (libxlsxwriter)
// with one sheet, "Sheet1", holding exactly those cells, which the desktop then opens. Each cell
// holds what the grid showed, so that a column of amounts can be summed and dates sorted: a text
// that is wholly a number as the grid shows one (a sign, thousands grouped by the regional
// separator, decimals after the regional decimal separator, at most 15 digits) is that number,
// one that is wholly a date m/d/yyyy is that date, each with the number format that shows it as
// the grid did ("5,000.00" is 5000 shown "#,##0.00"); any other text stays text. A spreadsheet
// keeps 15 digits of a number, so a longer id or amount stays text, and so does a number with a
// leading zero ("007", an id). The workbook is written with inline strings, so each cell's text
// stands in the sheet itself.
//
// The workbooks are temporary files ("korvane-export-XXXXXX.xlsx" in the temporary folder). The
// spreadsheet program reads one some time after the desktop was asked to open it, so a workbook
// stays while it may still be read: each export removes those of earlier exports older than a
// day. A workbook that no program could be asked to open, or that the opener could not open, is
// removed at once.
#pragma once

#include <chrono>
#include <string>

#include "platform/runtime/Values.h"

namespace kv {

// Writes the workbook, reading shown numbers with the given separators; RuntimeError (75,
// path/file access) when it cannot be written.
void WriteTextAsXlsx(const std::string& path, const std::string& tabText,
                     const NumberSeparators& separators = RegionalSeparators());
// A workbook handed to the desktop's opener: its path and the opener's process (OpenerEnded).
struct OpenedWorkbook {
  std::string path;
  long opener = 0;
};
// Writes the text into a new workbook in the temporary folder (mode 0600: it may hold ledger
// figures) and hands it to the desktop's opener for the spreadsheet program. RuntimeError 429
// when the opener could not be started (the workbook is removed then). An opener that started
// but fails is the caller's to tell, and its workbook to remove.
OpenedWorkbook OpenTextInNewSpreadsheet(const std::string& tabText);
// Removes the export workbooks of the folder last changed before `olderThan` that this user owns;
// other files stay. The number removed.
int RemoveOldExportWorkbooks(const std::string& folder, std::chrono::system_clock::time_point olderThan);

}  // namespace kv
