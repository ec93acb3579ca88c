/*
 * Builds the Create Admin Password dialog in code: two masked text boxes with their labels, and an
 * OK, Cancel and Help button row. It then wires focus, arrow-key and button handlers to them. OK
 * runs ValidatePasswordEntry, which hands both boxes to UserWindowHelpers::PasswordPairValid. Only
 * when that passes is the first box's text given to UserProfiles::SetEnteredPassword and the form
 * hidden; Cancel unloads the form. Up and Down move focus between the boxes and on to the Help or
 * OK button; other keys fall through to Form_KeyDown, which handles F1 and the print hotkey.
 */
#include "users/AdminPasswordDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "users/UserProfiles.h"
#include "users/UserWindowHelpers.h"

namespace {
namespace PasswordButton {
// Control-array indexes of the buttons; the constructor, the click handler and boxKeyDown all
// address the buttons through these.
enum : int { OK = 1, Cancel = 2, Help = 3 };
}  // namespace PasswordButton
}  // namespace

AdminPasswordDialog::AdminPasswordDialog() : Form("frmEnterUserPassword") {
  Caption = "Create Admin Password";
  BorderStyle = 3;  // fixed dialog
  ControlBox = false;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 3720, 1530);

  const char* const labels[] = {"Pass&word:", "&Verify Password:"};
  // i runs 1 to 2 and is the control-array index, with labels[i - 1] as its caption; each row sits
  // 360 below the one before, so the box tops are 120 and 480.
  for (int i = 1; i <= 2; ++i) {
    kv::Label& label = lblPassword.add(i);
    label.Caption = labels[i - 1];
    label.Move(120, 150 + (i - 1) * 360, 1395, 255);
    kv::TextBox& box = txtPassword.add(i);
    box.Move(1560, 120 + (i - 1) * 360, 1935, 315);
    box.PasswordChar = "*";
  }
  UserWindowHelpers::AddButtonRow(cmdPassword,
                               {{PasswordButton::OK, "O&K", "Save This User's Profile"},
                                {PasswordButton::Cancel, "&Cancel", "Do Not Save Changes to this User's Profile"},
                                {PasswordButton::Help, "&Help", "Get Help on Editing User's Profiles"}},
                               120, 960, 1035);
  cmdPassword(PasswordButton::OK).Default = true;
  cmdPassword(PasswordButton::Cancel).Cancel = true;

  // Each handler captures its box's array index, so focus bolds the matching label and KeyDown
  // reaches boxKeyDown with the right index.
  txtPassword.wire([this](kv::TextBox& box, int index) {
    box.GotFocus = [this, &box, index] {
      FocusStyle::LabelBoldOn(lblPassword(index));
      FocusStyle::TextBoxSelectAll(box);
    };
    box.LostFocus = [this, index] { FocusStyle::LabelBoldOff(lblPassword(index)); };
    box.KeyDown = [this, index](int& key, int shift) { boxKeyDown(index, key, shift); };
  });
  DialogKeys::WireButtons(
      *this, cmdPassword,
      [this](int index) {
        if (index == PasswordButton::OK) AcceptAdminPassword();
        else if (index == PasswordButton::Cancel) Unload();
        else HelpPages::ShowHelp("Create Admin Password");
      },
      {[this](int& key, int shift) { Form_KeyDown(key, shift); }, nullptr, nullptr});
}

void AdminPasswordDialog::AcceptAdminPassword() {
  // An invalid pair returns here, leaving the dialog shown with nothing stored, so the entry can
  // be tried again.
  if (!ValidatePasswordEntry()) return;
  UserProfiles::SetEnteredPassword(txtPassword(1).Text());
  Hide();
}

// Nothing is trimmed here: a blank is a character like any other.
bool AdminPasswordDialog::ValidatePasswordEntry() {
  return UserWindowHelpers::PasswordPairValid(txtPassword(1), txtPassword(2));
}

void AdminPasswordDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  txtPassword(1).PasswordChar = "*";
  txtPassword(2).PasswordChar = "*";
}

void AdminPasswordDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(Caption(), *this); }

void AdminPasswordDialog::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) HelpPages::ShowHelp("Create Admin Password");
  else FocusStyle::FormPrintHotkey(KeyCode, Shift);
}

void AdminPasswordDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void AdminPasswordDialog::boxKeyDown(int index, int& keyCode, int shift) {
  if (keyCode == kv::key::Down) {
    if (index == 1) FocusStyle::SetFocusTextIfEnabled(txtPassword(2));
    else FocusStyle::SetFocusButtonIfEnabled(cmdPassword(PasswordButton::OK));
    // Setting the key code to 0 consumes the arrow, so the box does not also act on it after focus
    // has moved.
    keyCode = 0;
  } else if (keyCode == kv::key::Up) {
    if (index == 2) FocusStyle::SetFocusTextIfEnabled(txtPassword(1));
    else FocusStyle::SetFocusButtonIfEnabled(cmdPassword(PasswordButton::Help));
    keyCode = 0;
  } else {
    Form_KeyDown(keyCode, shift);
  }
}
