// The Find window: asks for a text and the two options (whole word, match case) and returns a
// result word in the Tag of cmdFind(1): "Find" after Find Next (also Enter or F3), "Cancel" after
// Cancel, Esc or the close box. It knows nothing of what is searched; the find drivers (FindCommand,
// TreeFind, FlexGridFind) fill it, show it modally and read it back.
//
// Keys: Esc in the find box first restores the text it held when it got the focus, and cancels
// only when nothing is to restore; F1 and F3 act when released, after their press was seen
// without Shift; a plain letter on a check box or button acts as an access key.
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class FindDialog : public kv::Form {
 public:
  FindDialog();

  kv::Label lblFind{*this, "lblFind"};
  kv::ComboBox cboFind{*this, "cboFind"};
  kv::ControlArray<kv::CheckBox> chkFind{*this, "chkFind"};      // 1 whole word, 2 match case
  kv::ControlArray<kv::CommandButton> cmdFind{*this, "cmdFind"};  // 0 Find Next, 1 Cancel, 2 Help

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdFind_Click(int index);

 private:
  void findNext();
  void cancel();
  void showHelp();
  void updateFindButton();
  void calendarOrCalculator();
  void control_KeyDown(int& keyCode, int shift);
  void control_KeyUp(int& keyCode, int shift);
  void control_KeyPress(int& keyAscii);
  void cboFind_KeyDown(int& keyCode, int shift);
  std::string textAtFocus_;
  std::string pendingKey_;
};
