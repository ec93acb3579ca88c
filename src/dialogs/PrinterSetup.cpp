#include "dialogs/PrinterSetup.h"

#include "desktop/EventWaits.h"
#include "platform/forms/CommonDialog.h"
#include "platform/print/PrintService.h"
#include "platform/print/Printer.h"

namespace PrinterSetup {

void ShowPrinterSetup(kv::CommonDialog& dialog, bool& cancelled) {
  dialog.CancelError = true;
  dialog.PrinterDefault = true;
  dialog.Flags = kv::cdlflags::PrinterPrintSetup;
  cancelled = false;
  try {
    // The print service's own set-up dialog, so the printer chosen is the one printing uses.
    if (!kv::printService().printerSetupDialog()) {
      cancelled = true;
      return;
    }
    EventWaits::DoEventsIfInput();
    kv::printer().EndDoc();
  } catch (...) {
    cancelled = true;
  }
}

}  // namespace PrinterSetup
