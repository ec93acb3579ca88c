/*
 * A dialog that picks the user whose rights are to be copied. Its grid is filled as a copy of the
 * Manage Users list, and the choice goes to CopyPermissions as the selected row's RowData, or 0 on
 * Cancel. Form_Load fills the grid and then clears any earlier choice, so the window closed any
 * other way leaves 0. OK, the Select menu item and a double-click on a user row all go through
 * ChooseCopySource, and Cancel and its menu item through CancelCopySource; both unload the window.
 * Resizing keeps the grid filling the window above a row of right-aligned buttons.
 */
#include "users/frmCopyPermissions.h"

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "ui/DesignSize.h"
#include "ui/FindDialogBas.h"
#include "app/WinHelp.h"
#include "users/CopyPermissions.h"
#include "users/UserWindowsBas.h"
#include "users/frmManageUser.h"

namespace {
// The indexes of the buttons in cmdCopyPermissions; the click handler tells the buttons apart by
// them.
enum Button { OK = 1, Cancel = 2, Help = 3 };
}

frmCopyPermissions::frmCopyPermissions() : Form("frmCopyPermissions") {
  Caption = "Copy Permissions";
  DesignSize::SetInnerSize(*this, 5820, 2295);
  flexCopyPermissions.Move(0, 0, 5535, 1695);
  flexCopyPermissions.ToolTipText = "Select user to copy permissions from";

  UserWindowsBas::AddButtonRow(cmdCopyPermissions,
                               {{OK, "O&K", "Select User to Copy Permission From"},
                                {Cancel, "&Cancel", "Cancel Copying Permission"},
                                {Help, "&Help", "Get Help on Copying Permissions"}},
                               2040, 1800, 1095);
  // Enter presses OK and Escape presses Cancel.
  cmdCopyPermissions(OK).Default = true;
  cmdCopyPermissions(Cancel).Cancel = true;

  mnuPopup.Caption = "&Menu";
  // The menu is not shown in the menu bar; it only pops up on a right-click in the grid.
  mnuPopup.Visible = false;
  mnuOK.Caption = "Select";
  mnuCancel.Caption = "Cancel";
  mnuHelp.Caption = "Help";
  mnuOK.Click = [this] { ChooseCopySource(); };
  mnuCancel.Click = [this] { CancelCopySource(); };
  mnuHelp.Click = [this] { WinHelp::ShowHelp(Caption()); };

  FindDialogBas::WireButtons(
      *this, cmdCopyPermissions,
      [this](int index) {
        if (index == OK) ChooseCopySource();
        else if (index == Cancel) CancelCopySource();
        else WinHelp::ShowHelp(Caption());
      },
      {});

  UserWindowsBas::WireUserListGrid(*this, flexCopyPermissions, mnuPopup, [this] { ChooseCopySource(); });
}

void frmCopyPermissions::FillCopyPermissionsGrid() {
  kv::FlexGrid& g = flexCopyPermissions;
  const kv::FlexGrid& list = frmManageUser::instance().flexManageUser;
  // Drawing is off during the copy and back on at the end.
  g.Redraw = false;
  g.SelectionMode = kv::flex::SelByRow;
  g.AllowUserResizing = true;
  g.ScrollTips = true;
  g.Cols = list.Cols();
  g.Rows = list.Rows();
  // The list's fixed rows and columns are taken over only when they fit the rows and columns just
  // set, otherwise none.
  g.FixedRows = list.FixedRows() <= g.Rows() ? list.FixedRows() : 0;
  g.FixedCols = list.FixedCols() <= g.Cols() ? list.FixedCols() : 0;
  // Each cell's text and check state and each row's RowData are copied; RowData is what
  // ChooseCopySource hands on, so every row keeps the user it came from.
  for (int r = 0; r < list.Rows(); ++r) {
    for (int c = 0; c < list.Cols(); ++c) {
      g.TextMatrix(r, c) = list.TextMatrix(r, c)();
      // The Disabled column shows its boxes as the user list does.
      g.Cell(kv::flex::cp::Checked, r, c) = list.cellCheck(r, c);
    }
    g.RowData(r) = list.RowData(r)();
  }
  for (int c = 0; c < list.Cols(); ++c) {
    g.ColWidth(c) = list.ColWidth(c)();
    g.ColDataType(c) = list.ColDataType(c)();
    g.ColAlignment(c) = list.ColAlignment(c)();
  }
  // The first user row is selected when there is one, so OK at once picks it.
  if (g.Rows() > 1) g.Row = 1;
  g.Redraw = true;
}

void frmCopyPermissions::ChooseCopySource() {
  const kv::FlexGrid& g = flexCopyPermissions;
  // A selected row outside 1 to Rows-1 (the heading, or none) hands on 0, as Cancel does.
  CopyPermissions::SetCopyPermissionsUser(g.Row() >= 1 && g.Row() < g.Rows() ? static_cast<std::int32_t>(g.RowData(g.Row())) : 0);
  Unload();
}

void frmCopyPermissions::CancelCopySource() {
  CopyPermissions::SetCopyPermissionsUser(0);
  Unload();
}

void frmCopyPermissions::Form_Load() {
  FormBas::RestoreFormPosition(Caption(), *this, false, true);
  FocusBas::FormLoadHook(*this);
  FillCopyPermissionsGrid();
  // The choice is cleared only after the grid is filled, so nothing from an earlier opening
  // survives.
  CopyPermissions::SetCopyPermissionsUser(0);
}

void frmCopyPermissions::Form_Unload(int&) { FormBas::SaveFormPosition(Caption(), *this); }

void frmCopyPermissions::Form_Resize() {
  // A minimised window (state 1) is not laid out.
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdCopyPermissions(Help);
  // Room for the grid's top, 240 of grid, the button row and a 120 margin; width for three buttons
  // with 120 after each: buttons 1095 wide need 3645.
  const int minHeight = flexCopyPermissions.Top() + 240 + help.Height() + 120;
  const int minWidth = 3 * (help.Width() + 120);
  UserWindowsBas::EnsureClientSize(*this, minWidth, minHeight);
  // The grid takes the width less a 120 margin, and the height less the margins and the button
  // row; max keeps both at least 0 in a small window.
  flexCopyPermissions.Width = std::max(0, ScaleWidth() - flexCopyPermissions.Left() - 120);
  flexCopyPermissions.Height = std::max(0, ScaleHeight() - flexCopyPermissions.Top() - 120 - help.Height() - 120);
  const int top = ScaleHeight() - help.Height() - 120;
  // The buttons are placed from the right edge leftwards: Help, then Cancel left of Help, then OK
  // left of Cancel, all on the same top.
  FocusBas::AlignButtonRight(cmdCopyPermissions(Help), ScaleWidth(), top);
  FocusBas::AlignButtonRight(cmdCopyPermissions(Cancel), cmdCopyPermissions(Help).Left(), top);
  FocusBas::AlignButtonRight(cmdCopyPermissions(OK), cmdCopyPermissions(Cancel).Left(), top);
}
