// The printer set-up behind the register's "Print Setup...": the user's choice becomes the printer
// that later printing uses.
#pragma once

namespace kv {
class CommonDialog;
}

namespace PrinterSetup {

// cancelled is True after Cancel or when the dialog fails; nothing else changes then.
void ShowPrinterSetup(kv::CommonDialog& dialog, bool& cancelled);

}  // namespace PrinterSetup
