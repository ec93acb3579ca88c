// The small account box, in which the user names one account: by typing its name, by stepping
// to the previous or next account in name order (under the current qualifier), or by picking it
// from the account pick list. Titled "Add New Account" it asks for a new account's name. Every
// look-up goes through AccountLookup and leaves the account in CurrentAccount; the box writes
// nothing to the ledger.
//
// Life: loaded and filled by AccountBox --Show modal--> shown --OK (a name accepted) or Close /
// Escape--> hidden with cmdActBox(0).Tag "OK" or "Cancel" --AccountBox unloads it--> gone. The
// close box unloads it at once; the driver then finds nothing accepted.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class AccountBoxDialog : public kv::Form {
 public:
  AccountBoxDialog();

  enum Button { ListButton, PrevButton, QualifierButton, NextButton, OkButton, CloseButton, HelpButton, CapsButton };

  kv::Label lblActBox{*this, "lblActBox"};
  kv::ComboBox cboActBox{*this, "cboActBox"};  // the name; its Tag holds the look-up mode
  kv::Label lblAcctQual{*this, "lblAcctQual"};
  // 0 List (its Tag holds the result), 1 Prev, 2 Qualifier, 3 Next, 4 OK, 5 Close, 6 Help,
  // 7 Initial Caps.
  kv::ControlArray<kv::CommandButton> cmdActBox{*this, "cmdActBox"};

  // The pick list, placed at the account the name box names; a pick is accepted at once.
  void ShowAccountBoxList(std::int32_t& position);
  // Steps to the previous (-1) or next (+1) account that passes the qualifier; a name typed since
  // the box got the focus is shown first.
  void StepAccountBox(std::int16_t direction);
  // Looks the name up and, when the look-up accepts it, hides the box with "OK".
  void AcceptAccountBox();
  void InitialCapsAccountBox();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void nameBoxGotFocus();
  void nameBoxKeyDown(int& keyCode, int shift);
  void nameBoxKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  void showQualifierDialog();
  void showHelp();
  std::string focusText_;   // the name box's text when it last got the focus
  FunctionKeyRelease functionKeys_;
};
