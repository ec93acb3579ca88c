// The payee box (frmPayBox): the small window in which the user names one payee or payor for
// payee maintenance: a name combo and a For box, Prev and Next through the payees in name
// order, the pick list and the set-number range. It looks nothing up itself: typed text goes
// through LookupPayeeText, stepping through StepPayee, the list through SelectPayee; the payee
// found (or prepared as a new one) is left in CurrentPayee. It writes nothing to the ledger.
//
// Life: loaded and filled by PayeeBox --Show modal--> shown --OK (a name accepted) or Close /
// Escape--> hidden with cmdPayBox(0).Tag "OK" or "Cancel" --PayeeBox unloads it--> gone. The
// close box unloads it at once; PayeeBox then finds no "OK" and answers 0.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class PayeeBoxDialog : public kv::Form {
 public:
  PayeeBoxDialog();

  enum Button { ListButton, PrevButton, UseSetButton, NextButton, OkButton, CloseButton, HelpButton };

  kv::Label lblPayBox{*this, "lblPayBox"};  // its Tag holds the type filter
  kv::ComboBox cboPayBox{*this, "cboPayBox"};  // its Tag holds the look-up mode, in and out
  kv::Label lblPayFor{*this, "lblPayFor"};
  kv::TextBox txtPayFor{*this, "txtPayFor"};
  kv::Label lblPaySetNo{*this, "lblPaySetNo"};
  // 0 List (its Tag holds the result), 1 Prev, 2 Use Set #, 3 Next, 4 OK, 5 Close, 6 Help.
  kv::ControlArray<kv::CommandButton> cmdPayBox{*this, "cmdPayBox"};

  // Shows the box captioned caption for the type filter (0 any, 1 payees, 2 payors) with the
  // name and For text, until OK accepts a name or the user closes it. mode: the look-up mode of
  // LookupPayeeText (-1 a new name is acceptable, 0 the name must exist, 1 a new name is
  // prepared as a new payee); after OK it holds what the look-up left in it. 1 after OK, else 0.
  static std::int16_t PayeeBox(const std::string& name, const std::string& forText, const std::string& caption,
                               std::int16_t type, std::int32_t& mode);

  // The name and For text as typed, split at a "/" in the name; true when the name is refused
  // (a slash first, or more than 255 characters before the slash), after its message.
  bool SplitPayBoxText(std::string& name, std::string& forText);
  void AcceptPayBox();
  // The pick list at the typed name; a pick is accepted at once. picked: the payee number or 0.
  void ListFromPayBox(std::int32_t& picked);
  // Previous (-1) or next (+1) payee; a name typed since the combo got the focus is shown first.
  void StepPayBox(std::int16_t step);
  void ShowPayBoxSetCaption();

  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void comboGotFocus();
  void comboKeyDown(int& keyCode, int shift);
  void forKeyDown(int& keyCode, int shift);
  void textKeyPress(int& keyAscii, const std::string& text, int selLength);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  void useSetNumber();
  void showHelp();
  std::int16_t type() const;
  std::string textAtFocus_;
  FunctionKeyRelease functionKeys_;
};
