/*
 * Manages the list of user profiles in one window: a grid of user name, description and disabled
 * flag, with commands to add, edit, delete and print users, remove the profile capability and
 * update permissions. Each editing command opens the modal edit window, then refills the grid
 * through UserProfileBas and calls SortUserList, which re-sorts the grid and reselects a user by
 * name. Sort state lives in each column's ColSort code. The Sort menu sets it through
 * ToggleSortColumn, gridSorted records it after a sort started in the grid, and Form_Load restores
 * it from saved settings, though it is applied only on the next activation. One window object is
 * held in a static and reloaded on demand by instance.
 */
#include "users/frmManageUser.h"

#include <memory>

#include "app/AlertBoxBas.h"
#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/ModHV.h"
#include "app/PleaWaitBas.h"
#include "app/ValidFilBas.h"
#include "app/WinHelp.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "ui/DesignSize.h"
#include "ui/FindDialogBas.h"
#include "ui/flexFormSave.h"
#include "users/PermissionListBas.h"
#include "users/UserProfileBas.h"
#include "users/UserWindowsBas.h"
#include "users/frmEditUser.h"

namespace {

constexpr const char* CrLf = "\r\n";
// Key code of the context-menu key; Form_KeyDown opens the popup menu for it.
constexpr int KeyContextMenu = 93;
// Grid column indices; column 0 is the narrow fixed column, so user data starts at column 1.
constexpr int NameCol = 1, DescriptionCol = 2, DisabledCol = 3;

// Indices into the cmdManageUser control array; buttonClicked, Form_KeyDown and Form_Resize all
// use these same numbers.
enum Button { New = 1, Edit = 2, Delete = 3, Print = 4, Close = 5, Help = 6, RemoveAll = 7, Update = 8, EditAll = 9 };

// The single window, created lazily and shared by instance and isLoaded, so isLoaded can answer
// without creating it.
std::unique_ptr<frmManageUser>& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static std::unique_ptr<frmManageUser> window;
  return window;
}

// True for grid data types from DTShort through DTDouble inclusive, which relies on those types
// being contiguous; ToggleSortColumn uses it to choose numeric rather than generic sort codes.
bool numericType(int type) { return type >= kv::flex::DTShort && type <= kv::flex::DTDouble; }

}  // namespace

// Creates the window on first use and loads it again whenever it has been unloaded, so callers
// always get the same object, loaded.
frmManageUser& frmManageUser::instance() {
  auto& w = held();
  if (!w) w = std::make_unique<frmManageUser>();
  if (!w->Loaded()) w->Load();
  return *w;
}

bool frmManageUser::isLoaded() { return held() && held()->Loaded(); }

