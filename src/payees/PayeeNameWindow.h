// The change-or-delete-name window (frmChgPayName): one payee's name, "for" text and type for
// editing. Captioned "Change or Delete Payee/Payor Name" in payee maintenance, where it also
// offers List, Prev, Delete and Next; "New Payee/Payor" when a payee typed in the register is
// added, with those four hidden. It writes nothing to the ledger; List makes the payee picked in
// the pick list the current payee. Its driver is PayeeNameEdit::ShowChgPayNameWindow.
//
// Life: loaded and filled by the driver --Show modal--> shown; activation sets the result "0"
// --an accepted entry ("8", then the button's own index), Delete confirmed ("5") or Cancel
// ("0")--> hidden, the result in cmdChgPayName(1).Tag --the driver reads it and unloads--> gone.
// The close box unloads it at once: result 0.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class PayeeNameWindow : public kv::Form {
 public:
  PayeeNameWindow();

  enum Button {
    ListButton = 1, PrevButton, PeriodicButton, AddressButton, DeleteButton, NextButton, AutoEntriesButton, OkButton,
    CancelButton, HelpButton, PrintButton, CapsButton
  };

  // 0 kind (its Tag the mode: "0" change, "2" adding), 1 name, 2 "For: ", 3 "for" text and
  // number, 4 "Ne&w Name:", 5 "&For:".
  kv::ControlArray<kv::Label> lblChgPayName{*this, "lblChgPayName"};
  kv::TextBox txtPayName{*this, "txtPayName"};
  kv::TextBox txtPayFor{*this, "txtPayFor"};
  kv::Frame fraType{*this, "fraType"};
  kv::ControlArray<kv::OptionButton> optPayType{*this, "optPayType"};  // 1 payee, 2 payor, 3 both
  kv::ControlArray<kv::CommandButton> cmdChgPayName{*this, "cmdChgPayName"};  // 1..12; 1's Tag the result

  void AcceptChgPayName();
  void DeleteChgPayName();
  void ListChgPayName();
  void CancelChgPayName();
  void InitialCapsChgPayName();
  // Buttons 2, 3, 4, 6, 7 enabled only while the name box holds a name (a right the user lacks
  // keeps its button disabled).
  void EnableNameButtons();
  void ApplyChgPayNamePermissions();
  // The texts the driver put in, trimmed and proper-cased unless names keep their case.
  std::string StartNameText() const;
  std::string StartForText() const;

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  bool addingMode() const;
  void focusOK();
  void focusSelectedType();
  void letterKeyPress(int& keyAscii);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void textKeyDown(kv::TextBox& box, int& keyCode, int shift);
  void textKeyPress(kv::TextBox& box, int& keyAscii);
  void optionKeyDown(int& keyCode, int shift);
  std::string focusText_;           // the text a box held when it got the focus (for Escape)
  std::int16_t selectedType_ = 1;
  bool deniedPeriodic_ = false, deniedAutoEntries_ = false, deniedAddress_ = false;
  FunctionKeyRelease functionKeys_;
};
