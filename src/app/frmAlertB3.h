// The three-button question: OK, Cancel and a third button whose caption the caller sets. The
// answer travels in Tag: "1" OK, "2" Cancel, "3" the third button; a window closed with its close
// box leaves Tag empty. AlertB3 (AlertBoxBas) sizes, fills, shows and unloads it.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class frmAlertB3 : public kv::Form {
 public:
  frmAlertB3();

  kv::ControlArray<kv::CommandButton> cmdAlertB3{*this, "cmdAlertB3"};
  kv::Label lblAlertB3{*this, "lblAlertB3"};

  void Form_Resize() override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void clearBold();
};
