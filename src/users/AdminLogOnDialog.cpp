/*
 * A modal password dialog that admits only the ADMIN user. AskAdministrator shows it and reads the
 * result from the form's Tag afterwards. OK checks the typed password against the user profiles: a
 * right one sets Tag to "OK" and hides the form, and a wrong one shows a message and empties the
 * box for another try. Cancel unloads the form.
 */
#include "users/AdminLogOnDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "dialogs/DialogKeys.h"
#include "platform/forms/Backend.h"
#include "users/UserProfiles.h"
#include "users/UserWindowHelpers.h"

namespace {
enum Button { OK = 1, Cancel = 2 };
constexpr const char* AdminUser = "ADMIN";
}  // namespace

AdminLogOnDialog::AdminLogOnDialog() : Form("frmAdminLogOn") {
  Caption = "Administrator Password";
  BorderStyle = 3;  // fixed dialog
  // With no control box, the dialog is left through its buttons or Escape.
  ControlBox = false;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 3720, 1170);
  lblPassword.Caption = "Pass&word:";
  lblPassword.Move(120, 150, 1395, 255);
  txtPassword.Move(1560, 120, 1935, 315);
  txtPassword.PasswordChar = "*";
  UserWindowHelpers::AddButtonRow(cmdLogOn, {{OK, "O&K", "Manage the user profiles"}, {Cancel, "&Cancel", "Leave"}},
                                  120, 600, 1035);
  cmdLogOn(OK).Default = true;
  cmdLogOn(Cancel).Cancel = true;
  txtPassword.GotFocus = [this] {
    FocusStyle::LabelBoldOn(lblPassword);
    FocusStyle::TextBoxSelectAll(txtPassword);
  };
  txtPassword.LostFocus = [this] { FocusStyle::LabelBoldOff(lblPassword); };
  DialogKeys::WireButtons(
      *this, cmdLogOn,
      [this](int index) {
        // Any index other than OK unloads the dialog, so it ends with no "OK" Tag.
        if (index == OK) AcceptPassword();
        else Unload();
      },
      {nullptr, nullptr, nullptr});
}

void AdminLogOnDialog::AcceptPassword() {
  if (UserProfiles::UserPasswordValid(AdminUser, txtPassword.Text())) {
    Tag = "OK";
    Hide();
    return;
  }
  kv::MsgBox("The administrator password is not valid.");
  txtPassword.Text = "";
}

bool AdminLogOnDialog::AskAdministrator() {
  AdminLogOnDialog dialog;
  dialog.Show(kv::vbModal);
  // After Cancel the form is already unloaded, so the result is false. After OK it is still
  // loaded, and it is unloaded here.
  const bool admitted = dialog.Loaded() && dialog.Tag() == "OK";
  if (dialog.Loaded()) dialog.Unload();
  return admitted;
}
