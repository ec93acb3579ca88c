// The "Software Update Changes" window: a yes-or-no question about a list of changes. The caller
// fills the text above the list (lblSUList(0)) and the list, shows it modally and reads the
// answer from the Tag of the No button: "True" after No, "False" after Yes. The list's selected
// line copies with Ctrl+C; Print prints the whole list. Its place is kept in HVWIN.INI under
// "Software Update Changes".
//
// Life: loaded and filled by the caller --Show modal--> shown (No focused when the caller made it
// the default button) --Yes / No--> hidden, the answer in cmdSUList(1).Tag --the caller unloads
// it--> gone, its place saved. Closed by its close box it unloads at once and leaves no answer,
// which Ask takes as No.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class UpdateChangesWindow : public kv::Form {
 public:
  UpdateChangesWindow();

  enum Button { Yes = 0, No = 1, Print = 2 };

  kv::ControlArray<kv::Label> lblSUList{*this, "lblSUList"};
  kv::Frame fraSUList{*this, "fraSUList"};
  kv::ListBox lstSUList{*this, "lstSUList"};
  kv::ControlArray<kv::CommandButton> cmdSUList{*this, "cmdSUList"};

  // Shows the question with the text above the list and the changes, No the default button when
  // noByDefault; true only when the user chose Yes.
  static bool Ask(const std::string& question, const std::vector<std::string>& changes, bool noByDefault);

  // Prints the caption and every line of the list; nothing for an empty list.
  void PrintChangesList();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void listKeyDown(int& keyCode, int shift);
};
