// The option box: up to 21 mutually exclusive choices under a title, with OK, Cancel and Help.
// ShowOptionBox (OptionBox) fills, places and shows it and reads the chosen option.
//
// Life: loaded by ShowOptionBox --Show modal--> shown --OK/Cancel--> hidden, outcome in the Tag of
// cmdOptionBox(1): "1" after the OK button, "False" after F3 or a double click, "True" after
// Cancel --ShowOptionBox unloads it--> gone. The close box unloads it at once (no choice).
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class OptionBoxDialog : public kv::Form {
 public:
  static constexpr int kOptions = 21;
  OptionBoxDialog();

  kv::ControlArray<kv::OptionButton> optButton{*this, "optButton"};  // 0 .. 20
  kv::ControlArray<kv::CommandButton> cmdOptionBox{*this, "cmdOptionBox"};  // 1 OK, 2 Cancel, 3 Help

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdOptionBox_Click(int index);

 private:
  void accept(bool byButton);
  void showHelp();
  void control_KeyDown(int& keyCode, int shift);
  void control_KeyPress(int& keyAscii);
};
