// The OFX password-change dialog: the user types the existing password and the new one twice;
// OK sends the password-change request to the institution's OFX server through the
// direct-connect window's exchange and progress box, reports the answer and, on success, sets
// the password-changed flag and closes. Only an answer that holds the server's confirmation of the
// change is a success; any other is told as an answer that could not be read. It keeps no password
// anywhere.
//
// Life: the direct-connect window fills lblUserName(1) and lblBrokerid(1), shows it modally,
// reads OfxExchange::GetPasswordChanged() after it closed, and unloads it. Opening clears the
// flag; a failed change leaves the dialog open for another try.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

// The box of an answer that holds no confirmation of the change.
inline constexpr const char* PasswordChangeUnreadText =
    "The server's answer could not be read as a reply to the password change: it holds no confirmation "
    "that the password was changed.\r\n\r\nKeep signing on with the existing password; if the server refuses "
    "it, try the new one.";

class PasswordChangeDialog : public kv::Form {
 public:
  PasswordChangeDialog();

  kv::ControlArray<kv::Label> lblBrokerid{*this, "lblBrokerid"};
  kv::ControlArray<kv::Label> lblUserName{*this, "lblUserName"};
  kv::Frame fraChgFrom{*this, "fraChgFrom"};
  kv::Frame fraChgTo{*this, "fraChgTo"};
  kv::ControlArray<kv::Label> lblChgPW{*this, "lblChgPW"};
  kv::ControlArray<kv::TextBox> txtChgPW{*this, "txtChgPW"};
  kv::ControlArray<kv::CommandButton> cmdChgPw{*this, "cmdChgPw"};

  // Where the exchange's progress lines go (the direct-connect window's output box).
  void SetOutput(std::function<void(const std::string&)> output) { output_ = std::move(output); }

  void ConfirmPasswordChange();
  void ChangeOfxPassword(const std::string& existing, const std::string& newPassword);

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void boxKeyDown(int index, int& keyCode);
  std::function<void(const std::string&)> output_;
};
