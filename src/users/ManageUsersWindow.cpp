/*
 * Lists the users from the profile store in flexManageUser and runs each command on them. The
 * constructor lays out the grid, buttons and popup menu and sends every button, menu item and
 * shortcut key to a command method. The add and edit commands make sure the store is loaded, set
 * the Edit User window's caption, show it modally, then refill the list from the store and re-sort
 * it so that the affected user is current again. Sorting uses the grid's per-column sort codes:
 * ToggleSortColumn sets them, SortUserList applies them and selects a user by name, and gridSorted
 * keeps them in step after a header-click sort. Form_Load rebuilds and fills the grid each time it
 * runs, and Form_Activate applies a saved sort once.
 */
#include "users/ManageUsersWindow.h"

#include <algorithm>
#include <memory>

#include "base/FileErrorTexts.h"
#include "controls/FlexColumnSettings.h"
#include "desktop/BusyPointer.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/EditUserWindow.h"
#include "users/PermissionList.h"
#include "users/UserProfiles.h"
#include "users/UserWindowHelpers.h"

namespace {

// Columns of flexManageUser; column 0 is the narrow fixed column and row 0 holds the headers, so
// user rows start at 1.
constexpr int NameCol = 1, DescriptionCol = 2, DisabledCol = 3;

namespace ManageButton {
// Keys of the cmdManageUser control array, shared by buttonClicked, Form_KeyDown, Form_Resize and
// the layout code.
enum : int { New = 1, Edit = 2, Delete = 3, Print = 4, Close = 5, Help = 6, RemoveAll = 7, Update = 8, EditAll = 9 };
}  // namespace ManageButton

// Holds the single window; instance() fills it on first use and isLoaded() only reads it.
std::unique_ptr<ManageUsersWindow>& heldManageWindow() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static std::unique_ptr<ManageUsersWindow> window;
  return window;
}

// Every data type code from DTShort to DTDouble counts as numeric; ToggleSortColumn uses this to
// choose numeric or generic sort codes.
bool numericType(int type) { return type >= kv::flex::DTShort && type <= kv::flex::DTDouble; }

}  // namespace

// The window object is created once; if it has been unloaded (by CloseManageUsers, for example),
// it is loaded again through Form_Load, so the caller always gets a loaded window.
ManageUsersWindow& ManageUsersWindow::instance() {
  auto& w = heldManageWindow();
  if (!w) w = std::make_unique<ManageUsersWindow>();
  if (!w->Loaded()) w->Load();
  return *w;
}

// Unlike instance(), this never creates or loads the window.
bool ManageUsersWindow::isLoaded() { return heldManageWindow() && heldManageWindow()->Loaded(); }

