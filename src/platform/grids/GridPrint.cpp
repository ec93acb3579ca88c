#include "platform/grids/GridPrint.h"

#include <algorithm>
#include <cmath>

#include "platform/print/PrintService.h"
#include "platform/print/TextLayout.h"

namespace kv {
namespace {

int twips(double value) { return static_cast<int>(std::lround(value)); }
// A width that holds the measured text: rounded down, the text would wrap in its own column.
int roomFor(double width) { return static_cast<int>(std::ceil(width)); }

constexpr int kBoxGap = 60;  // between a check box and its text

// One side of a header or footer line: its texts, with the page number standing between each two.
struct EdgePart {
  std::vector<std::string> pieces{std::string()};
  std::string at(int page) const {
    std::string text = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) text += std::to_string(page) + pieces[i];
    return text;
  }
  bool empty() const { return pieces.size() == 1 && pieces.front().empty(); }
};

// A header or footer text read by its codes (GridHeaderLiteral): the left part and the right
// part, after the first "/r".
struct EdgeText {
  EdgePart left, right;
  explicit EdgeText(std::string_view text) {
    EdgePart* part = &left;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char code = i + 1 < text.size() && text[i] == '/' ? text[i + 1] : '\0';
      if (code == '/') {
        part->pieces.back() += '/';
      } else if (code == 'p') {
        part->pieces.emplace_back();
      } else if (code == 'r' && part == &left) {
        part = &right;
      } else {
        part->pieces.back() += text[i];
        continue;
      }
      ++i;
    }
  }
  bool empty() const { return left.empty() && right.empty(); }
};