// Builds the controls and wires their events; user data is filled later, in Form_Load.
frmManageUser::frmManageUser() : Form("frmManageUser") {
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
  // The six commands stack in the frame's right-hand column, 480 apart from 240 down to 2160, with
  // Update set apart near the frame's bottom at 4600.
  const Command inFrame[] = {{New, "&New User...", "Add New User and Set Profile", 240},
                             {Edit, "&Edit User...", "Edit Selected User's Profile", 720},
                             {EditAll, "Edit &All Users...", "Edit All Users Profiles", 1200},
                             {Delete, "&Delete User...", "Delete Selected User", 1680},
                             {RemoveAll, "&Remove All...", "Remove the capability to manage user profiles", 2160},
                             {Update, "Upda&te...", "Update to New Permissions to Manage User Profiles", 4600}};
  for (const Command& c : inFrame) {
    kv::CommandButton& b = cmdManageUser.add(c.index);
    b.Container = &fraManageUser;
    b.Caption = c.caption;
    b.ToolTipText = c.tip;
    b.Move(5745, c.top, 1575, 375);
  }
  // Print, Close and Help form a row below the frame; Form_Resize later realigns them to the
  // window's right edge.
  UserWindowsBas::AddButtonRow(
      cmdManageUser,
      {{Print, "&Print...", "Print List of Current Users With Their Names, Description and Disabled Indication"},
       {Close, "&Close", "Exit Window"},
       {Help, "&Help", "Get Help on Managing User Profiles"}},
      4200, 5355, 1095);
  // Edit is the default button and Close the cancel button, so Enter edits the selected user and
  // Escape closes the window.
  cmdManageUser(Edit).Default = true;
  cmdManageUser(Close).Cancel = true;

  flexNewPermissions.Visible = false;
  flexNewPermissions.Rows = 0;
  flexNewPermissions.Cols = 0;

  // The shortcuts are shown in the menu; the keys themselves are the window's own (window keys).
  mnuPopup.Caption = "&Menu";
  mnuPopup.Visible = false;
  mnuNew.Caption = "&New User...\tCtrl+N";
  mnuEdit.Caption = "&Edit User...\tCtrl+E";
  mnuDelete.Caption = "&Delete User...\tCtrl+D";
  mnuline1.Caption = "-";
  mnuSort.Caption = "&Sort";
  const char* const sortCaptions[] = {"&Name", "&Description", "Di&sabled"};
  // Sort items 1 to 3 match the column indices, so each item sorts its own column.
  for (int i = 1; i <= 3; ++i) {
    kv::Menu& item = mnuSortCol.add(i);
    item.setParent(&mnuSort);
    item.Caption = sortCaptions[i - 1];
    // The column check stops a menu click from touching a column the grid lacks; the empty name
    // makes SortUserList reselect the current row's user after the sort.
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
  mnuHelp.Click = [this] { WinHelp::ShowHelpForForm(*this); };

  // Clicks reach buttonClicked by index, and key presses on a button reach Form_KeyDown, so F1 and
  // the Ctrl shortcuts work while a button has the focus.
  FindDialogBas::WireButtons(*this, cmdManageUser, [this](int index) { buttonClicked(index); },
                             {[this](int& key, int shift) { Form_KeyDown(key, shift); }, nullptr, nullptr});
  fraManageUser.MouseMove = [this](int, int, float, float) { ModHV::ResetButtonsBold(*this); };

  kv::FlexGrid& g = flexManageUser;
  // Each selection change re-checks whether Delete applies, so Delete is disabled on the ADMIN
  // row.
  g.RowColChange = [this] { EnableDeleteForRow(flexManageUser.Row()); };
  // A sort started from the grid itself records its column and order through gridSorted.
  g.AfterSort = [this](int col, int order) { gridSorted(col, order); };
  UserWindowsBas::WireUserListGrid(*this, g, mnuPopup, [this] { EditUserCommand(); });
  g.KeyDown = [this](int& key, int shift) { gridKeyDown(key, shift); };
  g.GotFocus = [this] { FocusBas::FrameBoldOn(fraManageUser); };
  g.LostFocus = [this] { FocusBas::FrameBoldOff(fraManageUser); };
  SetUpUserListGrid();
}

// Resets the grid to four columns, a header row and one empty data row. It runs at construction
// and again in Form_Load, so every showing starts from the same layout.
void frmManageUser::SetUpUserListGrid() {
  kv::FlexGrid& g = flexManageUser;
  g.Redraw = false;
  // A fresh list: nothing of an earlier showing (rows, sort codes) survives.
  g.Rows = 0;
  g.Cols = 0;
  g.Cols = 4;
  // The header plus one data row, so Row can be set to 1 below even before the list is filled.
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
  // ToggleSortColumn reads column data types to pick numeric or generic sort codes.
  g.ColDataType(DisabledCol) = kv::flex::DTBoolean;
  g.SelectionMode = kv::flex::SelByRow;
  g.ExplorerBar = true;
  g.ScrollTips = true;
  g.AllowUserResizing = true;
  g.Row = 1;
  g.Redraw = true;
}

// ---------------------------------------------------------------- commands

void frmManageUser::buttonClicked(int index) {
  switch (index) {
    case New: NewUserCommand(); break;
    case Edit: EditUserCommand(); break;
    case EditAll: EditAllUsersCommand(); break;
    case Delete: DeleteUserCommand(); break;
    case RemoveAll: RemoveAllCommand(); break;
    case Update: UpdateCommand(); break;
    case Print: ShowPrintMenu(); break;
    case Close: CloseManageUsers(); break;
    case Help: WinHelp::ShowHelpForForm(*this); break;
    default: break;
  }
}

// Loads profiles only when the permission grid has no rows, then reports whether profiles are
// loaded; each editing command stops when this returns false.
bool frmManageUser::EnsureProfilesLoaded() {
  if (UserProfileBas::PermissionGrid().Rows() == 0) UserProfileBas::LoadUserProfiles();
  return UserProfileBas::ProfilesLoaded();
}

// After the modal editor closes, the list is refilled, the last row is selected and the grid is
// re-sorted. The empty name keeps that row's user selected: with four users Rows is 5, row 4 is
// selected, and the name in row 4 is found again wherever the sort moves it.
void frmManageUser::NewUserCommand() {
  if (!EnsureProfilesLoaded()) return;
  UserProfileBas::PrepareNewUser();
  frmEditUser& editor = frmEditUser::instance();
  editor.Caption = "New User";
  UserProfileBas::FillDescriptionList();
  editor.Show(kv::vbModal);
  UserProfileBas::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  flexManageUser.Row = flexManageUser.Rows() - 1;
  SortUserList("");
}

void frmManageUser::EditUserCommand() { editCommand("Edit User"); }
void frmManageUser::EditAllUsersCommand() { editCommand("Edit All Users"); }

// Edit and Edit All differ only in the editor's caption. The name and row are read before the
// modal edit, so the same user can be found by name after the refill. The old row is restored only
// if it still exists, and if the name is gone SortUserList falls back to row 1.
void frmManageUser::editCommand(const std::string& caption) {
  if (!EnsureProfilesLoaded()) return;
  kv::FlexGrid& g = flexManageUser;
  // Row 0 is the header, so there is no user to edit.
  if (g.Row() < 1) return;
  const std::string name = g.TextMatrix(g.Row(), NameCol);
  const int row = g.Row();
  UserProfileBas::FillDescriptionList();
  UserProfileBas::ShowUserInEditWindow(row);
  frmEditUser& editor = frmEditUser::instance();
  editor.Caption = caption;
  editor.Show(kv::vbModal);
  UserProfileBas::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  if (row < g.Rows()) g.Row = row;
  SortUserList(name);
}

// Deletes the selected user after a Yes, refuses ADMIN, and keeps the selection near the deleted
// row by remembering a neighbour's name before the delete.
void frmManageUser::DeleteUserCommand() {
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
  const int last = g.Rows() - 1;
  // The neighbour is the row below, or the row above when the last row is deleted. With Rows 5
  // (last 4), deleting row 2 or row 4 both keep row 3's name; with a single user, row 0, the
  // header, is read.
  const std::string neighbour = g.TextMatrix(row < last ? row + 1 : last - 1, NameCol);
  // If the delete fails, the grid is left exactly as it was.
  if (!UserProfileBas::DeleteUser(row)) return;
  UserProfileBas::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  // After the refill the grid is one row shorter, so deleting the last row moves the selection up
  // one to stay inside the grid.
  if (row > g.Rows() - 1) --row;
  g.Row = row;
  SortUserList(neighbour);
}

void frmManageUser::RemoveAllCommand() {
  const std::string text = std::string("Remove the capability to Manage User Profiles?") + CrLf +
                           "This will allow all users to use all functions." + CrLf +
                           "This will allow any user to access the data without logging in." + CrLf + CrLf +
                           "Are you sure you want to uninstall the Manage User Profile capability?";
  // DefaultButton2 makes No the default, so only an explicit Yes removes the profiles.
  if (kv::MsgBox(text, kv::mb::YesNoCancel | kv::mb::Exclamation | kv::mb::DefaultButton2,
                 "Remove Manage User Profiles") == kv::mb::Yes)
    UserProfileBas::RemoveUserProfiles();
}

// Shows the profiles' permission version beside the function list's version; on Yes it adds the
// new permissions and then runs Edit All Users.
void frmManageUser::UpdateCommand() {
  const std::string text = "Current version: " + PermissionListBas::ProfileVersion(UserProfileBas::PermissionGrid()) +
                           CrLf + "Update version: " + PermissionListBas::FunctionListVersion() + CrLf + CrLf +
                           "This will add new permissions to allow users to use." + CrLf + CrLf +
                           "Update to add new permissions to User Profiles?";
  if (kv::MsgBox(text, kv::mb::YesNoCancel | kv::mb::DefaultButton2, "Update User Permissions") != kv::mb::Yes) return;
  if (!PermissionListBas::UpdateUserProfiles()) return;
  // The Update tag on the editor's description box is set only for the Edit All run and cleared
  // when it returns, so later edits run without it.
  kv::ComboBox& description = frmEditUser::instance().cboDescription;
  description.Tag = "Update";
  EditAllUsersCommand();
  description.Tag = "";
}

// Pops up the Print menu at the Print button's bottom-right corner, with Print User List as its
// default item.
void frmManageUser::ShowPrintMenu() {
  const kv::CommandButton& b = cmdManageUser(Print);
  PopupMenu(mnuPrint, 0, static_cast<float>(b.Left() + b.Width()), static_cast<float>(b.Top() + b.Height()),
            &mnuPrintList);
}

// Prints the grid under the caption and the current date. Please Wait is switched off on both the
// success and the error path, and a runtime error's number is turned into file-error advice.
void frmManageUser::PrintUserList() {
  PleaWaitBas::PleaseWaitOn();
  try {
    flexManageUser.PrintGrid(Caption() + "     " + kv::GeneralDate(kv::Now()), true, 0, 770, 770);
    PleaWaitBas::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    PleaWaitBas::PleaseWaitOff();
    kv::MsgBox(ValidFilBas::FileErrorAdvice(e.number()));
  }
}

void frmManageUser::PrintUserListWithPermissions() { UserProfileBas::PrintUserProfiles(Caption() + " - with Permissions"); }

void frmManageUser::CloseManageUsers() {
  // The edit window is unloaded before this window, so it does not outlive the list it edits.
  frmEditUser::unloadDiscarding();
  Unload();
}

// Update is enabled only when the function list's version is newer than the version recorded in
// the profiles.
void frmManageUser::EnableUpdateButton() {
  cmdManageUser(Update).Enabled = PermissionListBas::IsNewerVersion(
      PermissionListBas::FunctionListVersion(), PermissionListBas::ProfileVersion(UserProfileBas::PermissionGrid()));
}

// Disables both the Delete button and the Delete menu item on the ADMIN row only. The bounds
// checks let it run before the grid has rows or columns, or with row -1, and in those cases Delete
// stays enabled.
void frmManageUser::EnableDeleteForRow(int row) {
  const kv::FlexGrid& g = flexManageUser;
  const bool admin = row >= 0 && row < g.Rows() && g.Cols() > NameCol && g.TextMatrix(row, NameCol) == "ADMIN";
  cmdManageUser(Delete).Enabled = !admin;
  mnuDelete.Enabled = !admin;
}

// Sorts the data rows by their columns' sort codes and reselects a user by name. The steps run
// through RunSteps, and an error is shown with Abort, Retry and Ignore, whose answer decides how
// the steps continue. The name is taken by value because the name step fills it in when it is
// empty.
void frmManageUser::SortUserList(std::string name) {
  kv::FlexGrid& g = flexManageUser;
  // Fewer than two rows leaves only the header, so there is nothing to sort.
  if (g.Rows() < 2) return;
  auto ask = [this](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " +
                                                   e.description() + CrLf + "Sorting" + Caption(),
                                               kv::mb::AbortRetryIgnore | kv::mb::DefaultButton1));
  };
  // Row 1 is selected when no row holds the name, for instance after that user was renamed.
  int found = 1;
  kv::RunSteps({{"redraw", [&] { g.Redraw = false; }},
                {"name",
                 [&] {
                   if (name.empty()) name = g.TextMatrix(g.Row(), NameCol);
                 }},
                {"sort",
                 [&] {
                   // Selecting every data row across Name to Disabled and setting SortUseColSort
                   // sorts that block by each column's own ColSort code, as ToggleSortColumn or
                   // gridSorted left them.
                   g.Select(1, NameCol, g.Rows() - 1, DisabledCol);
                   g.Sort = kv::flex::SortUseColSort;
                 }},
                {"current", [&] { g.Select(1, NameCol); }},
                {"find",
                 [&] {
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
  // Redraw is switched on here as well, so the grid is redrawn even if the steps end before their
  // last one.
  g.Redraw = true;
}

// Leaves a sort code on the chosen column only, then flips it: ascending becomes descending, and
// none or descending becomes ascending. For example, a first Sort > Name sets generic ascending,
// and a second sets generic descending.
void frmManageUser::ToggleSortColumn(int column) {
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

// After a sort started in the grid, brings the current row into view and keeps the sort code on
// the sorted column only, so the next Sort menu click on that column flips from it. It then
// re-checks Delete for the row now current.
void frmManageUser::gridSorted(int col, int order) {
  kv::FlexGrid& g = flexManageUser;
  g.ShowCell(g.Row(), NameCol);
  for (int c = 0; c <= DisabledCol && c < g.Cols(); ++c) g.ColSort(c) = kv::flex::SortNone;
  if (col >= 0 && col < g.Cols()) g.ColSort(col) = order;
  EnableDeleteForRow(g.Row());
}

// ---------------------------------------------------------------- window events

void frmManageUser::Form_Load() {
  FormBas::RestoreFormPosition(Caption(), *this, false, true);
  FocusBas::FormLoadHook(*this);
  SetUpUserListGrid();
  UserProfileBas::FillManageUserList(NameCol, DescriptionCol, DisabledCol);
  cmdManageUser(New).Enabled = true;
  EnableUpdateButton();
  bool sortSet = false;
  flexFormSave::LoadFlexColSettings(Caption(), flexManageUser, NameCol, DisabledCol, sortSet);
  pendingSavedSort_ = sortSet;
}

void frmManageUser::Form_Activate() {
  if (!pendingSavedSort_) return;
  pendingSavedSort_ = false;
  SortUserList("");
}

// Saves the window position and column settings under the caption, the same key Form_Load reads
// them from.
void frmManageUser::Form_Unload(int&) {
  FormBas::SaveFormPosition(Caption(), *this);
  flexFormSave::SaveFlexColSettings(Caption(), flexManageUser, NameCol, DisabledCol);
}

void frmManageUser::Form_Resize() {
  // A minimized window (state 1) is not laid out.
  if (WindowState() == 1) return;
  const kv::CommandButton& newUser = cmdManageUser(New);
  const kv::CommandButton& help = cmdManageUser(Help);
  // Room for six stacked buttons with 120 gaps, the frame's offset and margins, and the bottom
  // row. With 375-high buttons and the frame at 120 that is 6 × 495 + 120 + 240 + Help's height +
  // 120, so 3450 plus Help's height.
  const int minHeight = 6 * (newUser.Height() + 120) + fraManageUser.Top() + 120 + 120 + help.Height() + 120;
  // Three button widths with gaps: 3 × (1575 + 120) = 5085.
  const int minWidth = 3 * (newUser.Width() + 120);
  UserWindowsBas::EnsureClientSize(*this, minWidth, minHeight);
  const int top = ScaleHeight() - help.Height() - 120;
  // The bottom row is placed right to left: Help against the right edge, then Close and Print,
  // each against the left edge of the button placed before it.
  FocusBas::AlignButtonRight(cmdManageUser(Help), ScaleWidth(), top);
  FocusBas::AlignButtonRight(cmdManageUser(Close), cmdManageUser(Help).Left(), top);
  FocusBas::AlignButtonRight(cmdManageUser(Print), cmdManageUser(Close).Left(), top);
  // Sizes are clamped at zero, so a negative difference never reaches the controls.
  fraManageUser.Width = std::max(0, ScaleWidth() - fraManageUser.Left() - 120);
  fraManageUser.Height = std::max(0, top - fraManageUser.Top() - 120);
  flexManageUser.Width = std::max(0, fraManageUser.Width() - flexManageUser.Left() - newUser.Width() - 240);
  flexManageUser.Height = std::max(0, fraManageUser.Height() - flexManageUser.Top() - 120);
  // The in-frame buttons follow the frame's new right edge, while their tops stay where the
  // constructor put them.
  for (int b : {New, Edit, EditAll, Delete, RemoveAll, Update})
    cmdManageUser(b).Left = fraManageUser.Width() - 120 - cmdManageUser(b).Width();
}

// A shortcut letter acts only when Ctrl alone is held and its button is enabled. Without Ctrl the
// letter is still consumed here, so only other keys reach the print hotkey check.
void frmManageUser::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    WinHelp::ShowHelpForForm(*this);
    return;
  }
  if (KeyCode == KeyContextMenu) {
    PopupMenu(mnuPopup);
    return;
  }
  const int commands[][2] = {{'N', New}, {'E', Edit}, {'D', Delete}, {'W', Close}};
  for (const auto& [key, button] : commands) {
    if (KeyCode != key) continue;
    if (Shift == kv::shiftmask::Ctrl && cmdManageUser(button).Enabled()) buttonClicked(button);
    return;
  }
  FocusBas::FormPrintHotkey(KeyCode, Shift);
}

void frmManageUser::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }

// Left and Right leave the grid for the New button, and Home and End jump to the first and last
// data rows. Setting keyCode to 0 stops the grid acting on the key itself, and every other key
// goes to Form_KeyDown so the shortcuts also work from the grid.
void frmManageUser::gridKeyDown(int& keyCode, int shift) {
  kv::FlexGrid& g = flexManageUser;
  switch (keyCode) {
    case kv::key::Left:
    case kv::key::Right:
      FocusBas::SetFocusButtonIfEnabled(cmdManageUser(New));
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
