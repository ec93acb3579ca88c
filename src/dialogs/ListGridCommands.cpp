#include "dialogs/ListGridCommands.h"

#include "base/FileErrorTexts.h"
#include "desktop/BusyPointer.h"
#include "desktop/Clipboard.h"
#include "dialogs/FlexGridFind.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace ListGridCommands {

void FindInListGrid(kv::FlexGrid& g, ListFind& f, bool again) {
  if (again && !f.text.empty()) {
    FlexGridFind::FindNextInFlexGrid(g, f.text, f.wholeWord, f.matchCase, f.firstCol, f.lastCol, f.foundCol,
                                     f.firstRow, f.lastRow, f.foundRow, true);
    return;
  }
  FlexGridFind::FlexFindRange(g.Row(), g.Col(), g.RowSel(), g.ColSel(), g.Rows(), g.Cols(), f.firstRow, f.firstCol,
                              f.lastRow, f.lastCol);
  FlexGridFind::FindInFlexGrid(g, f.text, f.history, f.wholeWord, f.matchCase, f.firstCol, f.lastCol, f.foundCol,
                               f.firstRow, f.lastRow, f.foundRow, "Find", true);
}

void PrintListGrid(kv::FlexGrid& grid, const std::string& caption) {
  BusyPointer::PleaseWaitOn();
  try {
    grid.PrintGrid(caption, true);
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e.number()));
  }
}

void CopySelectedCell(kv::FlexGrid& g, int keyCode, int shift) {
  if (keyCode != 'C' || shift != kv::shiftmask::Ctrl) return;
  Clipboard::ClipboardClear();
  if (g.RowSel() >= 0 && g.ColSel() >= 0) Clipboard::ClipboardSetText(g.TextMatrix(g.RowSel(), g.ColSel()));
}

}  // namespace ListGridCommands