ManageUsersWindow::ManageUsersWindow() : Form("frmManageUser") {
  Caption = "Manage User Profiles";
  DesignSize::SetInnerSize(*this, 7800, 5850);

  fraManageUser.Caption = "&User Management";
  fraManageUser.Move(120, 120, 7560, 5115);
  flexManageUser.Container = &fraManageUser;
  flexManageUser.Move(120, 240, 5505, 4365);

  struct Command {
    int index;
    const char *caption, *tip;
    int top;
  };
  // The six in-frame buttons share one column at left 5745, spaced 480 apart, with Update set
  // apart at 4600; Form_Resize later moves them to keep their right edge 120 inside the frame.
  const Command inFrame[] = {{ManageButton::New, "&New User...", "Add New User and Set Profile", 240},
                             {ManageButton::Edit, "&Edit User...", "Edit Selected User's Profile", 720},
                             {ManageButton::EditAll, "Edit &All Users...", "Edit All Users Profiles", 1200},
                             {ManageButton::Delete, "&Delete User...", "Delete Selected User", 1680},
                             {ManageButton::RemoveAll, "&Remove All...", "Remove the capability to manage user profiles", 2160},
                             {ManageButton::Update, "Upda&te...", "Update to New Permissions to Manage User Profiles", 4600}};
  for (const Command& c : inFrame) {
    kv::CommandButton& b = cmdManageUser.add(c.index);
    b.Container = &fraManageUser;
    b.Caption = c.caption;
    b.ToolTipText = c.tip;
    b.Move(5745, c.top, 1575, 375);
  }
  // Print, Close and Help form a row under the frame; Form_Resize right-aligns them to the bottom
  // edge of the window.
  UserWindowHelpers::AddButtonRow(
      cmdManageUser,
      {{ManageButton::Print, "&Print...", "Print List of Current Users With Their Names, Description and Disabled Indication"},
       {ManageButton::Close, "&Close", "Exit Window"},
       {ManageButton::Help, "&Help", "Get Help on Managing User Profiles"}},
      4200, 5355, 1095);
  cmdManageUser(ManageButton::Edit).Default = true;
  cmdManageUser(ManageButton::Close).Cancel = true;

  // The work grid is kept hidden and emptied here; nothing in this file fills it.
  flexNewPermissions.Visible = false;
  flexNewPermissions.Rows = 0;
  flexNewPermissions.Cols = 0;

  // The shortcuts are shown in the menu; the keys themselves are the window's own (window keys).
  mnuPopup.Caption = "&Menu";
  // A hidden top menu does not appear on the window; it is shown only through PopupMenu, by
  // Form_KeyDown and the grid wiring.
  mnuPopup.Visible = false;
  mnuNew.Caption = "&New User...\tCtrl+N";
  mnuEdit.Caption = "&Edit User...\tCtrl+E";
  mnuDelete.Caption = "&Delete User...\tCtrl+D";
  mnuline1.Caption = "-";
  mnuSort.Caption = "&Sort";
  const char* const sortCaptions[] = {"&Name", "&Description", "Di&sabled"};
  // Items 1 to 3 line up with NameCol, DescriptionCol and DisabledCol, so i is the column. The i <
  // Cols() guard skips the sort when the grid has fewer columns. SortUserList("") keeps the
  // current user current after the direction flips.
  for (int i = 1; i <= 3; ++i) {
    kv::Menu& item = mnuSortCol.add(i);
    item.setParent(&mnuSort);
    item.Caption = sortCaptions[i - 1];
    item.Click = [this, i] {
      if (i < flexManageUser.Cols()) {
        ToggleSortColumn(i);
        SortUserList("");
      }
    };
  }
  mnuPrint.Caption = "&Print...";
  mnuPrintList.Caption = "Print User &List...\tCtrl+P";
  mnuPrintListwithPermissions.Caption = "Print User List with &Permissions...";
  mnuClose.Caption = "Close\tCtrl+W";
  mnuHelp.Caption = "Help\tF1";

  mnuNew.Click = [this] { NewUserCommand(); };
  mnuEdit.Click = [this] { EditUserCommand(); };
  mnuDelete.Click = [this] { DeleteUserCommand(); };
  mnuPrintList.Click = [this] { PrintUserList(); };
  mnuPrintListwithPermissions.Click = [this] { PrintUserListWithPermissions(); };
  mnuClose.Click = [this] { CloseManageUsers(); };
  mnuHelp.Click = [this] { HelpPages::ShowHelpForForm(*this); };

  // Button clicks reach buttonClicked by their array index, and keys pressed on a button go to
  // Form_KeyDown, so Ctrl shortcuts also work while a button has focus.
  DialogKeys::WireButtons(*this, cmdManageUser, [this](int index) { buttonClicked(index); },
                             {[this](int& key, int shift) { Form_KeyDown(key, shift); }, nullptr, nullptr});
  fraManageUser.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };

  kv::FlexGrid& g = flexManageUser;
  // Each move of the current cell checks again whether it is on ADMIN, so Delete is never offered
  // for that user.
  g.RowColChange = [this] { EnableDeleteForRow(flexManageUser.Row()); };
  g.AfterSort = [this](int col, int order) { gridSorted(col, order); };
  UserWindowHelpers::WireUserListGrid(*this, g, mnuPopup, [this] { EditUserCommand(); });
  g.KeyDown = [this](int& key, int shift) { gridKeyDown(key, shift); };
  g.GotFocus = [this] { FocusStyle::FrameBoldOn(fraManageUser); };
  g.LostFocus = [this] { FocusStyle::FrameBoldOff(fraManageUser); };
  // Also called again by Form_Load, so each load starts from an empty grid.
  SetUpUserListGrid();
}

