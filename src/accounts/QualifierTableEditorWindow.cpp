// The editor window as a whole: design, loading and saving, the table commands, closing,
// printing, keys and layout. The qualifier commands are in QualifierGridCommands.cpp.
#include "accounts/QualifierTableEditorWindow.h"

#include <algorithm>
#include <optional>

#include "accounts/AccountQualifier.h"
#include "accounts/QualifierTableFile.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "controls/FlexGridOps.h"
#include "desktop/Clipboard.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/SettingsMerge.h"
#include "desktop/Launchers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/AccessKeys.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserWindowHelpers.h"

namespace {

// Form_Load reads this caption back as baseCaption_ before adding the entity name. That plain
// caption keys the saved window position and the help page.
const char* const kBaseCaption = "Edit Qualifier Table";
// Sizes in the form's scale units. They lay out the left button column here and the right column
// and bottom row in Form_Resize.
constexpr int kButtonWidth = 1215, kButtonHeight = 372, kGap = 120;

// One entry of the button control array: index is its slot in cmdEditQualTable. The "&" letter of
// the caption is the access key that windowKeyPress looks up.
struct ButtonDesign {
  int index;
  const char *caption, *tip;
};
const ButtonDesign kButtons[] = {
    {QualifierTableEditorWindow::NewButton, "&New...", "Add New Table for Qualifiers"},
    {QualifierTableEditorWindow::DeleteButton, "&Delete...", "Delete Current Qualifier Table"},
    {QualifierTableEditorWindow::RenameButton, "Rena&me", "Rename Table Name (F2)"},
    {QualifierTableEditorWindow::CopyButton, "Cop&y...", "Copy Current Table with a New Name"},
    {QualifierTableEditorWindow::ImportButton, "&Import...", "Import Qualifier Tables from other Entity"},
    {QualifierTableEditorWindow::AddButton, "&Add...", "Add Qualifier to Current Table"},
    {QualifierTableEditorWindow::RemoveButton, "&Remove", "Remove Current Qualifier from Table"},
    {QualifierTableEditorWindow::MoveUpButton, "Move &Up", "Move Current Qualifier up in the Table"},
    {QualifierTableEditorWindow::MoveDownButton, "Move Do&wn", "Move Current Qualifier down in the Table"},
    {QualifierTableEditorWindow::SortButton, "S&ort", "Sort Qualifiers in the Table"},
    {QualifierTableEditorWindow::ReplaceButton, "Rep&lace...", "Find and Replace Text in all Qualifiers"},
    {QualifierTableEditorWindow::PrintButton, "&Print...", "Select Print Choices for Qualifier Table"},
    {QualifierTableEditorWindow::SaveButton, "&Save", "Save all Qualifier Tables"},
    {QualifierTableEditorWindow::CloseButton, "&Close", "Exit Window"},
    {QualifierTableEditorWindow::HelpButton, "&Help...", "Display Online Help About this Screen"},
    {QualifierTableEditorWindow::FindButton, "&Find...", "Find Text in all Qualifiers"},
    {QualifierTableEditorWindow::EditButton, "&Edit", "Change Qualifier Name in Table (F2)"},
};

}  // namespace

// ---------------------------------------------------------------- design

