#include "dialogs/FlexGridReplace.h"

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "controls/FlexGridOps.h"
#include "desktop/ComboBoxes.h"
#include "dialogs/CellReplace.h"
#include "dialogs/FlexGridFind.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/forms/Backend.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"

namespace FlexGridReplace {
namespace {

enum class Command { None, FindNext, Replace, ReplaceAll };

struct Run {
  kv::FlexGrid& grid;
  std::string& findText;
  std::vector<std::string>& findHistory;
  std::string& replacement;
  std::vector<std::string>& replacementHistory;
  bool& wholeWord;
  bool& matchCase;
  long &firstCol, &lastCol, &foundCol, &firstRow, &lastRow, &foundRow;
  const std::string& caption;
  bool& changed;
  bool skipHidden;

  ReplaceDialog window;
  Command command = Command::None;
  long replacements = 0;  // a long count: a large table must not overflow it
  long shownRow = 0, shownCol = 0;
  long firstMatchRow = 0, firstMatchCol = 0;

  std::string title() const { return caption.empty() ? std::string("Replace") : caption; }

  // Shows the window for one turn and takes its answer; false when the run ends here.
  bool turn() {
    window.Load();
    ComboBoxes::FillComboFromArray(window.cboReplace(0), findHistory);
    ComboBoxes::FillComboFromArray(window.cboReplace(1), replacementHistory);
    window.cboReplace(0).Text = findText;
    window.cboReplace(1).Text = replacement;
    window.chkReplace(1).Value = wholeWord ? 1 : 0;
    window.chkReplace(2).Value = matchCase ? 1 : 0;
    window.Caption = title();
    window.Show(kv::vbModal);
    std::string word = window.Loaded() ? window.cmdReplace(1).Tag() : std::string("Cancel");
    command = word == "Find" ? Command::FindNext
            : word == "Replace" ? Command::Replace
            : word == "Replace All" ? Command::ReplaceAll
            : Command::None;
    if (command == Command::None) return false;
    findText = window.cboReplace(0).Text();
    ComboBoxes::ComboMRUUpdate(window.cboReplace(0), findText, findHistory);
    replacement = window.cboReplace(1).Text();
    ComboBoxes::ComboMRUUpdate(window.cboReplace(1), replacement, replacementHistory);
    wholeWord = window.chkReplace(1).Value() == 1;
    matchCase = window.chkReplace(2).Value() == 1;
    if (command == Command::ReplaceAll &&
        kv::MsgBox("Replace all occurences of:\r\n     " + findText + "\r\nwith:\r\n     " + replacement,
                   kv::mb::YesNoCancel, "Replace All") != kv::mb::Yes)
      command = Command::None;
    return command != Command::None;
  }

  // A match is on show in the window and is the cell found last. Column 0 is a real column of
  // a grid without fixed columns, so only the row tells whether anything is shown.
  bool matchShown() const { return shownRow >= 1 && shownRow == foundRow && shownCol == foundCol; }

  // The stored text (not the formatted display), replaced by the options the user chose. Only a
  // real change counts and marks the table changed.
  void replaceInCell() {
    int r = static_cast<int>(foundRow), c = static_cast<int>(foundCol);
    std::string before = grid.TextMatrix(r, c);
    std::string after = CellReplace::ReplaceFirstMatch(before, findText, replacement, wholeWord, matchCase);
    if (after == before) return;
    grid.TextMatrix(r, c) = after;
    ++replacements;
    changed = true;
  }

  void showMatch() {
    FlexGridOps::GoToFlexCell(grid, static_cast<int>(foundCol), static_cast<int>(foundRow));
    firstRow = foundRow;
    shownRow = foundRow;
    shownCol = foundCol;
    std::string text = grid.TextMatrix(static_cast<int>(foundRow), static_cast<int>(foundCol));
    CellReplace::ShowReplaceFoundLabels(window, true, text,
                                       CellReplace::ReplaceFirstMatch(text, findText, replacement, wholeWord, matchCase));
  }

