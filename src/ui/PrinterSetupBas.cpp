#include "ui/PrinterSetupBas.h"

#include "app/WinSub2Bas.h"
#include "platform/forms/CommonDialog.h"
#include "platform/print/PrintService.h"
#include "platform/print/Printer.h"

namespace PrinterSetupBas {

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
    WinSub2Bas::DoEventsIfInput();
    kv::printer().EndDoc();
  } catch (...) {
    cancelled = true;
  }
}

}  // namespace PrinterSetupBas