QualifierTableEditorWindow::QualifierTableEditorWindow() : kv::Form("frmEditQualTable") {
  Caption = kBaseCaption;
  MinButton = false;
  DesignSize::SetInnerSize(*this, 8415, 4860);
  lblTables.Caption = "Qualifier &Table:";
  lblQualifiers.Caption = "&Qualifiers in Table:";
  fraEditQualTable.Height = 45;
  grdQualHidden.Visible = false;
  grdQualHidden.TabStop = false;
  lstQualhidden.Visible = false;
  lstQualhidden.Sorted = true;
  // Only the buttons listed in kButtons exist in the array; each gets the same size.
  for (const ButtonDesign& d : kButtons) {
    kv::CommandButton& b = cmdEditQualTable.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Width = kButtonWidth;
    b.Height = kButtonHeight;
  }
  // The left column of table commands; the rest is placed by Form_Resize.
  int top = 360;
  // Stacked at a step of kButtonHeight + kGap = 492: New at 360, Delete at 852, Rename at 1344,
  // Copy at 1836 and Import at 2328.
  for (int b : {NewButton, DeleteButton, RenameButton, CopyButton, ImportButton}) {
    cmdEditQualTable(b).Move(kGap, top);
    top += kButtonHeight + kGap;
  }
  // Print's top is set by Form_Resize, which puts it in the bottom row.
  cmdEditQualTable(PrintButton).Left = kGap;
  lblTables.Move(kGap + kButtonWidth + kGap, 120, 2400, 240);
  grdTables.Move(kGap + kButtonWidth + kGap, 360, 2700, 3600);
  // The qualifier grid starts where the table list ends. Form_Resize later sizes both to equal
  // widths.
  grdQualifiers.Move(grdTables.Left() + grdTables.Width(), 360, 2700, 3600);
  lblQualifiers.Move(grdQualifiers.Left(), 120, 2400, 240);
  // Enter runs Save and Escape runs Close, through the Default and Cancel buttons.
  cmdEditQualTable(SaveButton).Default = true;
  cmdEditQualTable(CloseButton).Cancel = true;
  // Button clicks go to runCommand. The window's key-down and key-press handlers go to
  // windowKeyDown and windowKeyPress; the middle handler slot is left empty.
  DialogKeys::WireButtons(*this, cmdEditQualTable, [this](int index) { runCommand(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           nullptr,
                           [this](int& k) { windowKeyPress(k); }});

  // The three top menus are hidden; they are used only as pop-up menus.
  for (kv::Menu* m : {&mnuQualifiers, &mnuTables, &mnuPrint}) m->Visible = false;
  mnuQualifiers.Caption = "Qualifiers Grid";
  mnuTables.Caption = "Qualifiers Table";
  mnuPrint.Caption = "Print";
  for (kv::Menu* line : {&mnuQLine1, &mnuQLine2, &mnuQLine3, &mnuQLine4, &mnuTLine1, &mnuTLine2}) line->Caption = "-";
  mnuAdd.Caption = "&Add...";
  mnuRemove.Caption = "&Remove";
  mnuEdit.Caption = "&Edit";
  mnuMoveUp.Caption = "Move &Up";
  mnuMoveDown.Caption = "Move Do&wn";
  mnuSort.Caption = "S&ort";
  mnuFind.Caption = "&Find...";
  mnuFindNext.Caption = "Find &Next\tF3";
  mnuReplace.Caption = "Rep&lace...";
  mnuPrintQualifiersCurrent2.Caption = "Print Qualifiers in &Current Table...";
  mnuPrintQualifiersAll2.Caption = "Print &Qualifiers in All Tables...";
  mnuViewFile.Caption = "&View Qualifier Table File...";
  mnuNew.Caption = "&New...";
  mnuDelete.Caption = "&Delete...";
  mnuRename.Caption = "Rena&me...\tF2";
  mnuCopy.Caption = "Cop&y...";
  mnuImport.Caption = "&Import...";
  mnuPrintTable2.Caption = "Print Qualifier &Table...";
  mnuPrintTable.Caption = "Print Qualifier &Table...";
  mnuPrintQualifiersCurrent.Caption = "Print Qualifiers in &Current Table...";
  mnuPrintQualifiersAll.Caption = "Print &Qualifiers in All Tables...";
  mnuPrintScreen.Caption = "Print &Screen";

  const std::pair<kv::Menu*, int> commands[] = {
      {&mnuAdd, AddButton},       {&mnuRemove, RemoveButton}, {&mnuEdit, EditButton},   {&mnuMoveUp, MoveUpButton},
      {&mnuMoveDown, MoveDownButton}, {&mnuSort, SortButton}, {&mnuFind, FindButton},   {&mnuReplace, ReplaceButton},
      {&mnuNew, NewButton},       {&mnuDelete, DeleteButton}, {&mnuRename, RenameButton}, {&mnuCopy, CopyButton},
      {&mnuImport, ImportButton}};
  // Each menu item runs the same command as its button, so both behave alike. setCommand keeps the
  // enabled state of the table items in step with their buttons.
  for (const auto& [item, button] : commands) item->Click = [this, button = button] { runCommand(button); };
  // Mode 3 is the one F3 also uses in windowKeyDown.
  mnuFindNext.Click = [this] { FindInQualifiers(3, "Find"); };
  mnuPrintTable.Click = mnuPrintTable2.Click = [this] { PrintTableList(); };
  mnuPrintQualifiersCurrent.Click = mnuPrintQualifiersCurrent2.Click = [this] { PrintCurrentTable(); };
  mnuPrintQualifiersAll.Click = mnuPrintQualifiersAll2.Click = [this] { PrintAllTables(); };
  mnuPrintScreen.Click = [this] { FocusStyle::PrintActiveForm(*this); };
  // path_ is only set in Form_Load, so this item opens the file read at load.
  mnuViewFile.Click = [this] { Launchers::RunNotepad(path_); };

  wireTableList();
  wireQualifierGrid();
}

// ---------------------------------------------------------------- loading and saving

void QualifierTableEditorWindow::Form_Load() {
  // path_ and entityName_ are filled first: the caption, the load and every later save and print
  // use them.
  QualifierTableFile::GetQualifierTableFile(path_, entityName_);
  // Import stays hidden, so its access key is skipped by windowKeyPress, whose loop looks only at
  // visible buttons.
  cmdEditQualTable(ImportButton).Visible = false;
  mnuImport.Visible = false;
  // The separator and the View File item appear only in test mode.
  mnuQLine4.Visible = Session::IsTestMode();
  mnuViewFile.Visible = Session::IsTestMode();
  // Taken before the entity name is added, so the saved position and help are the same for every
  // entity.
  baseCaption_ = Caption();
  WindowPlacement::RestoreFormPosition(baseCaption_, *this, false, true);
  Caption = baseCaption_ + " - " + entityName_;
  FocusStyle::FormLoadHook(*this);

  // Redraw of the three grids is held until the end of Form_Load, so the setup and load below draw
  // once.
  const FlexGridOps::HeldFlexRedraw heldTables(grdTables), heldQualifiers(grdQualifiers), heldImage(grdQualHidden);
  // The table list has no fixed rows or columns: one plain column with a row per table.
  grdTables.FixedRows = 0;
  grdTables.FixedCols = 0;
  grdTables.Rows = 0;
  grdTables.Cols = 1;
  grdQualHidden.FixedRows = 0;
  grdQualHidden.FixedCols = 0;
  grdQualHidden.Rows = 0;
  grdQualHidden.Cols = 0;
  // The qualifier grid keeps one fixed row, row 0, which holds the table names as headings.
  grdQualifiers.FixedCols = 0;
  grdQualifiers.Rows = 1;
  grdQualifiers.FixedRows = 1;
  grdQualifiers.Cols = 0;

  LoadQualifierTableFile();
  // Selects the table AccountQualifier currently uses, or the first table when that name is not
  // found.
  showTablesRead(AccountQualifier::GetQualifierTable());
  showAll_ = false;
}

// Brings the window to a just-read state: it selects and shows the table named current and
// refreshes both command sets. It then clears the changed flag, because what is shown matches the
// file.
void QualifierTableEditorWindow::showTablesRead(const std::string& current) {
  if (grdTables.Rows() > 0) {
    const int at = FindTableIndex(current);
    grdTables.Row = at >= 0 ? at : 0;
    grdTables.ShowCell(grdTables.Row(), 0);
    ShowQualifierTable(grdTables.Row());
    grdTables.FinishEditing();
  }
  UpdateTableCommands();
  // Row 0 is the heading, so row 1 is the first qualifier when there is one.
  if (grdQualifiers.Rows() >= 2) grdQualifiers.Row = 1;
  UpdateQualifierCommands();
  SetTablesChanged(false);
}

void QualifierTableEditorWindow::LoadQualifierTableFile() {
  // readFailed_ is checked by SaveQualifierTableFile, which then refuses to write.
  readFailed_ =
      QualifierTableFile::LoadQualifierTableImage(grdQualHidden, path_) == QualifierTableFile::ReadResult::Failed;
  // asRead_ is the baseline that the save compares the file against. It is empty when the read
  // failed.
  asRead_ = readFailed_ ? QualifierTableFile::Rows{} : QualifierTableFile::TablesOfImage(grdQualHidden);
  origins_.clear();
  // origins_[i] = i records that column i came from table i of the file; tables made later get -1.
  for (std::size_t i = 0; i < asRead_.size(); ++i) origins_.push_back(static_cast<int>(i));
  // The image holds a row per table with its name in column 0. Transposed, each table becomes a
  // column of grdQualifiers with its name in row 0.
  FlexGridOps::TransposeFlexGrid(grdQualHidden, grdQualifiers);
  // Row 0 holds the names as the grid's heading; an empty grid keeps one heading row.
  if (grdQualifiers.Rows() == 0) grdQualifiers.Rows = 1;
  grdQualifiers.FixedRows = 1;
  // The table list gets the names in the same order, so a list row and a qualifier column share
  // one index throughout this window.
  grdTables.Rows = grdQualHidden.Rows();
  for (int i = 0; i < grdQualHidden.Rows(); ++i) grdTables.TextMatrix(i, 0) = grdQualHidden.TextMatrix(i, 0)();
  // String type for every column, so sorting compares text.
  for (int c = 0; c < grdQualifiers.Cols(); ++c) grdQualifiers.ColDataType(c) = kv::flex::DTString;
  // The image is made again for a save or a print: until then its cells would only double what
  // the tables take.
  grdQualHidden.Rows = 0;
  grdQualHidden.Cols = 0;
  fitColumns();
}

// Returns true only when the file was written or merged. On false, Form_QueryUnload keeps the
// window open.
bool QualifierTableEditorWindow::SaveQualifierTableFile() {
  // A file that could not be read is kept: what the window holds is not all its tables.
  if (readFailed_) {
    kv::MsgBox("The qualifier table file could not be read, so it is not saved over:\r\n" + path_);
    return false;
  }
  // Rebuilds the image from the grid. With no columns left, Rows is set to 0 so the image holds no
  // tables.
  const auto heldImage = [this] {
    FlexGridOps::TransposeFlexGrid(grdQualifiers, grdQualHidden);
    if (grdQualifiers.Cols() == 0) grdQualHidden.Rows = 0;
  };
  heldImage();
  // The window's tables are captured before the lock, because reading the file inside the step
  // overwrites the image.
  const QualifierTableFile::Rows held = QualifierTableFile::TablesOfImage(grdQualHidden);
  enum class Then { Written, Merged, Refused };
  Then then = Then::Written;
  // From the read of the file to its replacement no other program's save comes between; the error
  // box comes with the lock let go.
  const kv::StepOutcome outcome = kv::RunLockedStep(
      path_,
      [&] {
        // The file as it is now: tables another program saved since this window read it are kept.
        const auto read = QualifierTableFile::ReadQualifierTableImage(grdQualHidden, path_);
        // onDisk is the file as it now is, taken from the image just read.
        const QualifierTableFile::Rows onDisk = QualifierTableFile::TablesOfImage(grdQualHidden);
        if (onDisk == asRead_) {
          // The read replaced the image, so it is rebuilt from the grid before the write.
          heldImage();
          QualifierTableFile::WriteQualifierTableImage(grdQualHidden, path_);
          then = Then::Written;
          return;
        }
        // Only the tables changed here go into the file as it now is; a table changed here that the
        // other program also changed, deleted or named refuses the save. A file gone since it was
        // read (deleted by hand) gets the tables made or changed here, and none read and left alone.
        std::vector<SettingsMerge::Held<std::vector<std::string>>> tables;
        // Each held table is paired with the index of the file table it came from. A column beyond
        // origins_ gets -1, meaning made here.
        for (std::size_t i = 0; i < held.size(); ++i) tables.push_back({i < origins_.size() ? origins_[i] : -1, held[i]});
        std::optional<QualifierTableFile::Rows> merged;
        if (read == QualifierTableFile::ReadResult::Missing)
          merged = SettingsMerge::ItemsChangedHere(asRead_, tables);
        else
          merged = SettingsMerge::MergeNamedItems(asRead_, tables, onDisk, [](const std::vector<std::string>& t) {
            return t.empty() ? std::string() : kv::UCase(t[0]);
          });
        // No merge result means a conflict: nothing is written, and the window reports it after
        // the lock is let go.
        if (!merged) {
          then = Then::Refused;
          return;
        }
        QualifierTableFile::FillQualifierTableImage(grdQualHidden, *merged);
        QualifierTableFile::WriteQualifierTableImage(grdQualHidden, path_);
        then = Then::Merged;
      },
      QualifierTableFile::SaveErrorAsk(path_));
  // The image is emptied whatever the outcome, as after a load.
  grdQualHidden.Rows = 0;
  grdQualHidden.Cols = 0;
  if (outcome != kv::StepOutcome::Done) return false;
  if (then == Then::Written) {
    // The tables just written become the new baseline, and each column's origin becomes its own
    // index.
    asRead_ = held;
    origins_.clear();
    for (std::size_t i = 0; i < asRead_.size(); ++i) origins_.push_back(static_cast<int>(i));
    RefreshQualifierExpression();
    SetTablesChanged(false);
    return true;
  }
  if (then == Then::Refused) kv::MsgBox(SettingsMerge::ChangedThereMessage);
  // The window shows the tables as the file now holds them: the other program's with this user's.
  const std::string current = CurrentTable() >= 0 ? grdTables.TextMatrix(CurrentTable(), 0)() : std::string();
  // After a merge or a refusal the window is reloaded from the file, and the selected table is
  // kept by name. showTablesRead then clears the changed flag.
  LoadQualifierTableFile();
  showTablesRead(current);
  if (then == Then::Refused) return false;
  RefreshQualifierExpression();
  return true;
}

// Keeps Session's expression in step with the saved qualifiers of the active table. A table no
// longer present gives an empty expression, which MatchAccountQualifier treats as no filtering.
void QualifierTableEditorWindow::RefreshQualifierExpression() {
  const std::string& table = AccountQualifier::GetQualifierTable();
  // With no active table the expression is left as it is.
  if (table.empty()) return;
  const int index = FindTableIndex(table);
  Session::QualifierExpression() = index >= 0 ? TableQualifierExpression(index) : std::string();
}

// ---------------------------------------------------------------- the table list

void QualifierTableEditorWindow::wireTableList() {
  kv::FlexGrid& g = grdTables;
  g.Click = [this] {
    ShowQualifierTable(grdTables.Row());
    grdTables.FinishEditing();
  };
  // Row is negative when the list has no rows, and then nothing is shown.
  g.RowColChange = [this] {
    if (grdTables.Row() < 0) return;
    ShowQualifierTable(grdTables.Row());
    UpdateTableCommands();
  };
  // Only a double-click on an existing row starts a rename; a click below the last row does
  // nothing.
  g.DblClick = [this] {
    if (grdTables.MouseRow() >= 0 && grdTables.MouseRow() < grdTables.Rows()) RenameQualifierTable();
  };
  g.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuTables);
  };
  g.GotFocus = [this] { FocusStyle::LabelBoldOn(lblTables); };
  g.LostFocus = [this] {
    FocusStyle::LabelBoldOff(lblTables);
    grdTables.FinishEditing();
  };
  // Each key handled here is set to 0 so the grid does not act on it as well.
  g.KeyDown = [this](int& keyCode, int shift) {
    if (keyCode == kv::key::ContextMenu) {
      keyCode = 0;
      PopupMenu(mnuTables);
      return;
    }
    if (keyCode == 'C' && shift == kv::shiftmask::Ctrl) {
      Clipboard::ClipboardSetText(grdTables.Clip());
      keyCode = 0;
      return;
    }
    if (keyCode == kv::key::F2) {
      keyCode = 0;
      RenameQualifierTable();
      return;
    }
    // Left and Right, without shift, move focus to the button column or the qualifier grid instead
    // of moving within the one-column list.
    if (shift == 0 && keyCode == kv::key::Left) {
      keyCode = 0;
      FocusStyle::SetFocusButtonIfEnabled(cmdEditQualTable(NewButton));
      return;
    }
    if (shift == 0 && keyCode == kv::key::Right) {
      keyCode = 0;
      if (grdQualifiers.isShown()) grdQualifiers.SetFocus();
      return;
    }
    // Any other key gets the window's F1, F3 and print keys.
    windowKeyDown(keyCode, shift);
  };
  // renameFrom_ lets ValidateEdit accept a change of case in the same name and lets AfterEdit see
  // that nothing changed.
  g.StartEdit = [this](int row, int) { renameFrom_ = grdTables.TextMatrix(row, 0); };
  g.ValidateEdit = [this](int row, int col, const std::string& text, bool& cancel) {
    // A table needs a name the file can keep and a list can pick: not empty, without ";" or a
    // line break, and not another table's. A name refused is told, and stays in its editor.
    std::string refusal;
    if (text.empty()) {
      refusal = "Table name cannot be blank.\r\nEnter name for table.";
    } else if (QualifierTableFile::HoldsFieldBreak(text)) {
      refusal = "A qualifier table cannot hold a semicolon or a line break.";
    } else if (kv::UCase(text) != kv::UCase(renameFrom_) && TableNameExists(text)) {
      refusal = "Duplicate table name:\r\n\t" + text + "\r\nEnter unique name.";
    }
    if (refusal.empty()) return;
    cancel = true;
    kv::MsgBox(refusal);
    // The editor reopens holding the refused text, so the user can correct it rather than retype
    // it.
    keepEditing(grdTables, row, col, text);
  };
  g.AfterEdit = [this](int row, int) {
    const std::string name = grdTables.TextMatrix(row, 0);
    if (name == renameFrom_) return;
    // List row and qualifier column share an index, so the new name also becomes the heading of
    // that table's column, the name a save writes.
    if (row < grdQualifiers.Cols()) grdQualifiers.TextMatrix(0, row) = name;
    SetTablesChanged(true);
  };
  g.KeyDownEdit = [this](int, int, int& keyCode, int shift) { tableEditKey(keyCode, shift); };
}

