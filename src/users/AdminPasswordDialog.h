// The Create Admin Password dialog: the administrator's password, typed twice, for a new profile
// set. OK with a valid entry hands it to UserProfiles::SetEnteredPassword (kept hashed) and
// hides the dialog; Cancel unloads it and stores nothing.
//
// Life: loaded --Show modal--> OK valid: hidden, still loaded (the caller unloads it) | Cancel
// or Esc: unloaded.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class AdminPasswordDialog : public kv::Form {
 public:
  AdminPasswordDialog();

  kv::ControlArray<kv::Label> lblPassword{*this, "lblPassword"};
  kv::ControlArray<kv::TextBox> txtPassword{*this, "txtPassword"};
  kv::ControlArray<kv::CommandButton> cmdPassword{*this, "cmdPassword"};

  void AcceptAdminPassword();
  bool ValidatePasswordEntry();

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void boxKeyDown(int index, int& keyCode, int shift);
};
