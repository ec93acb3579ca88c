#include "qtui/QtPrintService.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/RuntimeError.h"

namespace kv::qt {
namespace {

QFont ToQFont(const PrintFont& f) {
  QFont q;
  if (!f.name.empty()) q.setFamily(QString::fromStdString(f.name));
  q.setPointSizeF(f.size > 0 ? f.size : 10.0);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}

// A paint device of 1440 dots per inch, so font metrics on it come out in twips.
const QImage& TwipDevice() {
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(kTwipsPerInch / 0.0254 + 0.5);
    i.setDotsPerMeterX(dotsPerMeter);
    i.setDotsPerMeterY(dotsPerMeter);
    return i;
  }();
  return image;
}

constexpr double kMmPerTwip = 25.4 / kTwipsPerInch;

void ApplySetup(QPrinter& printer, const PageSetup& s) {
  QPageSize size(QSizeF(s.paperWidth * kMmPerTwip, s.paperHeight * kMmPerTwip), QPageSize::Millimeter);
  QPageLayout layout(size, s.orientation == orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(s.marginLeft * kMmPerTwip, s.marginTop * kMmPerTwip, s.marginRight * kMmPerTwip,
                               s.marginBottom * kMmPerTwip),
                     QPageLayout::Millimeter);
  printer.setPageLayout(layout);
}

PageSetup ReadSetup(const QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  QMarginsF m = layout.margins(QPageLayout::Millimeter);
  PageSetup s;
  s.paperWidth = static_cast<int>(paper.width() / kMmPerTwip + 0.5);
  s.paperHeight = static_cast<int>(paper.height() / kMmPerTwip + 0.5);
  s.orientation = layout.orientation() == QPageLayout::Landscape ? orientation::Landscape : orientation::Portrait;
  s.marginLeft = static_cast<int>(m.left() / kMmPerTwip + 0.5);
  s.marginTop = static_cast<int>(m.top() / kMmPerTwip + 0.5);
  s.marginRight = static_cast<int>(m.right() / kMmPerTwip + 0.5);
  s.marginBottom = static_cast<int>(m.bottom() / kMmPerTwip + 0.5);
  return s;
}

// cancelBox: the document's cancel text in a box whose Cancel stops the printing between pages
// (the pages sent so far are withdrawn from the printer).
bool PaintDocument(QPrinter& printer, const PrintDocument& document, bool cancelBox = false) {
  printer.setFullPage(true);
  printer.setDocName(QString::fromStdString(document.title()));
  ApplySetup(printer, document.setup);
  std::unique_ptr<QProgressDialog> box;
  if (cancelBox && !document.cancelText.empty()) {
    box = std::make_unique<QProgressDialog>(QString::fromStdString(document.cancelText), QObject::tr("Cancel"), 0,
                                            document.pageCount());
    box->setWindowModality(Qt::ApplicationModal);
    box->setMinimumDuration(0);
    box->setValue(0);
    // Shown from the first page on, even for a document of one page.
    box->show();
    QCoreApplication::processEvents();
  }
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  double scale = printer.resolution() / double(kTwipsPerInch);
  for (int p = 1; p <= document.pageCount(); ++p) {
    if (box) {
      box->setValue(p - 1);
      QCoreApplication::processEvents();
      if (box->wasCanceled()) {
        printer.abort();
        painter.end();
        return true;
      }
    }
    if (p > 1) printer.newPage();
    PaintPage(painter, document, p, scale);
  }
  return painter.end();
}

// Without a printer, documents become PDF files in the user's documents folder, named after the
// job: what a print to file would give.
void PrintToPdfWithoutPrinter(QPrinter& printer, const PrintDocument& document) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return;
  if (!QPrinterInfo::availablePrinters().isEmpty()) return;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  QString name = QString::fromStdString(document.title()).trimmed();
  name.replace(QRegularExpression(R"([\\/:*?"<>|])"), "_");
  if (name.isEmpty()) name = QApplication::applicationName();
  printer.setOutputFileName(QDir(folder).filePath(name + ".pdf"));
}

}  // namespace

QtPrintService::QtPrintService() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  PageSetup defaults;
  ApplySetup(*printer_, defaults);
}

QtPrintService::~QtPrintService() = default;