void QualifierTableEditorWindow::keepEditing(kv::FlexGrid& grid, int row, int col, const std::string& typed) {
  // No reopening while the window closes or is hidden: Form_QueryUnload sets closing_ while it
  // finishes edits, so a refused name cannot hold the window in an editor.
  if (closing_ || !Visible()) return;
  grid.Select(row, col);
  grid.EditCell();
  grid.SetEditText(typed);
}

// Up, Down, Tab and F2 in the cell editor end the edit; Enter is the grid's own.
void QualifierTableEditorWindow::tableEditKey(int& keyCode, int) {
  if (keyCode == kv::key::Up || keyCode == kv::key::Down || keyCode == kv::key::Tab || keyCode == kv::key::F2) {
    keyCode = 0;
    grdTables.FinishEditing();
  }
}

int QualifierTableEditorWindow::CurrentTable() const {
  // const_cast because the grid's Row and Rows are not const. Returns -1 for an empty list or a
  // row out of range.
  const int row = const_cast<kv::FlexGrid&>(grdTables).Row();
  return row >= 0 && row < const_cast<kv::FlexGrid&>(grdTables).Rows() ? row : -1;
}

void QualifierTableEditorWindow::ShowQualifierTable(int table) {
  kv::FlexGrid& g = grdQualifiers;
  // The table index is also the column index. An index outside the columns leaves the grid
  // unchanged and only updates the commands.
  if (g.Cols() > 0 && table >= 0 && table < g.Cols()) {
    const FlexGridOps::HeldFlexRedraw held(g);
    for (int c = 0; c < g.Cols(); ++c) g.ColHidden(c) = !showAll_ && c != table;
    g.Col = table;
    // Unless showAll_ is set, only the table's column shows, and its blank rows are hidden; row 0,
    // the heading, is never hidden.
    for (int r = 1; r < g.Rows(); ++r) g.RowHidden(r) = !showAll_ && g.TextMatrix(r, table)().empty();
  }
  UpdateQualifierCommands();
}

