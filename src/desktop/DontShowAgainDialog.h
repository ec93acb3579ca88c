// The question with Yes, No, Cancel, Help and a "Don't show in the future" check box. The caller
// sets the caption and the two labels, shows it modally, reads Tag (the message-box code of the
// button, " 6", " 7" or " 2") and chkAlertchk, and unloads it. Help leaves the window open.
// The window keeps its position under its caption in HVWIN.INI.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class DontShowAgainDialog : public kv::Form {
 public:
  DontShowAgainDialog();

  kv::ControlArray<kv::CommandButton> cmdAlertchk{*this, "cmdAlertchk"};
  kv::CheckBox chkAlertchk{*this, "chkAlertchk"};
  kv::ControlArray<kv::Label> lblAlertChk{*this, "lblAlertChk"};

  void Form_Resize() override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  void Form_Unload(int& Cancel) override;

 private:
  void clearBold();
};
