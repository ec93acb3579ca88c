/*
 * Shared actions of the pick-list windows over their flexible grid: find through FlexGridFind,
 * printing, copying a cell and keeping one column's sort order and scroll tip.
 */
#include "dialogs/ListGridCommands.h"

#include "base/FileErrorTexts.h"
#include "desktop/BusyPointer.h"
#include "desktop/Clipboard.h"
#include "dialogs/FlexGridFind.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace ListGridCommands {

void FindInListGrid(kv::FlexGrid& g, ListFind& f, bool again) {
  // Find Next with no text yet falls through to the full Find.
  if (again && !f.text.empty()) {
    FlexGridFind::FindNextInFlexGrid(g, f.text, f.wholeWord, f.matchCase, f.firstCol, f.lastCol, f.foundCol,
                                     f.firstRow, f.lastRow, f.foundRow, true);
    return;
  }
  // Sets the search range from the grid's selection before the Find dialog opens.
  FlexGridFind::FlexFindRange(g, f.firstRow, f.firstCol, f.lastRow, f.lastCol);
  FlexGridFind::FindInFlexGrid(g, f.text, f.history, f.wholeWord, f.matchCase, f.firstCol, f.lastCol, f.foundCol,
                               f.firstRow, f.lastRow, f.foundRow, "Find", true);
}

void PrintListGrid(kv::FlexGrid& grid, const std::string& caption) {
  BusyPointer::PleaseWaitOn();
  try {
    grid.PrintGrid(caption, true);
    // The busy pointer is turned off on both the success and the error path.
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e));
  }
}

void CopySelectedCell(kv::FlexGrid& g, int keyCode, int shift) {
  // Only Ctrl alone with C counts; with Shift or Alt also held nothing is copied.
  if (keyCode != 'C' || shift != kv::shiftmask::Ctrl) return;
  Clipboard::ClipboardClear();
  // The clipboard is emptied even when there is no selection to copy.
  if (g.RowSel() >= 0 && g.ColSel() >= 0) Clipboard::ClipboardSetText(g.TextMatrix(g.RowSel(), g.ColSel()));
}

void KeepClickedSort(kv::FlexGrid& g, int column, int order) {
  if (g.Row() >= 1) g.ShowCell(g.Row(), 0);
  // Every other column is set to SortNone.
  for (int c = 0; c < g.Cols(); ++c) g.ColSort(c) = c == column ? order : kv::flex::SortNone;
}

void ShowSortedColumnTip(kv::FlexGrid& g, int row, int unsortedColumn) {
  int column = unsortedColumn;
  // The first sorted column wins; e.g. a sort on column 2 gives the tip from column 2 whatever
  // unsortedColumn is.
  for (int c = 0; c < g.Cols(); ++c)
    if (g.ColSort(c) != kv::flex::SortNone) {
      column = c;
      break;
    }
  // A row outside the grid leaves the tip unchanged.
  if (row >= 0 && row < g.Rows()) g.ScrollTipText = g.TextMatrix(row, column)();
}

}  // namespace ListGridCommands
