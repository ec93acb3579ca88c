#include "desktop/PrinterPage.h"

#include "platform/print/Printer.h"

namespace PrinterPage {

// Printed text never paints its background in our documents, so only the page break remains.
void PrinterNewPage() { kv::printer().NewPage(); }

}  // namespace PrinterPage
