// Lays a plain text out as printed pages, and puts the page header and footer on them. Lines end
// at CR LF, CR or LF; a line wider than the printable width wraps at its last blank that fits (a
// word wider than the line is cut); TABs advance to the next multiple of eight characters. The
// header stands two lines above the top margin, the footer one line below the bottom margin.
// Measurements come from the print service in force.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

// Appends the text to the document from the top of a new page, starting further pages as needed.
void LayoutText(PrintDocument& document, std::string_view text, const PrintFont& font);

// Puts the header and the footer on every page of the document ("|" parts, "%d" page number).
// An empty text puts nothing.
void AddHeaderFooter(PrintDocument& document, std::string_view header, std::string_view footer,
                     const PrintFont& font);

// The text's lines as printed in the given width, for callers that place lines themselves.
std::vector<std::string> WrapLines(std::string_view text, const PrintFont& font, int width);

}  // namespace kv