void QualifierTableEditorWindow::RenameQualifierTable() {
  const int row = CurrentTable();
  if (row < 0) return;
  grdTables.Select(row, 0);
  grdTables.EditCell();
}

std::string QualifierTableEditorWindow::PromptTableName(const std::string& prompt, const std::string& title,
                                                        const std::string& name, int helpContext) {
  (void)helpContext;  // the input box's Help button has no help pages of its own here
  std::string answer = kv::InputBox(prompt, title, name);
  // An empty answer, cancelled or blank, and every refusal below all return "". Callers treat ""
  // as nothing to do.
  if (answer.empty()) return {};
  if (QualifierTableFile::HoldsFieldBreak(answer)) {
    kv::MsgBox("A qualifier table cannot hold a semicolon or a line break.", kv::mb::OKOnly, title);
    return {};
  }
  // Case-insensitive. Here any existing name is refused, unlike the in-place rename, which allows
  // the old name in a new case.
  if (TableNameExists(answer)) {
    kv::MsgBox("Duplicate table name:\r\n\t" + answer + "\r\nEnter unique name.", kv::mb::OKOnly, title);
    return {};
  }
  return answer;
}

bool QualifierTableEditorWindow::TableNameExists(const std::string& name) { return FindTableIndex(name) >= 0; }

