// What a grid hands to the printer when it prints itself: the visible cells as texts, with the
// column widths, the heading and page settings. The print layer (or a test) installs the handler
// that lays the job out on pages; without one, a print does nothing and reports that nothing was
// printed. Both grid kinds use it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct GridPrintJob {
  std::string jobName;       // the document name (the print queue's title)
  std::string header;        // heading text of every page; "/r" right-aligns what follows, "/p" is the page number
  std::string footer;
  std::string abortMessage;  // text of the cancel box shown while printing
  bool landscape = false;
  bool showPrinterDialog = false;
  bool gridLines = true;
  // Margins in twips.
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  // The printed rows, headings first when they are printed: one text per printed column.
  std::vector<std::vector<std::string>> rows;
  int headingRows = 0;               // how many of `rows` are headings (repeated on every page)
  std::vector<int> columnWidthTwips;  // one per printed column
  std::vector<int> columnAlign;       // 0 left, 1 right, 2 centre
};

// Returns false when the user cancelled or nothing was printed.
using GridPrintHandler = std::function<bool(const GridPrintJob&)>;
void setGridPrintHandler(GridPrintHandler handler);
// Hands the job to the handler in force; false without one.
bool printGridJob(const GridPrintJob& job);

// The heading line of one page: "/p" becomes the page number; the text after "/r" goes to the
// right end of a line `width` characters wide, the text before it stays at the left.
std::string RenderPrintHeader(const std::string& header, int page, int width);

}  // namespace kv
