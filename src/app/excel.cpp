/*
 * Turns a flex grid's visible cells into tab-separated text and hands that text to a spreadsheet,
 * both through the clipboard and by opening a new workbook. Each step runs under RunStep or
 * RunSteps with an Abort/Retry/Ignore box from askWith, so a failure can be retried, skipped or
 * stop the export. ExportGridToExcel builds the whole text first and returns without pasting when
 * that step is aborted.
 */
#include "app/excel.h"

#include "app/ClipboardBas.h"
#include "app/StripStrBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "platform/shell/SpreadsheetExport.h"
#include "ui/flexbas.h"

namespace excel {
namespace {
kv::StepAsk askWith(const std::string& phrase) {
  // The box shows the error number, its description and the caller's phrase, and the button
  // pressed becomes the step's choice.
  return [phrase](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" + phrase,
                                               kv::mb::AbortRetryIgnore));
  };
}
}  // namespace

std::string GridExportText(kv::FlexGrid& grid, const std::string& title) {
  std::string text;
  const int first = flexbas::NonZeroFlag(grid.FixedCols());
  const int lastCol = grid.Cols() - 1;
  for (int r = 0; r < grid.Rows(); ++r) {
    if (grid.RowHidden(r)) continue;
    for (int c = first; c <= lastCol; ++c) {
      if (!grid.ColHidden(c)) {
        // Line breaks inside a cell are removed so each grid row stays a single line of text.
        text += StripStrBas::ReplaceText(grid.TextDisplay(r, c), "\r\n", "");
        if (c != lastCol) text += '\t';
      }
      // The row end is added on the last column whether or not that column is hidden, so each
      // visible row ends with CR LF.
      if (c == lastCol) text += "\r\n";
    }
  }
  // The title is put in front as it is, with no separator, so any line break after it must be part
  // of the title.
  return title.empty() ? text : title + text;
}

void ExportGridToExcel(kv::FlexGrid& grid, const std::string& title) {
  std::string text;
  if (kv::RunStep("exporting", [&] { text = GridExportText(grid, title); }, askWith("Exporting to Excel")) ==
      kv::StepOutcome::Aborted)
    return;
  PasteIntoExcel(text);
}

std::string PasteIntoExcel(const std::string& text) {
  std::string path;
  // The clipboard step runs before the workbook step; path stays empty unless the workbook step
  // sets it.
  kv::RunSteps({{"clipboard", [&] {
                   ClipboardBas::ClipboardClear();
                   ClipboardBas::ClipboardSetText(text);
                 }},
                {"workbook", [&] { path = kv::OpenTextInNewSpreadsheet(text); }}},
               askWith("Invoking Excel"));
  return path;
}

}  // namespace excel
