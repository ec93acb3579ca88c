// Export of a grid's text to a spreadsheet: a text of rows ended by CR LF with cells separated by
// TAB (the form a paste into a spreadsheet takes) becomes a new .xlsx workbook (libxlsxwriter)
// with one sheet, "Sheet1", holding exactly those cells, which the desktop then opens. A cell
// whose whole text is a number goes in as that number, any other as text. The workbook is
// written with inline strings, so each cell's text stands in the sheet itself.
#pragma once

#include <string>

namespace kv {

// Writes the workbook; RuntimeError (75, path/file access) when it cannot be written.
void WriteTextAsXlsx(const std::string& path, const std::string& tabText);
// Writes the text into a new workbook in the temporary folder (mode 0600: it may hold ledger
// figures), opens it with the desktop's spreadsheet program and returns its path.
std::string OpenTextInNewSpreadsheet(const std::string& tabText);

}  // namespace kv