int QualifierTableEditorWindow::FindTableIndex(const std::string& name) {
  const std::string wanted = kv::UCase(name);
  for (int r = 0; r < grdTables.Rows(); ++r)
    if (kv::UCase(grdTables.TextMatrix(r, 0)()) == wanted) return r;
  return -1;
}

// QualifierTableFile sets the limits. On refusal the heading is shown above its text explaining
// the limit.
bool QualifierTableEditorWindow::tablesFit(int tables, int fields, const char* heading) {
  if (QualifierTableFile::TablesFit(tables, fields)) return true;
  kv::MsgBox(std::string(heading) + "\r\n" + QualifierTableFile::TablesFitText(tables, fields));
  return false;
}

void QualifierTableEditorWindow::NewQualifierTable() {
  // Checks room for one more table. Rows counts at least 1, for the heading of an empty grid.
  if (!tablesFit(grdQualifiers.Cols() + 1, std::max(grdQualifiers.Rows(), 1), "No room for another qualifier table:"))
    return;
  const std::string name = PromptTableName("Enter name for New Qualifier Table:", "New Qualifier Table", "", 1803);
  if (name.empty()) return;
  AddQualifierTable(name);
  UpdateTableCommands();
}

int QualifierTableEditorWindow::AddQualifierTable(const std::string& name) {
  kv::FlexGrid& g = grdQualifiers;
  // The new table becomes the last column, and its heading row is made if the grid has none.
  g.Cols = g.Cols() + 1;
  if (g.Rows() == 0) g.Rows = 1;
  const int column = g.Cols() - 1;
  // Pads origins_ with -1 up to this column so its indexes stay in line with the columns, then
  // adds -1 for the new table.
  origins_.resize(static_cast<std::size_t>(column), -1);
  origins_.push_back(-1);  // made here: no table the file held
  g.TextMatrix(0, column) = name;
  g.ColDataType(column) = kv::flex::DTString;
  fitColumns();
  // The list row is appended at the same index as the new column, selected and returned.
  grdTables.AddItem(name);
  const int index = grdTables.Rows() - 1;
  grdTables.Row = index;
  SetTablesChanged(true);
  ShowQualifierTable(index);
  return index;
}