  void search() {
    FlexGridFind::ScanFlexForText(grid, findText, wholeWord, matchCase, firstCol, lastCol, foundCol, firstRow, lastRow,
                              foundRow, skipHidden);
    window.Unload();
    if (foundRow >= 1) {
      if (firstMatchRow >= 1 && foundRow == firstMatchRow && foundCol == firstMatchCol)
        foundRow = 0;  // around to the run's first match: the range is done
      else if (firstMatchRow < 1) {
        firstMatchRow = foundRow;
        firstMatchCol = foundCol;
      }
    }
  }

  // After the range's end: the message and the question of going on. True to search again.
  bool rangeEnded() {
    kv::DoEvents();
    std::string message = command == Command::FindNext ? "Text:\r\n     " + findText + "\r\nnot found."
                                                       : kv::StrForm(replacements) + " replacements made.";
    if (firstRow == 1) {
      kv::MsgBox(message, kv::mb::OKOnly, window.Caption());
      return false;
    }
    if (lastRow == grid.Rows() - 1) {
      if (kv::MsgBox(message + "\r\n\r\nContinue search from beginning?", kv::mb::YesNoCancel, window.Caption()) !=
          kv::mb::Yes)
        return false;
      firstRow = 1;
      foundCol = 0;
      return true;
    }
    return kv::MsgBox(message + "\r\n\r\nContinue search?", kv::mb::YesNoCancel, window.Caption()) == kv::mb::Yes;
  }

  // One step of the run; false when the run is over.
  enum class Stage { Ask, Search, Found, End };
  Stage stage = Stage::Ask;

  void step() {
    switch (stage) {
      case Stage::Ask:
        if (!turn()) {
          stage = Stage::End;
          return;
        }
        if (command == Command::Replace && matchShown()) replaceInCell();
        stage = Stage::Search;
        return;
      case Stage::Search:
        search();
        stage = Stage::Found;
        return;
      case Stage::Found:
        if (foundRow < 1) {
          stage = rangeEnded() ? Stage::Search : Stage::End;
          return;
        }
        if (command == Command::ReplaceAll) {
          replaceInCell();
          stage = Stage::Search;
        } else if (command == Command::Replace && matchShown()) {
          replaceInCell();
          stage = Stage::Search;
        } else {
          showMatch();
          stage = Stage::Ask;
        }
        return;
      case Stage::End: return;
    }
  }

  void go() {
    // Every run begins at the range's first cell: just before it, as the search continues after
    // the found cell.
    foundRow = firstRow - 1;
    foundCol = foundRow >= 1 ? lastCol : 0;
    window.Load();
    CellReplace::ShowReplaceFoundLabels(window, false, {}, {});
    while (stage != Stage::End) {
      try {
        step();
      } catch (const kv::RuntimeError& e) {
        // Retry repeats the step; Ignore goes on with the next turn; Abort leaves the run (ending
        // the program here could lose the caller's unsaved table).
        int answer = MessageBoxes::AlertError("Error in " + caption + FileErrorTexts::FileErrorAdvice(e));
        if (answer == kv::mb::Ignore) stage = Stage::Ask;
        else if (answer != kv::mb::Retry) stage = Stage::End;
      }
    }
    window.Unload();
  }
};

}  // namespace

void ReplaceInFlexGrid(kv::FlexGrid& grid, std::string& findText, std::vector<std::string>& findHistory,
                       std::string& replacement, std::vector<std::string>& replacementHistory, bool& wholeWord,
                       bool& matchCase, long& firstCol, long& lastCol, long& foundCol, long& firstRow, long& lastRow,
                       long& foundRow, const std::string& caption, bool& changed, bool skipHidden) {
  Run run{grid,    findText, findHistory, replacement, replacementHistory, wholeWord, matchCase, firstCol, lastCol,
          foundCol, firstRow, lastRow,   foundRow,    caption,            changed,   skipHidden, {}};
  run.go();
}

}  // namespace FlexGridReplace
