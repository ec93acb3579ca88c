// The register options window: the options of the current bank or brokerage account
// (RegisterOptions) on three tabs: General (matching days, memos, status, posting month,
// renaming the statement file; the broker edition also the holding choice, symbols, security
// names and the gain accounts), Remember Payee (how downloaded names are remembered) and Assign
// Payee (the payee-assignment tree, PayeeAssignmentTree, with the payee frame beside it).
// Saving writes the options and the assignments the user changed into the account's section of
// the options file at once, keeping what another program saved there meanwhile (a change of the
// same option or assignment refuses the save, and the window reads the file again), then has the
// register apply the remembered payees again and, after a change of the match days, match its
// rows again.
//
// Life: StatementLoader::ShowTrnOptionsDialog loads it --Show modal--> shown; a change turns the
// changed flag on (Apply enabled) --Apply / OK / F3--> saved, flag off; OK, F3, Cancel or the
// close box --unload check: "Save changes before exiting?" while changed--> gone. A user without
// the Change right of the program's function sees everything and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accounts/AccountQualifier.h"
#include "accounts/JournalAccounts.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TreeView.h"
#include "program/PayeeAssignmentTree.h"

class RegisterOptionsWindow : public kv::Form {
 public:
  RegisterOptionsWindow();
  // Loads the window, shows it modally with the icon as its image 0, unloads it when it closes.
  static void ShowModal(const std::string& icon);

  // cmdKVTrnOpt indexes.
  enum Button {
    OkButton = 1, CancelButton = 2, ApplyButton = 3, HelpButton = 4, ShortTermButton = 5, LongTermButton = 6,
    UnrealizedButton = 7, EditNumberButton = 8, DeleteNumberButton = 10, ClearButton = 11, ListButton = 12
  };
  // chkKVTrnOpt indexes.
  enum Check {
    CommentsCheck = 1, SymbolsCheck = 2, RenameCheck = 3, StripDigitsCheck = 4, AddSymbolCheck = 5,
    AutoPostCheck = 6, SecNameCheck = 7, NameCheck = 8, UpdatePriceCheck = 9
  };
  enum Tab { GeneralTab = 0, RememberTab = 1, AssignTab = 2 };

  kv::TabStrip tabKVTrnOpt{*this, "tabKVTrnOpt"};
  kv::ControlArray<kv::Frame> fraKVTrnOpt{*this, "fraKVTrnOpt"};
  kv::ControlArray<kv::CommandButton> cmdKVTrnOpt{*this, "cmdKVTrnOpt"};
  kv::ControlArray<kv::CheckBox> chkKVTrnOpt{*this, "chkKVTrnOpt"};
  kv::ControlArray<kv::Image> imgKVTrnOpt{*this, "imgKVTrnOpt"};
  // Tab 0.
  kv::Label lblBrokerageActNum{*this, "lblBrokerageActNum"};
  kv::Frame fraStatus{*this, "fraStatus"};
  kv::ControlArray<kv::OptionButton> optStatus{*this, "optStatus"};
  kv::Frame fraPostMonth{*this, "fraPostMonth"};
  kv::ControlArray<kv::OptionButton> optPostMonth{*this, "optPostMonth"};
  kv::Frame fraMatchDays{*this, "fraMatchDays"};
  kv::ControlArray<kv::ComboBox> cboMatchDays{*this, "cboMatchDays"};
  kv::Label lblForChecks{*this, "lblForChecks"};
  kv::Frame fraMemos{*this, "fraMemos"};
  kv::Label lblMemos{*this, "lblMemos"};
  kv::ComboBox cboMemos{*this, "cboMemos"};
  kv::Frame fraSelect{*this, "fraSelect"};
  kv::ControlArray<kv::OptionButton> optSelect{*this, "optSelect"};
  kv::ComboBox cboAcctQual{*this, "cboAcctQual"};
  // Tab 1.
  kv::Frame fraStripDigits{*this, "fraStripDigits"};
  kv::Frame fraRememberBy{*this, "fraRememberBy"};
  kv::ControlArray<kv::OptionButton> optRememberBy{*this, "optRememberBy"};
  // Tab 2.
  kv::ImageList imlTreeView{*this, "imlTreeView"};
  kv::TreeView tvwKVTrnOpt{*this, "tvwKVTrnOpt"};
  kv::Frame fraPay{*this, "fraPay"};
  kv::Label lblAssign{*this, "lblAssign"};
  kv::Label lblPay{*this, "lblPay"};
  kv::Label lblSamePay{*this, "lblSamePay"};
  kv::Label lblExisting{*this, "lblExisting"};
  kv::ComboBox cboPay{*this, "cboPay"};
  // The tree's popup menu (not in the menu bar).
  kv::Menu mnuPUtvw{*this, "mnuPUtvw"};
  kv::Menu mnuPUtvwExpand{*this, "mnuPUtvwExpand", -1, &mnuPUtvw};
  kv::Menu mnuPUtvwCollapse{*this, "mnuPUtvwCollapse", -1, &mnuPUtvw};
  kv::Menu mnupuline{*this, "mnupuline", -1, &mnuPUtvw};
  kv::Menu mnuPUtvwExpandAll{*this, "mnuPUtvwExpandAll", -1, &mnuPUtvw};
  kv::Menu mnuPUtvwCollapseAll{*this, "mnuPUtvwCollapseAll", -1, &mnuPUtvw};

