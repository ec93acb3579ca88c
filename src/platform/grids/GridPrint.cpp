#include "platform/grids/GridPrint.h"

#include <algorithm>

#include "platform/print/PrintService.h"
#include "platform/print/TextLayout.h"

namespace kv {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  return text;
}

// The longest prefix of whole characters that fits the width.
std::string fitText(PrintService& service, const PrintFont& font, const std::string& text, int width) {
  if (service.textWidth(font, text) <= width) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
    std::string next = out + text.substr(i, len);
    if (service.textWidth(font, next) > width) break;
    out = std::move(next);
    i += len;
  }
  return out;
}

}  // namespace

std::string GridHeaderToPageHeader(const std::string& header) {
  std::string left = header, right;
  if (auto p = header.find("/r"); p != std::string::npos) {
    left = header.substr(0, p);
    right = header.substr(p + 2);
  }
  left = replaceAll(left, "/p", "%d");
  right = replaceAll(right, "/p", "%d");
  return right.empty() ? left : left + "||" + right;
}

PrintDocument BuildGridDocument(const GridPrintJob& job) {
  PrintService& service = printService();
  PrintDocument doc;
  doc.name = job.jobName;
  doc.cancelText = job.abortMessage;
  doc.setup = service.pageSetup();
  if (job.landscape) doc.setup.orientation = orientation::Landscape;
  if (job.marginLeft >= 0) doc.setup.marginLeft = job.marginLeft;
  if (job.marginTop >= 0) doc.setup.marginTop = job.marginTop;
  if (job.marginRight >= 0) doc.setup.marginRight = job.marginRight;
  if (job.marginBottom >= 0) doc.setup.marginBottom = job.marginBottom;
  PrintFont font;
  const int lineHeight = static_cast<int>(service.lineHeight(font));
  const int left = doc.setup.marginLeft, top = doc.setup.marginTop;
  const int bottom = doc.setup.pageHeight() - doc.setup.marginBottom;
  const int gap = 60;  // twips between columns

  int y = bottom;  // forces a first page
  auto putRow = [&](const std::vector<std::string>& row) {
    int x = left;
    for (std::size_t c = 0; c < row.size() && c < job.columnWidthTwips.size(); ++c) {
      int w = std::max(0, job.columnWidthTwips[c] - gap);
      std::string text = fitText(service, font, row[c], w);
      int tx = x;
      int align = c < job.columnAlign.size() ? job.columnAlign[c] : 0;
      int tw = static_cast<int>(service.textWidth(font, text));
      if (align == 1) tx = x + w - tw;
      else if (align == 2) tx = x + (w - tw) / 2;
      if (!text.empty()) doc.addText(tx, y, text, font);
      x += job.columnWidthTwips[c];
    }
    y += lineHeight;
  };
  for (std::size_t r = static_cast<std::size_t>(job.headingRows); r < job.rows.size() || doc.empty(); ++r) {
    if (y + lineHeight > bottom || doc.empty()) {
      doc.newPage();
      y = top;
      for (int h = 0; h < job.headingRows && h < static_cast<int>(job.rows.size()); ++h) putRow(job.rows[h]);
    }
    if (r >= job.rows.size()) break;
    putRow(job.rows[r]);
  }
  AddHeaderFooter(doc, GridHeaderToPageHeader(job.header), GridHeaderToPageHeader(job.footer), font);
  return doc;
}

bool printGridJob(const GridPrintJob& job) {
  PrintDocument doc = BuildGridDocument(job);
  PrintService& service = printService();
  if (job.showPrinterDialog && !service.printDialog(doc.setup)) return false;
  service.print(doc);
  return true;
}

}  // namespace kv
