/*
 * Implements the Edit User window, where one user's name, password, description, disabled flag and
 * permission checkboxes are edited in a grid that holds every user's profile columns. A single
 * instance is kept by held(), and instance() creates and loads it on demand. Form_Load fills the
 * grid from the profile file when the grid is empty, and Form_Unload empties it again. Buttons,
 * popup-menu items and keys all lead to buttonClicked, which dispatches to copy, print, save,
 * cancel, help, previous and next, and the all-users and single-user views. Form_Activate runs
 * activateMode, which clears changed_ and enables controls according to the caption and whether
 * the name is ADMIN. Edits set changed_, and ConfirmDiscardChanges asks before a close drops them.
 */
#include "users/EditUserWindow.h"

#include <memory>

#include "base/Edition.h"
#include "base/FileErrorTexts.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/CopyPermissionsChoice.h"
#include "users/CopyPermissionsDialog.h"
#include "users/ManageUsersWindow.h"
#include "users/PermissionTree.h"
#include "users/UserProfiles.h"
#include "users/UserProfilesState.h"
#include "users/UserWindowHelpers.h"

namespace {

using namespace UserProfiles;

constexpr const char* CrLf = "\r\n";
constexpr const char* DesignCaption = "Edit User";
constexpr long HighlightColour = 0x8000000DL, TooltipColour = 0x80000018L;
// Key codes that gridKeyDown treats the same as kv::key::Add and kv::key::Subtract.
constexpr int KeyPlusMain = 187, KeyMinusMain = 189;
constexpr int ButtonHeight = 375, ButtonWidth = 1095;

namespace EditUserButton {
// Control-array indexes of the buttons. They do not follow the on-screen order, which runs from
// SingleUser to Help both in AddButtonRow and in Form_Resize.
enum : int { CopyPerm = 1, Print = 2, OK = 3, Cancel = 4, Help = 5, Prev = 6, Next = 7, AllUsers = 8, SingleUser = 9 };
}  // namespace EditUserButton

// Owns the one EditUserWindow; it stays empty until instance() first needs the window.
std::unique_ptr<EditUserWindow>& held() {
  (void)kv::Forms();  // the forms list outlives the window held here
  static std::unique_ptr<EditUserWindow> window;
  return window;
}

}  // namespace

// Creates the window on first use and loads it whenever it is not loaded, so callers always get a
// loaded window whose grid Form_Load has filled.
EditUserWindow& EditUserWindow::instance() {
  auto& w = held();
  if (!w) w = std::make_unique<EditUserWindow>();
  if (!w->Loaded()) w->Load();
  return *w;
}

bool EditUserWindow::isLoaded() { return held() && held()->Loaded(); }

// Clearing changed_ first makes Form_Unload's ConfirmDiscardChanges return true without asking, so
// unsaved edits are dropped silently.
void EditUserWindow::unloadDiscarding() {
  if (!isLoaded()) return;
  held()->changed_ = false;
  held()->Unload();
}

