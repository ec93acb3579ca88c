#include "ui/WinPrint.h"

#include "platform/print/Printer.h"

namespace WinPrint {

// Printed text never paints its background in our documents, so only the page break remains.
void PrinterNewPage() { kv::printer().NewPage(); }

}  // namespace WinPrint
