// The maintenance operations of the user windows on the profile store, the display operations on
// the permission grid, and the module's state and reset.
#include <string>

#include "base/FileErrorTexts.h"
#include "controls/FlexGridOps.h"
#include "desktop/BusyPointer.h"
#include "platform/forms/Backend.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "users/CopyPermissionsChoice.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"
#include "users/UserProfiles.h"
#include "users/UserProfilesState.h"

namespace UserProfiles {
namespace {

// Back colour that ShadeFirstUserColumns gives the first user's five columns below the heading
// row.
constexpr long ButtonFaceColour = 0x8000000FL;

// The Manage Users list: row 0 is its heading, and each later row's RowData holds that user's base
// (View) column, set by FillManageUserList.
kv::FlexGrid& userList() { return ManageUsersWindow::instance().flexManageUser; }

int userCount(const kv::FlexGrid& grid) {
  // Counts only whole users after the frame: with FirstUserCol + 2 * ColsPerUser columns it gives
  // 2, and a grid with no user columns gives 0.
  return grid.Cols() > FirstUserCol ? (grid.Cols() - FirstUserCol) / ColsPerUser : 0;
}

}  // namespace

// Function-local static: one ModuleState for the whole program, made on first use, which reset()
// replaces with a default one.
ModuleState& state() {
  static ModuleState s;
  return s;
}

// ---------------------------------------------------------------- edited user

std::int32_t EditUserColumn() { return state().editedUserColumn; }
// Each user's five columns run View, Add, Change, Delete, All from the base, so Add is base + 1
// and All is base + 4.
std::int32_t EditUserAddCol() { return state().editedUserColumn + 1; }
std::int32_t EditUserAllCol() { return state().editedUserColumn + 4; }
void SetEditUserColumn(std::int32_t column) { state().editedUserColumn = column; }
// Rounds any column of a user down to that user's View column.
void SetEditUserColumnFrom(std::int32_t column) { state().editedUserColumn = UserBaseColumn(column); }
bool IsFirstUserColumn(std::int32_t column) { return column >= FirstUserCol && column < FirstUserCol + ColsPerUser; }

// ---------------------------------------------------------------- maintenance

void PrepareNewUser() {
  EditUserWindow& w = EditUserWindow::instance();
  w.txtEditUser(1).Text = "";
  w.txtEditUser(2).Text = "";
  w.txtEditUser(3).Text = "";
  w.cboDescription.Text = "";
  w.chkDisabled.Value = 0;
  kv::FlexGrid& grid = w.flexPermissions;
  // The text fields are cleared even with no store, but the grid only grows when a profile set is
  // loaded.
  if (!ProfilesLoaded()) return;
  grid.Redraw = false;
  SetUserInfoRowsHidden(true);
  // Hides every existing user so only the new user's columns show.
  for (int c = FirstUserCol; c < grid.Cols(); ++c) grid.ColHidden(c) = true;
  const int base = grid.Cols();
  // The new user's five columns are added after the last user.
  grid.Cols = base + ColsPerUser;
  state().editedUserColumn = base;
  // Grows origins to one entry per user and marks the new one -1, so Merge treats it as added here
  // and not as a user that was read.
  state().origins.resize(static_cast<std::size_t>(userCount(grid)), -1);  // the new user is no user read
  SetUserColumnHeaders(grid, base);
  // The new user starts with the first user's check boxes on every function row.
  CopyUserRights(FirstUserCol, base);
  grid.Cell(kv::flex::cp::Alignment, FirstFunctionRow, base, grid.Rows() - 1, grid.Cols() - 1) =
      kv::flex::AlignCenterCenter;
  grid.Outline(-1);
  grid.AutoSize(0, grid.Cols() - 1);
  grid.Outline(1);
  // The View column takes the Add column's width, as EqualiseViewColumnWidths does for every user.
  grid.ColWidth(base) = grid.ColWidth(base + 1)();
  grid.Redraw = true;
}

void ShowUserInEditWindow(std::int32_t listRow) {
  EditUserWindow& w = EditUserWindow::instance();
  kv::FlexGrid& list = userList();
  // A list row outside the data rows gives 0, which the range check below rejects.
  const int base = listRow >= 1 && listRow < list.Rows() ? static_cast<int>(list.RowData(listRow)) : 0;
  kv::FlexGrid& grid = w.flexPermissions;
  if (base < FirstUserCol || base >= grid.Cols()) return;
  w.txtEditUser(1).Text = UserNameAtColumn(base);
  // The password fields start empty: the grid holds only a hash of the password.
  w.txtEditUser(2).Text = "";
  w.txtEditUser(3).Text = "";
  w.cboDescription.Text = UserDescriptionAtColumn(base);
  w.chkDisabled.Value = UserDisabledAtColumn(base) == kv::flex::Checked ? 1 : 0;
  SetUserInfoRowsHidden(true);
  // Only the chosen user's five columns stay visible.
  for (int c = FirstUserCol; c < grid.Cols(); ++c) grid.ColHidden(c) = c < base || c >= base + ColsPerUser;
  state().editedUserColumn = base;
}

bool DeleteUser(std::int32_t listRow) {
  // Row 0 is the list's heading.
  if (listRow < 1) return false;
  kv::FlexGrid& list = userList();
  if (listRow >= list.Rows()) return false;
  const int base = static_cast<int>(list.RowData(listRow));
  kv::FlexGrid& grid = PermissionGrid();
  if (base < FirstUserCol || base >= grid.Cols()) return false;
  // The user at work must stay: every check of this run reads that user's columns.
  if (base == state().currentUserColumn) {
    kv::MsgBox("Cannot delete user: " + UserNameAtColumn(base));
    return false;
  }
  const int cols = grid.Cols();
  if (base + ColsPerUser < cols) {
    // Every later user moves five columns to the left with the whole profile, "*" marks included.
    for (int c = base; c + ColsPerUser < cols; ++c) {
      const int from = c + ColsPerUser;
      grid.ColData(c) = grid.ColData(from)();
      grid.ColHidden(c) = grid.ColHidden(from)();
      for (int r = 0; r < grid.Rows(); ++r) {
        grid.TextMatrix(r, c) = grid.TextMatrix(r, from)();
        grid.Cell(kv::flex::cp::Checked, r, c) = grid.cellCheck(r, from);
      }
    }
  }
  // Drops those leftover five columns.
  grid.Cols = cols - ColsPerUser;
  auto& origins = state().origins;
  // Removes the deleted user's entry so that origins stays one entry per remaining user, in grid
  // order.
  if (const auto k = static_cast<std::size_t>((base - FirstUserCol) / ColsPerUser); k < origins.size())
    origins.erase(origins.begin() + static_cast<std::ptrdiff_t>(k));
  // The current user's column follows the five-column shift when it lay after the deleted user.
  if (state().currentUserColumn > base) state().currentUserColumn -= ColsPerUser;
  // Saves at once; true is returned whatever the save's outcome.
  SaveUserProfiles();
  return true;
}

void FollowStoreReadAgain(const std::string& editedName) {
  if (!ProfilesLoaded()) {
    // No store (the file holds none, or none that reads): the list shows no user.
    if (ManageUsersWindow::isLoaded()) userList().Rows = 1;
    return;
  }
  // FindUserColumn gives 0 when the edited user is no longer in the store, so editing falls back
  // to the first user.
  const std::int32_t edited = editedName.empty() ? 0 : FindUserColumn(editedName);
  state().editedUserColumn = edited != 0 ? edited : FirstUserCol;
  if (!ManageUsersWindow::isLoaded()) return;
  // The list's columns 1, 2 and 3 take the name, the description and the disabled box.
  FillManageUserList(1, 2, 3);
  ManageUsersWindow::instance().SortUserList(edited != 0 ? editedName : std::string());
}

void CopyUserRights(std::int32_t sourceBase, std::int32_t targetBase) {
  // Both bases must be at least 1, and both five-column ranges must lie inside the grid; otherwise
  // nothing is copied.
  if (sourceBase < 1 || targetBase < 1) return;
  kv::FlexGrid& grid = PermissionGrid();
  if (sourceBase + ColsPerUser > grid.Cols() || targetBase + ColsPerUser > grid.Cols()) return;
  for (int r = FirstFunctionRow; r < grid.Rows(); ++r)
    for (int j = 0; j < ColsPerUser; ++j)
      grid.Cell(kv::flex::cp::Checked, r, targetBase + j) = grid.cellCheck(r, sourceBase + j);
}

void FillManageUserList(std::int32_t nameColumn, std::int32_t descriptionColumn, std::int32_t disabledColumn) {
  kv::FlexGrid& grid = PermissionGrid();
  // A dropped store (0 columns) leaves the list as it was.
  if (grid.Cols() == 0) return;
  kv::FlexGrid& list = userList();
  const int users = userCount(grid);
  // One heading row plus one row per whole user.
  list.Rows = users + 1;
  for (int i = 1; i <= users; ++i) {
    const int base = FirstUserCol + (i - 1) * ColsPerUser;
    list.TextMatrix(i, nameColumn) = UserNameAtColumn(base);
    list.TextMatrix(i, descriptionColumn) = UserDescriptionAtColumn(base);
    list.Cell(kv::flex::cp::Checked, i, disabledColumn) =
        UserDisabledAtColumn(base) == kv::flex::Checked ? kv::flex::Checked : kv::flex::Unchecked;
    list.RowData(i) = base;
  }
}

void FillDescriptionList() {
  kv::ComboBox& combo = EditUserWindow::instance().cboDescription;
  combo.Clear();
  const int users = userCount(PermissionGrid());
  for (int i = 0; i < users; ++i) {
    const std::string description = UserDescriptionAtColumn(FirstUserCol + i * ColsPerUser);
    // Empty descriptions and ones the combo already holds are skipped, so each description appears
    // once.
    if (!description.empty() && combo.items().find(description, true) < 0) combo.AddItem(description);
  }
}

void PrintUserProfiles(const std::string& title) {
  BusyPointer::PleaseWaitOn();
  try {
    // Printing needs the info rows and every user column shown; afterwards the rows are hidden
    // again, but the columns stay shown.
    SetUserInfoRowsHidden(false);
    ShowAllUserColumns();
    PermissionGrid().PrintGrid(title + "     " + kv::GeneralDate(kv::Now()), true, 0, 770, 770);
    SetUserInfoRowsHidden(true);
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    // On a print error the pointer is restored and the info rows stay shown.
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e));
  }
}