EditUserWindow::EditUserWindow() : Form("frmEditUser") {
  Caption = DesignCaption;
  DesignSize::SetInnerSize(*this, 9870, 7650);

  // Name, password and verify rows are placed 480 apart; only boxes 2 and 3 are masked.
  struct Field {
    int index, top;
    const char *caption, *tip;
  };
  const Field fields[] = {{1, 120, "&User Name:", "Enter or Change User Name"},
                          {2, 600, "Pass&word:", "Enter or Change User Password"},
                          {3, 1080, "&Verify Password:", "Enter to Verify User Password"}};
  for (const Field& f : fields) {
    kv::Label& label = lblEditUser.add(f.index);
    label.Caption = f.caption;
    label.Move(120, f.top + 30, 1335, 255);
    kv::TextBox& box = txtEditUser.add(f.index);
    box.Move(1560, f.top, 2415, 315);
    box.ToolTipText = f.tip;
    if (f.index > 1) box.PasswordChar = "*";
  }
  kv::Label& descriptionLabel = lblEditUser.add(4);
  descriptionLabel.Caption = "&Description:";
  descriptionLabel.Move(120, 1470, 1335, 255);
  // The description box and the buttons after it are made after their labels, so the labels'
  // access keys lead to them.
  cboDescription.Move(1560, 1440, 2415, 315);
  cboDescription.Sorted = true;
  cboDescription.ToolTipText = "Enter or Change Description for User";

  kv::CommandButton& copy = cmdEditUser.add(EditUserButton::CopyPerm);
  copy.Caption = "Cop&y Permissions...";
  copy.ToolTipText = "Copy Permissions for a User";
  copy.Move(4080, 1440, 1935, ButtonHeight);
  chkDisabled.Caption = "Disa&ble User";
  chkDisabled.ToolTipText = "Disables the Current User Profile So that it Cannot be Used to Login";
  chkDisabled.Move(6240, 1440, 1815, 375);

  fraPermissions.Caption = "Per&missions";
  fraPermissions.Move(120, 1920, 9630, 5115);
  flexPermissions.Container = &fraPermissions;
  flexPermissions.Move(120, 240, 9390, 4755);
  flexPermissions.ToolTipText = "Set permissions for this user's profile";
  // The store starts empty: the window's load fills it from the profile file.
  flexPermissions.Rows = 0;
  flexPermissions.Cols = 0;

  UserWindowHelpers::AddButtonRow(cmdEditUser,
                               {{EditUserButton::SingleUser, "&Single User", "Show profiles for a single user"},
                                {EditUserButton::AllUsers, "&All Users", "Show all user profiles"},
                                {EditUserButton::Prev, "&Prev", "Show previous user's profiles"},
                                {EditUserButton::Next, "&Next", "Show next user's profiles"},
                                {EditUserButton::Print, "P&rint...", "Print current user's profiles"},
                                {EditUserButton::OK, "O&K", "Save this user's profile"},
                                {EditUserButton::Cancel, "&Cancel", "Do not save changes to this user's profile"},
                                {EditUserButton::Help, "&Help", "Get help on editing an user's profiles"}},
                               120, 7155, ButtonWidth, ButtonHeight);
  cmdEditUser(EditUserButton::OK).Default = true;
  cmdEditUser(EditUserButton::Cancel).Cancel = true;
  cmdEditUser(EditUserButton::Cancel).DiscardsEdits = true;

  mnuPopup.Caption = "&Menu";
  mnuPopup.Visible = false;
  mnuCollapse.Caption = "Collapse(&-)";
  mnuCollapseAll.Caption = "Collapse All";
  mnuExpand.Caption = "Expand (&+)";
  mnuExpandAll.Caption = "&Expand All";
  mnuLine1.Caption = "-";
  mnuAlternateBackColor.Caption = "&Alternate Back Color";
  mnuLine2.Caption = "-";
  mnuCopyPermissions.Caption = "Copy Permissions...";
  mnuLine3.Caption = "-";
  // The shortcuts are shown; the keys themselves are the window's (F1 help; Ctrl+P prints the
  // window's image as everywhere).
  mnuPrint.Caption = "&Print...\tCtrl+P";
  mnuOK.Caption = "Save";
  mnuCancel.Caption = "Cancel";
  mnuHelp.Caption = "&Help\tF1";

  // Collapse and Expand act on the grid's current row through PermissionTree.
  mnuCollapse.Click = [this] { PermissionTree::CollapseAtRow(flexPermissions.Row()); };
  mnuCollapseAll.Click = [] { PermissionTree::CollapseAllRows(); };
  mnuExpand.Click = [this] { PermissionTree::ExpandAtRow(flexPermissions.Row()); };
  mnuExpandAll.Click = [] { PermissionTree::ExpandAllRows(); };
  // Toggles the check mark and sets the alternate row colour, or -1 to turn it off; activateMode
  // later reads this setting back from the grid.
  mnuAlternateBackColor.Click = [this] {
    mnuAlternateBackColor.Checked = !mnuAlternateBackColor.Checked();
    flexPermissions.BackColorAlternate = mnuAlternateBackColor.Checked() ? TooltipColour : -1L;
  };
  mnuCopyPermissions.Click = [this] { buttonClicked(EditUserButton::CopyPerm); };
  mnuPrint.Click = [this] { buttonClicked(EditUserButton::Print); };
  mnuOK.Click = [this] { buttonClicked(EditUserButton::OK); };
  mnuCancel.Click = [this] { buttonClicked(EditUserButton::Cancel); };
  mnuHelp.Click = [this] { buttonClicked(EditUserButton::Help); };

  txtEditUser.wire([this](kv::TextBox& box, int index) {
    box.Change = [this] { changed_ = true; };
    box.GotFocus = [this, &box, index] {
      FocusStyle::LabelBoldOn(lblEditUser(index));
      FocusStyle::TextBoxSelectAll(box);
    };
    box.LostFocus = [this, index] { FocusStyle::LabelBoldOff(lblEditUser(index)); };
    box.KeyDown = [this, index](int& key, int shift) { textKeyDown(index, key, shift); };
    // No text begins with a blank.
    box.KeyPress = [&box](int& key) {
      if (key == kv::key::Space && box.Text().empty()) key = 0;
    };
  });

  cboDescription.Change = [this] { changed_ = true; };
  cboDescription.Click = [this] { changed_ = true; };
  // listOpen_ marks an open drop-down, so descriptionKeyDown leaves Up and Down to the list;
  // losing focus clears the mark.
  cboDescription.DropDown = [this] { listOpen_ = true; };
  cboDescription.GotFocus = [this] { FocusStyle::LabelBoldOn(lblEditUser(4)); };
  cboDescription.LostFocus = [this] {
    listOpen_ = false;
    FocusStyle::LabelBoldOff(lblEditUser(4));
  };
  cboDescription.KeyDown = [this](int& key, int shift) { descriptionKeyDown(key, shift); };

  chkDisabled.Click = [this] { changed_ = true; };
  chkDisabled.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkDisabled); };
  chkDisabled.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkDisabled); };
  chkDisabled.KeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };

  DialogKeys::WireButtons(*this, cmdEditUser, [this](int index) { buttonClicked(index); },
                             {[this](int& key, int shift) { Form_KeyDown(key, shift); }, nullptr, nullptr});
  fraPermissions.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };

  kv::FlexGrid& g = flexPermissions;
  // PermissionTree decides which cells refuse editing; after an accepted edit, it applies the
  // change and the window is marked changed.
  g.BeforeEdit = [](int row, int col, bool& cancel) { cancel = PermissionTree::RefusePermissionEdit(row, col); };
  g.AfterEdit = [this](int row, int col) {
    PermissionTree::ApplyPermissionEdit(row, col);
    changed_ = true;
  };
  g.RowColChange = [this] { cellMoved(); };
  g.GotFocus = [this] {
    FocusStyle::FrameBoldOn(fraPermissions);
    SetRowLabelBold(flexPermissions.Row(), true);
  };
  g.LostFocus = [this] {
    FocusStyle::FrameBoldOff(fraPermissions);
    SetColumnHeaderBold(flexPermissions.Col(), false);
    SetRowLabelBold(flexPermissions.Row(), false);
  };
  g.MouseMove = [this](int button, int, float, float) {
    UserWindowHelpers::SetCellTip(*this, flexPermissions, button, "");
  };
  g.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuPopup);
  };
  g.DblClick = [this] {
    // A double-click in column 0 or 1 toggles the outline of the current row.
    if (flexPermissions.MouseCol() == 0 || flexPermissions.MouseCol() == 1) PermissionTree::ToggleRowOutline();
  };
  // The scroll tip shows the row's column-1 text, guarded against out-of-range rows and grids with
  // fewer than two columns.
  g.BeforeScrollTip = [this](int row) {
    if (row >= 0 && row < flexPermissions.Rows() && flexPermissions.Cols() > 1)
      flexPermissions.ScrollTipText = flexPermissions.TextMatrix(row, 1)();
  };
  g.KeyDown = [this](int& key, int shift) { gridKeyDown(key, shift); };
}

