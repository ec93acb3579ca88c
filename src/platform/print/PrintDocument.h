// A printed document as the program builds it: pages of text (and the odd rule) placed in twips
// on a sheet of a given size. Everything that prints goes through it: the Printer object, the print
// preview of plain texts with a page header and footer, and the grids' printing. A backend shows,
// prints or saves it (src/qtui paints it with Qt Print Support; src/testui keeps it and reads each
// page back as text). Knows nothing of windows.
//
// Page header and footer texts: up to three parts separated by "|" are placed at the left, in the
// centre and at the right of the line; "%d" stands for the page number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kTwipsPerInch = 1440;
// The sheet's edge a printer cannot print on: no margin is narrower (a quarter inch).
inline constexpr int kSheetEdgeTwips = 360;

struct PrintFont {
  std::string name;       // empty: the device's default face
  double size = 10.0;     // points
  bool bold = false, italic = false, underline = false;
  friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

namespace orientation {
inline constexpr int Portrait = 1, Landscape = 2;
}

// Sheet and margins in twips. The paper size is given upright; landscape turns it.
struct PageSetup {
  int paperWidth = 12240, paperHeight = 15840;  // US Letter
  int orientation = orientation::Portrait;
  int marginLeft = 1440, marginTop = 1440, marginRight = 1440, marginBottom = 1440;

  int pageWidth() const { return orientation == orientation::Landscape ? paperHeight : paperWidth; }
  int pageHeight() const { return orientation == orientation::Landscape ? paperWidth : paperHeight; }
  // The area inside the margins.
  int printableWidth() const { return pageWidth() - marginLeft - marginRight; }
  int printableHeight() const { return pageHeight() - marginTop - marginBottom; }
  // The same with every margin at least the sheet's edge (kSheetEdgeTwips).
  PageSetup keepingSheetEdge() const;
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct PrintItem {
  enum class Kind { Text, Line, Image };
  Kind kind = Kind::Text;
  int x = 0, y = 0;    // top left of a text or an image; start of a line (twips from the sheet's top left)
  int x2 = 0, y2 = 0;  // end of a line; bottom right of an image
  std::string text;    // a text; an image's picture as PNG bytes
  PrintFont font;
  long color = 0;      // 0x00BBGGRR
};

struct PrintPage {
  std::vector<PrintItem> items;
};

class PrintDocument {
 public:
  std::string name;  // the job name a print queue shows
  // Shown in a box with a Cancel button while the document prints ("" for no box); Cancel stops
  // the printing after the page being sent.
  std::string cancelText;
  PageSetup setup;
  // The file the user chose in the print dialog to print this document to; empty: the current
  // printer (without one, a PDF in the documents folder named after the document).
  std::string outputFile;
  std::vector<PrintPage> pages;

  bool empty() const { return pages.empty(); }
  // What the document is called where it is listed or kept (a print queue, a PDF's file name):
  // its name, else its first text (the topmost of the first page that holds one); "" for none.
  std::string title() const;
  int pageCount() const { return static_cast<int>(pages.size()); }
  PrintPage& newPage();
  // The page being filled; starts the first page when there is none.
  PrintPage& currentPage();

  void addText(int x, int y, std::string text, const PrintFont& font, long color = 0);
  void addLine(int x, int y, int x2, int y2, long color = 0);
  // A picture (PNG bytes) drawn into the box from (x, y) to (x2, y2).
  void addImage(int x, int y, int x2, int y2, std::string png);

  // A page read back as text, for tests and plain-text export: one line for each distinct
  // vertical position of a text, top to bottom; within it each text starts at its column, a
  // column being kTextCellWidth twips counted from the left margin. Trailing blanks are dropped;
  // rules and pictures are left out. page counts from 1.
  std::string pageText(int page) const;
  // Every page's text, pages separated by a form feed line ("\f").
  std::string text() const;
};

// The fixed text cell of the headless measure (no real font): every character 120 twips wide and
// every line 240 twips high, the cell of the notional 80 x 25 screen.
inline constexpr int kTextCellWidth = 120;
inline constexpr int kTextCellHeight = 240;

// The three parts of a header or footer text with "%d" replaced by the page number.
struct HeaderParts {
  std::string left, centre, right;
};
HeaderParts SplitHeaderText(std::string_view text, int pageNumber);

// The name of a file that keeps a document called `title` (a PDF written without a printer):
// the title with the folders of a path in it left out, so that a statement's path gives its file
// name; the characters a file name cannot hold (or that other systems refuse) as "_"; blanks at
// the ends dropped; cut at a character's end so that the name with `extension` takes at most
// `maxBytes` bytes, what the file system takes for one name. "" when nothing of the title is left.
std::string DocumentFileName(std::string_view title, std::string_view extension, std::size_t maxBytes = 255);

}  // namespace kv
