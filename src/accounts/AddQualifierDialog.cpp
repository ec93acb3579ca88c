/*
 * Runs the smaller Add Qualifier window, which takes only a typed expression and the Exclude flag
 * and writes them straight into Session, with no qualifier table. ShowAddQualifierDialog keeps its
 * own pick list, kept apart from the main dialog's recent list and rebuilt when the entity
 * changes. It fills and presets the form, shows it modally and, when OK left "OK" in the OK
 * button's Tag, folds the expression into the pick list and returns it through result. Keys and
 * buttons follow the main qualifier dialog, except that E toggles Exclude.
 */
#include "accounts/AddQualifierDialog.h"

#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifier.h"
#include "accounts/QualifierMatch.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "desktop/ComboBoxes.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace {

constexpr int kAddExcludeElement = 45;
const char* const kAddQualifierSection = "Add Qualifier";

// The pick list plus the flag that stops ShowAddQualifierDialog from re-entering; reset() replaces
// both.
struct PickListState {
  AccountQualifier::QualifierList list;  // the qualifiers offered; EntityName "" until built
  bool shown = false;
};
PickListState& Picks() {
  static PickListState state;
  return state;
}

}  // namespace

AddQualifierDialog::AddQualifierDialog() : kv::Form("frmAddQual") {
  Caption = kAddQualifierSection;
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 4800, 1680);
  lblAcctQual.Caption = " &Qualifier:";
  lblAcctQual.Alignment = kv::align::Right;
  lblAcctQual.Move(360, 240, 840, 240);
  cboAcctQual.Sorted = true;
  cboAcctQual.Move(1320, 240, 3375, 315);
  chkAcctQual.Caption = "&Exclude";
  chkAcctQual.Move(1320, 720, 1095, 240);
  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width, height;
  };
  const ButtonDesign buttons[] = {
      {OkButton, "O&K", "", 1320, 1200, 972, 372},
      {CancelButton, "Cancel", "", 2520, 1200, 972, 372},
      {HelpButton, "&Help", "", 3720, 1200, 972, 372},
      {ClearButton, "&Clear", "Clear Current Qualifier", 120, 1200, 972, 372},
      {AccountListButton, "&Account List...", "Display List of Accounts for Qualifier", 2520, 720, 2175, 375}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdAcctQual.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, d.height);
  }
  // Escape reaches the qualifier box first (it restores the text), so it is the window's key.
  cmdAcctQual(OkButton).Default = true;
  DialogKeys::WireButtons(*this, cmdAcctQual, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});
  // Selecting all the text on focus lets typing replace the whole expression; the focus-time text
  // is kept for Escape.
  cboAcctQual.GotFocus = [this] {
    FocusStyle::ComboSelectAll(cboAcctQual);
    focusText_ = cboAcctQual.Text();
    FocusStyle::LabelBoldOn(lblAcctQual);
  };
  cboAcctQual.LostFocus = [this] { FocusStyle::LabelBoldOff(lblAcctQual); };
  cboAcctQual.KeyDown = [this](int& k, int s) { boxKeyDown(k, s); };
  cboAcctQual.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  cboAcctQual.KeyPress = [this](int& k) {
    functionKeys_.forget();
    k = NameCase::UpperKeyUnlessKeepCase(k);
  };
  chkAcctQual.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkAcctQual); };
  chkAcctQual.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkAcctQual); };
  chkAcctQual.KeyDown = [this](int& k, int s) { windowKeyDown(k, s); };
  chkAcctQual.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  // On the check box itself X toggles it, while elsewhere E does; any other letter goes to the
  // window's handler.
  chkAcctQual.KeyPress = [this](int& k) {
    if (TypedKeys::KeyAsciiUpper(k) == 'X') {
      k = 0;
      chkAcctQual.Value = chkAcctQual.Value() == 1 ? 0 : 1;
      return;
    }
    letterKeyPress(k);
  };
}

void AddQualifierDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kAddQualifierSection, *this, false, true);
  FocusStyle::FormLoadHook(*this);
  const auto& index = AccountIndexCache::AccountIndex();
  // The Account List button stays off when the index has at most one element or its first element
  // is below 1.
  if (index.size() <= 1 || index[0] < 1) cmdAcctQual(AccountListButton).Enabled = false;
  ComboBoxes::SetComboDropHeight(cboAcctQual, 300);
}

void AddQualifierDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kAddQualifierSection, *this); }

void AddQualifierDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void AddQualifierDialog::buttonClicked(int index) {
  switch (index) {
    case OkButton: AcceptAddQualifier(); break;
    case CancelButton:
      Hide();
      cmdAcctQual(OkButton).Tag = "Cancel";
      break;
    case HelpButton:
      showHelp();
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      break;
    case ClearButton:
      ClearAddQualifier();
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      break;
    case AccountListButton: PickQualifierFromAccount(); break;
    default: break;
  }
}

void AddQualifierDialog::AcceptAddQualifier() {
  Hide();
  // Hide ends the modal Show, and the driver reads the Tag once Show returns.
  cmdAcctQual(OkButton).Tag = "OK";
  ApplyAddQualifier();
}

void AddQualifierDialog::ApplyAddQualifier() {
  const std::string text =
      AccountQualifier::StripLeadingSlashes(NameCase::UpperCaseUnlessKeepCase(kv::LTrim(cboAcctQual.Text())));
  Session::QualifierExpression() = text;
  // An empty expression always clears Exclude, whatever the check box shows.
  Session::EntitySettings()[kAddExcludeElement] = text.empty() ? 0 : static_cast<std::int16_t>(chkAcctQual.Value() == 1);
}