// ---------------------------------------------------------------- commands

void EditUserWindow::buttonClicked(int index) {
  switch (index) {
    case EditUserButton::CopyPerm: CopyPermissionsToUser(); break;
    case EditUserButton::Print: PrintEditedUser(); break;
    case EditUserButton::OK: SaveEditedUser(); break;
    case EditUserButton::Cancel: CancelEditUser(); break;
    case EditUserButton::Help: HelpPages::ShowHelpForForm(*this); break;
    case EditUserButton::Prev: ShowPreviousUser(); break;
    case EditUserButton::Next: ShowNextUser(); break;
    case EditUserButton::AllUsers: ShowAllUsersView(); break;
    case EditUserButton::SingleUser: ShowSingleUserView(); break;
    default: break;
  }
}

void EditUserWindow::CopyPermissionsToUser() {
  // Coming back from the dialog activates this window again, which clears the changed flag; the
  // changes made before it, and the copied rights, are changes all the same: Cancel asks before
  // dropping them.
  const bool changedBefore = changed_;
  {
    CopyPermissionsDialog dialog;
    // The dialog is a local in its own block, so it is destroyed once the modal Show returns,
    // before the answer is read.
    dialog.Show(kv::vbModal);
  }
  const std::int32_t source = CopyPermissionsChoice::GetCopyPermissionsUser();
  // Only a source column of 1 or more is copied, into the edited user's column; 0 means nothing
  // was chosen.
  if (source >= 1) CopyUserRights(source, EditUserColumn());
  changed_ = changedBefore || source >= 1;
  // Focus goes back to the grid only when the grid and the window can take it.
  if (flexPermissions.Enabled() && flexPermissions.Visible() && Visible()) flexPermissions.SetFocus();
}