// Rows and Cols go to 0 before the new size so that no old cell, width or sort code carries over.
// Rows = 2 leaves a header and one empty user row, and Row = 1 makes that row current. Redraw
// stays off until the end so the grid is not repainted at each step.
void ManageUsersWindow::SetUpUserListGrid() {
  kv::FlexGrid& g = flexManageUser;
  g.Redraw = false;
  // A fresh list: nothing of an earlier showing (rows, sort codes) survives.
  g.Rows = 0;
  g.Cols = 0;
  g.Cols = 4;
  g.Rows = 2;
  g.FixedRows = 1;
  g.FixedCols = 1;
  g.TextMatrix(0, NameCol) = "User Name";
  g.TextMatrix(0, DescriptionCol) = "Description";
  g.TextMatrix(0, DisabledCol) = "Disabled";
  g.ColWidth(0) = 200;
  g.ColWidth(NameCol) = 2500;
  g.ColWidth(DescriptionCol) = 1800;
  g.ColWidth(DisabledCol) = 800;
  g.ColAlignment(NameCol) = kv::flex::AlignLeftCenter;
  g.ColAlignment(DescriptionCol) = kv::flex::AlignLeftCenter;
  g.ColAlignment(DisabledCol) = kv::flex::AlignCenterCenter;
  // ToggleSortColumn reads this data type to choose between generic and numeric sort codes for the
  // Disabled column.
  g.ColDataType(DisabledCol) = kv::flex::DTBoolean;
  g.SelectionMode = kv::flex::SelByRow;
  g.ExplorerBar = true;
  g.ScrollTips = true;
  g.AllowUserResizing = true;
  g.Row = 1;
  g.Redraw = true;
}

// ---------------------------------------------------------------- commands

void ManageUsersWindow::buttonClicked(int index) {
  switch (index) {
    case ManageButton::New: NewUserCommand(); break;
    case ManageButton::Edit: EditUserCommand(); break;
    case ManageButton::EditAll: EditAllUsersCommand(); break;
    case ManageButton::Delete: DeleteUserCommand(); break;
    case ManageButton::RemoveAll: RemoveAllCommand(); break;
    case ManageButton::Update: UpdateCommand(); break;
    case ManageButton::Print: ShowPrintMenu(); break;
    case ManageButton::Close: CloseManageUsers(); break;
    case ManageButton::Help: HelpPages::ShowHelpForForm(*this); break;
    default: break;
  }
}

// A permission grid with no rows counts as an unloaded store. LoadUserProfiles may still leave no
// profiles, so the caller gets ProfilesLoaded() and not an assumed true.
bool ManageUsersWindow::EnsureProfilesLoaded() {
  if (UserProfiles::PermissionGrid().Rows() == 0) UserProfiles::LoadUserProfiles();
  return UserProfiles::ProfilesLoaded();
}

// After the modal editor closes, the list is refilled and its last row is made current, so
// SortUserList("") takes the last row's name and keeps that user current after sorting.
void ManageUsersWindow::NewUserCommand() {
  if (!EnsureProfilesLoaded()) return;
  UserProfiles::PrepareNewUser();
  EditUserWindow& editor = EditUserWindow::instance();
  editor.Caption = "New User";
  UserProfiles::FillDescriptionList();
  editor.Show(kv::vbModal);
  UserProfiles::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  flexManageUser.Row = flexManageUser.Rows() - 1;
  SortUserList("");
}

void ManageUsersWindow::EditUserCommand() { editCommand("Edit User"); }
void ManageUsersWindow::EditAllUsersCommand() { editCommand("Edit All Users"); }

// Needs a current user row (Row of 1 or more). The name is read before the edit so the same user
// can be found again after the refill and sort. If the name was changed in the editor, the search
// finds nothing and row 1 becomes current. The old row index is restored only if the refilled list
// still has it.
void ManageUsersWindow::editCommand(const std::string& caption) {
  if (!EnsureProfilesLoaded()) return;
  kv::FlexGrid& g = flexManageUser;
  if (g.Row() < 1) return;
  const std::string name = g.TextMatrix(g.Row(), NameCol);
  const int row = g.Row();
  UserProfiles::FillDescriptionList();
  UserProfiles::ShowUserInEditWindow(row);
  EditUserWindow& editor = EditUserWindow::instance();
  editor.Caption = caption;
  editor.Show(kv::vbModal);
  UserProfiles::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  if (row < g.Rows()) g.Row = row;
  SortUserList(name);
}

