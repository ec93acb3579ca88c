// How a grid prints itself: the grid hands over its visible cells (texts, check boxes, alignment
// as the screen shows them), its heading rows and the page settings (a GridPrintJob); this module
// lays them out on pages of a PrintDocument and sends the document to the print service in force.
// Both grid kinds use it.
//
// The layout keeps every cell whole: a column is as wide as its widest text (a heading may break
// at its blanks over two or more lines), and a text wider than the page wraps. Columns that do
// not fit the page's width go on further pages across, each with the heading rows and the row
// headings; with no orientation given, a page turns landscape when that alone holds the columns.
// The page header stands on a line of its own above the headings, the footer on one below the
// rows; a left part too long beside the right part is shortened in its middle ("…").
// Check boxes print as a box, ticked when checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

struct GridPrintCell {
  std::string text;
  int align = 0;  // 0 left, 1 right, 2 centre, as the grid shows the cell
  int check = 0;  // 0 no check box, 1 checked, 2 unchecked
  friend bool operator==(const GridPrintCell&, const GridPrintCell&) = default;
};

struct GridPrintJob {
  std::string jobName;       // the document name (the print queue's title, a PDF's file name)
  std::string header;        // heading text of every page, in the header codes below
  std::string footer;        // the same codes
  std::string abortMessage;  // text of the cancel box shown while printing
  int orientation = 0;       // 0 the printer's, 1 portrait, 2 landscape
  bool showPrinterDialog = false;
  bool gridLines = true;
  // Margins in twips; a negative margin keeps the printer's. No margin is narrower than the
  // sheet's edge a printer cannot print on (kSheetEdgeTwips).
  int marginLeft = -1, marginTop = -1, marginRight = -1, marginBottom = -1;
  // The printed rows, headings first: one cell per printed column.
  std::vector<std::vector<GridPrintCell>> rows;
  int headingRows = 0;    // how many of `rows` are headings (repeated on every page)
  int repeatColumns = 0;  // how many first columns (row headings) print on every page across

  // The texts of one row, for tests and messages.
  std::vector<std::string> rowTexts(std::size_t row) const;
};

inline constexpr int kColumnGapTwips = 120;  // between two printed columns

// The header codes of a grid's page header and footer: the text after the first "/r" stands at
// the right, "/p" is the page number, "//" is one "/"; any other "/" prints as it stands.
// Text of the user's (a statement's path, a name, a caption) goes in through GridHeaderLiteral,
// so that "/run/media/…/reports/pat" prints as it reads and never as codes.
std::string GridHeaderLiteral(std::string_view text);

// The grid's header codes in the print layer's form: "/p" becomes "%d", and the text after "/r"
// becomes the right part ("Register/rPage /p" gives "Register||Page %d").
std::string GridHeaderToPageHeader(const std::string& header);

// The job laid out on pages with the current print service's page setup and measures.
PrintDocument BuildGridDocument(const GridPrintJob& job);

// Lays the job out and prints it. False when the user cancelled the printer dialog. Raises
// RuntimeError 482 when the printer fails.
bool printGridJob(const GridPrintJob& job);

}  // namespace kv
