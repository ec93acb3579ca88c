// The qualifier-table file: all account-qualifier tables of an entity in one text file in the
// program folder, named after the entity with ".aqt". One row a table: its name, then its
// qualifier cells, ";" between fields, a carriage return after each row, every row with the same
// number of fields (shorter tables end in empty fields). Reading sorts the tables by name. Also
// the table pick through the table list window. Owns the file; the tables live in the windows
// that read it.
//
// A name or qualifier holding ";", CR or LF would split into further fields or rows on reading:
// the editor refuses such text (HoldsFieldBreak). The file is replaced whole and atomically: a
// failed save leaves the old file as it was. The editor's save keeps the tables another program
// saved meanwhile (QualifierTableEditorWindow::SaveQualifierTableFile).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/grids/FlexGrid.h"
#include "platform/runtime/StepRunner.h"

namespace QualifierTableFile {

// The program folder joined with the entity name made file-safe (\ : * ? / | < > " become "_")
// and ".aqt"; the base name is the entity name as it is.
void GetQualifierTableFile(std::string& path, std::string& baseName);

// Rows of fields as the file holds them: rows end at CR, CR LF or LF; a final row end adds no row,
// and a blank row (no text in any field) is no table and gives none.
using Rows = std::vector<std::vector<std::string>>;
Rows ParseQualifierTables(std::string_view text);
// The rows ParseQualifierTables would give, and the fields of the longest, counted without
// keeping any field.
struct Shape {
  std::size_t rows = 0, fields = 0;
};
Shape MeasureQualifierTables(std::string_view text);

// The grids hold every table's cells down to the longest table, and the file writes them all:
// the tables times the fields of the longest row (its name and qualifiers) stay within
// MaxTableCells, and each grid's rows and columns within MaxTables and MaxTableQualifiers, since
// the desktop lays out every row and column of a grid each time it is shown. The editor then
// opens in about half a second. A file beyond them is refused before anything is allocated, and
// the editor makes no table or qualifier that would pass them, so whatever it saves can be read
// again.
inline constexpr std::size_t MaxTables = 5'000, MaxTableQualifiers = 5'000, MaxTableCells = 250'000;
bool TablesFit(std::size_t tables, std::size_t fields);
// The tables, their longest, their cells and the limits: the end of every refusal.
std::string TablesFitText(std::size_t tables, std::size_t fields);
// The file's text: each row's fields joined by ";", each row ended by CR.
std::string FormatQualifierTables(const Rows& rows);

// A table's row without the empty fields after its last qualifier, which only pad the row to the
// longest table: what a save compares.
std::vector<std::string> TableOfRow(std::vector<std::string> row);
// The image's rows (one a table) as TableOfRow gives them.
Rows TablesOfImage(kv::FlexGrid& image);
// The image holds the rows, each padded with empty fields to the longest.
void FillQualifierTableImage(kv::FlexGrid& image, const Rows& rows);

// True when the text holds ";", CR or LF, which the file cannot keep inside a field.
bool HoldsFieldBreak(std::string_view text);
// The non-empty fields of a table (cells from index 1 of the row), joined with ";".
std::string TableExpression(const std::vector<std::string>& row);

enum class ReadResult { Read, Missing, Failed };
// Reads the file into the image grid: no fixed rows, one row a table (column 0 its name,
// columns 1 on its cells), as many columns as the longest row. The rows are sorted by name (the
// grid's generic order); a row without a name but with qualifiers is a table too. A missing file is
// no tables and no message; any other error shows "Error Loading Data from Qualifier Table
// file:" with Abort, Retry and Ignore (Failed unless a retry read the file). A file beyond
// TablesFit is Failed with its own message and leaves the image empty.
ReadResult LoadQualifierTableImage(kv::FlexGrid& image, const std::string& path);
// As LoadQualifierTableImage for a step that tells its errors itself (a save holding the folder's
// lock): a read error, or a file beyond TablesFit, is raised.
ReadResult ReadQualifierTableImage(kv::FlexGrid& image, const std::string& path);
// Writes the image (one row a table) over the file, so that it reads back as the same tables (a
// first name beginning with U+FEFF is written after a byte-order mark); raises an error.
void WriteQualifierTableImage(kv::FlexGrid& image, const std::string& path);
// The same holding the lock of the file's folder (kv::RunLockedStep), an error (the lock another
// program's save still holds after the wait, or one that cannot be taken, too) told with "Error
// Saving Data from Qualifier Table file:" and Abort, Retry and Ignore (SaveErrorAsk), with the lock
// let go; false unless the file was written.
bool SaveQualifierTableImage(kv::FlexGrid& image, const std::string& path);
kv::StepAsk SaveErrorAsk(const std::string& path);

// Lets the user pick a table in the table list window: its name and its expression, or two
// empty texts when nothing was picked.
void SelectQualifierTable(std::string& name, std::string& expression);

}  // namespace QualifierTableFile
