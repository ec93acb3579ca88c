/*
 * A fixed dialog that asks twice for the administrator password of a new profile set. OK checks
 * the pair with PasswordPairValid and, when both boxes agree, hands the first box's text to
 * UserProfileBas::SetEnteredPassword and hides the window rather than unloading it; Cancel unloads
 * it without storing anything. The Up and Down keys move the focus through the two boxes and the
 * OK and Help buttons; F1 opens the help, and other keys go to the form's print hotkey.
 */
#include "users/frmEnterUserPassword.h"

#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/ModHV.h"
#include "app/WinHelp.h"
#include "ui/DesignSize.h"
#include "ui/FindDialogBas.h"
#include "users/UserProfileBas.h"
#include "users/UserWindowsBas.h"

namespace {
// The indexes of the buttons in cmdPassword, used by the click handler to tell them apart.
enum Button { OK = 1, Cancel = 2, Help = 3 };
}  // namespace

frmEnterUserPassword::frmEnterUserPassword() : Form("frmEnterUserPassword") {
  Caption = "Create Admin Password";
  BorderStyle = 3;  // fixed dialog
  ControlBox = false;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 3720, 1530);

  const char* const labels[] = {"Pass&word:", "&Verify Password:"};
  // Box 1 is the password and box 2 its verification, 360 twips apart (tops 120 and 480); each
  // label sits 30 twips below its box's top.
  for (int i = 1; i <= 2; ++i) {
    kv::Label& label = lblPassword.add(i);
    label.Caption = labels[i - 1];
    label.Move(120, 150 + (i - 1) * 360, 1395, 255);
    kv::TextBox& box = txtPassword.add(i);
    box.Move(1560, 120 + (i - 1) * 360, 1935, 315);
    box.PasswordChar = "*";
  }
  UserWindowsBas::AddButtonRow(cmdPassword,
                               {{OK, "O&K", "Save This User's Profile"},
                                {Cancel, "&Cancel", "Do Not Save Changes to this User's Profile"},
                                {Help, "&Help", "Get Help on Editing User's Profiles"}},
                               120, 960, 1035);
  cmdPassword(OK).Default = true;
  cmdPassword(Cancel).Cancel = true;

  // Each box bolds its label while it has the focus, selects its text on getting it, and passes
  // its keys to boxKeyDown with its index.
  txtPassword.wire([this](kv::TextBox& box, int index) {
    box.GotFocus = [this, &box, index] {
      FocusBas::LabelBoldOn(lblPassword(index));
      FocusBas::TextBoxSelectAll(box);
    };
    box.LostFocus = [this, index] { FocusBas::LabelBoldOff(lblPassword(index)); };
    box.KeyDown = [this, index](int& key, int shift) { boxKeyDown(index, key, shift); };
  });
  FindDialogBas::WireButtons(
      *this, cmdPassword,
      [this](int index) {
        if (index == OK) AcceptAdminPassword();
        else if (index == Cancel) Unload();
        else WinHelp::ShowHelp("Create Admin Password");
      },
      {[this](int& key, int shift) { Form_KeyDown(key, shift); }, nullptr, nullptr});
}

void frmEnterUserPassword::AcceptAdminPassword() {
  if (!ValidatePasswordEntry()) return;
  UserProfileBas::SetEnteredPassword(txtPassword(1).Text());
  // The window is hidden, not unloaded, once the password is stored.
  Hide();
}

// Nothing is trimmed here: a blank is a character like any other.
bool frmEnterUserPassword::ValidatePasswordEntry() {
  return UserWindowsBas::PasswordPairValid(txtPassword(1), txtPassword(2));
}

void frmEnterUserPassword::Form_Load() {
  FormBas::RestoreFormPosition(Caption(), *this, false, true);
  FocusBas::FormLoadHook(*this);
  txtPassword(1).PasswordChar = "*";
  txtPassword(2).PasswordChar = "*";
}

void frmEnterUserPassword::Form_Unload(int&) { FormBas::SaveFormPosition(Caption(), *this); }

void frmEnterUserPassword::Form_KeyDown(int& KeyCode, int Shift) {
  // F1 opens the help; every other key goes to the print hotkey check.
  if (KeyCode == kv::key::F1) WinHelp::ShowHelp("Create Admin Password");
  else FocusBas::FormPrintHotkey(KeyCode, Shift);
}

// Moving the mouse over the form itself takes the bold off the buttons.
void frmEnterUserPassword::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }

void frmEnterUserPassword::boxKeyDown(int index, int& keyCode, int shift) {
  if (keyCode == kv::key::Down) {
    if (index == 1) FocusBas::SetFocusTextIfEnabled(txtPassword(2));
    else FocusBas::SetFocusButtonIfEnabled(cmdPassword(OK));
    // Zeroing the key keeps the box from acting on the arrow itself.
    keyCode = 0;
  } else if (keyCode == kv::key::Up) {
    if (index == 2) FocusBas::SetFocusTextIfEnabled(txtPassword(1));
    else FocusBas::SetFocusButtonIfEnabled(cmdPassword(Help));
    keyCode = 0;
  } else {
    Form_KeyDown(keyCode, shift);
  }
}
