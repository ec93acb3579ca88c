// The qualifier grid of the qualifier-table editor: adding, changing in place, removing, moving
// and sorting the shown table's qualifiers, paste, find and replace over all tables, the
// show-all view and the enabling of these commands. Every change stays in the grid until Save.
#include <algorithm>
#include <map>

#include "accounts/AccountQualifier.h"
#include "accounts/AddQualifierDialog.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "base/Session.h"
#include "controls/FlexGridOps.h"
#include "desktop/Clipboard.h"
#include "desktop/FocusStyle.h"
#include "dialogs/FlexGridFind.h"
#include "dialogs/FlexGridReplace.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "users/UserWindowHelpers.h"

namespace {
// The EntitySettings element that holds the Exclude flag of the qualifier in force;
// AddQualifierToTable saves it before the add dialog and puts it back afterwards.
constexpr int kGridExcludeElement = 45;
constexpr long kHighlight = 0x8000000DL, kHighlightText = 0x8000000EL;
// Shown wherever text with a field break is refused: a cell edit, an added qualifier, a paste and
// a replacement.
const char* const kFieldBreakMessage = "A qualifier table cannot hold a semicolon or a line break.";
}  // namespace

// Hooks the qualifier grid's events to the editor. Any typed text passes ValidateEdit before it
// stays, and each change of the current cell repaints the highlight and re-enables the commands
// through markCurrentCell.
void QualifierTableEditorWindow::wireQualifierGrid() {
  kv::FlexGrid& g = grdQualifiers;
  // A plain click ends any edit in progress, so the typed text is validated before the current
  // cell moves.
  g.Click = [this] { grdQualifiers.FinishEditing(); };
  g.DblClick = [this] {
    // Row 0 holds the table's name, so a double click there, or during an edit, starts no edit.
    if (grdQualifiers.MouseRow() > 0 && !grdQualifiers.Editing()) EditQualifierCell();
  };
  g.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuQualifiers);
  };
  g.MouseMove = [this](int button, int, float, float) {
    UserWindowHelpers::SetCellTip(*this, grdQualifiers, button, "");
  };
  g.GotFocus = [this] { FocusStyle::LabelBoldOn(lblQualifiers); };
  g.LostFocus = [this] {
    // Leaving the grid also ends the edit, so typed text is validated and kept rather than left
    // open in the editor.
    FocusStyle::LabelBoldOff(lblQualifiers);
    grdQualifiers.FinishEditing();
  };
  // The current cell shows in the selection colours; the cell left gets its normal ones back.
  g.RowColChange = [this] {
    // markCurrentCell runs before the new position is stored, so markedRow_ and markedCol_ still
    // name the cell being left.
    markCurrentCell(markedRow_, markedCol_);
    markedRow_ = grdQualifiers.Row();
    markedCol_ = grdQualifiers.Col();
  };
  // Each key handled here is set to 0 so the grid does nothing more with it; any other key goes on
  // to windowKeyDown.
  g.KeyDown = [this](int& keyCode, int shift) {
    if (keyCode == kv::key::ContextMenu) {
      keyCode = 0;
      PopupMenu(mnuQualifiers);
      return;
    }
    if (shift == kv::shiftmask::Ctrl && keyCode == 'C') {
      keyCode = 0;
      Clipboard::ClipboardSetText(grdQualifiers.Clip());
      return;
    }
    if (shift == kv::shiftmask::Ctrl && keyCode == 'V') {
      keyCode = 0;
      PasteQualifier();
      return;
    }
    if (keyCode == kv::key::F2) {
      keyCode = 0;
      EditQualifierCell();
      return;
    }
    // Left and Right move focus to the tables grid or the Add button only in the one-table view
    // and without a modifier; in the show-all view they fall through to windowKeyDown.
    if (shift == 0 && !showAll_ && keyCode == kv::key::Left) {
      keyCode = 0;
      if (grdTables.isShown()) grdTables.SetFocus();
      return;
    }
    if (shift == 0 && !showAll_ && keyCode == kv::key::Right) {
      keyCode = 0;
      FocusStyle::SetFocusButtonIfEnabled(cmdEditQualTable(AddButton));
      return;
    }
    windowKeyDown(keyCode, shift);
  };
  g.StartEdit = [this](int row, int col) {
    // The highlight colours are cleared (-1) so the editor opens in normal colours, and the old
    // text is kept for AfterEdit to compare.
    grdQualifiers.Cell(kv::flex::cp::BackColor, row, col) = -1L;
    grdQualifiers.Cell(kv::flex::cp::ForeColor, row, col) = -1L;
    editFrom_ = grdQualifiers.TextMatrix(row, col);
  };
  g.ValidateEdit = [this](int row, int col, const std::string& text, bool& cancel) {
    // A field break cancels the edit, but keepEditing reopens it with the typed text so the user
    // can correct it.
    if (QualifierTableFile::HoldsFieldBreak(text)) {
      kv::MsgBox(kFieldBreakMessage);
      cancel = true;
      keepEditing(grdQualifiers, row, col, text);
      return;
    }
    // The cell being changed counts too: confirming an unchanged qualifier is refused.
    if (QualifierExists(text, col)) cancel = true;
  };
  g.AfterEdit = [this](int row, int col) {
    // Only a real change marks the tables as changed; an edit that ends with the text kept at
    // StartEdit leaves the flag alone.
    if (grdQualifiers.TextMatrix(row, col)() != editFrom_) SetTablesChanged(true);
  };
  g.KeyDownEdit = [this](int, int, int& keyCode, int shift) { qualifierEditKey(keyCode, shift); };
  lblQualifiers.Click = [this] { ToggleShowAll(); };
}

