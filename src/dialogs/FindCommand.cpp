/*
 * Implements the spreadsheet-grid Find and the helpers the find drivers share. AskFindText fills a
 * FindDialog from the caller's state, shows it modally and reads the result word from the Tag of
 * cmdFind(1). FindInGrid runs that window and then FindNextInGrid through RunFindSteps, which
 * catches runtime errors and offers Retry. ScanGridForText prepares the find text once and each
 * cell as it is read; FindNextInGrid wraps to row 1 on request and moves startRow past each hit.
 */
#include "dialogs/FindCommand.h"

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "desktop/ComboBoxes.h"
#include "dialogs/FindDialog.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace FindCommand {

std::string PrepareMatchText(std::string_view text, bool wholeWord, bool matchCase) {
  std::string prepared = matchCase ? std::string(text) : kv::UCase(text);
  // For example, "ab" with whole word set and match case clear becomes " AB ". The cell "cab x"
  // becomes " CAB X ", which does not contain it, and neither does "x ab." as " X AB. ".
  return wholeWord ? " " + prepared + " " : prepared;
}

bool ContainsPrepared(std::string_view candidate, std::string_view find) {
  return !candidate.empty() && candidate.find(find) != std::string_view::npos;
}

bool TextMatches(std::string_view findText, std::string_view candidate, bool wholeWord, bool matchCase) {
  return ContainsPrepared(PrepareMatchText(candidate, wholeWord, matchCase),
                          PrepareMatchText(findText, wholeWord, matchCase));
}

bool AskFindText(std::string& findText, std::vector<std::string>& history, bool& wholeWord, bool& matchCase,
                 const std::string& caption) {
  FindDialog w;
  w.Load();
  ComboBoxes::FillComboFromArray(w.cboFind, history);
  w.cboFind.Text = findText;
  w.chkFind(1).Value = wholeWord ? 1 : 0;
  w.chkFind(2).Value = matchCase ? 1 : 0;
  w.Caption = caption.empty() ? "Find" : caption;
  w.Show(kv::vbModal);
  // Loaded() is checked first because the close box unloads the window, leaving no answer to read.
  if (!w.Loaded() || w.cmdFind(1).Tag() != "Find") {
    w.Unload();
    return false;
  }
  findText = w.cboFind.Text();
  // The history is updated only after a confirmed Find Next, so Cancel leaves it untouched.
  ComboBoxes::ComboMRUUpdate(w.cboFind, findText, history);
  wholeWord = w.chkFind(1).Value() == 1;
  matchCase = w.chkFind(2).Value() == 1;
  w.Unload();
  return true;
}

bool AskContinueFromBeginning(const std::string& findText) {
  return kv::MsgBox("Text:\r\n     " + findText + "\r\nnot found.\r\n\r\nContinue search from beginning?",
                    kv::mb::YesNoCancel, "Find") == kv::mb::Yes;
}

bool FindErrorRetry(long errorNumber) {
  // Abort leaves the Find: ending the program here could lose the calling window's work.
  return MessageBoxes::AlertError("Error in Find " + FileErrorTexts::FileErrorAdvice(errorNumber)) == kv::mb::Retry;
}

void ScanGridForText(kv::SpreadGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                     long firstCol, long lastCol, long& foundCol, long startRow, long lastRow, long& foundRow) {
  BusyPointer::PleaseWaitOn();
  const std::string find = PrepareMatchText(findText, wholeWord, matchCase);
  foundRow = 0;
  // The outer loop stops as soon as foundRow is set, and a negative start row scans nothing.
  for (long r = startRow; r <= lastRow && r >= 0 && foundRow == 0; ++r) {
    for (long c = firstCol; c <= lastCol; ++c) {
      // Columns of zero or negative width are hidden, so their cells are never matched.
      if (grid.ColWidth(static_cast<int>(c)) <= 0) continue;
      std::string text = grid.GetText(static_cast<int>(c), static_cast<int>(r));
      if (ContainsPrepared(PrepareMatchText(text, wholeWord, matchCase), find)) {
        foundRow = r;
        foundCol = c;
        break;
      }
    }
  }
  BusyPointer::PleaseWaitOff();
}

void FindNextInGrid(kv::SpreadGrid& grid, const std::string& findText, bool wholeWord, bool matchCase,
                    long firstCol, long lastCol, long& foundCol, long& startRow, long lastRow, long& foundRow) {
  ScanGridForText(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, startRow, lastRow, foundRow);
  // Each Yes rescans from row 1. No or Cancel returns with foundRow still 0 and startRow
  // unchanged, so the focus does not move. For example, with startRow 51 and lastRow 50 the first
  // scan is empty and the question comes at once.
  while (foundRow < 1) {
    if (!AskContinueFromBeginning(findText)) return;
    startRow = 1;
    ScanGridForText(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, startRow, lastRow, foundRow);
  }
  SpreadGridOps::GridSetFocusCell(grid, static_cast<int>(foundCol), static_cast<int>(foundRow));
  // The hit is brought into view: in a long grid it may lie far below the rows shown.
  grid.ShowCell(static_cast<int>(foundCol), static_cast<int>(foundRow));
  // The next search starts on the following row, so a second hit in the same row is not found by
  // Find Next.
  startRow = foundRow + 1;
}

void FindInGrid(kv::SpreadGrid& grid, std::string& findText, std::vector<std::string>& history, bool& wholeWord,
                bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& startRow, long& lastRow,
                long& foundRow, const std::string& caption) {
  RunFindSteps([&] { return AskFindText(findText, history, wholeWord, matchCase, caption); },
               [&] { FindNextInGrid(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, startRow,
                                    lastRow, foundRow); });
}

void RunFindSteps(const std::function<bool()>& ask, const std::function<void()>& search) {
  // The flag makes a Retry after a failed search repeat only the search, not the window.
  bool asked = false;
  while (true) {
    try {
      if (!asked) {
        // When the window is cancelled the search does not run.
        if (!ask()) return;
        asked = true;
      }
      search();
      return;
    } catch (const kv::RuntimeError& e) {
      // Retry repeats the failing step; Ignore and Abort leave the Find.
      if (!FindErrorRetry(e.number())) return;
    }
  }
}

}  // namespace FindCommand