void QualifierTableEditorWindow::CopyQualifierTable() {
  const int source = CurrentTable();
  if (source < 0) return;
  if (!tablesFit(grdQualifiers.Cols() + 1, std::max(grdQualifiers.Rows(), 1), "No room for another qualifier table:"))
    return;
  const std::string name =
      PromptTableName("Enter name to copy Qualifier Table:\r\n\t" + grdTables.TextMatrix(source, 0)() + "\r\nto:",
                      "Copy Qualifier Table", "", 1802);
  if (name.empty()) return;
  const int index = AddQualifierTable(name);
  // Fills the just-added column from the source table's column.
  FlexGridOps::CopyFlexColumn(grdQualifiers, grdQualifiers, source, index, 1, 1);
  grdTables.Row = index;
  ShowQualifierTable(index);
  UpdateTableCommands();
}

void QualifierTableEditorWindow::DeleteQualifierTable() {
  const int table = CurrentTable();
  if (table < 0) return;
  const int answer = kv::MsgBox("Delete Qualifier Table:\r\n\t" + grdTables.TextMatrix(table, 0)(),
                                kv::mb::YesNoCancel + kv::mb::DefaultButton2, "Delete Qualifer Table");
  // Only Yes deletes. No is the default button, and it and Cancel both leave everything as it was.
  if (answer != kv::mb::Yes) return;
  grdTables.RemoveItem(table);
  // Removing the origin keeps origins_ aligned with the columns after they shift left.
  if (static_cast<std::size_t>(table) < origins_.size()) origins_.erase(origins_.begin() + table);
  UpdateTableCommands();
  kv::FlexGrid& g = grdQualifiers;
  {
    const FlexGridOps::HeldFlexRedraw held(g);
    // Shifts every later column one to the left over the deleted one, then drops the last. With
    // three tables, deleting 0 gives col0←col1, col1←col2 and Cols = 2.
    for (int c = table; c + 1 < g.Cols(); ++c)
      for (int r = 0; r < g.Rows(); ++r) g.TextMatrix(r, c) = g.TextMatrix(r, c + 1)();
    g.Cols = g.Cols() - 1;
  }
  SetTablesChanged(true);
  // The row the list now selects is shown. In an empty list CurrentTable is -1, which
  // ShowQualifierTable ignores.
  ShowQualifierTable(CurrentTable());
}

// item may be null for a button that has no menu counterpart.
void QualifierTableEditorWindow::setCommand(int button, kv::Menu* item, bool enabled) {
  cmdEditQualTable(button).Enabled = enabled;
  if (item) item->Enabled = enabled;
}

void QualifierTableEditorWindow::UpdateTableCommands() {
  const bool tables = grdTables.Rows() > 0;
  // New is always enabled; the room check happens when it runs.
  setCommand(NewButton, &mnuNew, true);
  setCommand(CopyButton, &mnuCopy, tables);
  setCommand(RenameButton, &mnuRename, tables);
  setCommand(DeleteButton, &mnuDelete, tables);
  UpdatePrintCommands();
}