void QualifierTableEditorWindow::qualifierEditKey(int& keyCode, int) {
  // Up, Down, Tab and F2 commit the edit and are swallowed, so the commit happens before any move;
  // the shift state is not looked at.
  if (keyCode == kv::key::Up || keyCode == kv::key::Down || keyCode == kv::key::Tab || keyCode == kv::key::F2) {
    keyCode = 0;
    grdQualifiers.FinishEditing();
  }
}

void QualifierTableEditorWindow::markCurrentCell(int oldRow, int oldCol) {
  kv::FlexGrid& g = grdQualifiers;
  // The old cell is reset only while it still lies inside the grid, since rows or columns may have
  // gone since it was marked; row 0 is never highlighted.
  if (oldRow > 0 && oldRow < g.Rows() && oldCol >= 0 && oldCol < g.Cols()) {
    g.Cell(kv::flex::cp::BackColor, oldRow, oldCol) = -1L;
    g.Cell(kv::flex::cp::ForeColor, oldRow, oldCol) = -1L;
  }
  if (g.Row() > 0 && g.Row() < g.Rows() && g.Col() >= 0) {
    g.Cell(kv::flex::cp::BackColor, g.Row(), g.Col()) = kHighlight;
    g.Cell(kv::flex::cp::ForeColor, g.Row(), g.Col()) = kHighlightText;
  }
  if (g.Col() >= 0) UpdateQualifierCommands();
}

// ---------------------------------------------------------------- measures

int QualifierTableEditorWindow::QualifierCount(int column) {
  kv::FlexGrid& g = grdQualifiers;
  if (column < 0 || column >= g.Cols()) return 0;
  int count = 0;
  // Counts from row 1 down to the first empty cell, so a gap ends the count: "A", "B", "", "D"
  // gives 2. A column outside the grid gives 0.
  for (int r = 1; r < g.Rows() && !g.TextMatrix(r, column)().empty(); ++r) ++count;
  return count;
}

bool QualifierTableEditorWindow::QualifierExists(const std::string& text, int column) {
  kv::FlexGrid& g = grdQualifiers;
  // The comparison ignores case and covers every row; empty text never counts as existing, so
  // empty cells never match.
  if (text.empty() || column < 0 || column >= g.Cols()) return false;
  const std::string wanted = kv::UCase(text);
  for (int r = 1; r < g.Rows(); ++r)
    if (kv::UCase(g.TextMatrix(r, column)()) == wanted) return true;
  return false;
}

std::string QualifierTableEditorWindow::TableQualifierExpression(int column) {
  kv::FlexGrid& g = grdQualifiers;
  std::vector<std::string> row{""};
  // Element 0 is an empty placeholder, followed by every row in order, empty rows included. A
  // column outside the grid sends only the placeholder.
  for (int r = 1; column >= 0 && column < g.Cols() && r < g.Rows(); ++r) row.push_back(g.TextMatrix(r, column));
  return QualifierTableFile::TableExpression(row);
}

// ---------------------------------------------------------------- commands