// ADMIN is refused outright. Only Yes goes on; No and Cancel both leave the user in place.
void ManageUsersWindow::DeleteUserCommand() {
  kv::FlexGrid& g = flexManageUser;
  int row = g.Row();
  if (row < 1 || row >= g.Rows()) return;
  const std::string name = g.TextMatrix(row, NameCol);
  if (name == "ADMIN") {
    kv::MsgBox("Cannot delete user: " + name);
    return;
  }
  if (kv::MsgBox("Delete user: " + name + "?", kv::mb::YesNoCancel | kv::mb::Question, "Delete User") != kv::mb::Yes)
    return;
  // The row to select afterwards is the next one down, or the one above for the last row. With
  // users in rows 1 to 5, deleting row 3 selects row 4's user, and deleting row 5 selects row 4's
  // user as well. With one user, row 0 is read: its header text matches no user, so row 1 becomes
  // current.
  const int last = g.Rows() - 1;
  const std::string neighbour = g.TextMatrix(row < last ? row + 1 : last - 1, NameCol);
  if (!UserProfiles::DeleteUser(row)) return;
  UserProfiles::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  // The list may be shorter by more than the user: a refused save shows the users of the file.
  g.Row = std::min(row, g.Rows() - 1);
  SortUserList(neighbour);
}

void ManageUsersWindow::RemoveAllCommand() {
  const std::string text = std::string("Remove the capability to Manage User Profiles?") + kv::CrLf +
                           "This will allow all users to use all functions." + kv::CrLf +
                           "This will allow any user to access the data without logging in." + kv::CrLf + kv::CrLf +
                           "Are you sure you want to uninstall the Manage User Profile capability?";
  // DefaultButton2 makes No the default button, so pressing Enter does not remove the profiles.
  if (kv::MsgBox(text, kv::mb::YesNoCancel | kv::mb::Exclamation | kv::mb::DefaultButton2,
                 "Remove Manage User Profiles") == kv::mb::Yes)
    UserProfiles::RemoveUserProfiles();
}

// Runs only after a Yes and a successful PermissionList::UpdateUserProfiles. The Edit User window
// is then shown as Edit All Users.
void ManageUsersWindow::UpdateCommand() {
  const std::string text = "Current version: " + PermissionList::ProfileVersion(UserProfiles::PermissionGrid()) +
                           kv::CrLf + "Update version: " + PermissionList::FunctionListVersion() + kv::CrLf + kv::CrLf +
                           "This will add new permissions to allow users to use." + kv::CrLf + kv::CrLf +
                           "Update to add new permissions to User Profiles?";
  if (kv::MsgBox(text, kv::mb::YesNoCancel | kv::mb::DefaultButton2, "Update User Permissions") != kv::mb::Yes) return;
  if (!PermissionList::UpdateUserProfiles()) return;
  // instance() loads the Edit User window if needed. The tag is "Update" only for the modal
  // showing and is cleared afterwards, even if EditAllUsersCommand returns early because no user
  // row is current.
  kv::ComboBox& description = EditUserWindow::instance().cboDescription;
  description.Tag = "Update";
  EditAllUsersCommand();
  description.Tag = "";
}

void ManageUsersWindow::ShowPrintMenu() {
  // Opens the print submenu at the bottom-right corner of the Print button, with Print User List
  // as the default item.
  const kv::CommandButton& b = cmdManageUser(ManageButton::Print);
  PopupMenu(mnuPrint, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top() + b.Height()),
            &mnuPrintList);
}

void ManageUsersWindow::PrintUserList() {
  // The busy pointer is turned off on success and after a kv::RuntimeError; the error is then
  // reported as file error advice.
  BusyPointer::PleaseWaitOn();
  try {
    // The printout's title is the window caption, five spaces, then the current date and time in
    // general format.
    flexManageUser.PrintGrid(Caption() + "     " + kv::GeneralDate(kv::Now()), true, 0, 770, 770);
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    BusyPointer::PleaseWaitOff();
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e));
  }
}

void ManageUsersWindow::PrintUserListWithPermissions() { UserProfiles::PrintUserProfiles(Caption() + " - with Permissions"); }

void ManageUsersWindow::CloseManageUsers() {
  // The editor is unloaded first, without the save question, and its unsaved changes are dropped.
  EditUserWindow::unloadDiscarding();
  Unload();
}

void ManageUsersWindow::EnableUpdateButton() {
  // Enabled only when the program's function list version is newer than the version recorded in
  // the profile store.
  cmdManageUser(ManageButton::Update).Enabled = PermissionList::IsNewerVersion(
      PermissionList::FunctionListVersion(), PermissionList::ProfileVersion(UserProfiles::PermissionGrid()));
}

