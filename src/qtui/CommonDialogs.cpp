#include "qtui/CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "qtui/FileIcons.h"
#include "qtui/Units.h"

namespace kv::qt {

QStringList nameFilters(const std::string& filter) {
  QStringList parts = qs(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    patterns = patterns.simplified();
    // Qt reads the patterns from the last brackets of the text; a description that already ends
    // with them is used as it is.
    if (description.endsWith('(' + patterns + ')')) out << description;
    else out << description + " (" + patterns + ')';
  }
  return out;
}

namespace {

bool fileDialog(CommonDialog& d, bool save, QWidget* parent) {
  QFileDialog dlg(parent, qs(d.DialogTitle));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // Before any folder or file is set: those are looked at at once.
  dlg.setIconProvider(nameOnlyFileIcons());
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile
                       : (d.Flags & cdlflags::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (save && !(d.Flags & cdlflags::OverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters = nameFilters(d.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size()) dlg.selectNameFilter(filters[d.FilterIndex - 1]);
  }
  if (!d.DefaultExt.empty()) dlg.setDefaultSuffix(qs(d.DefaultExt));
  QString name = qs(d.FileName);
  if (!d.InitDir.empty()) dlg.setDirectory(qs(d.InitDir));
  else if (QFileInfo(name).isAbsolute()) dlg.setDirectory(QFileInfo(name).absolutePath());
  if (!name.isEmpty()) dlg.selectFile(name);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  QString chosen = dlg.selectedFiles().front();
  d.FileName = ss(chosen);
  d.FileTitle = ss(QFileInfo(chosen).fileName());
  int index = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
  if (index >= 0) d.FilterIndex = index + 1;
  return true;
}

bool colorDialog(CommonDialog& d, QWidget* parent) {
  QColorDialog dlg(colorFromNumber(d.Color), parent);
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  if (!d.DialogTitle.empty()) dlg.setWindowTitle(qs(d.DialogTitle));
  if (dlg.exec() != QDialog::Accepted) return false;
  d.Color = numberFromColor(dlg.selectedColor());
  return true;
}

bool fontDialog(CommonDialog& d, QWidget* parent) {
  QFont start = fontFor(d.FontName, d.FontSize > 0 ? d.FontSize : 8.25, d.FontBold, d.FontItalic);
  start.setPointSizeF(d.FontSize > 0 ? d.FontSize : 8.25);
  start.setUnderline(d.FontUnderline);
  start.setStrikeOut(d.FontStrikethru);
  QFontDialog dlg(start, parent);
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  if (dlg.exec() != QDialog::Accepted) return false;
  QFont f = dlg.selectedFont();
  d.FontName = ss(f.family());
  d.FontSize = f.pointSizeF();
  d.FontBold = f.bold();
  d.FontItalic = f.italic();
  d.FontUnderline = f.underline();
  d.FontStrikethru = f.strikeOut();
  return true;
}

bool printerDialog(CommonDialog& d, QWidget* parent) {
  QPrinter printer;
  printer.setCopyCount(std::max(1, d.Copies));
  printer.setPageOrientation(d.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (d.FromPage > 0 || d.ToPage > 0) printer.setFromTo(d.FromPage, d.ToPage);
  QPrintDialog dlg(&printer, parent);
  if (d.Flags & cdlflags::PrinterPrintSetup) dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dlg.exec() != QDialog::Accepted) return false;
  d.Copies = printer.copyCount();
  d.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  d.FromPage = printer.fromPage();
  d.ToPage = printer.toPage();
  return true;
}

}  // namespace

bool showCommonDialog(CommonDialog& dialog, DialogKind kind, QWidget* parent) {
  switch (kind) {
    case DialogKind::Open: return fileDialog(dialog, false, parent);
    case DialogKind::Save: return fileDialog(dialog, true, parent);
    case DialogKind::Color: return colorDialog(dialog, parent);
    case DialogKind::Font: return fontDialog(dialog, parent);
    case DialogKind::Printer: return printerDialog(dialog, parent);
  }
  return false;
}

}  // namespace kv::qt