// The dialog makes its text the current qualifier; the qualifier in force before it, with its
// Exclude flag, comes back afterwards, so that adding to a table changes no account list.
void QualifierTableEditorWindow::AddQualifierToTable() {
  kv::FlexGrid& g = grdQualifiers;
  const int column = g.Col();
  // The grid grows when it has no data row or when the column's last row is filled, and the room
  // check is made for that extra row before the dialog opens.
  const bool grows = g.Rows() < 2 || (column >= 0 && column < g.Cols() && !g.TextMatrix(g.Rows() - 1, column)().empty());
  if (grows && !tablesFit(g.Cols(), g.Rows() + 1, "No room for another qualifier:")) return;
  const std::string kept = Session::QualifierExpression();
  const std::int16_t keptExclude = Session::EntitySettings()[kGridExcludeElement];
  std::string text;
  AddQualifier::ShowAddQualifierDialog(text);
  // An empty result from the dialog adds nothing; the saved qualifier and Exclude flag are
  // restored on every path.
  if (!text.empty()) {
    if (QualifierTableFile::HoldsFieldBreak(text)) {
      kv::MsgBox(kFieldBreakMessage);
    } else if (QualifierExists(text, grdQualifiers.Col())) {
      kv::MsgBox("Account qualifier:\r\n\t" + text + "\r\nalready exists in qualifier table");
    } else {
      InsertQualifier(text);
      UpdateTableCommands();
    }
  }
  Session::QualifierExpression() = kept;
  Session::EntitySettings()[kGridExcludeElement] = keptExclude;
}

void QualifierTableEditorWindow::InsertQualifier(const std::string& text) {
  kv::FlexGrid& g = grdQualifiers;
  const int column = g.Col();
  if (text.empty() || column < 0 || column >= g.Cols()) return;
  const FlexGridOps::HeldFlexRedraw held(g);
  // The same growth test as AddQualifierToTable; a new row stays hidden unless all rows are shown.
  if (g.Rows() < 2 || !g.TextMatrix(g.Rows() - 1, column)().empty()) {
    g.Rows = g.Rows() + 1;
    g.RowHidden(g.Rows() - 1) = !showAll_;
  }
  const int count = QualifierCount(column);
  // A grid without qualifier rows has no current row (-1): the place is still row 1 at the
  // least, since row 0 holds the table's name.
  const int current = std::max(g.Row(), 0);
  // The qualifier goes just below the current row, or just after the last qualifier when the
  // current row lies beyond them. With count 3, current 1 gives place 2; current 5 gives place 4;
  // current 0 gives place 1.
  const int place = current <= count ? current + 1 : count + 1;
  const int last = g.Rows() - 1;
  // The last row is empty here, since a filled last row made the grid grow, so shifting down loses
  // no text; rows that now hold text are unhidden.
  if (place < last)
    for (int r = last - 1; r >= place; --r) {
      g.TextMatrix(r + 1, column) = g.TextMatrix(r, column)();
      if (!g.TextMatrix(r + 1, column)().empty()) g.RowHidden(r + 1) = false;
    }
  g.TextMatrix(place, column) = text;
  g.Row = place;
  g.RowHidden(place) = false;
  SetTablesChanged(true);
}

void QualifierTableEditorWindow::RemoveQualifier() {
  kv::FlexGrid& g = grdQualifiers;
  const int row = g.Row(), column = g.Col();
  if (row <= 0 || g.Cols() == 0 || column < 0) return;
  const FlexGridOps::HeldFlexRedraw held(g);
  const int last = g.Rows() - 1;
  int freed = last;
  // Cells below are pulled up one at a time until an empty one has been copied; that row is the
  // freed one, else the last row. With A, B, C in rows 1-3 and three rows in all, removing row 2
  // gives A, C, and row 3 is freed.
  for (int r = row; r < last; ++r) {
    const std::string below = g.TextMatrix(r + 1, column);
    g.TextMatrix(r, column) = below;
    if (below.empty()) {
      freed = r;
      break;
    }
  }
  g.RowHidden(freed) = !showAll_;
  g.TextMatrix(freed, column) = "";
  SetTablesChanged(true);
  // When the removed qualifier was the last one, the current row steps back to the qualifier above
  // it.
  if (row == freed && row > 1) g.Row = row - 1;
  UpdateQualifierCommands();
}

void QualifierTableEditorWindow::EditQualifierCell() {
  kv::FlexGrid& g = grdQualifiers;
  // F2 or a double click during an edit commits the edit instead of starting another.
  if (g.Editing()) {
    g.FinishEditing();
    return;
  }
  if (g.Row() < 0 || g.Cols() < 1 || g.Col() < 0) return;
  g.Select(g.Row(), g.Col());
  g.EditCell();
}

