// Printing on the desktop with Qt Print Support: the print service of the Qt backend (printer
// name and fonts, text measured in the printer's terms, the print, page-setup and printer
// dialogs, printing), painting of a document's pages for printing and for the preview control,
// and saving a document as PDF.
#pragma once

#include <memory>
#include <string>

#include "platform/print/PrintService.h"

class QPainter;
class QPrinter;

namespace kv::qt {

class QtPrintService final : public PrintService {
 public:
  QtPrintService();
  ~QtPrintService() override;

  std::string deviceName() override;
  std::vector<std::string> fontNames() override;
  double textWidth(const PrintFont& font, std::string_view text) override;
  double lineHeight(const PrintFont& font) override;
  PageSetup pageSetup() override;
  bool printDialog(PrintDocument& document) override;
  bool pageSetupDialog(PageSetup& setup) override;
  bool printerSetupDialog() override;
  void print(const PrintDocument& document) override;

 private:
  std::unique_ptr<QPrinter> printer_;
};

// Installs one QtPrintService for the life of the program (needs a QGuiApplication).
void installPrintService();

// Paints one page (from 1) of the document with `scale` device units per twip, the sheet's top
// left at the painter's origin.
void PaintPage(QPainter& painter, const PrintDocument& document, int page, double scale);

// Writes the document to a PDF file; false when the file cannot be written.
bool SaveAsPdf(const PrintDocument& document, const std::string& path);

}  // namespace kv::qt
