// Page breaks on the system printer, and the printing of a window's list line by line, for the
// lists the program prints. Owns nothing: the document is the Printer's until it is sent.
#pragma once

#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

namespace PrinterPage {

// Ends the printer's current page and starts a new one whose text paints no background.
void PrinterNewPage();

// Prints the window's caption, an empty line and every line of the list, under the busy pointer.
// A line that would not fit starts a new page headed by the caption, "   Page n" three of its
// widths from the right edge, and an empty line (lines measured in the window's font). A failure
// abandons the document and shows its advice with OK. An empty list prints nothing.
void PrintListLines(const kv::Form& window, const kv::ListBox& list);

}  // namespace PrinterPage
