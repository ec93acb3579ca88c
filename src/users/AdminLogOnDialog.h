// The administrator's log-on before the user profiles are managed: the ADMIN password, checked
// against the profile store. OK with the right password hides the dialog (Tag "OK"); a wrong one
// says so and clears the box for another try; Cancel unloads it.
//
// Life: loaded --Show modal--> OK right: hidden, still loaded, Tag "OK" (the caller unloads it)
// | OK wrong: the message, still shown | Cancel or Esc: unloaded.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class AdminLogOnDialog : public kv::Form {
 public:
  AdminLogOnDialog();

  kv::Label lblPassword{*this, "lblPassword"};
  kv::TextBox txtPassword{*this, "txtPassword"};
  kv::ControlArray<kv::CommandButton> cmdLogOn{*this, "cmdLogOn"};

  void AcceptPassword();

  // True when the administrator gave the right password in a modal showing of the dialog.
  static bool AskAdministrator();
};
