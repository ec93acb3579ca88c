// What printing needs of the desktop: the current printer's name, fonts and page setup, text
// measurement, the print, page-setup and printer set-up dialogs, and the printing itself. The Qt
// backend installs a service over Qt Print Support; tests install the one of src/testui, which
// keeps what is printed and answers the dialogs from a script. Without either, a headless service
// measures with the fixed text cell, knows no printer, cancels every dialog and refuses to print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

class PrintService {
 public:
  virtual ~PrintService() = default;

  // The current printer's name; empty when there is none.
  virtual std::string deviceName() = 0;
  // The names of the fonts the current printer offers.
  virtual std::vector<std::string> fontNames() = 0;
  // Width of a one-line text and height of one line, in twips.
  virtual double textWidth(const PrintFont& font, std::string_view text) = 0;
  virtual double lineHeight(const PrintFont& font) = 0;

  // The sheet and margins new documents start with.
  virtual PageSetup pageSetup() = 0;
  // The print dialog for the document: true when the user confirmed it. Its setup may have
  // changed, and its outputFile names the file the user chose to print it to (if any). Printing
  // to a file proposes the file a print without a printer writes.
  virtual bool printDialog(PrintDocument& document) = 0;
  // The page-setup dialog: true when confirmed; the setup then holds the choice.
  virtual bool pageSetupDialog(PageSetup& setup) = 0;
  // The printer set-up dialog, whose choice becomes the default printer: true when confirmed.
  virtual bool printerSetupDialog() = 0;

  // Sends the document to the current printer. Raises RuntimeError 482 when that fails.
  virtual void print(const PrintDocument& document) = 0;
};

// The service in force (the headless one unless a backend installed another).
PrintService& printService();
// Installs a service; nullptr restores the headless one. The caller keeps ownership.
void setPrintService(PrintService* service);

// The headless measure, for services that have no fonts of their own.
double FixedCellTextWidth(std::string_view text);

}  // namespace kv
