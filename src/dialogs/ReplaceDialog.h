// The Replace window: the find text, the replacement and the two options, with Find Next, Replace,
// Replace All, Cancel and Help. It shows the found cell's text and what it would become. The
// replace run (FlexGridReplace) fills it each turn, shows it modally and reads the result word in the Tag
// of cmdReplace(1): "Find", "Replace", "Replace All" or "Cancel" (also Esc and the close box).
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class ReplaceDialog : public kv::Form {
 public:
  ReplaceDialog();

  // 0 "Find what", 1 "Replace with", 2 "Found:", 3 the found text, 4 "Change to:", 5 the preview.
  kv::ControlArray<kv::Label> lblReplace{*this, "lblReplace"};
  kv::ControlArray<kv::ComboBox> cboReplace{*this, "cboReplace"};    // 0 find, 1 replacement
  kv::ControlArray<kv::CheckBox> chkReplace{*this, "chkReplace"};    // 1 whole word, 2 match case
  // 0 Find Next, 1 Cancel (its Tag holds the result word), 2 Help, 3 Replace, 4 Replace All.
  kv::ControlArray<kv::CommandButton> cmdReplace{*this, "cmdReplace"};

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdReplace_Click(int index);

 private:
  void finish(const char* word);
  void showHelp();
  void updateButtons();
  void calendarOrCalculator(int box);
  void control_KeyDown(int& keyCode, int shift);
  void control_KeyUp(int& keyCode, int shift);
  void control_KeyPress(int& keyAscii);
  void combo_KeyDown(int box, int& keyCode, int shift);
  std::string textAtFocus_;
  std::string pendingKey_;
};
