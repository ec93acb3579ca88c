/*
 * Lets the user change the password they sign on to a broker's OFX server with. The constructor
 * lays out the form: two label pairs for the broker and user name, three masked boxes split across
 * two frames, and three buttons, and it wires focus styling and arrow-key movement between them.
 * OK runs ConfirmPasswordChange, which checks the entries and asks for confirmation.
 * ChangeOfxPassword then reads the broker and user name from the captions of the second label of
 * each pair and sends a password change request to the broker's OFX host. The exchange's
 * password-changed flag is cleared at load and set only after the reply confirms the change.
 */
#include "import/PasswordChangeDialog.h"

#include "base/MessageBoxes.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "import/OfxExchange.h"
#include "import/OfxRequests.h"
#include "import/OfxResponses.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "register/DirectConnectInstitutions.h"

namespace {

constexpr const char* kTitle = "Change Password";
namespace PasswordButton {
enum : int { OK = 0, Cancel = 1, Help = 2 };
}  // namespace PasswordButton

}  // namespace

PasswordChangeDialog::PasswordChangeDialog() : Form("frmOFXChgPW") {
  Caption = kTitle;
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  KeyPreview = true;
  Width = 5100;
  Height = 4260;

  const char* const pairs[][2] = {{"Broker:", ""}, {"User Name:", ""}};
  // Index 0 of each pair is the left-hand caption; index 1 is an empty value label at left 1320,
  // whose caption ChangeOfxPassword reads as the broker id or user name.
  for (int i = 0; i <= 1; ++i) {
    kv::Label& brokerLabel = lblBrokerid.add(i);
    brokerLabel.Caption = i == 0 ? pairs[0][0] : "";
    brokerLabel.Move(i == 0 ? 120 : 1320, 120, i == 0 ? 1095 : 3495, 255);
    kv::Label& userLabel = lblUserName.add(i);
    userLabel.Caption = i == 0 ? pairs[1][0] : "";
    userLabel.Move(i == 0 ? 120 : 1320, 420, i == 0 ? 1095 : 3495, 255);
  }
  lblBrokerid(1).FontBold = true;
  lblUserName(1).FontBold = true;
  // With mnemonics off, an "&" in a broker or user name is shown as written instead of marking an
  // access key.
  lblBrokerid(1).UseMnemonic = false;
  lblUserName(1).UseMnemonic = false;
  fraChgFrom.Caption = "Change &From";
  fraChgFrom.Move(120, 780, 4695, 735);
  fraChgTo.Caption = "Change &To";
  fraChgTo.Move(120, 1620, 4695, 1095);
  const char* const captions[] = {"Existing &Password:", "&New Password:", "&Re-enter New Password:"};
  for (int i = 0; i <= 2; ++i) {
    kv::Frame* frame = i == 0 ? &fraChgFrom : &fraChgTo;
    // Box 0 sits at top 300 in the From frame, and boxes 1 and 2 sit at 300 and 690 in the To
    // frame; each frame uses its own coordinates.
    const int top = i == 0 ? 300 : 300 + (i - 1) * 390;
    kv::Label& label = lblChgPW.add(i);
    label.Caption = captions[i];
    label.Container = frame;
    label.Move(120, top + 30, 2175, 255);
    kv::TextBox& box = txtChgPW.add(i);
    box.Container = frame;
    box.PasswordChar = "*";
    box.ToolTipText = "Password or PIN";
    box.Move(2400, top, 2175, 315);
  }
  txtChgPW.wire([this](kv::TextBox& box, int index) {
    box.GotFocus = [this, &box, index] {
      FocusStyle::TextBoxSelectAll(box);
      FocusStyle::LabelBoldOn(lblChgPW(index));
      FocusStyle::FrameBoldOn(index == 0 ? fraChgFrom : fraChgTo);
    };
    box.LostFocus = [this, index] {
      FocusStyle::LabelBoldOff(lblChgPW(index));
      FocusStyle::FrameBoldOff(index == 0 ? fraChgFrom : fraChgTo);
    };
    box.KeyDown = [this, index](int& key, int) { boxKeyDown(index, key); };
    // Return is swallowed here, because boxKeyDown has already moved focus on it.
    box.KeyPress = [](int& key) {
      if (key == kv::key::Return) key = 0;
    };
  });
  const char* const buttons[] = {"O&K", "&Cancel", "&Help"};
  for (int i = 0; i <= 2; ++i) {
    kv::CommandButton& b = cmdChgPw.add(i);
    b.Caption = buttons[i];
    b.Move(120 + i * 1575, 2880, 1455, 375);
  }
  // As the form's Cancel button, it is clicked by Escape.
  cmdChgPw(PasswordButton::Cancel).Cancel = true;
  cmdChgPw.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] {
      if (index == PasswordButton::OK) ConfirmPasswordChange();
      else if (index == PasswordButton::Cancel) Unload();
      else HelpPages::ShowHelp(Caption());
    };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    // Every button is un-bolded first, so only the one under the pointer is bold; Form_MouseMove
    // clears them all when the pointer is over the form itself.
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

void PasswordChangeDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kTitle, *this, false, true);
  // Cleared on each load, so the flag is true only after a change confirmed during this showing of
  // the form.
  OfxExchange::SetPasswordChanged(false);
}

void PasswordChangeDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kTitle, *this); }

void PasswordChangeDialog::ConfirmPasswordChange() {
  // The boxes are checked in order, and focus goes to the first empty one.
  for (int i = 0; i <= 2; ++i) {
    if (!txtChgPW(i).Text().empty()) continue;
    kv::MsgBox(WindowHelpers::CaptionWithoutAccessKey(lblChgPW(i).Caption()) + " must be entered.", kv::mb::OKOnly, kTitle);
    txtChgPW(i).SetFocus();
    return;
  }
  // On a mismatch, focus goes back to box 1, the first entry of the new password.
  if (txtChgPW(2).Text() != txtChgPW(1).Text()) {
    kv::MsgBox(std::string("New passwords are not the same.") + kv::CrLf + kv::CrLf + "Re-enter new passwords.",
               kv::mb::OKOnly, kTitle);
    txtChgPW(1).SetFocus();
    return;
  }
  // Only boxes 0 and 1 are checked, since box 2 has already been shown equal to box 1.
  for (int i = 0; i <= 1; ++i) {
    if (!OfxRequests::HasLineBreak(txtChgPW(i).Text())) continue;
    kv::MsgBox(WindowHelpers::CaptionWithoutAccessKey(lblChgPW(i).Caption()) + " cannot hold a line break.", kv::mb::OKOnly, kTitle);
    txtChgPW(i).SetFocus();
    return;
  }
  // Only Yes goes on; No and Cancel leave the form open with its entries intact.
  if (kv::MsgBox("Do you want to change password?", kv::mb::YesNoCancel, kTitle) != kv::mb::Yes) return;
  ChangeOfxPassword(txtChgPW(0).Text(), txtChgPW(1).Text());
}

void PasswordChangeDialog::ChangeOfxPassword(const std::string& existing, const std::string& newPassword) {
  const auto info = DirectConnectInstitutions::GetInstitutionInfo(lblBrokerid(1).Caption());
  // Without a host there is nowhere to send the request, so the user is told and the form closes.
  if (info.ofxHost.empty()) {
    kv::MsgBox("No OFX Host name for Bank " + lblBrokerid(1).Caption());
    Unload();
    return;
  }
  const std::string user = lblUserName(1).Caption();
  const std::string request = OfxRequests::BuildPasswordChangeRequest(user, existing, newPassword, info.appId);
  // OK stays disabled while the exchange runs, so a second click cannot start a second request;
  // busy.Enable turns it back on before any message is shown.
  WindowHelpers::DisabledWhile busy(cmdChgPw(PasswordButton::OK));
  // When output_ is unset, a callback that ignores each text is passed.
  const auto output = output_ ? output_ : [](const std::string&) {};
  const OfxExchange::ExchangeResult result =
      OfxExchange::OfxHttpExchange({info.ofxHost, info.port, info.urlPath}, user, existing, request, output);
  if (!result.response.empty()) {
    // A failure to write the log is ignored, so the reply is still judged.
    try {
      OfxExchange::AppendTextFile(OfxExchange::RequestLogPath(), result.response);
    } catch (const kv::RuntimeError&) {
    }
  }
  busy.Enable();
  // An incomplete exchange, a message or an error number each show the message and keep the form
  // open, so the user can try again.
  if (!result.complete || !result.message.empty() || result.errorNumber != 0) {
    kv::MsgBox(MessageBoxes::ShortForBox(result.message), kv::mb::OKOnly, kTitle);
    return;
  }
  // Only a reply to the change tells it was made: a server that answered the sign-on alone (or
  // with something else) changed nothing the user could rely on, and the new password would be
  // refused at the next sign-on.
  if (!OfxResponses::PasswordChangeConfirmed(result.response)) {
    kv::MsgBox(std::string(PasswordChangeUnreadText), kv::mb::OKOnly, kTitle);
    return;
  }
  kv::MsgBox(std::string("Password was successfully changed.") + kv::CrLf + "Use new password.", kv::mb::OKOnly, kTitle);
  OfxExchange::SetPasswordChanged(true);
  Unload();
}

void PasswordChangeDialog::boxKeyDown(int index, int& keyCode) {
  // Down and Return move to the next box, and from the last box to OK; Up moves back, and from the
  // first box to OK.
  if (keyCode == kv::key::Down || keyCode == kv::key::Return) {
    if (index < 2) txtChgPW(index + 1).SetFocus();
    else cmdChgPw(PasswordButton::OK).SetFocus();
  } else if (keyCode == kv::key::Up) {
    if (index > 0) txtChgPW(index - 1).SetFocus();
    else cmdChgPw(PasswordButton::OK).SetFocus();
  }
}

void PasswordChangeDialog::Form_KeyDown(int& KeyCode, int) {
  // KeyPreview lets F1 reach the form from any control; zeroing KeyCode keeps the control from
  // handling it too.
  if (KeyCode != kv::key::F1) return;
  KeyCode = 0;
  HelpPages::ShowHelp(Caption());
}

void PasswordChangeDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
