#include "qtui/CommonDialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/runtime/OwnFiles.h"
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

void refuseForbiddenFilesFirst(QPrintDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  auto* file = dialog.findChild<QLineEdit*>("filename");
  if (!buttons || !file) return;
  // Qt checks the file on the Print button by opening and closing it, then asks before it
  // replaces it. Taken off the button, its check runs after the program's.
  if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields()))) return;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
    if (file->isEnabled()) {
      // Qt writes a relative name under the home folder but would check it where the program
      // runs: the name becomes the file written before anything looks at it.
      QString path = file->text();
      if (!path.isEmpty() && QDir::isRelativePath(path)) {
        path = QDir::homePath() + '/' + path;
        file->setText(path);
      }
      // Confirmed as it is: the print refuses it (error 70, or 75 for a FIFO, a device or a
      // folder, whose open by Qt's check would wait or fail) before anything opens it.
      if (IsRefusedOutputFile(ss(path))) {
        dialog.accept();
        return;
      }
    }
    QMetaObject::invokeMethod(&dialog, "_q_checkFields");
  });
}

namespace {

// The Save dialog confirms one of the program's own files, or a FIFO, device or socket, without
// asking before it replaces it: the file is refused (CommonDialog) and never replaced, and a
// question would say otherwise. A folder typed is opened, as the dialog does.
class FileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptSave && files.size() == 1 && !QFileInfo(files.front()).isDir() &&
        IsRefusedOutputFile(ss(files.front()))) {
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }
};

bool fileDialog(CommonDialog& d, bool save, QWidget* parent) {
  FileDialog dlg(parent, qs(d.DialogTitle));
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
  // The printer is the choice: nothing is printed to a file from here.
  dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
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
