/*
 * Lays plain text into a PrintDocument. SplitLines breaks it at line ends, ExpandTabs widens TABs,
 * and WrapLines breaks each line to the width by measuring prefixes with the print service.
 * LayoutText then places the wrapped lines down the body area, starting pages as it fills, and
 * afterwards adds header and footer to each page it created. ShortenedInTheMiddle binary-searches
 * how many characters fit around an ellipsis.
 */
#include "platform/print/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/print/PrintService.h"

namespace kv {
namespace {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair is a single line end: "a\r\nb" splits into "a" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  // A text that ends with a line end has no empty last line.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string ExpandTabs(const std::string& line) {
  std::string out;
  int col = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\t') {
      do {
        out += ' ';
        ++col;
      } while (col % 8 != 0);
      continue;
    }
    out += static_cast<char>(c);
    // Only bytes that are not UTF-8 continuation bytes advance the column, so a multi-byte
    // character takes one column.
    if ((c & 0xC0) != 0x80) ++col;
  }
  return out;
}

// Byte offsets where each character starts, and the end.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(s.size());
  return starts;
}

}  // namespace

std::string ShortenedInTheMiddle(std::string_view text, const PrintFont& font, int width) {
  PrintService& service = printService();
  const std::string whole(text);
  if (service.textWidth(font, whole) <= width) return whole;
  static constexpr std::string_view kEllipsis = "\u2026";
  const std::vector<size_t> starts = CharStarts(whole);
  // Number of characters; starts ends with the byte size, one entry beyond them.
  const size_t count = starts.size() - 1;
  // The text keeping `kept` characters, the start's half rounded up.
  const auto keeping = [&](size_t kept) {
    // For kept = 5, head = 3 and tail = 2: the first three characters, the ellipsis, then the last
    // two.
    const size_t head = (kept + 1) / 2, tail = kept - head;
    return whole.substr(0, starts[head]) + std::string(kEllipsis) + whole.substr(starts[count - tail]);
  };
  // The most characters that fit beside the ellipsis; the ellipsis alone when none do.
  size_t low = 0, high = count - 1;
  // Searches kept over 0 to count - 1, since the whole text is known not to fit; mid rounds up so
  // that low = mid always makes progress.
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (service.textWidth(font, keeping(mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return keeping(low);
}

std::vector<std::string> WrapLines(std::string_view text, const PrintFont& font, int width) {
  PrintService& service = printService();
  std::vector<std::string> out;
  for (std::string line : SplitLines(text)) {
    line = ExpandTabs(line);
    size_t before = out.size();
    while (service.textWidth(font, line) > width) {
      std::vector<size_t> starts = CharStarts(line);
      // The longest prefix of whole characters that fits; at least one character.
      size_t fit = 1;
      while (fit + 1 < starts.size() && service.textWidth(font, line.substr(0, starts[fit + 1])) <= width) ++fit;
      size_t cut = starts[fit];
      // Searches positions up to cut, so a blank exactly where the text stops fitting is a valid
      // break.
      size_t blank = line.rfind(' ', cut);
      std::string head;
      // A blank at position 0 is not used as a break, as it would leave an empty head.
      if (blank != std::string::npos && blank > 0) head = line.substr(0, blank);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      if (head.empty()) head = line.substr(0, cut);  // no blank to break at: cut the word
      else cut = blank;
      out.push_back(std::move(head));
      size_t next = line.find_first_not_of(' ', cut);
      // Blanks at the start of the remainder are dropped: "hello  world" wrapped after "hello"
      // continues with "world".
      line = next == std::string::npos ? std::string() : line.substr(next);
    }
    // Blanks left over after a wrap make no line of their own.
    if (!line.empty() || out.size() == before) out.push_back(std::move(line));
  }
  return out;
}

void LayoutText(PrintDocument& document, std::string_view text, const PrintFont& font, std::string_view header,
                std::string_view footer, bool rules) {
  PrintService& service = printService();
  const PageSetup& s = document.setup;
  // Rounded to whole twips and kept at least 1 so y always advances.
  const int lineHeight = std::max(1, static_cast<int>(std::lround(service.lineHeight(font))));
  const int gap = lineHeight / 2;
  const int headerTop = s.marginTop, footerTop = s.pageHeight() - s.marginBottom - lineHeight;
  const int top = header.empty() ? s.marginTop : headerTop + lineHeight + gap;
  const int bottom = footer.empty() ? s.pageHeight() - s.marginBottom : footerTop - gap;
  // Pages already in the document are left alone: only pages from firstPage on get headers and
  // footers.
  const int firstPage = document.pageCount();
  document.newPage();
  int y = top;
  for (std::string& line : WrapLines(text, font, s.printableWidth())) {
    // The y > top test puts at least one line on each page even when a line is taller than the
    // body.
    if (y + lineHeight > bottom && y > top) {
      document.newPage();
      y = top;
    }
    document.addText(s.marginLeft, y, std::move(line), font);
    y += lineHeight;
  }

  auto place = [&](PrintPage& page, std::string_view edge, int lineTop, int number) {
    HeaderParts parts = SplitHeaderText(edge, number);
    auto put = [&](std::string part, int x) {
      if (part.empty()) return;
      PrintItem item;
      item.x = x;
      item.y = lineTop;
      item.text = std::move(part);
      item.font = font;
      page.items.push_back(std::move(item));
    };
    const int width = s.printableWidth();
    // Widths are rounded to twips so the right part ends flush at the right margin and the centre
    // part is centred: width 9000 and text 1000 put it at marginLeft + 4000.
    const int centreWidth = static_cast<int>(std::lround(service.textWidth(font, parts.centre)));
    const int rightWidth = static_cast<int>(std::lround(service.textWidth(font, parts.right)));
    put(parts.left, s.marginLeft);
    put(parts.centre, s.marginLeft + (width - centreWidth) / 2);
    put(parts.right, s.marginLeft + width - rightWidth);
  };
  const int left = s.marginLeft, right = s.pageWidth() - s.marginRight;
  // Page numbers are p + 1, counted from the document's first page rather than from this call's
  // first page.
  for (int p = firstPage; p < document.pageCount(); ++p) {
    PrintPage& page = document.pages[static_cast<std::size_t>(p)];
    if (!header.empty()) {
      place(page, header, headerTop, p + 1);
      // The rule spans the printable width halfway through the gap between header and body.
      if (rules) page.items.push_back({PrintItem::Kind::Line, left, top - gap / 2, right, top - gap / 2, {}, {}, 0});
    }
    if (!footer.empty()) {
      place(page, footer, footerTop, p + 1);
      if (rules) page.items.push_back({PrintItem::Kind::Line, left, bottom + gap / 2, right, bottom + gap / 2, {}, {}, 0});
    }
  }
}

}  // namespace kv
