/*
 * Runs the chart window's Find, Find Next, Go To, Copy, Paste and print commands over the account
 * tree tvwCOA and the property grid grdAcct. Each find keeps its own text, history, options and
 * next start in w.TreeFind or w.GridFind, and hands the search to the shared tree and grid find
 * routines. GotoChart maps the grid's current row to a tree key through the COAIdx arrays.
 * PropertiesItem and GridRowOfSelectedNode go the other way, matching each row's RowData against
 * the node's chart position. Pastes reach the grid through GridChange and a label through the
 * rename's before and after steps, as typed input would.
 */
#include "accounts/ChartFind.h"

#include "accounts/ChartCommands.h"
#include "accounts/ChartGridColumns.h"
#include "accounts/ChartGridEditing.h"
#include "accounts/ChartPhases.h"
#include "accounts/ChartPropertyGrid.h"
#include "accounts/ChartRename.h"
#include "accounts/ChartTree.h"
#include "accounts/ChartWindow.h"
#include "base/TextEdits.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "desktop/FocusStyle.h"
#include "dialogs/FindCommand.h"
#include "dialogs/TreeFind.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartFind {
namespace {

constexpr const char* CrLf = "\r\n";

// Copy and Paste use this to choose between the tree and the grid: the tree counts only when it is
// the window's active control.
bool treeFocused(ChartWindow& w) { return w.ActiveControl() == &w.tvwCOA; }

bool labelsEditable(ChartWindow& w) { return w.tvwCOA.LabelEdit() == kv::tvw::Automatic; }

void focusTree(ChartWindow& w) {
  // Focus moves only while the window is visible and the tree is shown and enabled in its chain;
  // otherwise nothing happens.
  if (w.Visible() && w.tvwCOA.isShown() && w.tvwCOA.isEnabledInChain()) w.tvwCOA.SetFocus();
}

// Takes the user to a cell of the grid and scrolls it into view: a current cell out of sight
// would take the keys, and open F2's editor, where the user sees neither.
void focusCell(ChartWindow& w, int col, int row) {
  SpreadGridOps::GridSetFocusCell(w.grdAcct, col, row);
  w.grdAcct.ShowCell(col, row);
}

}  // namespace

void FindInChart(ChartWindow& w, bool next) {
  ChartFindState& f = w.TreeFind;
  // Find Next with no text searched yet falls back to the full Find.
  if (next && f.text.empty()) next = false;
  const kv::Node* selected = w.tvwCOA.SelectedItem();
  const long position = selected ? selected->Index() : 0;
  // nextStart is kept only when it is one past the selected node, as the last find leaves it; any
  // other selection restarts at that node. With node 5 selected, nextStart 6 stays 6 and nextStart
  // 9 becomes 5.
  if (f.nextStart != position + 1) f.nextStart = position;
  long end = w.tvwCOA.Nodes.Count(), found = 0;
  if (next)
    TreeFind::FindNextInTree(w.tvwCOA, f.text, f.wholeWord, f.matchCase, f.nextStart, end, found);
  else
    TreeFind::FindInTree(w.tvwCOA, f.text, f.history, f.wholeWord, f.matchCase, f.nextStart, end, found,
                         TextEdits::MenuCaptionPlain(w.mnuFindinChart));
}

void FindInProperties(ChartWindow& w, bool next) {
  ChartFindState& f = w.GridFind;
  kv::SpreadGrid& g = w.grdAcct;
  if (next && f.text.empty()) next = false;
  const int col = g.ActiveCol(), row = g.ActiveRow();
  // As in the tree, a nextStart other than one past the active row restarts the search at that
  // row.
  if (f.nextStart != row + 1) f.nextStart = row;
  long first = 1, last = g.MaxCols(), lastRow = g.MaxRows(), foundCol = 0, foundRow = 0;
  if (next)
    FindCommand::FindNextInGrid(g, f.text, f.wholeWord, f.matchCase, first, last, foundCol, f.nextStart, lastRow,
                                foundRow);
  else
    FindCommand::FindInGrid(g, f.text, f.history, f.wholeWord, f.matchCase, first, last, foundCol, f.nextStart,
                            lastRow, foundRow, TextEdits::MenuCaptionPlain(w.mnuFindinProp));
  // A hit has moved the active cell, so the old cell's bold is turned off and the grid's focus
  // handling is run again; a miss returns the user to the cell they were in.
  if (foundRow > 0) {
    SpreadGridOps::GridSetCellBold(g, col, row, false);
    ChartPropertyGrid::GridGotFocus(w);
  } else {
    focusCell(w, col, row);
  }
}