// ---------------------------------------------------------------- display

void SetUserInfoRowsHidden(bool hidden) {
  kv::FlexGrid& grid = PermissionGrid();
  // Stops at the grid's last row when the grid holds fewer rows.
  for (int r = NameRow; r <= DisabledRow && r < grid.Rows(); ++r) grid.RowHidden(r) = hidden;
}

void SetRowLabelBold(std::int32_t row, bool bold) {
  kv::FlexGrid& grid = PermissionGrid();
  // Bolds the label cells of the row, columns 0 and 1.
  if (row >= 0 && row < grid.Rows() && grid.Cols() > 1) grid.Cell(kv::flex::cp::FontBold, row, 0, row, 1) = bold;
}

void SetColumnHeaderBold(std::int32_t column, bool bold) {
  kv::FlexGrid& grid = PermissionGrid();
  if (column >= 0 && column < grid.Cols() && grid.Rows() > 0) grid.Cell(kv::flex::cp::FontBold, 0, column) = bold;
}

void SetEditUserNameBold(bool bold) {
  kv::FlexGrid& grid = PermissionGrid();
  const int column = state().editedUserColumn;
  if (column >= 0 && column < grid.Cols() - 1 && grid.Rows() >= 2) grid.Cell(kv::flex::cp::FontBold, NameRow, column) = bold;
}