void ManageUsersWindow::EnableDeleteForRow(int row) {
  const kv::FlexGrid& g = flexManageUser;
  // A row out of range, or a grid without a name column, counts as not ADMIN, so Delete stays
  // enabled for it. The menu item follows the button.
  const bool admin = row >= 0 && row < g.Rows() && g.Cols() > NameCol && g.TextMatrix(row, NameCol) == "ADMIN";
  cmdManageUser(ManageButton::Delete).Enabled = !admin;
  mnuDelete.Enabled = !admin;
}

void ManageUsersWindow::SortUserList(std::string name) {
  kv::FlexGrid& g = flexManageUser;
  // With fewer than two rows there is no user row to sort or select.
  if (g.Rows() < 2) return;
  // On a failing step, the Abort/Retry/Ignore answer becomes the step runner's choice; the message
  // shows the error number, its text, "Sorting" and the caption.
  auto ask = [this](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " +
                                                   e.description() + kv::CrLf + "Sorting" + Caption(),
                                               kv::mb::AbortRetryIgnore | kv::mb::DefaultButton1));
  };
  // Stays 1 when no row holds the name, so the first user becomes current.
  int found = 1;
  kv::RunSteps({{"redraw", [&] { g.Redraw = false; }},
                {"name",
                 [&] {
                   if (name.empty()) name = g.TextMatrix(g.Row(), NameCol);
                 }},
                {"sort",
                 [&] {
                   // Selects every user row across Name through Disabled; SortUseColSort then
                   // sorts that block by each column's own ColSort code.
                   g.Select(1, NameCol, g.Rows() - 1, DisabledCol);
                   g.Sort = kv::flex::SortUseColSort;
                 }},
                {"current", [&] { g.Select(1, NameCol); }},
                {"find",
                 [&] {
                   // Exact match on the name; the first matching row wins.
                   for (int r = 1; r < g.Rows(); ++r)
                     if (g.TextMatrix(r, NameCol) == name) {
                       found = r;
                       break;
                     }
                   g.Row = found;
                 }},
                {"show", [&] { g.ShowCell(g.Row(), NameCol); }},
                {"redraw", [&] { g.Redraw = true; }}},
               ask);
  // Turns drawing back on even when the step run ends before its last step.
  g.Redraw = true;
}

// Only the chosen column keeps a sort code. Ascending of either kind becomes descending; anything
// else becomes ascending. For example, Name at SortGenericAscending becomes SortGenericDescending,
// and clicking again makes it ascending.
void ManageUsersWindow::ToggleSortColumn(int column) {
  kv::FlexGrid& g = flexManageUser;
  for (int c = NameCol; c <= DisabledCol; ++c) {
    if (c != column) {
      g.ColSort(c) = kv::flex::SortNone;
      continue;
    }
    const int code = g.ColSort(c);
    const bool numeric = numericType(g.ColDataType(c));
    if (code == kv::flex::SortGenericAscending || code == kv::flex::SortNumericAscending)
      g.ColSort(c) = numeric ? kv::flex::SortNumericDescending : kv::flex::SortGenericDescending;
    else
      g.ColSort(c) = numeric ? kv::flex::SortNumericAscending : kv::flex::SortGenericAscending;
  }
}

// Runs after a sort started from the grid. The sort codes are cleared and only the sorted column's
// order is stored, so ToggleSortColumn and the saved column settings see the same state. The
// current row index now may hold another user, so Delete is checked again.
void ManageUsersWindow::gridSorted(int col, int order) {
  kv::FlexGrid& g = flexManageUser;
  g.ShowCell(g.Row(), NameCol);
  for (int c = 0; c <= DisabledCol && c < g.Cols(); ++c) g.ColSort(c) = kv::flex::SortNone;
  if (col >= 0 && col < g.Cols()) g.ColSort(col) = order;
  EnableDeleteForRow(g.Row());
}

// ---------------------------------------------------------------- window events

void ManageUsersWindow::Form_Load() {
  // Position and column settings are stored under the caption.
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  SetUpUserListGrid();
  UserProfiles::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  cmdManageUser(ManageButton::New).Enabled = true;
  EnableUpdateButton();
  bool sortSet = false;
  // The saved sort is only noted here. It is applied once at the next Form_Activate.
  FlexColumnSettings::LoadFlexColSettings(Caption(), flexManageUser, NameCol, DisabledCol, sortSet);
  pendingSavedSort_ = sortSet;
}

void ManageUsersWindow::Form_Activate() {
  if (!pendingSavedSort_) return;
  // The flag is cleared before sorting, so later activations keep whatever order the user has
  // made.
  pendingSavedSort_ = false;
  SortUserList("");
}

