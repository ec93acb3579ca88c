/*
 * Builds the Copy Permissions dialog: a grid, a three-button row and a hidden popup menu whose
 * Select, Cancel and Help items share handlers with the buttons. On load it restores the window
 * position, copies the Manage Users grid cell by cell into its own grid, and resets the
 * CopyPermissionsChoice answer to 0. Choosing stores the current row's RowData through
 * CopyPermissionsChoice, and cancelling stores 0; both then unload the form. Form_Resize keeps the
 * grid filling the window above the right-aligned buttons.
 */
#include "users/CopyPermissionsDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "users/CopyPermissionsChoice.h"
#include "users/ManageUsersWindow.h"
#include "users/UserWindowHelpers.h"

namespace {
namespace CopyButton {
enum : int { OK = 1, Cancel = 2, Help = 3 };
}  // namespace CopyButton
}

CopyPermissionsDialog::CopyPermissionsDialog() : Form("frmCopyPermissions") {
  Caption = "Copy Permissions";
  DesignSize::SetInnerSize(*this, 5820, 2295);
  flexCopyPermissions.Move(0, 0, 5535, 1695);
  flexCopyPermissions.ToolTipText = "Select user to copy permissions from";

  UserWindowHelpers::AddButtonRow(cmdCopyPermissions,
                               {{CopyButton::OK, "O&K", "Select User to Copy Permission From"},
                                {CopyButton::Cancel, "&Cancel", "Cancel Copying Permission"},
                                {CopyButton::Help, "&Help", "Get Help on Copying Permissions"}},
                               2040, 1800, 1095);
  cmdCopyPermissions(CopyButton::OK).Default = true;
  cmdCopyPermissions(CopyButton::Cancel).Cancel = true;

  mnuPopup.Caption = "&Menu";
  mnuPopup.Visible = false;
  mnuOK.Caption = "Select";
  mnuCancel.Caption = "Cancel";
  mnuHelp.Caption = "Help";
  mnuOK.Click = [this] { ChooseCopySource(); };
  mnuCancel.Click = [this] { CancelCopySource(); };
  mnuHelp.Click = [this] { HelpPages::ShowHelp(Caption()); };

  DialogKeys::WireButtons(
      *this, cmdCopyPermissions,
      [this](int index) {
        if (index == CopyButton::OK) ChooseCopySource();
        else if (index == CopyButton::Cancel) CancelCopySource();
        else HelpPages::ShowHelp(Caption());
      },
      {});

  // The shared grid wiring receives the popup menu and ChooseCopySource as the action it calls.
  UserWindowHelpers::WireUserListGrid(*this, flexCopyPermissions, mnuPopup, [this] { ChooseCopySource(); });
}

void CopyPermissionsDialog::FillCopyPermissionsGrid() {
  kv::FlexGrid& g = flexCopyPermissions;
  const kv::FlexGrid& list = ManageUsersWindow::instance().flexManageUser;
  // Redraw stays off while the grid is rebuilt and is turned back on only at the end, after the
  // whole copy is done.
  g.Redraw = false;
  g.SelectionMode = kv::flex::SelByRow;
  g.AllowUserResizing = true;
  g.ScrollTips = true;
  g.Cols = list.Cols();
  g.Rows = list.Rows();
  // Fixed rows and columns are copied only when they fit within the new size, otherwise they are
  // 0; for example, a list with 1 fixed row but no rows gives 0 fixed rows.
  g.FixedRows = list.FixedRows() <= g.Rows() ? list.FixedRows() : 0;
  g.FixedCols = list.FixedCols() <= g.Cols() ? list.FixedCols() : 0;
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
  // Selects row 1, the first row ChooseCopySource accepts, but only when the list has one.
  if (g.Rows() > 1) g.Row = 1;
  g.Redraw = true;
}

void CopyPermissionsDialog::ChooseCopySource() {
  const kv::FlexGrid& g = flexCopyPermissions;
  // A current row below 1 or past the end stores 0, meaning no choice; otherwise the row's
  // RowData, narrowed to 32 bits, is stored as the chosen user's column.
  CopyPermissionsChoice::SetCopyPermissionsUser(g.Row() >= 1 && g.Row() < g.Rows() ? static_cast<std::int32_t>(g.RowData(g.Row())) : 0);
  Unload();
}

void CopyPermissionsDialog::CancelCopySource() {
  CopyPermissionsChoice::SetCopyPermissionsUser(0);
  Unload();
}

void CopyPermissionsDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  FillCopyPermissionsGrid();
  // The answer is set to 0 on each load, so closing the window without choosing cannot leave a
  // column from an earlier showing.
  CopyPermissionsChoice::SetCopyPermissionsUser(0);
}

void CopyPermissionsDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(Caption(), *this); }

void CopyPermissionsDialog::Form_Resize() {
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdCopyPermissions(CopyButton::Help);
  // The minimum client height is the grid's top plus a 240 margin, one button height and a 120
  // gap. The width must fit three buttons with 120 gaps: with buttons 1095 wide, that is 3 × (1095
  // + 120) = 3645.
  const int minHeight = flexCopyPermissions.Top() + 240 + help.Height() + 120;
  const int minWidth = 3 * (help.Width() + 120);
  UserWindowHelpers::EnsureClientSize(*this, minWidth, minHeight);
  flexCopyPermissions.Width = std::max(0, ScaleWidth() - flexCopyPermissions.Left() - 120);
  // std::max keeps the grid's size from going negative when the client area is smaller than the
  // margins.
  flexCopyPermissions.Height = std::max(0, ScaleHeight() - flexCopyPermissions.Top() - 120 - help.Height() - 120);
  const int top = ScaleHeight() - help.Height() - 120;
  // The buttons are placed right to left: Help goes against the right edge, then each next button
  // against the left edge of the one placed before it.
  FocusStyle::AlignButtonRight(cmdCopyPermissions(CopyButton::Help), ScaleWidth(), top);
  FocusStyle::AlignButtonRight(cmdCopyPermissions(CopyButton::Cancel), cmdCopyPermissions(CopyButton::Help).Left(), top);
  FocusStyle::AlignButtonRight(cmdCopyPermissions(CopyButton::OK), cmdCopyPermissions(CopyButton::Cancel).Left(), top);
}
