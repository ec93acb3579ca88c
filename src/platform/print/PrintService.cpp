/*
 * Supplies the PrintService in use: a headless fallback until setPrintService installs another.
 * The fallback has no device or fonts, measures with the fixed text cell, reports every dialog as
 * cancelled, and raises PrinterError on print. The installed service is held by pointer and not
 * owned, and passing null returns to the fallback.
 */
#include "platform/print/PrintService.h"

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

class HeadlessPrintService final : public PrintService {
 public:
  std::string deviceName() override { return {}; }
  std::vector<std::string> fontNames() override { return {}; }
  double textWidth(const PrintFont&, std::string_view text) override { return FixedCellTextWidth(text); }
  double lineHeight(const PrintFont&) override { return kTextCellHeight; }
  PageSetup pageSetup() override { return {}; }
  bool printDialog(PrintDocument&) override { return false; }
  bool pageSetupDialog(PageSetup&) override { return false; }
  bool printerSetupDialog() override { return false; }
  void print(const PrintDocument&) override { throw RuntimeError(err::PrinterError); }
};

HeadlessPrintService headless;
PrintService* current = nullptr;

}  // namespace

PrintService& printService() { return current ? *current : headless; }
void setPrintService(PrintService* service) { current = service; }

// Example: "aé" is three bytes but two cells, so 240 twips.
double FixedCellTextWidth(std::string_view text) {
  // One cell per character: count the bytes that start a UTF-8 sequence.
  double cells = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++cells;
  return cells * kTextCellWidth;
}

}  // namespace kv