void ManageUsersWindow::Form_Unload(int&) {
  // Cancel is ignored; position and column settings are saved every time the window unloads.
  WindowPlacement::SaveFormPosition(Caption(), *this);
  FlexColumnSettings::SaveFlexColSettings(Caption(), flexManageUser, NameCol, DisabledCol);
}

void ManageUsersWindow::Form_Resize() {
  if (WindowState() == 1) return;
  const kv::CommandButton& newUser = cmdManageUser(ManageButton::New);
  const kv::CommandButton& help = cmdManageUser(ManageButton::Help);
  // Room for the six in-frame buttons plus margins and the bottom row. With both button heights at
  // 375 and the frame top at 120: 6*495 + 120 + 240 + 375 + 120 = 3825. The width for three
  // 1575-wide buttons: 3*1695 = 5085.
  const int minHeight = 6 * (newUser.Height() + 120) + fraManageUser.Top() + 120 + 120 + help.Height() + 120;
  const int minWidth = 3 * (newUser.Width() + 120);
  UserWindowHelpers::EnsureClientSize(*this, minWidth, minHeight);
  // Help goes to the right edge, Close to the left of Help, and Print to the left of Close, all
  // 120 above the bottom.
  const int top = ScaleHeight() - help.Height() - 120;
  FocusStyle::AlignButtonRight(cmdManageUser(ManageButton::Help), ScaleWidth(), top);
  FocusStyle::AlignButtonRight(cmdManageUser(ManageButton::Close), cmdManageUser(ManageButton::Help).Left(), top);
  FocusStyle::AlignButtonRight(cmdManageUser(ManageButton::Print), cmdManageUser(ManageButton::Close).Left(), top);
  // std::max(0, …) keeps the sizes from going negative when the window is very small.
  fraManageUser.Width = std::max(0, ScaleWidth() - fraManageUser.Left() - 120);
  fraManageUser.Height = std::max(0, top - fraManageUser.Top() - 120);
  // The grid leaves room for the button column: the button width plus 240.
  flexManageUser.Width = std::max(0, fraManageUser.Width() - flexManageUser.Left() - newUser.Width() - 240);
  flexManageUser.Height = std::max(0, fraManageUser.Height() - flexManageUser.Top() - 120);
  for (int b : {ManageButton::New, ManageButton::Edit, ManageButton::EditAll, ManageButton::Delete, ManageButton::RemoveAll, ManageButton::Update})
    cmdManageUser(b).Left = fraManageUser.Width() - 120 - cmdManageUser(b).Width();
}

void ManageUsersWindow::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    HelpPages::ShowHelpForForm(*this);
    return;
  }
  if (KeyCode == kv::key::ContextMenu) {
    PopupMenu(mnuPopup);
    return;
  }
  // A letter runs its command only with exactly Ctrl held (not Ctrl+Shift) and only when the
  // button is enabled, so Ctrl+D on ADMIN does nothing. The letter is consumed either way and
  // never reaches FormPrintHotkey.
  const int commands[][2] = {{'N', ManageButton::New}, {'E', ManageButton::Edit}, {'D', ManageButton::Delete}, {'W', ManageButton::Close}};
  for (const auto& [key, button] : commands) {
    if (KeyCode != key) continue;
    if (Shift == kv::shiftmask::Ctrl && cmdManageUser(button).Enabled()) buttonClicked(button);
    return;
  }
  FocusStyle::FormPrintHotkey(KeyCode, Shift);
}

void ManageUsersWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// Setting keyCode to 0 keeps the grid from acting on the key itself. Left and Right move focus to
// New, since the list has no cells to move across. Home and End go to the first and last user row.
// Other keys go to Form_KeyDown, so the shortcuts work while the grid has focus.
void ManageUsersWindow::gridKeyDown(int& keyCode, int shift) {
  kv::FlexGrid& g = flexManageUser;
  switch (keyCode) {
    case kv::key::Left:
    case kv::key::Right:
      FocusStyle::SetFocusButtonIfEnabled(cmdManageUser(ManageButton::New));
      keyCode = 0;
      break;
    case kv::key::Home:
      if (g.Rows() > 1) g.Row = 1;
      keyCode = 0;
      break;
    case kv::key::End:
      if (g.Rows() > 1) g.Row = g.Rows() - 1;
      keyCode = 0;
      break;
    default: Form_KeyDown(keyCode, shift);
  }
}
