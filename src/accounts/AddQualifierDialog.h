// The add-qualifier dialog: asks for one account qualifier and an Exclude switch, offering the
// qualifiers the entity's account names use. The qualifier-table editor's Add uses it. On OK the
// text also becomes the current account qualifier (the editor puts the previous one back).
// Its driver ShowAddQualifierDialog keeps the offered qualifiers for the run (per entity).
//
// Life: loaded by the driver --Show modal--> shown --OK / Cancel--> hidden, cmdAcctQual(0).Tag
// "OK" or "Cancel" --the driver unloads it--> gone. The close box unloads it (nothing accepted).
#pragma once

#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class AddQualifierDialog : public kv::Form {
 public:
  AddQualifierDialog();

  enum Button { OkButton, CancelButton, HelpButton, ClearButton, AccountListButton };

  kv::Label lblAcctQual{*this, "lblAcctQual"};
  kv::ComboBox cboAcctQual{*this, "cboAcctQual"};
  kv::CheckBox chkAcctQual{*this, "chkAcctQual"};
  kv::ControlArray<kv::CommandButton> cmdAcctQual{*this, "cmdAcctQual"};

  void AcceptAddQualifier();
  // The box's text (left-trimmed, upper-cased unless names keep their case, no leading "/")
  // becomes the current qualifier, with the Exclude switch (0 for an empty text).
  void ApplyAddQualifier();
  void ClearAddQualifier();
  void PickQualifierFromAccount();

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  void boxKeyDown(int& keyCode, int shift);
  void showHelp();
  std::string focusText_;
  FunctionKeyRelease functionKeys_;
};

namespace AddQualifier {

// Runs the dialog: the accepted qualifier, or "" after Cancel. Nothing while it runs already.
void ShowAddQualifierDialog(std::string& result);

// The qualifiers offered, built per entity and kept for the run (test fixtures reset it).
void reset();

}  // namespace AddQualifier