void EditUserWindow::PrintEditedUser() {
  BusyPointer::PleaseWaitOn();
  // Records whether the user-info rows are hidden, which is only possible when the grid reaches
  // NameRow. The rows are shown for printing, and that state is restored both on success and on
  // error.
  const bool infoHidden = flexPermissions.Rows() > NameRow && flexPermissions.RowHidden(NameRow);
  try {
    SetUserInfoRowsHidden(false);
    // The print title joins the caption, the user name and the current date and time.
    flexPermissions.PrintGrid(Caption() + ": " + txtEditUser(1).Text() + "     " + kv::GeneralDate(kv::Now()), true, 0,
                              385, 770);
    SetUserInfoRowsHidden(infoHidden);
    BusyPointer::PleaseWaitOff();
  } catch (const kv::RuntimeError& e) {
    BusyPointer::PleaseWaitOff();
    SetUserInfoRowsHidden(infoHidden);
    kv::MsgBox(FileErrorTexts::FileErrorAdvice(e));
  }
}

void EditUserWindow::SaveEditedUser() {
  // Validation and storing each stop here on failure, leaving the window shown; only a successful
  // save hides it.
  if (!ValidateUserEntry()) return;
  if (!StoreUserFields()) return;
  Hide();
}

void EditUserWindow::CancelEditUser() {
  if (ConfirmDiscardChanges()) Unload();
}

// Returns true when closing may go ahead: either nothing changed, or No was chosen, which also
// clears changed_. Yes saves and returns false, so the caller does not unload by itself; Cancel
// also returns false.
bool EditUserWindow::ConfirmDiscardChanges() {
  if (!changed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel, Edition::ProductName)) {
    case kv::mb::Yes: SaveEditedUser(); return false;
    case kv::mb::No: changed_ = false; return true;
    default: return false;
  }
}

void EditUserWindow::showUserAt(int listRow, bool moveColumn) {
  const int oldBase = EditUserColumn();
  ShowUserInEditWindow(listRow);
  if (!moveColumn) return;
  // With moveColumn set, the current column keeps its offset within the user's columns. For
  // example, with the old base at 10, the new base at 15 and the current column at 12, the new
  // column is 17; it is set only if it lies inside the grid.
  const int col = flexPermissions.Col() + EditUserColumn() - oldBase;
  if (col >= 0 && col < flexPermissions.Cols()) flexPermissions.Col = col;
}

void EditUserWindow::ShowPreviousUser() { stepUser(-1); }

void EditUserWindow::ShowNextUser() { stepUser(+1); }

// Stores the user shown and shows the neighbour in the list, wrapping at either end.
void EditUserWindow::stepUser(int step) {
  // The shown user is validated and stored before moving; either failure keeps that user on
  // screen.
  if (!ValidateUserEntry()) return;
  SetEditUserNameBold(false);
  if (!StoreUserFields()) return;
  kv::FlexGrid& list = ManageUsersWindow::instance().flexManageUser;
  const int last = list.Rows() - 1;
  // Moving needs at least one row below row 0 of the list, that is, Rows of 2 or more.
  if (last < 1) return;
  // Wraps at both ends: with Rows at 5 (last is 4), Prev from row 1 goes to row 4, and Next from
  // row 4 goes to row 1.
  if (step < 0) list.Row = list.Row() <= 1 ? last : list.Row() - 1;
  else list.Row = list.Row() >= last ? 1 : list.Row() + 1;
  showUserAt(list.Row(), true);
  // activateMode reapplies the mode's controls and clears changed_ for the newly shown user.
  activateMode();
}

