// The program's Printer object: text printed line by line at a current position on the current
// printer, collected into a document that EndDoc sends to the print service. Positions are twips
// inside the printable area (0, 0 is its top left corner). Owns the document being printed;
// reset() discards it (test fixtures).
//
// States: idle (no document) --Print/NewPage--> printing (document open) --EndDoc--> idle
//         printing --KillDoc--> idle (nothing printed)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

class Printer {
 public:
  // Current print position, twips from the printable area's top left.
  double CurrentX = 0, CurrentY = 0;
  std::string FontName;
  double FontSize = 10.0;
  bool FontBold = false, FontItalic = false, FontUnderline = false;

  // The printable area of the current page setup, in twips.
  int ScaleWidth() const;
  int ScaleHeight() const;

  // Prints the text at the current position. With a line end the position moves to the start of
  // the next line, without one it moves right by the text's width. A line that would run past the
  // bottom of the printable area starts a new page first. CR LF, CR or LF inside the text start
  // new lines.
  void Print(std::string_view text = {}, bool lineEnd = true);
  double TextWidth(std::string_view text) const;
  // Height of the text: one line per line of the text.
  double TextHeight(std::string_view text) const;

  void NewPage();
  // Sends the document to the printer and ends it. Raises RuntimeError 482 when printing fails;
  // the document is ended either way.
  void EndDoc();
  // Abandons the document.
  void KillDoc();

  int FontCount() const;
  std::string Fonts(int index) const;  // 0-based; "" outside the list
  // Every font name at once: each FontCount and Fonts asks the print service for the whole list.
  std::vector<std::string> FontNames() const;
  std::string DeviceName() const;

  // The document being printed (empty when idle).
  const PrintDocument& document() const { return document_; }
  bool printing() const { return open_; }
  PrintFont font() const;

  // Discards the document and restores the default font.
  void reset();

 private:
  void close();
  void ensureDocument();
  void printLine(std::string_view line);
  PrintDocument document_;
  bool open_ = false;
};

// The one Printer of the program.
Printer& printer();

}  // namespace kv
