// The account qualifier dialog: the user chooses the current account qualifier, an expression
// typed or taken from the qualifiers in use, or a named qualifier table, and whether the choice
// includes or excludes the matching accounts. Its driver ShowAccountQualifierDialog (module
// AccountQualifier) fills it, shows it and keeps the recent qualifiers; OK stores the choice
// through ApplyQualifierChoice.
//
// Life: loaded by the driver --Show modal--> shown --OK / Cancel--> hidden, cmdAcctQual(0).Tag
// "OK" or "Cancel" --the driver unloads it--> gone. The close box unloads it (nothing stored).
// Only one runs at a time (IsQualifierDialogOpen); the account list it can open cannot open it
// again.
#pragma once

#include <string>

#include "dialogs/FunctionKeyRelease.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class AccountQualifierDialog : public kv::Form {
 public:
  AccountQualifierDialog();

  enum Button { OkButton, CancelButton, HelpButton, ClearButton, AccountListButton, EditButton };
  enum Mode { ExpressionMode = 1, TableMode = 2 };

  kv::ControlArray<kv::OptionButton> optAcctQual{*this, "optAcctQual"};  // 1 expression, 2 table
  kv::ControlArray<kv::ComboBox> cboAcctQual{*this, "cboAcctQual"};      // 1 expression, 2 table name
  kv::CheckBox chkAcctQual{*this, "chkAcctQual"};
  kv::ControlArray<kv::CommandButton> cmdAcctQual{*this, "cmdAcctQual"};

  // The expression that table mode stores: the chosen table's.
  std::string tableExpression;

  // The commands.
  void AcceptChoice();
  void StoreChoice();
  void ClearChoice();
  void PickFromAccountList();
  void EditTables();
  void ChooseTable();
  void SetMode(Mode mode);

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void windowKeyDown(int& keyCode, int shift);
  void windowKeyUp(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  void comboKeyDown(int index, int& keyCode, int shift);
  void showHelp();
  std::string focusText_;  // the text a box had when it got the focus
  FunctionKeyRelease functionKeys_;
};

namespace AccountQualifier {

// Runs the qualifier dialog; on OK the qualifier state has changed. Nothing while it runs.
void ShowAccountQualifierDialog();
bool IsQualifierDialogOpen();

}  // namespace AccountQualifier