std::string QtPrintService::deviceName() {
  QString name = printer_->printerName();
  if (name.isEmpty()) name = QPrinterInfo::defaultPrinterName();
  return name.toStdString();
}

std::vector<std::string> QtPrintService::fontNames() {
  std::vector<std::string> names;
  for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
  return names;
}

double QtPrintService::textWidth(const PrintFont& font, std::string_view text) {
  QFontMetricsF m(ToQFont(font), &TwipDevice());
  return m.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

double QtPrintService::lineHeight(const PrintFont& font) {
  QFontMetricsF m(ToQFont(font), &TwipDevice());
  return m.lineSpacing();
}

PageSetup QtPrintService::pageSetup() { return ReadSetup(*printer_); }

bool QtPrintService::printDialog(PageSetup& setup) {
  ApplySetup(*printer_, setup);
  QPrintDialog dialog(printer_.get());
  if (dialog.exec() != QDialog::Accepted) return false;
  setup = ReadSetup(*printer_);
  return true;
}

bool QtPrintService::pageSetupDialog(PageSetup& setup) {
  ApplySetup(*printer_, setup);
  QPageSetupDialog dialog(printer_.get());
  if (dialog.exec() != QDialog::Accepted) return false;
  setup = ReadSetup(*printer_);
  return true;
}

bool QtPrintService::printerSetupDialog() {
  QPrintDialog dialog(printer_.get());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  return dialog.exec() == QDialog::Accepted;
}

void QtPrintService::print(const PrintDocument& document) {
  PrintToPdfWithoutPrinter(*printer_, document);
  // A print to a file never writes the open ledger's files (a name typed in the print dialog, or
  // the document's own name in the documents folder): Qt would replace the file, and its close
  // alone drops the ledger's locks.
  if (const QString file = printer_->outputFileName(); !file.isEmpty()) {
    try {
      RefuseHeldDatabaseFile(file.toStdString(), "printing to");
    } catch (...) {
      if (QPrinterInfo::availablePrinters().isEmpty()) printer_->setOutputFileName({});
      throw;
    }
  }
  const bool done = PaintDocument(*printer_, document, true);
  if (QPrinterInfo::availablePrinters().isEmpty()) printer_->setOutputFileName({});
  if (!done) throw RuntimeError(err::PrinterError);
}

void installPrintService() {
  static QtPrintService service;
  setPrintService(&service);
}

void PaintPage(QPainter& painter, const PrintDocument& document, int page, double scale) {
  if (page < 1 || page > document.pageCount()) return;
  painter.save();
  for (const PrintItem& item : document.pages[page - 1].items) {
    QColor colour(static_cast<int>(item.color & 0xFF), static_cast<int>((item.color >> 8) & 0xFF),
                  static_cast<int>((item.color >> 16) & 0xFF));
    painter.setPen(colour);
    if (item.kind == PrintItem::Kind::Line) {
      // Rules and check boxes half a point wide: a line of one device dot is a hair on paper.
      QPen pen(colour);
      pen.setWidthF(std::max(1.0, 10 * scale));
      painter.setPen(pen);
      painter.drawLine(QPointF(item.x * scale, item.y * scale), QPointF(item.x2 * scale, item.y2 * scale));
      continue;
    }
    if (item.kind == PrintItem::Kind::Image) {
      QImage picture;
      if (picture.loadFromData(reinterpret_cast<const uchar*>(item.text.data()), static_cast<int>(item.text.size()), "PNG"))
        painter.drawImage(QRectF(QPointF(item.x * scale, item.y * scale), QPointF(item.x2 * scale, item.y2 * scale)), picture);
      continue;
    }
    QFont font = ToQFont(item.font);
    // Point sizes are in the painter's device terms already; only positions need the scale.
    painter.setFont(font);
    QFontMetricsF m(font, painter.device());
    painter.drawText(QPointF(item.x * scale, item.y * scale + m.ascent()), QString::fromStdString(item.text));
  }
  painter.restore();
}

bool SaveAsPdf(const PrintDocument& document, const std::string& path) {
  if (HeldByDatabase(path)) return false;  // the open ledger's file, which Qt would replace
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(path));
  return PaintDocument(pdf, document);
}

}  // namespace kv::qt
