// Lays a plain text out as printed pages, and puts the page header and footer on them. Lines end
// at CR LF, CR or LF; a line wider than the printable width wraps at its last blank that fits (a
// word wider than the line is cut); TABs advance to the next multiple of eight characters. The
// header stands on the first line inside the margins, the footer on the last, each half a line
// apart from the body: a page keeps its margins on all four sides. Measurements come from the
// print service in force.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/PrintDocument.h"

namespace kv {

// Appends the text to the document from the top of a new page, starting further pages as needed,
// each with the header and the footer ("|" parts, "%d" the page number; an empty text puts
// nothing). With `rules`, a rule parts the header from the body and the body from the footer.
void LayoutText(PrintDocument& document, std::string_view text, const PrintFont& font, std::string_view header = {},
                std::string_view footer = {}, bool rules = false);

// The text's lines as printed in the given width, for callers that place lines themselves.
std::vector<std::string> WrapLines(std::string_view text, const PrintFont& font, int width);

// The text on one line of the given width: as it stands when it fits, else its start and its end
// with "…" between them, as many whole characters of each as fit ("Korvane - /home/an…ch.ofx").
std::string ShortenedInTheMiddle(std::string_view text, const PrintFont& font, int width);

}  // namespace kv
