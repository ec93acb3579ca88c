// The periodic-transactions window (frmPerTrans): the current payee's next due date, set number
// and recurrence (how often, with its count) for editing, and the moves to the previous or next
// payee and to the payee's name, automatic entries or address. It stores nothing: payee
// maintenance fills it from CurrentPayee, reads the result and the boxes back and stores them.
// Its one write outside itself: an accepted due date goes into CurrentPayee.DueDate at once.
//
// Life: loaded by the driver --filled, Show modal--> shown; activation drops the changed flag
// and sets the result "0" --an accepting button ("1" Prev, "2" Change Name, "3" Next, "4"
// Automatic Entries, "5" OK or F3, "9" Address Info; after the checks and, when a box changed,
// "Is this entry complete?") or Cancel ("0", after "Save changes before exiting?" when something
// changed)--> hidden, the result in cmdPerTrans(1).Tag --shown again for the next payee, or
// unloaded by the driver. The close box asks the same question, then unloads: result 0.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class PeriodicTransactionsWindow : public kv::Form {
 public:
  PeriodicTransactionsWindow();

  enum Button {
    PrevButton = 1, ChangeNameButton, NextButton, AutoEntriesButton, OkButton, CancelButton, HelpButton,
    CalendarButton, AddressButton, PrintButton
  };

  // 0 kind, 1 name, 2 "For:"/"From:", 3 "for" text and number, 4 "Next Due Da&te:", 5 "Set Num&ber:".
  kv::ControlArray<kv::Label> lblPerTrans{*this, "lblPerTrans"};
  kv::TextBox txtDate{*this, "txtDate"};
  kv::TextBox txtSetNum{*this, "txtSetNum"};
  kv::Frame fraHowOften{*this, "fraHowOften"};
  kv::ControlArray<kv::OptionButton> optHowOften{*this, "optHowOften"};  // 0..7, one per code
  kv::ControlArray<kv::TextBox> txtHowOften{*this, "txtHowOften"};       // 1, 2, 5, 6, 7: the counts
  kv::ControlArray<kv::CommandButton> cmdPerTrans{*this, "cmdPerTrans"};  // 1..10; 1's Tag the result

  // The checks of the boxes, "Is this entry complete?" after a change, then hidden with "5".
  void AcceptPerTrans();
  void CancelPerTrans();
  // True when nothing changed or the user lets the changes go; Yes accepts them instead (false).
  bool ConfirmPerTransExit();
  // Whether the date, the set number or the code's count box differs from what the driver put in.
  bool PerTransChanged(std::int16_t code) const;
  // The date text checked and normalised; a valid one goes into CurrentPayee.DueDate.
  bool ValidateDueDateText();
  void ApplyPerTransPermissions();
  bool Changed() const { return changed_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void optionClicked(int code);
  void focusSelectedHowOften();
  void boxGotFocus(kv::TextBox& box);
  void boxKeyDown(kv::TextBox& box, int& keyCode, int shift);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  bool changed_ = false;
  std::int16_t code_ = 0;    // the selected option
  std::string focusText_;    // the text a box held when it got the focus (for Escape)
  FunctionKeyRelease functionKeys_;
};