void ShowAllUserColumns() {
  kv::FlexGrid& grid = PermissionGrid();
  for (int c = 0; c < grid.Cols(); ++c) grid.ColHidden(c) = false;
  // The number column stays hidden here even in test mode.
  if (grid.Cols() > NumberCol) grid.ColHidden(NumberCol) = true;
  // The border operations draw over the selection.
  grid.FillStyle = kv::flex::FillRepeat;
}

// Scrolls the grid to the edited user's All column on the name row.
void ShowEditUserAllCell() { PermissionGrid().ShowCell(NameRow, state().editedUserColumn + 4); }

void EqualiseViewColumnWidths() {
  kv::FlexGrid& grid = PermissionGrid();
  for (int c = FirstUserCol; c + 1 < grid.Cols(); c += ColsPerUser) grid.ColWidth(c) = grid.ColWidth(c + 1)();
}

void ShadeFirstUserColumns() {
  kv::FlexGrid& grid = PermissionGrid();
  // Needs a heading row, at least one more row, and one whole user.
  if (grid.Rows() > 1 && grid.Cols() >= FirstUserCol + ColsPerUser)
    grid.Cell(kv::flex::cp::BackColor, 1, FirstUserCol, grid.Rows() - 1, FirstUserCol + ColsPerUser - 1) = ButtonFaceColour;
}

void DrawEditUserBorders() {
  kv::FlexGrid& grid = PermissionGrid();
  const int lastRow = grid.Rows() - 1, lastCol = grid.Cols() - 1;
  // Without the info rows or any user column there is nothing to frame.
  if (lastRow < DisabledRow || lastCol < FirstUserCol) return;
  grid.Redraw = false;
  grid.Select(NameRow, FirstUserCol, DisabledRow, lastCol);
  FlexGridOps::SetFlexVerticalBorder(grid, 0);
  grid.Select(DisabledRow, 0, DisabledRow, lastCol);
  FlexGridOps::SetFlexBottomBorder(grid, 1);
  // A right border on each user's All column (the last of its five) marks where the next user
  // begins.
  for (int c = FirstUserCol + ColsPerUser - 1; c <= lastCol; c += ColsPerUser) {
    grid.Select(0, c, lastRow, c);
    FlexGridOps::SetFlexRightBorder(grid, 3);
  }
  // Each node row after the first function row gets a bottom border on the row above it, which
  // sets the groups apart.
  for (int r = FirstFunctionRow + 1; r <= lastRow; ++r) {
    if (!grid.IsNode(r)) continue;
    grid.Select(r - 1, 0, r - 1, lastCol);
    FlexGridOps::SetFlexBottomBorder(grid, 1);
  }
  // Putting the selection back on 0,0 keeps the border ranges from staying selected.
  grid.Select(0, 0);
  grid.Redraw = true;
}

void reset() {
  // The windows go before the state is replaced; the Edit User window is unloaded discarding its
  // edits.
  if (EditUserWindow::isLoaded()) EditUserWindow::unloadDiscarding();
  if (ManageUsersWindow::isLoaded()) ManageUsersWindow::instance().Unload();
  state() = ModuleState{};
  CopyPermissionsChoice::SetCopyPermissionsUser(0);
}

}  // namespace UserProfiles