void EditUserWindow::ShowAllUsersView() {
  kv::FlexGrid& g = flexPermissions;
  Caption = "Edit All Users";
  cmdEditUser(EditUserButton::AllUsers).Enabled = false;
  cmdEditUser(EditUserButton::SingleUser).Enabled = true;
  // The layout below moves the current cell about; the user and the marks stay where they are.
  tracking_ = false;
  // The current cell and the edited column are saved so the layout calls below cannot lose them.
  const int row = g.Row(), col = g.Col(), edited = EditUserColumn();
  setUserFieldsEnabled(false);
  FocusStyle::DisableTextBox(txtEditUser(2));
  FocusStyle::DisableTextBox(txtEditUser(3));
  SetUserInfoRowsHidden(false);
  DrawEditUserBorders();
  EqualiseViewColumnWidths();
  ShowAllUserColumns();
  // Rows up to DisabledRow become fixed, so they stay in view while scrolling.
  if (g.Rows() > DisabledRow) g.FixedRows = DisabledRow + 1;
  g.Editable = kv::flex::EDKbdMouse;
  g.BackColor = FocusStyle::WindowColour;
  ShadeFirstUserColumns();
  SetEditUserColumn(edited);
  SetEditUserNameBold(true);
  ShowEditUserAllCell();
  if (col >= 0 && col < g.Cols()) g.Col = col;
  if (row >= 0 && row < g.Rows()) g.Row = row;
  // prevRow_ and prevCol_ are synced before tracking_ is turned back on, so the next cellMoved
  // does not unbold or unshade cells from before the layout.
  prevRow_ = g.Row();
  prevCol_ = g.Col();
  tracking_ = true;
}

void EditUserWindow::ShowSingleUserView() {
  Caption = "Edit User";
  SetUserInfoRowsHidden(true);
  // The Manage Users list's current row picks the user, and the current column is not shifted.
  showUserAt(ManageUsersWindow::instance().flexManageUser.Row(), false);
  activateMode();
}

bool EditUserWindow::ValidateUserEntry() {
  kv::TextBox& name = txtEditUser(1);
  if (name.Enabled()) {
    // The name is trimmed in place before it is checked.
    name.Text = kv::Trim(name.Text());
    if (name.Text().empty()) {
      FocusStyle::SetFocusTextIfEnabled(name);
      kv::MsgBox(std::string("User name cannot be blank.") + CrLf + "Enter name for user.");
      return false;
    }
    // A case-insensitive (Latin-1) match with the edited user's own name is allowed; any other
    // existing name is refused.
    if (kv::UCaseLatin1(name.Text()) != kv::UCaseLatin1(UserNameAtColumn(EditUserColumn())) && UserNameExists(name.Text())) {
      FocusStyle::SetFocusTextIfEnabled(name);
      kv::MsgBox("User name:" + std::string(CrLf) + name.Text() + CrLf + "already exist." + CrLf + CrLf +
                 "Enter different name for new user.");
      return false;
    }
  }
  kv::TextBox& password = txtEditUser(2);
  kv::TextBox& verify = txtEditUser(3);
  // With the password box disabled, as in the all-users view, only the required selections are
  // checked.
  if (!password.Enabled()) return CheckRequiredSelections();
  password.Text = kv::Trim(password.Text());
  verify.Text = kv::Trim(verify.Text());
  // Both boxes left empty keep the password the user has; a user without one must get one.
  if (password.Text().empty() && verify.Text().empty() && !UserPasswordAtColumn(EditUserColumn()).empty())
    return CheckRequiredSelections();
  return UserWindowHelpers::PasswordPairValid(password, verify) && CheckRequiredSelections();
}

// Scans the function rows for checked View (column e) and Add (column e + 1) boxes, then tests two
// dependencies; rows whose number column fails to parse are skipped.
bool EditUserWindow::CheckRequiredSelections() {
  kv::FlexGrid& g = flexPermissions;
  const int e = EditUserColumn();
  bool transaction = false, category = false, addOn = false, reportGroup = false;
  for (int r = FirstFunctionRow; r < g.Rows(); ++r) {
    double number = 0;
    try {
      number = kv::Val(g.TextMatrix(r, NumberCol)());
    } catch (const kv::RuntimeError&) {
      continue;
    }
    const bool view = g.cellCheck(r, e) == kv::flex::Checked, add = g.cellCheck(r, e + 1) == kv::flex::Checked;
    // For example, row 208 counts as a transaction only through its Add box, while rows 201 to 206
    // count only through View.
    if ((number >= 201 && number <= 206 && view) || ((number == 207 || number == 208) && add)) transaction = true;
    if (number >= 2501 && number <= 2513 && view) category = true;
    if (number == 314 && view) addOn = true;
    if (((number >= 301 && number <= 309) || number == 313) && view) reportGroup = true;
  }
  bool result = true;
  // Both messages can appear in one check: the first records the failure and carries on, while the
  // second returns false at once.
  if (transaction && !category) {
    kv::MsgBox(std::string("Some Transaction is selected but no Catgory is selected.") + CrLf + CrLf +
               "Select a Category, or unselect Transactions.");
    result = false;
  }
  if (addOn && !reportGroup) {
    kv::MsgBox(std::string("Quillmark is selected but no Report Groups are selected.") + CrLf + CrLf +
               "Select a Report Group, or unselect Quillmark.");
    return false;
  }
  return result;
}

