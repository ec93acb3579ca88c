// The font dialog: font name, style and size (each a box over a list), underline and alignment
// (when their options are on), text and background colours, and a sample. OK stores the choice
// in the section the dialog was opened for (FontPreference); Cancel stores nothing.
//
// Input mode: 1 while a text box has the focus (typing), 2 while a list has it (choosing).
// Typing acts only in mode 1 and list clicks only in mode 2, so typing that moves a list's
// selection does not also act as a click.
#pragma once

#include "platform/forms/CommonDialog.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class FontDialog : public kv::Form {
 public:
  FontDialog();

  kv::ControlArray<kv::Label> lblFont{*this, "lblFont"};       // 1 name .. 6 colour
  kv::ControlArray<kv::TextBox> txtFont{*this, "txtFont"};     // 1 name, 2 style, 3 size
  kv::ControlArray<kv::ListBox> lstFont{*this, "lstFont"};     // 1 name, 2 style, 3 size, 4 alignment, 5 underline
  kv::ControlArray<kv::CommandButton> cmdFont{*this, "cmdFont"};  // 1 OK, 2 Cancel, 3 Help, 4 text, 5 background colour
  kv::Frame fraSample{*this, "fraSample"};
  kv::Label lblSample{*this, "lblSample"};
  kv::CommonDialog CommonDialog1;

  // Whether the sample is underlined (the sample label has no underline of its own to show it).
  bool sampleUnderlined() const { return sampleUnderlined_; }
  int inputMode() const { return inputMode_; }

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdFont_Click(int index);

 private:
  void applyList(int list);
  void selectEntry(int list, const std::string& text);
  void showSettings();
  void accept();
  void textChanged(int box);
  int inputMode_ = 0;
  bool sampleUnderlined_ = false;
};