void QualifierTableEditorWindow::MoveQualifierUp() {
  kv::FlexGrid& g = grdQualifiers;
  const int row = g.Row();
  // Row 1 cannot move up, since row 0 holds the table's name.
  if (row <= 1) return;
  FlexGridOps::SwapFlexCells(g, row, g.Col(), row - 1, g.Col());
  g.Row = row - 1;
  SetTablesChanged(true);
}

void QualifierTableEditorWindow::MoveQualifierDown() {
  kv::FlexGrid& g = grdQualifiers;
  const int row = g.Row();
  if (row >= g.Rows() - 1 || row < 0) return;
  FlexGridOps::SwapFlexCells(g, row, g.Col(), row + 1, g.Col());
  g.Row = row + 1;
  // The row below is unhidden because the moved qualifier may land in a row that was hidden while
  // empty.
  g.RowHidden(row + 1) = false;
  SetTablesChanged(true);
}

void QualifierTableEditorWindow::SortQualifiers() {
  kv::FlexGrid& g = grdQualifiers;
  const int column = g.Col();
  if (g.Rows() < 2 || g.Cols() < 1 || column < 0) return;
  g.Redraw = false;
  const std::string current = g.Row() >= 0 ? g.TextMatrix(g.Row(), column)() : std::string();
  lstQualhidden.Clear();
  // Non-empty cells go into lstQualhidden and are written back in that list's order, packed from
  // row 1; the tables count as changed only where a cell's text differs.
  for (int r = 1; r < g.Rows(); ++r)
    if (!g.TextMatrix(r, column)().empty()) lstQualhidden.AddItem(g.TextMatrix(r, column));
  int r = 1;
  for (int i = 0; i < lstQualhidden.ListCount(); ++i, ++r) {
    if (g.TextMatrix(r, column)() != lstQualhidden.List(i)) {
      g.TextMatrix(r, column) = lstQualhidden.List(i);
      SetTablesChanged(true);
    }
  }
  for (; r < g.Rows(); ++r) g.TextMatrix(r, column) = "";
  g.Row = 1;
  // The cursor follows the text of the qualifier that was current (with duplicates, the first
  // match), else it goes to row 1.
  for (int row = 1; row < g.Rows(); ++row)
    if (g.TextMatrix(row, column)() == current) {
      g.Row = row;
      break;
    }
  // Emptied rows are hidden again unless all rows are shown.
  for (int row = 1; row < g.Rows(); ++row) g.RowHidden(row) = !showAll_ && g.TextMatrix(row, column)().empty();
  g.ShowCell(g.Row(), column);
  g.Redraw = true;
  UpdateQualifierCommands();
}

// Pasted text goes into the current cell as it is (a copied line's end dropped); no duplicate
// check, but a semicolon or a line break inside it is refused, since the file cannot keep it.
void QualifierTableEditorWindow::PasteQualifier() {
  kv::FlexGrid& g = grdQualifiers;
  if (g.Col() < 0 || g.Row() <= 0) return;
  std::string text = Clipboard::ClipboardGetText();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (QualifierTableFile::HoldsFieldBreak(text)) {
    kv::MsgBox(kFieldBreakMessage);
    return;
  }
  g.TextMatrix(g.Row(), g.Col()) = text;
  // A non-empty paste unhides its row; an empty paste clears the cell and leaves its visibility as
  // it was.
  if (!text.empty()) g.RowHidden(g.Row()) = false;
  SetTablesChanged(true);
}

void QualifierTableEditorWindow::ToggleShowAll() {
  showAll_ = !showAll_;
  // Redraws the current table under the new view, which decides whether empty rows are hidden.
  ShowQualifierTable(grdQualifiers.Col());
}

