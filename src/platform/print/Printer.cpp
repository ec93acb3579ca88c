/*
 * Implements the program's one Printer over the print service in force. Print and NewPage open a
 * document lazily through ensureDocument, each text line becomes an item placed at the margins
 * plus the current position, and EndDoc hands the finished document to the service. A fresh
 * PrintFont is built from the font fields for every measurement and item, so a font change affects
 * only later text.
 */
#include "platform/print/Printer.h"

#include <cmath>

#include "platform/print/PrintService.h"

namespace kv {

// A function-local static: it is built on first use and shared by every caller.
Printer& printer() {
  static Printer p;
  return p;
}

PrintFont Printer::font() const {
  PrintFont f;
  f.name = FontName;
  f.size = FontSize;
  f.bold = FontBold;
  f.italic = FontItalic;
  f.underline = FontUnderline;
  return f;
}

int Printer::ScaleWidth() const {
  // Between documents the size comes from the service's default page setup; while printing it
  // comes from the open document's setup.
  return open_ ? document_.setup.printableWidth() : printService().pageSetup().printableWidth();
}

int Printer::ScaleHeight() const {
  return open_ ? document_.setup.printableHeight() : printService().pageSetup().printableHeight();
}

double Printer::TextWidth(std::string_view text) const {
  // The widest line of the text.
  double widest = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\r\n", start);
    widest = std::max(widest, printService().textWidth(font(), text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    // Steps over CR LF as one line end, so "a\r\nb" is measured as two lines, not three.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return widest;
}

double Printer::TextHeight(std::string_view text) const {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair counts once, so "a\r\nb" gives 2 lines; a trailing line end still adds a line,
    // so "a\n" also gives 2.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') ++lines;
  }
  return lines * printService().lineHeight(font());
}

void Printer::ensureDocument() {
  if (open_) return;
  document_ = PrintDocument();
  document_.setup = printService().pageSetup();
  document_.newPage();
  open_ = true;
}

void Printer::printLine(std::string_view line) {
  double height = printService().lineHeight(font());
  // The CurrentY > 0 test means a line at the top of a page is printed there even if it does not
  // fit, instead of starting page after page.
  if (CurrentY + height > ScaleHeight() && CurrentY > 0) NewPage();
  const PageSetup& s = document_.setup;
  // CurrentX and CurrentY are relative to the printable area, while items take page coordinates,
  // so the margins are added after rounding to whole twips.
  document_.addText(s.marginLeft + static_cast<int>(std::lround(CurrentX)),
                    s.marginTop + static_cast<int>(std::lround(CurrentY)), std::string(line), font());
}

void Printer::Print(std::string_view text, bool lineEnd) {
  ensureDocument();
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    printLine(line);
    // Only the last piece obeys lineEnd; each earlier piece ended at a line break in the text and
    // so always moves to the next line.
    if (end == std::string_view::npos) {
      if (lineEnd) {
        CurrentX = 0;
        CurrentY += printService().lineHeight(font());
      } else {
        CurrentX += printService().textWidth(font(), line);
      }
      return;
    }
    CurrentX = 0;
    CurrentY += printService().lineHeight(font());
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

void Printer::NewPage() {
  ensureDocument();
  document_.newPage();
  CurrentX = 0;
  CurrentY = 0;
}

void Printer::EndDoc() {
  if (!open_) return;
  // The document is moved out and the Printer closed before printing, so the Printer is idle even
  // when print raises.
  PrintDocument done = std::move(document_);
  close();
  printService().print(done);
}

void Printer::KillDoc() { close(); }

int Printer::FontCount() const { return static_cast<int>(printService().fontNames().size()); }

std::string Printer::Fonts(int index) const {
  auto names = printService().fontNames();
  // An index outside the list gives an empty string instead of raising.
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

std::vector<std::string> Printer::FontNames() const { return printService().fontNames(); }

std::string Printer::DeviceName() const { return printService().deviceName(); }

void Printer::close() {
  document_ = PrintDocument();
  open_ = false;
  CurrentX = 0;
  CurrentY = 0;
}

void Printer::reset() {
  close();
  FontName.clear();
  FontSize = 10.0;
  FontBold = FontItalic = FontUnderline = false;
}

}  // namespace kv
