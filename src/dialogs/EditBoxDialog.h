// The edit box: one or more labelled entry fields with OK, Cancel and Help. The caller loads the
// prompt and field elements it needs (element 0 exists), puts the number of fields into the Tag
// of txtEditField(0), marks whole-number fields with the prompt Tag "Number", shows the window
// modally and reads the texts when the Tag of cmdEditBox(1) is "OK"; it may show the window again
// to have a value corrected, and unloads it at the end.
//
// State: changed (a field's text changed since the window was last activated or accepted), the
// text the focused field held when it got the focus (Esc restores it), and the pending function
// key ("F1" or "F3") in the window's Tag: F1 and F3 act when released, after their press was seen.
// Leaving with changed fields asks "Save changes before exiting?" (Yes accepts, No discards,
// Cancel stays).
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class EditBoxDialog : public kv::Form {
 public:
  EditBoxDialog();

  kv::ControlArray<kv::Label> lblPrompt{*this, "lblPrompt"};
  kv::ControlArray<kv::TextBox> txtEditField{*this, "txtEditField"};
  kv::ControlArray<kv::CommandButton> cmdEditBox{*this, "cmdEditBox"};  // 1 OK, 2 Cancel, 3 Help

  // Whether the window may be left: True when nothing changed or the user discards the changes.
  bool ConfirmDiscardEdits();
  // The month calendar for a field holding a date, else the calculator.
  void CalendarOrCalculator(int field);
  bool changed() const { return changed_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdEditBox_Click(int index);

 private:
  int fieldCount() const;
  void acceptOK();
  void showHelp();
  void focusField(int field);
  void control_KeyDown(int& keyCode, int shift);
  void control_KeyUp(int& keyCode, int shift);
  void field_KeyDown(int field, int& keyCode, int shift);
  void field_KeyPress(int field, int& keyAscii);
  void button_KeyPress(int& keyAscii);
  std::string section() const;
  bool changed_ = false;
  std::string textAtFocus_;
};