void QualifierTableEditorWindow::UpdatePrintCommands() {
  // The qualifier prints need a column; the table-list prints need a row in the list.
  const bool columns = grdQualifiers.Cols() >= 1;
  for (kv::Menu* m : {&mnuPrintQualifiersCurrent, &mnuPrintQualifiersCurrent2, &mnuPrintQualifiersAll,
                      &mnuPrintQualifiersAll2})
    m->Enabled = columns;
  const bool tables = grdTables.Rows() >= 1;
  mnuPrintTable.Enabled = tables;
  mnuPrintTable2.Enabled = tables;
}

void QualifierTableEditorWindow::SetTablesChanged(bool changed) {
  changed_ = changed;
  // The Save button is enabled exactly while changed_ is set.
  cmdEditQualTable(SaveButton).Enabled = changed;
}

// ---------------------------------------------------------------- closing and printing

bool QualifierTableEditorWindow::CloseQualifierEditor() { return Unload(kv::unloadmode::FormCode); }

void QualifierTableEditorWindow::Form_QueryUnload(int& Cancel, int) {
  // The position is saved even when the close is then cancelled.
  WindowPlacement::SaveFormPosition(baseCaption_, *this);
  // Finishing the edits may refuse a name. closing_ stops keepEditing from reopening the editor
  // during that.
  closing_ = true;
  grdTables.FinishEditing();
  grdQualifiers.FinishEditing();
  closing_ = false;
  if (!changed_) return;
  switch (kv::MsgBox("Save changes?", kv::mb::YesNoCancel)) {
    case kv::mb::Yes:
      // A save that failed keeps the window, so nothing typed is lost; one refused keeps it on the
      // tables as the file holds them.
      if (!SaveQualifierTableFile()) Cancel = 1;
      break;
    // No discards the changes: the flag is cleared and the window closes without writing.
    case kv::mb::No: SetTablesChanged(false); break;
    // Cancel, or closing the box, keeps the window open.
    default: Cancel = 1; break;
  }
}

void QualifierTableEditorWindow::Form_Unload(int&) {}

void QualifierTableEditorWindow::ShowPrintMenu() {
  const kv::CommandButton& b = cmdEditQualTable(PrintButton);
  // The print menu pops up at the right edge of the Print button, level with its top.
  PopupMenu(mnuPrint, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top()));
}

void QualifierTableEditorWindow::PrintTableList() {
  if (grdTables.Rows() == 0) {
    kv::MsgBox("No qualifiers in Qualifier Table to print.");
    return;
  }
  FlexGridOps::PrintFlexGrid(grdTables, "Qualifier Table for " + entityName_);
}

void QualifierTableEditorWindow::PrintCurrentTable() {
  if (grdQualifiers.Cols() == 0) {
    kv::MsgBox("No qualifers in table to print.");
    return;
  }
  // Col is clamped into the column range so a stale or negative column cannot pick a missing
  // heading.
  const int column = std::clamp(grdQualifiers.Col(), 0, grdQualifiers.Cols() - 1);
  FlexGridOps::PrintFlexGrid(grdQualifiers,
                             "Qualifiers in Table " + grdQualifiers.TextMatrix(0, column)() + " for " + entityName_);
}

void QualifierTableEditorWindow::PrintAllTables() {
  if (grdQualifiers.Cols() == 0) {
    kv::MsgBox("No qualifiers in All Qualifier Tables to print.");
    return;
  }
  // Printed from the image, so each table prints as a row with its name first.
  FlexGridOps::TransposeFlexGrid(grdQualifiers, grdQualHidden);
  FlexGridOps::PrintFlexGrid(grdQualHidden, "All Qualifier Tables for " + entityName_);
}

// ---------------------------------------------------------------- commands and keys

void QualifierTableEditorWindow::runCommand(int index) {
  switch (index) {
    case NewButton: NewQualifierTable(); break;
    case DeleteButton: DeleteQualifierTable(); break;
    case RenameButton: RenameQualifierTable(); break;
    case CopyButton: CopyQualifierTable(); break;
    case ImportButton: kv::MsgBox("Import"); break;
    case AddButton: AddQualifierToTable(); break;
    case RemoveButton: RemoveQualifier(); break;
    case MoveUpButton: MoveQualifierUp(); break;
    case MoveDownButton: MoveQualifierDown(); break;
    case SortButton: SortQualifiers(); break;
    // The find modes passed here are 1 for Find, 2 for Replace and 3 for Find Next.
    case ReplaceButton: FindInQualifiers(2, "Replace"); break;
    case PrintButton: ShowPrintMenu(); break;
    case SaveButton: SaveQualifierTableFile(); break;
    case CloseButton: CloseQualifierEditor(); break;
    case HelpButton: HelpPages::ShowHelp(baseCaption_); break;
    case FindButton: FindInQualifiers(1, "Find"); break;
    case EditButton: EditQualifierCell(); break;
    default: kv::MsgBox("Invalid cmd button" + kv::StrForm(index)); break;
  }
}