bool EditUserWindow::StoreUserFields() {
  kv::FlexGrid& g = flexPermissions;
  const int e = EditUserColumn();
  // Only enabled fields are written to the user's column; an empty password box leaves the stored
  // password unchanged.
  if (txtEditUser(1).Enabled()) SetUserNameAtColumn(g, e, txtEditUser(1).Text());
  if (txtEditUser(2).Enabled() && !txtEditUser(2).Text().empty()) SetUserPasswordAtColumn(g, e, txtEditUser(2).Text());
  if (cboDescription.Enabled()) SetUserDescriptionAtColumn(g, e, cboDescription.Text());
  // The disabled flag is stored as 1 when the box is checked and 2 otherwise.
  if (chkDisabled.Enabled()) SetUserDisabledAtColumn(g, e, chkDisabled.Value() == 1 ? 1 : 2);
  bool refused = false;
  if (!SaveUserProfiles(&refused)) {
    // Refused (another program changed what this user changed, removed the profiles or was
    // saving them): the store was read again, and what the window shows is gone with it; the user
    // list shows the users as the file holds them.
    if (refused) {
      changed_ = false;
      Hide();
    }
    return false;
  }
  // The password is in the store (hashed); the boxes need not hold it any longer.
  txtEditUser(2).Text = "";
  txtEditUser(3).Text = "";
  changed_ = false;
  return true;
}

// ---------------------------------------------------------------- window events

void EditUserWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  // An empty grid means nothing is loaded; Form_Unload sets Rows to 0, so each new load reads the
  // file again.
  if (flexPermissions.Rows() == 0) LoadUserProfiles();
}

void EditUserWindow::Form_Activate() { activateMode(); }

void EditUserWindow::setUserFieldsEnabled(bool enabled) {
  if (enabled) {
    FocusStyle::EnableTextBox(txtEditUser(1));
    FocusStyle::EnableCombo(cboDescription);
  } else {
    FocusStyle::DisableTextBox(txtEditUser(1));
    FocusStyle::DisableCombo(cboDescription);
  }
  chkDisabled.Enabled = enabled;
  cmdEditUser(EditUserButton::CopyPerm).Enabled = enabled;
  mnuCopyPermissions.Enabled = enabled;
}

void EditUserWindow::activateMode() {
  kv::FlexGrid& g = flexPermissions;
  listOpen_ = false;
  changed_ = false;
  FocusStyle::EnableTextBox(txtEditUser(2));
  FocusStyle::EnableTextBox(txtEditUser(3));
  const bool admin = txtEditUser(1).Text() == "ADMIN";
  // For the ADMIN profile, the grid is read-only and greyed, and the name, description, disabled
  // box and Copy Permissions are disabled.
  g.Editable = admin ? kv::flex::EDNone : kv::flex::EDKbdMouse;
  g.BackColor = admin ? FocusStyle::ButtonFaceColour : FocusStyle::WindowColour;
  setUserFieldsEnabled(!admin);

  const int e = EditUserColumn();
  const std::string mode = Caption();
  // correctCell moves the current cell into the edited user's five columns (e to e + 4) and below
  // the info rows; it does nothing when the grid lacks those rows or columns.
  auto correctCell = [&] {
    if (g.Rows() <= FirstFunctionRow || e < FirstUserCol || e + 4 >= g.Cols()) return;
    if (g.Col() < e || g.Col() > e + 4) g.Col = e;
    if (g.Row() < FirstFunctionRow) g.Row = FirstFunctionRow;
  };
  // The mode comes from the caption; New User focuses the name box and disables every navigation
  // and view button.
  if (mode == "New User") {
    FocusStyle::SetFocusTextIfEnabled(txtEditUser(1));
    if (g.Rows() > FirstFunctionRow && e < g.Cols()) g.Select(FirstFunctionRow, e);
    for (int b : {EditUserButton::SingleUser, EditUserButton::AllUsers, EditUserButton::Prev, EditUserButton::Next}) cmdEditUser(b).Enabled = false;
  } else if (mode == "Edit All Users") {
    correctCell();
    cmdEditUser(EditUserButton::SingleUser).Enabled = true;
    cmdEditUser(EditUserButton::AllUsers).Enabled = false;
    cmdEditUser(EditUserButton::Prev).Enabled = true;
    cmdEditUser(EditUserButton::Next).Enabled = true;
    // ShowAllUsersView runs again on each activation to redo the all-users layout.
    ShowAllUsersView();
    // A description Tag of "Update" marks the window changed again after the reset above.
    if (cboDescription.Tag() == "Update") changed_ = true;
  } else if (mode == "Edit User") {
    correctCell();
    cmdEditUser(EditUserButton::SingleUser).Enabled = false;
    // Navigation needs at least two rows below row 0 in the Manage Users list, that is, Rows of 3
    // or more.
    const bool several = ManageUsersWindow::instance().flexManageUser.Rows() - 1 > 1;
    for (int b : {EditUserButton::AllUsers, EditUserButton::Prev, EditUserButton::Next}) cmdEditUser(b).Enabled = several;
  } else {
    kv::MsgBox("Invalid Edit User");
  }
  // Keeps the menu's check mark in step with the grid's alternate colour setting.
  if (g.BackColorAlternate() != -1) {
    mnuAlternateBackColor.Checked = true;
    g.BackColorAlternate = TooltipColour;
  } else {
    mnuAlternateBackColor.Checked = false;
  }
  // In test mode the number column is shown.
  if (Session::IsTestMode() && g.Cols() > NumberCol) g.ColHidden(NumberCol) = false;
}

