/*
 * Exports a flexible grid to a spreadsheet. GridExportText builds tab-separated rows.
 * ExportGridToExcel runs that inside a step with an Abort/Retry/Ignore box, and PasteIntoExcel
 * puts the text on the clipboard and opens it as a new workbook. If no program opens the workbook,
 * it is deleted and the user is told.
 */
#include "controls/FlexGridExport.h"

#include <filesystem>
#include <system_error>

#include "base/TextEdits.h"
#include "controls/FlexGridOps.h"
#include "desktop/Clipboard.h"
#include "desktop/Launchers.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "platform/shell/SpreadsheetExport.h"

namespace FlexGridExport {
namespace {
kv::StepAsk askWith(const std::string& phrase) {
  // Shows the error number, the description and the phrase with Abort/Retry/Ignore, and maps the
  // pressed button to the step's choice.
  return [phrase](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" + phrase,
                                               kv::mb::AbortRetryIgnore));
  };
}
}  // namespace

std::string GridExportText(kv::FlexGrid& grid, const std::string& title) {
  std::string text;
  // Column 0 is skipped only when the grid has fixed columns.
  const int first = FlexGridOps::NonZeroFlag(grid.FixedCols());
  const int lastCol = grid.Cols() - 1;
  for (int r = 0; r < grid.Rows(); ++r) {
    if (grid.RowHidden(r)) continue;
    for (int c = first; c <= lastCol; ++c) {
      if (!grid.ColHidden(c)) {
        text += TextEdits::ReplaceText(grid.TextDisplay(r, c), "\r\n", "");
        if (c != lastCol) text += '\t';
      }
      // Because the TAB follows each visible column except the last, a hidden last column leaves a
      // trailing TAB: "a", "b", hidden gives "a\tb\t\r\n".
      if (c == lastCol) text += "\r\n";
    }
  }
  return title.empty() ? text : title + text;
}

void ExportGridToExcel(kv::FlexGrid& grid, const std::string& title) {
  std::string text;
  // Only Abort stops the export. After Ignore the paste goes on with the text as it stood, which
  // is empty if building it failed.
  if (kv::RunStep("exporting", [&] { text = GridExportText(grid, title); }, askWith("Exporting to Excel")) ==
      kv::StepOutcome::Aborted)
    return;
  PasteIntoExcel(text);
}

std::string PasteIntoExcel(const std::string& text) {
  kv::OpenedWorkbook workbook;
  // The clipboard is filled first, then the workbook is made. A failed step leaves the workbook as
  // default-constructed, so its opener is 0.
  kv::RunSteps({{"clipboard", [&] {
                   Clipboard::ClipboardClear();
                   Clipboard::ClipboardSetText(text);
                 }},
                {"workbook", [&] { workbook = kv::OpenTextInNewSpreadsheet(text); }}},
               askWith("Invoking Excel"));
  // An opener that found no program for the workbook says so as one that could not start, once it
  // has ended; nothing reads the workbook then, and it goes.
  if (workbook.opener != 0)
    Launchers::WhenOpenerFails(workbook.opener, [path = workbook.path] {
      // Any failure to delete the file is ignored.
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      kv::MsgBox("Error:" + kv::StrForm(kv::err::CantCreateObject) + " No program could be started to open the workbook" +
                     "\r\nInvoking Excel",
                 kv::mb::Exclamation);
    });
  return workbook.path;
}

}  // namespace FlexGridExport
