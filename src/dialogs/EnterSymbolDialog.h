// The Enter Symbol dialog (frmEnterSym): asks for one security symbol, proposing one; the user
// types or pastes it, or picks it from the symbols of the security-symbol file, whose list is read
// once, when it is first dropped (or stepped through with the arrow keys). The account list asks
// through SymbolEntry::EnterSymbol when the user filters it by symbol.
//
// Life: SymbolEntry::EnterSymbol loads the window with the proposed text, shows it modally; O&K hides it with
// the Tag of cmdSym(1) "OK", Cancel (or Escape) with "Cancel", the close box unloads it; then
// EnterSymbol reads the answer and unloads it. F1 and F3 act when released, and only after the
// window saw them pressed (the window's Tag), so a key pressed before it opened does nothing.
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class EnterSymbolDialog : public kv::Form {
 public:
  EnterSymbolDialog();

  kv::Label lblSym{*this, "lblSym"};
  kv::ComboBox cboSym{*this, "cboSym"};
  kv::ScrollBar vsbSym{*this, "vsbSym"};
  kv::ControlArray<kv::CommandButton> cmdSym{*this, "cmdSym"};  // 0 &List, 1 O&K, 2 Cancel, 3 &Help

  bool listLoaded() const { return listLoaded_; }

  // The scroll bar to the box's selected item (its minimum without items); when it is there
  // already, the box's whole text is selected.
  void SetVsbfromCbo();
  // The box's list index; 0 when it cannot be read.
  int VsbValuefromcbo() const;
  void cmdSym_Click(int index);

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void loadListOnce();
  void boxKeyDown(int& keyCode, int shift);
  void boxKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void buttonKeyPress(int& keyAscii);
  void showHelp();
  bool listLoaded_ = false;
};