void QualifierTableEditorWindow::FindInQualifiers(int mode, const std::string& title) {
  kv::FlexGrid& g = grdQualifiers;
  // Mode 1 is Find, 2 Replace and 3 Find Next; Find Next without any find text acts as Find.
  if (mode == 3 && findText_.empty()) mode = 1;
  if (mode < 1 || mode > 3) {
    kv::MsgBox("Invalid Find in Qual");
    return;
  }
  const int startCol = g.Col();
  // A block is searched from its top left, whichever way it was dragged (the current cell is
  // where the drag ended) and around whichever cell a right press made current.
  int row, col, rowSel, colSel;
  g.SelectionCorners(row, col, rowSel, colSel);
  const int top = std::min(row, rowSel), bottom = std::max(row, rowSel);
  const int left = std::min(col, colSel), right = std::max(col, colSel);
  // A start row already one below the block's top is kept, so a repeated search goes on past its
  // last match; any other start is reset to the top row.
  if (findFirstRow_ != top + 1) findFirstRow_ = top;
  findFirstCol_ = left;
  const bool singleCell = top == bottom && left == right;
  // A single cell searches on to the last column; a single row searches on to the last row. A
  // block with rows 2-4 in column 1 searches only rows 2-4 of column 1.
  findLastCol_ = singleCell ? g.Cols() - 1 : right;
  const bool oneRow = top == bottom;
  findLastRow_ = oneRow ? g.Rows() - 1 : bottom;
  const int fromRow = g.Row(), fromCol = g.Col();
  switch (mode) {
    case 1:
      FlexGridFind::FindInFlexGrid(g, findText_, findHistory_, wholeWord_, matchCase_, findFirstCol_, findLastCol_,
                                   foundCol_, findFirstRow_, findLastRow_, foundRow_, title, false);
      break;
    case 2: {
      // A replacement the file could not keep is undone, cell by cell.
      std::map<std::pair<int, int>, std::string> before;
      // A snapshot of every data cell, taken so that a replacement can be undone.
      for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c) before[{r, c}] = g.TextMatrix(r, c);
      bool changed = false;
      FlexGridReplace::ReplaceInFlexGrid(g, findText_, findHistory_, replaceText_, replaceHistory_, wholeWord_,
                                         matchCase_, findFirstCol_, findLastCol_, foundCol_, findFirstRow_,
                                         findLastRow_, foundRow_, title, changed, false);
      bool refused = false;
      // Cells that now hold a field break get their earlier text back; cells outside the grid as
      // it now stands are skipped.
      for (const auto& [cell, text] : before)
        if (cell.first < g.Rows() && cell.second < g.Cols() &&
            QualifierTableFile::HoldsFieldBreak(g.TextMatrix(cell.first, cell.second)())) {
          g.TextMatrix(cell.first, cell.second) = text;
          refused = true;
        }
      if (refused) kv::MsgBox(kFieldBreakMessage);
      if (changed) SetTablesChanged(true);
      break;
    }
    case 3:
      FlexGridFind::FindNextInFlexGrid(g, findText_, wholeWord_, matchCase_, findFirstCol_, findLastCol_, foundCol_,
                                       findFirstRow_, findLastRow_, foundRow_, false);
      break;
  }
  // After a match the block runs from it to the block's last row, which Find Next searches on to;
  // without one the selection stays as it was.
  const bool moved = g.Row() != fromRow || g.Col() != fromCol;
  if (!oneRow && moved && bottom < g.Rows() && !g.BlockKept()) g.RowSel = bottom;
  const int found = static_cast<int>(foundCol_);
  // A match in a hidden column (another table) hides the starting column, shows the found one,
  // redraws it as the current table and moves to the found row.
  if (foundRow_ > 0 && found >= 0 && found < g.Cols() && g.ColHidden(found)) {
    if (startCol >= 0 && startCol < g.Cols()) g.ColHidden(startCol) = true;
    g.ColHidden(found) = false;
    ShowQualifierTable(found);
    g.Row = static_cast<int>(foundRow_);
  }
  UpdateQualifierCommands();
}

void QualifierTableEditorWindow::UpdateQualifierCommands() {
  kv::FlexGrid& g = grdQualifiers;
  const int n = QualifierCount(g.Col());
  const int row = g.Row();
  // Add needs at least one table; Remove and Edit need a data row in a column that holds a
  // qualifier.
  setCommand(AddButton, &mnuAdd, grdTables.Rows() > 0);
  const bool onQualifier = row > 0 && g.Cols() >= 1 && n > 0;
  setCommand(RemoveButton, &mnuRemove, onQualifier);
  setCommand(EditButton, &mnuEdit, onQualifier);
  setCommand(MoveUpButton, &mnuMoveUp, row > 1);
  // Move Down works only above the last qualifier: with n = 3, rows 1 and 2.
  setCommand(MoveDownButton, &mnuMoveDown, !(row > n - 1) && row > 0);
  setCommand(SortButton, &mnuSort, n > 1);
  // Find and Replace need a column and a data row; Find Next also needs find text.
  const bool searchable = g.Cols() >= 1 && g.Rows() >= 2;
  setCommand(FindButton, &mnuFind, searchable);
  setCommand(ReplaceButton, &mnuReplace, searchable);
  mnuFindNext.Enabled = searchable && !findText_.empty();
}
