// Export of a grid's text to a spreadsheet: a text of rows ended by CR LF with cells separated by
// TAB (the form a paste into a spreadsheet takes) becomes a new .xlsx workbook (libxlsxwriter)
// with one sheet, "Sheet1", holding exactly those cells, which the desktop then opens. A cell
// whose whole text is a number of at most 15 digits goes in as that number, any other as text:
// a spreadsheet keeps 15 digits of a number, so a longer id or amount would come out changed.
// The workbook is written with inline strings, so each cell's text stands in the sheet itself.
//
// The workbooks are temporary files ("korvane-export-XXXXXX.xlsx" in the temporary folder). The
// spreadsheet program reads one some time after the desktop was asked to open it, so a workbook
// stays while it may still be read: each export removes those of earlier exports older than a
// day. A workbook that no program could be asked to open is removed at once.
#pragma once

#include <chrono>
#include <string>

namespace kv {

// Writes the workbook; RuntimeError (75, path/file access) when it cannot be written.
void WriteTextAsXlsx(const std::string& path, const std::string& tabText);
// Writes the text into a new workbook in the temporary folder (mode 0600: it may hold ledger
// figures), opens it with the desktop's spreadsheet program and returns its path. RuntimeError
// 429 when no program could be asked to open it (the workbook is removed then).
std::string OpenTextInNewSpreadsheet(const std::string& tabText);
// Removes the export workbooks of the folder last changed before `olderThan` that this user owns;
// other files stay. The number removed.
int RemoveOldExportWorkbooks(const std::string& folder, std::chrono::system_clock::time_point olderThan);

}  // namespace kv