void EditUserWindow::Form_Unload(int& Cancel) {
  if (!ConfirmDiscardChanges()) {
    // Setting Cancel to 1 keeps the window open when the user does not agree to close.
    Cancel = 1;
    return;
  }
  WindowPlacement::SaveFormPosition(Caption(), *this);
  // The store goes with the window: what was not saved is dropped, and the next use loads the
  // profile file again.
  flexPermissions.Rows = 0;
  flexPermissions.Cols = 0;
  state().loaded = false;
  Caption = DesignCaption;
  // Resets cell tracking, so the next load starts with no previous cell.
  tracking_ = true;
  prevRow_ = prevCol_ = -1;
}

void EditUserWindow::Form_Resize() {
  if (WindowState() == 1) return;
  const int minHeight = flexPermissions.Top() + fraPermissions.Top() + 480 + cmdEditUser(EditUserButton::Help).Height() + 120;
  // The width must fit eight buttons with 120 gaps; with the 1095 button width that is (1095 +
  // 120) × 8 = 9720.
  const int minWidth = (cmdEditUser(EditUserButton::Help).Width() + 120) * 8;
  UserWindowHelpers::EnsureClientSize(*this, minWidth, minHeight);
  const int top = ScaleHeight() - cmdEditUser(EditUserButton::Help).Height() - 120;
  int x = ScaleWidth();
  // The buttons are placed right to left from the right edge, each against the left edge of the
  // one placed before it.
  for (int b : {EditUserButton::Help, EditUserButton::Cancel, EditUserButton::OK, EditUserButton::Print, EditUserButton::Next, EditUserButton::Prev, EditUserButton::AllUsers, EditUserButton::SingleUser}) {
    FocusStyle::AlignButtonRight(cmdEditUser(b), x, top);
    x = cmdEditUser(b).Left();
  }
  fraPermissions.Width = std::max(0, ScaleWidth() - fraPermissions.Left() - 120);
  // The frame fills the space above the button row, and the grid fills the frame less its margins;
  // std::max keeps the sizes non-negative.
  fraPermissions.Height = std::max(0, top - fraPermissions.Top() - 120);
  flexPermissions.Width = std::max(0, fraPermissions.Width() - flexPermissions.Left() - 120);
  flexPermissions.Height = std::max(0, fraPermissions.Height() - flexPermissions.Top() - 120);
}

void EditUserWindow::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    HelpPages::ShowHelpForForm(*this);
  } else if (KeyCode == kv::key::ContextMenu) {
    PopupMenu(mnuPopup);
  } else if (KeyCode == kv::key::Add) {
    // Ctrl with keypad Add expands every row; Add with no Ctrl, or with other modifiers, does
    // nothing here.
    if (Shift == kv::shiftmask::Ctrl) PermissionTree::ExpandAllRows();
  } else {
    FocusStyle::FormPrintHotkey(KeyCode, Shift);
  }
}

void EditUserWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- controls

