// How a grid prints itself: the grid hands over its visible cells as texts, with the column
// widths, the heading rows and the page settings (a GridPrintJob); this module lays them out on
// pages of a PrintDocument (headings repeated on every page, a text cut to its column) and sends
// the document to the print service in force. Both grid kinds use it.
#pragma once

#include <string>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

struct GridPrintJob {
  std::string jobName;       // the document name (the print queue's title)
  std::string header;        // heading text of every page; "/r" right-aligns what follows, "/p" is the page number
  std::string footer;        // the same codes
  std::string abortMessage;  // text of the cancel box shown while printing
  bool landscape = false;
  bool showPrinterDialog = false;
  bool gridLines = true;
  // Margins in twips; a negative margin keeps the printer's.
  int marginLeft = -1, marginTop = -1, marginRight = -1, marginBottom = -1;
  // The printed rows, headings first: one text per printed column.
  std::vector<std::vector<std::string>> rows;
  int headingRows = 0;                // how many of `rows` are headings (repeated on every page)
  std::vector<int> columnWidthTwips;  // one per printed column
  std::vector<int> columnAlign;       // 0 left, 1 right, 2 centre
};

// The grid's header codes in the print layer's form: "/p" becomes "%d", and the text after "/r"
// becomes the right part ("Register/rPage /p" gives "Register||Page %d").
std::string GridHeaderToPageHeader(const std::string& header);

// The job laid out on pages with the current print service's page setup and measures.
PrintDocument BuildGridDocument(const GridPrintJob& job);

// Lays the job out and prints it. False when the user cancelled the printer dialog. Raises
// RuntimeError 482 when the printer fails.
bool printGridJob(const GridPrintJob& job);

}  // namespace kv