void QualifierTableEditorWindow::windowKeyDown(int& keyCode, int shift) {
  if (keyCode == kv::key::F1) {
    keyCode = 0;
    HelpPages::ShowHelp(baseCaption_);
    return;
  }
  if (keyCode == kv::key::F3) {
    keyCode = 0;
    FindInQualifiers(3, "Find");
    return;
  }
  FocusStyle::FormPrintHotkey(keyCode, shift);
}

// A letter on a focused button: the first shown button it is the access key of runs, unless that
// button is disabled. Q and T, which no button takes, go to the qualifier grid and the table list.
void QualifierTableEditorWindow::windowKeyPress(int& keyAscii) {
  // Upper-cased, so n and N both reach the New button.
  const int key = TypedKeys::KeyAsciiUpper(keyAscii);
  // The first visible button whose access key matches takes the key. A disabled one still consumes
  // the key without running.
  for (int i = 0; i < ButtonCount; ++i) {
    kv::CommandButton& b = cmdEditQualTable(i);
    if (!b.Visible() || kv::AccessKeyOf(b.Caption()) != key) continue;
    keyAscii = 0;
    if (b.Enabled()) runCommand(i);
    return;
  }
  if (key == 'Q' && grdQualifiers.isShown()) {
    keyAscii = 0;
    grdQualifiers.SetFocus();
  } else if (key == 'T' && grdTables.isShown()) {
    keyAscii = 0;
    grdTables.SetFocus();
  }
}

void QualifierTableEditorWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- layout

void QualifierTableEditorWindow::Form_Resize() {
  // In WindowState 1 no layout is done.
  if (WindowState() == 1) return;
  kv::CommandButton& add = cmdEditQualTable(AddButton);
  kv::CommandButton& print = cmdEditQualTable(PrintButton);
  kv::CommandButton& save = cmdEditQualTable(SaveButton);
  kv::CommandButton& close = cmdEditQualTable(CloseButton);
  kv::CommandButton& help = cmdEditQualTable(HelpButton);
  // Outer less inner size: the room taken by the border and caption.
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // Leaves room for nine button rows below the grid top: 9 × (372 + 120) = 4428, plus 360, 120 and
  // the frame height.
  const int leastHeight = 9 * (add.Height() + kGap) + grdTables.Top() + kGap + frameHeight;
  // Leaves room for the bottom row: Print at the left, then Save, Close and Help with the gaps
  // between them.
  const int leastWidth =
      print.Left() + print.Width() + save.Width() + close.Width() + help.Width() + 4 * kGap + frameWidth;
  if (Height() < leastHeight) Height = leastHeight;
  if (Width() < leastWidth) Width = leastWidth;

  // The x of the right-hand button column: one button width and a gap in from the right edge.
  const int right = ScaleWidth() - add.Width() - kGap;
  int top = grdTables.Top();
  for (int b : {AddButton, RemoveButton, EditButton, MoveUpButton, MoveDownButton, SortButton}) {
    cmdEditQualTable(b).Move(right, top);
    top += add.Height() + kGap;
  }
  // The y of the bottom button row; Print, Save, Close and Help share it.
  const int bottom = ScaleHeight() - help.Height() - kGap;
  print.Top = bottom;
  help.Move(right, bottom);
  close.Move(help.Left() - kGap - close.Width(), bottom);
  save.Move(close.Left() - kGap - save.Width(), bottom);
  kv::CommandButton& replace = cmdEditQualTable(ReplaceButton);
  kv::CommandButton& find = cmdEditQualTable(FindButton);
  // Replace sits 180 above the bottom row and Find a gap above Replace, both in the right column.
  replace.Move(right, bottom - 180 - replace.Height());
  find.Move(right, replace.Top() - kGap - find.Height());
  // The thin frame is placed just above the bottom button row, across the full width.
  fraEditQualTable.Move(0, bottom - kGap, ScaleWidth());
  const kv::CommandButton& newButton = cmdEditQualTable(NewButton);
  const int gridHeight = std::max(0, bottom - grdTables.Top() - kGap);
  // The two grids share equally the width left between the left button column and the right one,
  // and never go below zero.
  const int gridWidth =
      std::max(0, (ScaleWidth() - (newButton.Left() + newButton.Width() + kGap + kGap + add.Width() + kGap)) / 2);
  grdTables.Move(newButton.Left() + newButton.Width() + kGap, grdTables.Top(), gridWidth, gridHeight);
  grdQualifiers.Move(grdTables.Left() + gridWidth, grdTables.Top(), gridWidth, gridHeight);
  lblTables.Left = grdTables.Left();
  lblQualifiers.Left = grdQualifiers.Left();
  fitColumns();
}

// A name or qualifier column fills its grid (less room for a scroll bar).
void QualifierTableEditorWindow::fitColumns() {
  const FlexGridOps::HeldFlexRedraw held(grdQualifiers);
  // At least 960 wide; 300 is left for a vertical scroll bar.
  const int width = std::max(960, grdTables.Width() - 300);
  if (grdTables.Cols() > 0) grdTables.ColWidth(0) = width;
  for (int c = 0; c < grdQualifiers.Cols(); ++c) grdQualifiers.ColWidth(c) = width;
}
