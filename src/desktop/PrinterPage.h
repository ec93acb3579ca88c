// Page breaks on the system printer for the lists the program prints line by line.
#pragma once

namespace PrinterPage {

// Ends the printer's current page and starts a new one whose text paints no background.
void PrinterNewPage();

}  // namespace PrinterPage