// The widest word of a text: a heading may break at its blanks, never inside a word.
double widestWord(PrintService& service, const PrintFont& font, const std::string& text) {
  double widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) widest = std::max(widest, service.textWidth(font, text.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

class GridLayout {
 public:
  GridLayout(const GridPrintJob& job, PrintDocument& doc)
      : job_(job), doc_(doc), service_(printService()), heading_(font_), columns_(widestRow(job)) {
    heading_.bold = true;
    lineHeight_ = std::max(1, twips(service_.lineHeight(font_)));
    checkSize_ = std::max(1, lineHeight_ * 3 / 5);
  }

  void run() {
    setUpPage();
    measureColumns();
    chooseOrientation();
    capColumns();
    wrapCells();
    placeEdges();
    for (const auto& band : bands()) printBand(band);
    putEdges();
  }

 private:
  const PageSetup& setup() const { return doc_.setup; }
  // Counted once: the layout asks for it in every row's loop.
  static int widestRow(const GridPrintJob& job) {
    std::size_t n = 0;
    for (const auto& row : job.rows) n = std::max(n, row.size());
    return static_cast<int>(n);
  }
  int columnCount() const { return columns_; }
  const GridPrintCell* cell(std::size_t row, int col) const {
    const auto& cells = job_.rows[row];
    return col < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(col)] : nullptr;
  }
  bool headingRow(std::size_t row) const { return row < static_cast<std::size_t>(job_.headingRows); }
  const PrintFont& fontOf(std::size_t row) const { return headingRow(row) ? heading_ : font_; }

  void setUpPage() {
    doc_.setup = service_.pageSetup();
    if (job_.orientation == 1) doc_.setup.orientation = orientation::Portrait;
    if (job_.orientation == 2) doc_.setup.orientation = orientation::Landscape;
    PageSetup& s = doc_.setup;
    if (job_.marginLeft >= 0) s.marginLeft = job_.marginLeft;
    if (job_.marginTop >= 0) s.marginTop = job_.marginTop;
    if (job_.marginRight >= 0) s.marginRight = job_.marginRight;
    if (job_.marginBottom >= 0) s.marginBottom = job_.marginBottom;
    // A printer cannot reach the sheet's very edge: what stood there would be cut off.
    s = s.keepingSheetEdge();
  }

  // Each column as wide as its widest cell, and as its headings' widest word.
  void measureColumns() {
    widths_.assign(static_cast<std::size_t>(columnCount()), 0);
    for (std::size_t r = 0; r < job_.rows.size(); ++r)
      for (int c = 0; c < columnCount(); ++c) {
        const GridPrintCell* x = cell(r, c);
        if (!x) continue;
        int w = headingRow(r) ? roomFor(widestWord(service_, heading_, x->text)) : roomFor(service_.textWidth(font_, x->text));
        if (x->check != 0) w = checkSize_ + (x->text.empty() ? 0 : kBoxGap + w);
        widths_[static_cast<std::size_t>(c)] = std::max(widths_[static_cast<std::size_t>(c)], w);
      }
    for (int& w : widths_) w = std::max(w, lineHeight_ / 2);
  }

  int repeatCount() const { return std::min(job_.repeatColumns, columnCount()); }
  int spanOf(int first, int last) const {  // columns first..last-1 with the gaps between them
    int span = 0;
    for (int c = first; c < last; ++c) span += widths_[static_cast<std::size_t>(c)] + (c + 1 < last ? kColumnGapTwips : 0);
    return span;
  }

  // Without an orientation of its own, a grid wider than the page turns it when the columns then
  // fit across.
  void chooseOrientation() {
    if (job_.orientation != 0 || setup().orientation == orientation::Landscape) return;
    const int all = spanOf(0, columnCount());
    PageSetup turned = setup();
    turned.orientation = orientation::Landscape;
    if (all > setup().printableWidth() && all <= turned.printableWidth()) doc_.setup = turned;
  }

  // A column wider than a page (a long memo) takes what the page leaves it; its texts wrap.
  void capColumns() {
    const int width = setup().printableWidth();
    const int repeat = repeatCount();
    for (int c = 0; c < repeat; ++c) widths_[static_cast<std::size_t>(c)] = std::min(widths_[static_cast<std::size_t>(c)], width / 3);
    const int room = std::max(lineHeight_, width - (repeat > 0 ? spanOf(0, repeat) + kColumnGapTwips : 0));
    for (int c = repeat; c < columnCount(); ++c) widths_[static_cast<std::size_t>(c)] = std::min(widths_[static_cast<std::size_t>(c)], room);
  }

  void wrapCells() {
    lines_.assign(job_.rows.size(), {});
    rowHeights_.assign(job_.rows.size(), lineHeight_);
    for (std::size_t r = 0; r < job_.rows.size(); ++r) {
      lines_[r].resize(static_cast<std::size_t>(columnCount()));
      int most = 1;
      for (int c = 0; c < columnCount(); ++c) {
        const GridPrintCell* x = cell(r, c);
        if (!x || x->text.empty()) continue;
        auto& wrapped = lines_[r][static_cast<std::size_t>(c)];
        wrapped = WrapLines(x->text, fontOf(r), textRoom(*x, widths_[static_cast<std::size_t>(c)]));
        most = std::max(most, static_cast<int>(wrapped.size()));
      }
      rowHeights_[r] = most * lineHeight_;
    }
  }

  // The header's line above the rows and the footer's below them.
  void placeEdges() {
    const EdgeText header(job_.header), footer(job_.footer);
    hasHeader_ = !header.empty();
    hasFooter_ = !footer.empty();
    const int edge = lineHeight_ + lineHeight_ / 2;
    bodyTop_ = setup().marginTop + (hasHeader_ ? edge : 0);
    bodyBottom_ = setup().pageHeight() - setup().marginBottom - (hasFooter_ ? edge : 0);
  }

  // The left part on a page: one line beside the right part (the date and page number), so that
  // the two never run into each other. Too long there (a statement's path in a register's title),
  // it gives up characters from its middle, and its start and end stay.
  std::string leftLine(const EdgeText& e, int page) const {
    const int right = twips(service_.textWidth(font_, e.right.at(page)));
    const int room = std::max(lineHeight_, setup().printableWidth() - (right > 0 ? right + kColumnGapTwips : 0));
    return ShortenedInTheMiddle(e.left.at(page), font_, room);
  }

  // The columns of each page across (the repeated ones not counted): as many as fit, at least one.
  std::vector<std::pair<int, int>> bands() const {
    std::vector<std::pair<int, int>> out;
    const int width = setup().printableWidth();
    const int repeat = repeatCount();
    const int start = repeat > 0 ? spanOf(0, repeat) + kColumnGapTwips : 0;
    int first = repeat;
    while (first < columnCount()) {
      int last = first + 1;
      while (last < columnCount() && start + spanOf(first, last + 1) <= width) ++last;
      out.emplace_back(first, last);
      first = last;
    }
    if (out.empty()) out.emplace_back(repeat, repeat);  // only row headings, or nothing
    return out;
  }

  // The room a cell's text has: the column, less a check box standing before it.
  int textRoom(const GridPrintCell& c, int width) const {
    return c.check != 0 ? std::max(lineHeight_, width - checkSize_ - kBoxGap) : width;
  }

  void putCell(std::size_t row, int col, int x, int y) {
    const GridPrintCell* c = cell(row, col);
    if (!c) return;
    int w = widths_[static_cast<std::size_t>(col)];
    if (c->check != 0) {
      const int s = checkSize_;
      // A box with a text stands at the left, the text after it.
      const int align = c->text.empty() ? c->align : 0;
      const int left = align == 0 ? x : align == 1 ? x + w - s : x + (w - s) / 2;
      const int top = y + (lineHeight_ - s) / 2;
      doc_.addLine(left, top, left + s, top);
      doc_.addLine(left + s, top, left + s, top + s);
      doc_.addLine(left + s, top + s, left, top + s);
      doc_.addLine(left, top + s, left, top);
      if (c->check == 1) {
        doc_.addLine(left + s / 5, top + s / 2, left + 2 * s / 5, top + 4 * s / 5);
        doc_.addLine(left + 2 * s / 5, top + 4 * s / 5, left + 4 * s / 5, top + s / 5);
      }
      if (c->text.empty()) return;
      x += s + kBoxGap;
      w = textRoom(*c, w);
    }
    const PrintFont& font = fontOf(row);
    int lineY = y;
    for (const std::string& line : lines_[row][static_cast<std::size_t>(col)]) {
      const int tw = twips(service_.textWidth(font, line));
      const int tx = c->align == 1 ? x + w - tw : c->align == 2 ? x + (w - tw) / 2 : x;
      if (!line.empty()) doc_.addText(tx, lineY, line, font);
      lineY += lineHeight_;
    }
  }

  // One row of the page's columns: the repeated ones, then the band's.
  int putRow(std::size_t row, std::pair<int, int> band, int y) {
    int x = setup().marginLeft;
    auto put = [&](int c) {
      putCell(row, c, x, y);
      x += widths_[static_cast<std::size_t>(c)] + kColumnGapTwips;
    };
    for (int c = 0; c < repeatCount(); ++c) put(c);
    for (int c = band.first; c < band.second; ++c) put(c);
    return y + rowHeights_[row];
  }

  void printBand(std::pair<int, int> band) {
    const std::size_t headings = std::min(job_.rows.size(), static_cast<std::size_t>(std::max(0, job_.headingRows)));
    int y = 0;
    bool rowsOnPage = false;
    auto startPage = [&] {
      doc_.newPage();
      y = bodyTop_;
      for (std::size_t h = 0; h < headings; ++h) y = putRow(h, band, y);
      // A half line between the headings and the rows.
      if (headings > 0) y += lineHeight_ / 2;
      rowsOnPage = false;
    };
    startPage();
    for (std::size_t r = headings; r < job_.rows.size(); ++r) {
      if (rowsOnPage && y + rowHeights_[r] > bodyBottom_) startPage();
      y = putRow(r, band, y);
      rowsOnPage = true;
    }
  }

  void putEdges() {
    const EdgeText header(job_.header), footer(job_.footer);
    const int left = setup().marginLeft, right = setup().pageWidth() - setup().marginRight;
    auto put = [&](PrintPage& page, const EdgeText& e, int top, int number) {
      if (const std::string line = e.left.empty() ? std::string() : leftLine(e, number); !line.empty())
        page.items.push_back({PrintItem::Kind::Text, left, top, 0, 0, line, font_, 0});
      const std::string r = e.right.at(number);
      if (!r.empty())
        page.items.push_back({PrintItem::Kind::Text, right - twips(service_.textWidth(font_, r)), top, 0, 0, r, font_, 0});
    };
    for (int p = 0; p < doc_.pageCount(); ++p) {
      PrintPage& page = doc_.pages[static_cast<std::size_t>(p)];
      if (hasHeader_) put(page, header, setup().marginTop, p + 1);
      if (hasFooter_) put(page, footer, bodyBottom_ + lineHeight_ / 2, p + 1);
    }
  }

  const GridPrintJob& job_;
  PrintDocument& doc_;
  PrintService& service_;
  PrintFont font_;
  PrintFont heading_;
  int columns_;
  int lineHeight_ = 240, checkSize_ = 144;
  std::vector<int> widths_;
  std::vector<std::vector<std::vector<std::string>>> lines_;  // by row and column: the printed lines
  std::vector<int> rowHeights_;
  bool hasHeader_ = false, hasFooter_ = false;
  int bodyTop_ = 0, bodyBottom_ = 0;
};

// The name a print queue shows and a PDF takes: the job's own, else what the page header names,
// else the text of the cancel box.
std::string documentName(const GridPrintJob& job) {
  if (!job.jobName.empty()) return job.jobName;
  const EdgeText header(job.header);
  if (!header.left.empty()) return header.left.at(1);
  return job.abortMessage;
}

}  // namespace