void EditUserWindow::textKeyDown(int index, int& keyCode, int shift) {
  if (keyCode == kv::key::Down) {
    // Down walks from name to password to verify, then to the first enabled of the description,
    // Single User, All Users or OK.
    if (index < 3) {
      FocusStyle::SetFocusTextIfEnabled(txtEditUser(index + 1));
    } else if (cboDescription.Enabled()) {
      FocusStyle::SetFocusComboIfEnabled(cboDescription);
    } else if (cmdEditUser(EditUserButton::SingleUser).Enabled()) {
      cmdEditUser(EditUserButton::SingleUser).SetFocus();
    } else if (cmdEditUser(EditUserButton::AllUsers).Enabled()) {
      cmdEditUser(EditUserButton::AllUsers).SetFocus();
    } else {
      FocusStyle::SetFocusButtonIfEnabled(cmdEditUser(EditUserButton::OK));
    }
    keyCode = 0;
  } else if (keyCode == kv::key::Up) {
    if (index > 1) FocusStyle::SetFocusTextIfEnabled(txtEditUser(index - 1));
    else FocusStyle::SetFocusButtonIfEnabled(cmdEditUser(EditUserButton::Help));
    keyCode = 0;
  } else if (keyCode == kv::key::Space && txtEditUser(index).Text().empty()) {
    keyCode = 0;
  } else {
    Form_KeyDown(keyCode, shift);
  }
}

void EditUserWindow::descriptionKeyDown(int& keyCode, int shift) {
  // Up and Down move focus only when the list is closed and Alt is not held; otherwise they are
  // returned unhandled, so the combo box keeps them.
  if ((keyCode == kv::key::Up || keyCode == kv::key::Down) && !listOpen_ && (shift & kv::shiftmask::Alt) == 0) {
    if (keyCode == kv::key::Up) {
      FocusStyle::SetFocusTextIfEnabled(txtEditUser(3));
    } else if (flexPermissions.Enabled()) {
      flexPermissions.SetFocus();
    }
    keyCode = 0;
    return;
  }
  if (keyCode == kv::key::Up || keyCode == kv::key::Down) return;
  Form_KeyDown(keyCode, shift);
}

void EditUserWindow::gridKeyDown(int& keyCode, int shift) {
  const bool ctrl = shift == kv::shiftmask::Ctrl;
  const int row = flexPermissions.Row();
  // Plus, on the keypad or the main keyboard, expands the current row, or every row when exactly
  // Ctrl is held; minus collapses in the same way.
  if (keyCode == kv::key::Add || keyCode == KeyPlusMain) {
    if (ctrl) PermissionTree::ExpandAllRows();
    else PermissionTree::ExpandAtRow(row);
    keyCode = 0;
  } else if (keyCode == kv::key::Subtract || keyCode == KeyMinusMain) {
    if (ctrl) PermissionTree::CollapseAllRows();
    else PermissionTree::CollapseAtRow(row);
    keyCode = 0;
  } else {
    Form_KeyDown(keyCode, shift);
  }
}

// The current cell's row labels and column heading are bold, the cell itself highlighted, and the
// user owning the column becomes the edited user.
void EditUserWindow::cellMoved() {
  kv::FlexGrid& g = flexPermissions;
  // The previous cell is updated even while tracking is off, so when tracking resumes it starts
  // from the current cell.
  const int oldRow = prevRow_, oldCol = prevCol_, newRow = g.Row(), newCol = g.Col();
  prevRow_ = newRow;
  prevCol_ = newCol;
  if (!tracking_ || g.Rows() == 0) return;
  const int lastRow = g.Rows() - 1, lastCol = g.Cols() - 1;
  // Row and column 0 are never unbolded, bolded or shaded here.
  if (oldRow >= 1 && oldRow <= lastRow) SetRowLabelBold(oldRow, false);
  if (oldCol >= 1 && oldCol <= lastCol) SetColumnHeaderBold(oldCol, false);
  // The first user columns keep their own shading, so their back colour is never reset or
  // highlighted.
  if (oldRow >= 1 && oldCol >= 1 && oldRow <= lastRow && oldCol <= lastCol && !IsFirstUserColumn(oldCol))
    g.Cell(kv::flex::cp::BackColor, oldRow, oldCol) = -1L;
  if (newRow >= 1) SetRowLabelBold(newRow, true);
  if (newCol >= 1) SetColumnHeaderBold(newCol, true);
  if (newRow >= 1 && newCol >= 1 && !IsFirstUserColumn(newCol)) g.Cell(kv::flex::cp::BackColor, newRow, newCol) = HighlightColour;
  // The heading columns belong to no user.
  const int e = EditUserColumn();
  // Moving into a visible column outside the edited user's columns e to e + 4 makes that column's
  // owner the edited user and moves the bold name to them.
  if (newCol >= FirstUserCol && newCol <= lastCol && !g.ColHidden(newCol) && (newCol < e || newCol > e + 4)) {
    SetEditUserNameBold(false);
    SetEditUserColumnFrom(newCol);
    SetEditUserNameBold(true);
  }
}
