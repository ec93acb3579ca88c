// Export of a flexible grid to the spreadsheet program: the visible cells become a TAB / CR LF
// text, which goes on the clipboard and into a new workbook that the desktop opens.
#pragma once

#include <string>

#include "platform/grids/FlexGrid.h"

namespace FlexGridExport {

// The export text of a grid: rows not hidden (headings included), columns from the first
// non-fixed one when the grid has fixed columns (else from 0); a hidden column adds nothing, a
// visible one its displayed text without CR LF pairs and a TAB unless it is the last column; the
// last column, hidden or not, ends the row with CR LF. The title goes in front unchanged.
std::string GridExportText(kv::FlexGrid& grid, const std::string& title);
void ExportGridToExcel(kv::FlexGrid& grid, const std::string& title);
// Puts the text on the clipboard and opens it as a new workbook. Returns the workbook's path
// ("" when it could not be made).
std::string PasteIntoExcel(const std::string& text);

}  // namespace FlexGridExport