  PayeeAssignmentTree::PayeeTree& payeeTree() { return payeeTree_; }
  bool optionsChanged() const { return changed_; }

  // The options record into the controls; the memo flags and list positions noted.
  void ShowOptions();
  // The controls back into the options, and what the user changed saved with the changed
  // assignments in one write, against the file as it now is (RegisterOptions::SaveTrnOptions);
  // then TakeStoredOptions. False when nothing was written: no Change right, no bank account
  // number, the file refused the write (the controls keep the user's changes), or another program
  // saved what the user changed or was saving the file (the window shows the file's options and
  // tree again).
  bool SaveOptions();
  // The options as the file holds them into memory and the controls, the register following them:
  // the remembered payees applied again (with the memos when a memo source changed), the rows
  // matched again while a match-days list differs from its position at load.
  void TakeStoredOptions();
  // The payee-assignment tree built from the account's section, its first code shown.
  void BuildPayeeTree();
  void SaveAndCloseOptions();
  void CloseOptionsWindow();
  void SetOptionsChanged(bool changed);
  // True when the window may close: unchanged, or Yes (saved) or No (dropped) to the question.
  bool ConfirmSaveOnExit();
  void ApplyOptionsPermissions();
  void FillQualifierCombo();
  // The days an entry of a match-days list stands for: "0 - Exact Date" 0, "1 day" 1,
  // "Unlimited Days" 9999, "n days" n; 0 for an index outside the list.
  std::int16_t MatchDaysListValue(int combo, int listIndex) const;
  void FillMatchDaysLists();
  void FillMemoCountList();
  void UpdateMemoCountEnabled();
  void SetMemoCountEnabled(bool enabled);
  void UpdateQualifierEnabled();
  void ShowAccountNumberLabel();
  void ShowOptionsHelp();

  // The payee frame.
  void ShowNodeAssignment();
  void AssignNodePayee(std::int32_t number, const std::string& name);
  void PickNodePayee();
  void ClearNodePayee();
  void ListNodePayees();
  void ExpandSelectedNode();
  void CollapseSelectedNode();
  void ExpandAllBelow();
  void CollapseAllBelow();
  void ShowTreePopupMenu();
  void SetTreeMenuCaptions();

  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void design();
  void designGeneralTab();
  void designRememberTab();
  void designAssignTab();
  void wire();
  void buttonClicked(int index);
  // The pick list of a gain account, named by the button that asks for it.
  void pickGainAccount(std::int16_t command, const kv::CommandButton& button);
  void tabChanged();
  void windowKeyDown(int& keyCode, int shift);
  void letterKeyPress(int& keyAscii);
  void groupKeyDown(kv::ControlArray<kv::OptionButton>& group, int first, int last, int& keyCode, int shift);
  void treeKeyDown(int& keyCode, int shift);
  void payKeyDown(int& keyCode, int shift);
  void payKeyPress(int& keyAscii);
  void qualifierKeyDown(int& keyCode, int shift);
  void assignTypedText();

  PayeeAssignmentTree::PayeeTree payeeTree_{tvwKVTrnOpt};
  RegisterOptions::OptionsAsRead asRead_;  // the options as the window last read them (its load, or a save)
  bool changed_ = false;
  // The memo flags as last shown or saved; the list positions at load.
  bool memoComments_ = false, memoName_ = false, memoSymbols_ = false;
  int matchDaysAtLoad_ = 0, checkDaysAtLoad_ = 0;
  std::string savedPayText_, savedQualifierText_;
  bool inList_ = false, fillingQualifiers_ = false;
  AccountQualifier::QualifierList qualifiers_;
  // The entity's gain accounts a box of a gain button told the user while the window is open.
  JournalAccounts::ChoicesTold gainChoicesTold_;
};