void GotoChart(ChartWindow& w) {
  kv::SpreadGrid& g = w.grdAcct;
  const std::int32_t row = g.ActiveRow();
  const std::string name = g.GetText(1, row);
  // A row with no name in column 1 has nothing to go to, so the tree just takes focus.
  if (name.empty()) {
    focusTree(w);
    return;
  }
  std::string key;
  ChartPhases::PhaseRunner phases(
      [&](const kv::RuntimeError& e, const std::string&) {
        return ChartPhases::ErrorLine(e) + CrLf + "while Goto Chart for name: " + name + CrLf + "Key: " + key +
               ChartPhases::FormsLoadedNote();
      },
      0, [] { BusyPointer::PleaseWaitOff(); });
  if (!phases.run("1", [&] {
        // Without item 3 of the accounts view checked, the row is taken as an account and keyed by
        // its name.
        if (!w.mnuViewAccounts(3).Checked()) {
          key = ChartTree::AccountKey(name);
          return;
        }
        const auto& a = ChartIndexTable::COAIndexArrays();
        // RowData holds the row's COAIdx position; a position outside the arrays gives type 0 and
        // an empty number, which ends in the default case.
        const long p = g.RowData(row);
        const std::int16_t type = p >= 1 && p < static_cast<long>(a.types.size()) ? a.types[p] : 0;
        const std::string number = p >= 1 && p < static_cast<long>(a.groups.size())
                                       ? kv::StrForm(static_cast<std::int64_t>(a.groups[p]))
                                       : std::string();
        // Classes, groups and categories are keyed by their number from groups[], accounts by
        // their name. A group whose groups[p] is 120 gets GroupKey("120").
        switch (type) {
          case ChartCaches::ClassLevel: key = ChartTree::ClassKey(number); break;
          case ChartCaches::GroupLevel: key = ChartTree::GroupKey(number); break;
          case ChartCaches::CategoryLevel: key = ChartTree::CategoryKey(number); break;
          case ChartCaches::AccountLevel: key = ChartTree::AccountKey(name); break;
          default: kv::MsgBox("Invalid type selected in Goto Chart " + kv::StrForm(type)); break;
        }
      }))
    return;
  // The && chain stops at the first phase that fails, so a key that cannot be selected is neither
  // scrolled to nor focused.
  phases.run("2", [&] { w.tvwCOA.SelectedItem(&w.tvwCOA.Nodes(key)); }) &&
      phases.run("3", [&] {
        if (kv::Node* node = w.tvwCOA.SelectedItem()) node->EnsureVisible();
      }) &&
      phases.run("4", [&] { focusTree(w); });
}

void PropertiesItem(ChartWindow& w, int column) {
  // A hidden column (width 0) is shown first so that the cell taken to can be seen.
  if (w.grdAcct.ColWidth(column) == 0) ChartGridColumns::ShowColumnItem(w, column);
  // Row 0 means the selected node has no grid row, and then nothing moves.
  const std::int32_t row = treeFocused(w) ? GridRowOfSelectedNode(w) : w.grdAcct.ActiveRow();
  if (row > 0) focusCell(w, column, row);
}

std::int32_t GridRowOfSelectedNode(ChartWindow& w) {
  const kv::Node* node = w.tvwCOA.SelectedItem();
  if (!node) return 0;
  const long position = static_cast<long>(kv::Val(node->Tag()));
  // Tag holds the node's chart position; below 1 there is no grid row, otherwise the grid is
  // scanned for a RowData equal to it.
  if (position < 1) return 0;
  for (std::int32_t row = 1; row <= w.grdAcct.MaxRows(); ++row)
    if (w.grdAcct.RowData(row) == position) return row;
  return 0;
}

void CopyCommand(ChartWindow& w) {
  if (treeFocused(w)) {
    // The tree's labels are edited by a second click, so its names are copied too.
    const kv::Node* node = w.tvwCOA.SelectedItem();
    if (labelsEditable(w) && node) {
      kv::backend().ClipboardClear();
      kv::backend().ClipboardSetText(node->Text());
    }
  } else {
    kv::SpreadGrid& g = w.grdAcct;
    if (SpreadGridOps::IsGridBlockSelected(g)) {
      SpreadGridOps::CopyGridToClipboard(g);
    } else {
      kv::backend().ClipboardClear();
      kv::backend().ClipboardSetText(g.GetText(g.ActiveCol(), g.ActiveRow()));
    }
  }
  // Paste is offered after any copy; UpdatePasteCmd applies the flag only while the clipboard
  // holds text.
  ChartCommands::UpdatePasteCmd(w, true);
}

void PasteCommand(ChartWindow& w) {
  std::string text;
  try {
    text = kv::backend().ClipboardGetText();
  } catch (const std::exception&) {
    return;  // a clipboard that cannot be read pastes nothing
  }
  // A line copied elsewhere brings its line end along; it is no part of a name or a value.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return;
  // With the tree focused, the text becomes the selected node's new label instead.
  if (treeFocused(w)) return PasteIntoLabel(w, text);
  kv::SpreadGrid& g = w.grdAcct;
  const int col = g.ActiveCol(), row = g.ActiveRow();
  // No active cell, or a locked one, takes no paste.
  if (col < 1 || row < 1 || SpreadGridOps::GridIsCellLocked(g, col, row)) return;
  g.SetText(col, row, text);
  // Taken, checked and refused exactly as a typed value.
  ChartGridEditing::GridChange(w, col, row);
}

void PasteIntoLabel(ChartWindow& w, const std::string& text) {
  // Blanks alone name nothing: a paste never reaches the empty label's deletion.
  if (!labelsEditable(w) || !w.tvwCOA.SelectedItem() || kv::Trim(text).empty()) return;
  // The label is refused as an edit the user starts would be: the root's, or without the right.
  int cancel = 0;
  // Both steps set cancel when the edit is refused; AfterLabelEdit may change name, and the node
  // then shows the name it returns.
  ChartRename::BeforeLabelEdit(w, cancel);
  if (cancel) return;
  std::string name = text;
  ChartRename::AfterLabelEdit(w, cancel, name);
  // The rename may have found the selection again in a chart read anew.
  if (kv::Node* node = w.tvwCOA.SelectedItem(); !cancel && node) node->Text = name;
}

void PrintScreen(ChartWindow& w) { FocusStyle::PrintActiveForm(w); }

// The whole property grid is printed under the title "Account Properties".
void PrintProperties(ChartWindow& w) { SpreadGridOps::GridPrint(w.grdAcct, "Account Properties"); }

}  // namespace ChartFind
