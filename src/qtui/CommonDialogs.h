// The common dialogs on the desktop: file open and save (QFileDialog), colour (QColorDialog),
// font (QFontDialog) and printer (QPrintDialog), filled from a CommonDialog's properties and
// filling them back when the user confirms.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "platform/forms/CommonDialog.h"

class QPrintDialog;
class QWidget;

namespace kv::qt {

// Returns false when the user cancelled; the dialog's properties are then untouched.
bool showCommonDialog(CommonDialog& dialog, DialogKind kind, QWidget* parent);

// A print dialog's file typed for a print to a file is refused before Qt's own check opens and
// closes it (which drops the ledger's locks on a file of the open ledger) and before Qt asks
// whether to replace it (a FIFO's open would wait for a reader): a program's own file, or anything
// but a plain file, confirms the dialog as it stands, and the print refuses it (error 70 or 75).
// A relative name becomes the file Qt writes, under the home folder.
void refuseForbiddenFilesFirst(QPrintDialog& dialog);

// A filter of description|pattern pairs ("Text (*.txt)|*.txt|All|*.*") as Qt's name filters:
// each description followed by its patterns in brackets, ";" in patterns becoming blanks.
QStringList nameFilters(const std::string& filter);

}  // namespace kv::qt