std::vector<std::string> GridPrintJob::rowTexts(std::size_t row) const {
  std::vector<std::string> texts;
  if (row < rows.size())
    for (const GridPrintCell& c : rows[row]) texts.push_back(c.text);
  return texts;
}

std::string GridHeaderLiteral(std::string_view text) {
  std::string coded;
  for (char c : text) coded += c == '/' ? "//" : std::string(1, c);
  return coded;
}

std::string GridHeaderToPageHeader(const std::string& header) {
  const EdgeText e(header);
  auto form = [](const EdgePart& part) {
    std::string text = part.pieces.front();
    for (std::size_t i = 1; i < part.pieces.size(); ++i) text += "%d" + part.pieces[i];
    return text;
  };
  const std::string left = form(e.left), right = form(e.right);
  return right.empty() ? left : left + "||" + right;
}

PrintDocument BuildGridDocument(const GridPrintJob& job) {
  PrintDocument doc;
  doc.name = documentName(job);
  doc.cancelText = job.abortMessage;
  GridLayout(job, doc).run();
  return doc;
}

bool printGridJob(const GridPrintJob& job) {
  PrintDocument doc = BuildGridDocument(job);
  PrintService& service = printService();
  if (job.showPrinterDialog && !service.printDialog(doc)) return false;
  service.print(doc);
  return true;
}

}  // namespace kv
