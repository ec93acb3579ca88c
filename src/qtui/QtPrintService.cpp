#include "qtui/QtPrintService.h"

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <QStandardPaths>

#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/RuntimeError.h"
#include "qtui/CommonDialogs.h"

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
  // Whatever a dialog chose: what stood on the sheet's very edge would be cut off.
  return s.keepingSheetEdge();
}

// cancelBox: the document's cancel text in a box whose Cancel stops the printing between pages
// (the pages sent so far are withdrawn from the printer).
bool PaintDocument(QPrinter& printer, const PrintDocument& document, bool cancelBox = false) {
  printer.setDocName(QString::fromStdString(document.title()));
  ApplySetup(printer, document.setup);
  // The items stand in twips from the sheet's corner, margins included. Full-page mode comes after
  // the layout, which brings a mode of its own: else the margins would count twice.
  printer.setFullPage(true);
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

bool NoPrinter() { return QPrinterInfo::availablePrinters().isEmpty(); }

// Where a document goes without a printer: a PDF in the user's documents folder named after it,
// within what the folder's file system takes for one name. The name is one no file has yet, so a
// print never replaces an earlier one: two prints whose titles give one name (a long statement's
// name cuts off what tells them apart), or one printed twice, get "(2)", "(3)" and so on.
QString PdfPathFor(const PrintDocument& document) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  const std::size_t maxBytes = limit > 0 ? static_cast<std::size_t>(limit) : 255;
  std::string title = document.title();
  if (DocumentFileName(title, ".pdf", maxBytes).empty()) title = QApplication::applicationName().toStdString();
  if (DocumentFileName(title, ".pdf", maxBytes).empty()) title = "Print";
  const QDir documents(folder);
  QString path;
  for (int n = 1;; ++n) {
    const std::string extension = n == 1 ? std::string(".pdf") : " (" + std::to_string(n) + ").pdf";
    path = documents.filePath(QString::fromStdString(DocumentFileName(title, extension, maxBytes)));
    // A link counts as taken, even one whose file is gone: the PDF would be written where it points.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return path;
  }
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

bool QtPrintService::printDialog(PrintDocument& document) {
  const QPageLayout kept = printer_->pageLayout();
  ApplySetup(*printer_, document.setup);
  // A print to a file proposes the file a print without a printer writes; with a printer the
  // dialog builds its proposal from the document's name, which holds no folders then.
  const QString proposed = document.outputFile.empty() ? PdfPathFor(document) : QString::fromStdString(document.outputFile);
  printer_->setDocName(QFileInfo(proposed).completeBaseName());
  if (printer_->outputFormat() == QPrinter::PdfFormat) printer_->setOutputFileName(proposed);
  QPrintDialog dialog(printer_.get());
  refuseForbiddenFilesFirst(dialog);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (confirmed) {
    document.setup = ReadSetup(*printer_);
    // The file the user saw or typed is the file written.
    document.outputFile =
        printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName().toStdString() : std::string();
  }
  // The choice belongs to this document: the next one starts from the printer and its page setup.
  if (NoPrinter() || printer_->outputFormat() == QPrinter::PdfFormat) printer_->setOutputFileName({});
  printer_->setPageLayout(kept);
  return confirmed;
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
  // The file the user chose in the print dialog; else the printer, or without one the documents
  // folder's PDF named after the document.
  QString file;
  if (!document.outputFile.empty()) file = QString::fromStdString(document.outputFile);
  else if (NoPrinter()) file = PdfPathFor(document);
  if (!file.isEmpty()) {
    // A print to a file never writes the program's own files: Qt would replace the file (the
    // connection settings, say), and its close alone drops the ledger's locks. Nor anything but a
    // plain file: Qt's open of a FIFO waits for a reader, with the program held.
    RefuseOutputFile(file.toStdString(), "printing to");
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(file);
  }
  // The document's sheet and margins are its own (the register's landscape quarter inch): the
  // printer's page setup, which later documents start from, stays as the page-setup dialog left it.
  const QPageLayout kept = printer_->pageLayout();
  const bool done = PaintDocument(*printer_, document, true);
  printer_->setPageLayout(kept);
  if (!file.isEmpty()) printer_->setOutputFileName({});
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
  if (IsRefusedOutputFile(path)) return false;  // the program's own file, which Qt would replace, or a FIFO it would wait on
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(path));
  return PaintDocument(pdf, document);
}

}  // namespace kv::qt