void AddQualifierDialog::ClearAddQualifier() {
  cboAcctQual.Text = "";
  chkAcctQual.Value = 0;
}

void AddQualifierDialog::PickQualifierFromAccount() {
  // The typed expression is written to the session before the account list opens, and it stays
  // there even if the dialog is later cancelled.
  ApplyAddQualifier();
  std::int32_t position = 0;
  AccountLookup::SelectAccount(position, "");
  if (position <= 0) return;
  // Only the qualifier part of the picked account's name goes into the box; nothing is stored
  // until OK.
  cboAcctQual.Text = QualifierMatch::QualifierFromName(AccountRecords::CurrentAccount().Name);
  if (cboAcctQual.isShown() && cboAcctQual.Enabled()) cboAcctQual.SetFocus();
}

void AddQualifierDialog::showHelp() { HelpPages::ShowHelpForForm(*this); }

void AddQualifierDialog::boxKeyDown(int& keyCode, int shift) {
  const bool dropped = cboAcctQual.droppedDown();
  switch (keyCode) {
    case kv::key::Escape:
      // The first Escape restores the focus-time text. A second Escape, with nothing left to
      // restore, cancels the dialog through windowKeyDown.
      if (cboAcctQual.Text() != focusText_) {
        cboAcctQual.Text = focusText_;
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      // With the list closed, Up leaves the box for OK.
      if (dropped) return;
      keyCode = 0;
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      return;
    case kv::key::Down:
      // Alt+Down, and any Down while the list is open, stays with the box; a plain Down moves to
      // Exclude.
      if ((shift & kv::shiftmask::Alt) || dropped) return;
      keyCode = 0;
      chkAcctQual.SetFocus();
      return;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

void AddQualifierDialog::windowKeyDown(int& keyCode, int shift) {
  // F1 shows help and F3 accepts, both on key release and only after their own press in this
  // window.
  if (functionKeys_.pressed(keyCode, shift)) return;
  switch (keyCode) {
    case kv::key::Escape:
      keyCode = 0;
      buttonClicked(CancelButton);
      return;
    case kv::key::Home:
      if (TypedKeys::IsHotkeyContext(shift)) cboAcctQual.SetFocus();
      return;
    case kv::key::End:
      if (TypedKeys::IsHotkeyContext(shift)) chkAcctQual.SetFocus();
      return;
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void AddQualifierDialog::windowKeyUp(int& keyCode, int) {
  functionKeys_.released(keyCode, [this] { showHelp(); }, [this] { AcceptAddQualifier(); });
}

void AddQualifierDialog::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  switch (TypedKeys::KeyAsciiUpper(keyAscii)) {
    case 'C': ClearAddQualifier(); break;
    case 'E':
      chkAcctQual.SetFocus();
      chkAcctQual.Value = chkAcctQual.Value() == 1 ? 0 : 1;
      break;
    case 'H': showHelp(); break;
    case 'K': AcceptAddQualifier(); break;
    case 'Q': cboAcctQual.SetFocus(); break;
    // Unhandled letters keep their key code and reach the control.
    default: return;
  }
  keyAscii = 0;
}

namespace AddQualifier {

void ShowAddQualifierDialog(std::string& result) {
  PickListState& picks = Picks();
  // Returns at once, leaving result untouched, while the dialog is already running.
  if (picks.shown) return;
  picks.shown = true;
  AccountQualifier::QualifierList& list = picks.list;
  try {
    // The list is built from the accounts before the form loads, and only when the entity has
    // changed.
    if (Session::CurrentEntityName() != list.EntityName) {
      list = AccountQualifier::QualifierList{};
      list.EntityName = Session::CurrentEntityName();
      AccountQualifier::CollectAccountQualifiers(list);
    }
    AddQualifierDialog dialog;
    dialog.Load();
    ComboBoxes::FillComboFromArray(dialog.cboAcctQual, list.Items);
    dialog.cboAcctQual.Text = Session::QualifierExpression();
    dialog.chkAcctQual.Value = Session::EntitySettings()[kAddExcludeElement] > 0 ? 1 : 0;
    dialog.Show(kv::vbModal);
    // result stays "" unless the dialog ended with OK.
    result.clear();
    if (dialog.Loaded() && dialog.cmdAcctQual(AddQualifierDialog::OkButton).Tag() == "OK") {
      const int items = dialog.cboAcctQual.ListCount();
      // Count is the last index, so a box listing more items than Count means the list is too
      // short. It is then replaced by ListCount + 1 blanks, which ComboMRUUpdate refills.
      if (list.Count < items) list.Items.assign(static_cast<std::size_t>(items) + 1, "");
      ComboBoxes::ComboMRUUpdate(dialog.cboAcctQual, Session::QualifierExpression(), list.Items);
      list.Count = static_cast<std::int16_t>(list.Items.size() - 1);
      result = Session::QualifierExpression();
    }
    if (dialog.Loaded()) dialog.Unload();
  } catch (const kv::RuntimeError& e) {
    // Runtime error 400 is reported as the window already being shown; any other runtime error
    // gets FileErrorAdvice text.
    MessageBoxes::AlertInfo(e.number() == 400 ? "Add Qualifier dialog box is already displayed"
                                              : FileErrorTexts::FileErrorAdvice(e));
  }
  // Cleared on both paths, so the window can be opened again.
  picks.shown = false;
}

// Clearing EntityName makes the next call rebuild the list from the accounts.
void reset() { Picks() = PickListState{}; }

}  // namespace AddQualifier
