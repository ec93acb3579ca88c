/*
 * Runs the modal account qualifier window and its driver. ShowAccountQualifierDialog loads the
 * form and fills the expression box from the recent list, which is rebuilt whenever the entity
 * changes. It presets the mode, the box text and Exclude from the current state, then shows the
 * form modally. OK and Cancel only hide the form and leave "OK" or "Cancel" in the OK button's
 * Tag; the driver reads that Tag, folds the stored expression into the recent list and unloads.
 * The form keeps tableExpression, the expression stored in table mode, which Form_Load, EditTables
 * and ChooseTable refresh.
 */
#include "accounts/AccountQualifierDialog.h"

#include <algorithm>

#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifier.h"
#include "accounts/QualifierMatch.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "desktop/ComboBoxes.h"
#include "desktop/DesignSize.h"
#include "desktop/EventWaits.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace {

constexpr int kExcludeElement = 45;
const char* const kCaption = "Account Qualifier";

// Set for the whole run of ShowAccountQualifierDialog, its error path included, and read by
// IsQualifierDialogOpen; it stops a second call from opening another window.
bool& DialogOpen() {
  static bool open = false;
  return open;
}

}  // namespace

// ---------------------------------------------------------------- design

AccountQualifierDialog::AccountQualifierDialog() : kv::Form("frmAcctQual") {
  Caption = kCaption;
  MinButton = false;
  MaxButton = false;
  DesignSize::SetInnerSize(*this, 6360, 2160);
  // Options and boxes are indexed by Mode (1 expression, 2 table), so optAcctQual(i) and
  // cboAcctQual(i) pair up. Buttons are indexed by the Button enum, with OK at 0.
  kv::OptionButton& expression = optAcctQual.add(ExpressionMode);
  expression.Caption = "&Qualifier:";
  expression.ToolTipText = "Select Account Qualifier";
  expression.Move(120, 240, 1455, 300);
  kv::ComboBox& expressionBox = cboAcctQual.add(ExpressionMode);
  expressionBox.Sorted = true;
  expressionBox.Move(1680, 240, 3345, 315);
  kv::OptionButton& table = optAcctQual.add(TableMode);
  table.Caption = "Qualifier &Table:";
  table.ToolTipText = "Select Account Qualifier Table";
  table.Move(120, 720, 1455, 300);
  kv::ComboBox& tableBox = cboAcctQual.add(TableMode);
  // As a drop-down list the table box only holds listed table names; its DropDown event opens the
  // table picker instead of its own list.
  tableBox.Style = kv::combostyle::DropDownList;
  tableBox.Sorted = true;
  tableBox.Move(1680, 720, 3345, 315);
  chkAcctQual.Caption = "E&xclude";
  chkAcctQual.Move(1680, 1200, 1095, 300);
  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width;
  };
  const ButtonDesign buttons[] = {
      {EditButton, "&Edit...", "Edit List of Tables for Qualifiers", 5145, 720, 1095},
      {AccountListButton, "&Account List...", "Display List of Accounts for Qualifier", 3000, 1170, 2025},
      {ClearButton, "&Clear", "Clear Current Qualifier and Current Qualifier Table", 120, 1680, 972},
      {OkButton, "O&K", "", 2880, 1680, 972},
      {CancelButton, "Cancel", "", 3960, 1680, 972},
      {HelpButton, "&Help", "", 5040, 1680, 972}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdAcctQual.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, 372);
  }
  // Escape reaches a box first (it restores the box's text), so it is the window's own key.
  cmdAcctQual(OkButton).Default = true;
  // Tab order runs down the window: the expression row, the table row with Edit, Exclude, then the
  // bottom buttons.
  int tab = 0;
  for (kv::Control* c : std::initializer_list<kv::Control*>{
           &optAcctQual(1), &cboAcctQual(1), &optAcctQual(2), &cboAcctQual(2), &cmdAcctQual(EditButton), &chkAcctQual,
           &cmdAcctQual(AccountListButton), &cmdAcctQual(ClearButton), &cmdAcctQual(OkButton),
           &cmdAcctQual(CancelButton), &cmdAcctQual(HelpButton)})
    c->TabIndex = tab++;

  DialogKeys::WireButtons(*this, cmdAcctQual, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});
  optAcctQual.wire([this](kv::OptionButton& o, int i) {
    // Focusing an option also selects it and switches the mode, so tabbing onto the table option
    // enables the table box.
    o.GotFocus = [this, &o, i] {
      FocusStyle::OptionBoldOn(o);
      o.Value = true;
      SetMode(static_cast<Mode>(i));
    };
    o.LostFocus = [&o] { FocusStyle::OptionBoldOff(o); };
    o.DblClick = [this] { AcceptChoice(); };
    o.KeyDown = [this](int& k, int s) {
      // On an option, Home and End choose the mode.
      if (k == kv::key::Home || k == kv::key::End) {
        const Mode mode = k == kv::key::End ? TableMode : ExpressionMode;
        k = 0;
        optAcctQual(mode).SetFocus();
        return;
      }
      windowKeyDown(k, s);
    };
    o.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
    o.KeyPress = [this](int& k) { letterKeyPress(k); };
  });
  cboAcctQual.wire([this](kv::ComboBox& box, int i) {
    box.GotFocus = [this, &box, i] {
      // The text the box had at focus time is what Escape in comboKeyDown puts back.
      focusText_ = box.Text();
      FocusStyle::OptionBoldOn(optAcctQual(i));
    };
    box.LostFocus = [this, i] { FocusStyle::OptionBoldOff(optAcctQual(i)); };
    box.KeyDown = [this, i](int& k, int s) { comboKeyDown(i, k, s); };
    box.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
    box.KeyPress = [this](int& k) {
      functionKeys_.forget();
      // Typed characters are upper-cased unless names keep their case, matching how
      // ApplyQualifierChoice stores a typed expression.
      k = NameCase::UpperKeyUnlessKeepCase(k);
    };
  });
  cboAcctQual(TableMode).DropDown = [this] { ChooseTable(); };
  chkAcctQual.GotFocus = [this] { FocusStyle::CheckBoxBoldOn(chkAcctQual); };
  chkAcctQual.LostFocus = [this] { FocusStyle::CheckBoxBoldOff(chkAcctQual); };
  chkAcctQual.KeyDown = [this](int& k, int s) { windowKeyDown(k, s); };
  chkAcctQual.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  chkAcctQual.KeyPress = [this](int& k) { letterKeyPress(k); };
}

// ---------------------------------------------------------------- life

void AccountQualifierDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(kCaption, *this, false, true);
  FocusStyle::FormLoadHook(*this);
  // Account List needs at least one entry in the account index.
  if (OrderedIndex::EntryCount(AccountIndexCache::AccountIndex()) < 1)
    cmdAcctQual(AccountListButton).Enabled = false;
  // Starts from the stored expression, so OK in table mode without picking another table stores
  // the current expression again.
  tableExpression = Session::QualifierExpression();
  ComboBoxes::SetComboDropHeight(cboAcctQual(ExpressionMode), 300);
}

void AccountQualifierDialog::Form_Activate() {
  // Keeps table mode when the driver selected it; otherwise it falls back to expression mode.
  const Mode mode = optAcctQual(TableMode).Value() ? TableMode : ExpressionMode;
  optAcctQual(mode).Value = true;
  SetMode(mode);
}

void AccountQualifierDialog::SetMode(Mode mode) {
  kv::ComboBox& expressionBox = cboAcctQual(ExpressionMode);
  kv::ComboBox& tableBox = cboAcctQual(TableMode);
  if (mode == TableMode) {
    FocusStyle::DisableCombo(expressionBox);
    FocusStyle::EnableCombo(tableBox);
  } else {
    FocusStyle::EnableCombo(expressionBox);
    FocusStyle::DisableCombo(tableBox);
  }
  // Edit works on the list of tables, so it is offered only in table mode.
  cmdAcctQual(EditButton).Enabled = mode == TableMode;
  kv::ComboBox& box = cboAcctQual(mode);
  // Focus moves only to a box that is both shown and enabled.
  if (box.isShown() && box.Enabled()) box.SetFocus();
}

void AccountQualifierDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kCaption, *this); }

void AccountQualifierDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void AccountQualifierDialog::Form_Resize() {
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdAcctQual(HelpButton);
  kv::CommandButton& edit = cmdAcctQual(EditButton);
  // The frame sizes are the gaps between the outer and inner sizes, so the layout below is
  // computed in inner coordinates and then converted.
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // Height is held fixed at the bottom of Help plus 240; only the width follows the user.
  const int height = help.Top() + help.Height() + 240 + frameHeight;
  if (Height() != height) Height = height;
  const int leastWidth = help.Left() + help.Width() + 120 + frameWidth;
  if (Width() < leastWidth) Width = leastWidth;
  // Example with the design sizes: Help's right edge is 5040 + 972 = 6012, so Edit may not start
  // left of 6012 - 1095 = 4917. At an inner width of 6360 it starts at 6360 - 120 - 1095 = 5145,
  // and each box then gets 5145 - 120 - 1680 = 3345, its design width.
  edit.Left = std::max(help.Left() + help.Width() - edit.Width(), ScaleWidth() - 120 - edit.Width());
  for (int i : {ExpressionMode, TableMode})
    cboAcctQual(i).Width = std::max(0, edit.Left() - 120 - cboAcctQual(i).Left());
}

// ---------------------------------------------------------------- commands

void AccountQualifierDialog::buttonClicked(int index) {
  switch (index) {
    case OkButton: AcceptChoice(); break;
    case CancelButton:
      // Hiding ends the modal Show in the driver, and the "Cancel" Tag tells the driver to store
      // nothing.
      Hide();
      cmdAcctQual(OkButton).Tag = "Cancel";
      break;
    case HelpButton:
      showHelp();
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      break;
    case ClearButton:
      ClearChoice();
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      break;
    case AccountListButton: PickFromAccountList(); break;
    case EditButton: EditTables(); break;
    default: break;
  }
}

void AccountQualifierDialog::AcceptChoice() {
  // The OK button, F3, K and a double-click on an option all end here: hide first, then the Tag,
  // then the session write.
  Hide();
  cmdAcctQual(OkButton).Tag = "OK";
  StoreChoice();
}

void AccountQualifierDialog::StoreChoice() {
  using AccountQualifier::QualifierChoice;
  QualifierChoice choice = QualifierChoice::None;
  // With neither option set the choice stays None, which clears the expression but keeps the
  // table.
  if (optAcctQual(ExpressionMode).Value()) choice = QualifierChoice::Expression;
  else if (optAcctQual(TableMode).Value()) choice = QualifierChoice::Table;
  AccountQualifier::ApplyQualifierChoice(choice, cboAcctQual(ExpressionMode).Text(), cboAcctQual(TableMode).Text(),
                                         tableExpression, static_cast<std::int16_t>(chkAcctQual.Value() == 1));
}

void AccountQualifierDialog::ClearChoice() {
  cboAcctQual(ExpressionMode).Text = "";
  // Leaves no table selected. With tableExpression also cleared, OK in table mode stores an empty
  // expression, and ApplyQualifierChoice then sets Exclude to 0.
  cboAcctQual(TableMode).ListIndex(-1);
  tableExpression.clear();
  chkAcctQual.Value = 0;
}

void AccountQualifierDialog::PickFromAccountList() {
  // The current choice reaches the session before the account list opens, and it stays there even
  // if the dialog is cancelled afterwards.
  StoreChoice();
  std::int32_t position = 0;
  AccountLookup::SelectAccount(position, "");
  kv::ComboBox& box = cboAcctQual(ExpressionMode);
  // A position of 0 or less means no account was picked. In table mode the expression box is
  // disabled and keeps its text.
  if (position <= 0 || !box.Enabled()) return;
  // The picked account's qualifier becomes the typed expression; nothing is stored until OK.
  box.Text = QualifierMatch::QualifierFromName(AccountRecords::CurrentAccount().Name);
  if (box.isShown()) box.SetFocus();
}

void AccountQualifierDialog::EditTables() {
  {
    // The editor lives only in this block, so it is destroyed before tableExpression is reread
    // from the session.
    QualifierTableEditorWindow editor;
    editor.Show(kv::vbModal);
    if (editor.Loaded()) editor.Unload();
  }
  tableExpression = Session::QualifierExpression();
}

// The table box opens the table list instead of its own list.
void AccountQualifierDialog::ChooseTable() {
  kv::ComboBox& box = cboAcctQual(TableMode);
  std::string name, expression;
  QualifierTableFile::SelectQualifierTable(name, expression);
  if (!name.empty()) {
    // The picked table is added to the box only if it is not already listed, then it is selected.
    if (box.items().find(name, false) < 0) box.AddItem(name);
    box.ListIndex(box.items().find(name, false));
    // tableExpression changes only when a table was picked; an empty name keeps the previous table
    // and its expression.
    tableExpression = expression;
  }
  FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
  if (box.isShown() && box.Enabled()) box.SetFocus();
  // After focus is restored to the box, a short pause comes before
  // WindowHelpers::SendShiftF4UnlessNT.
  EventWaits::Pause(0.001f);
  WindowHelpers::SendShiftF4UnlessNT();
}

void AccountQualifierDialog::showHelp() { HelpPages::ShowHelpForForm(*this); }

// ---------------------------------------------------------------- keys

void AccountQualifierDialog::comboKeyDown(int index, int& keyCode, int shift) {
  kv::ComboBox& box = cboAcctQual(index);
  const bool plain = (shift & (kv::shiftmask::Shift | kv::shiftmask::Ctrl | kv::shiftmask::Alt)) == 0;
  // Only the expression box's open list keeps Up and Down for itself; the table box never shows
  // its own list.
  const bool dropped = index == ExpressionMode && box.droppedDown();
  switch (keyCode) {
    case kv::key::Escape:
      // The first Escape restores the focus-time text and is consumed. An Escape with nothing to
      // restore falls through to windowKeyDown and cancels. For the table box, restoring means
      // selecting the listed item with that text.
      if (box.Text() != focusText_) {
        if (index == ExpressionMode) box.Text = focusText_;
        else box.ListIndex(box.items().find(focusText_, false));
        keyCode = 0;
        return;
      }
      break;
    case kv::key::Up:
      // Up with Shift, Ctrl or Alt, or while the list is open, is left to the box.
      if (!plain || dropped) return;
      keyCode = 0;
      if (index == ExpressionMode) FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(OkButton));
      else optAcctQual(ExpressionMode).SetFocus();
      return;
    case kv::key::Down:
      if (!plain || dropped) return;
      keyCode = 0;
      // Down from the expression box goes to the table option when that option is enabled, and
      // otherwise to Exclude; from the table box it goes to Exclude.
      if (index == ExpressionMode && optAcctQual(TableMode).Enabled()) optAcctQual(TableMode).SetFocus();
      else chkAcctQual.SetFocus();
      return;
    case kv::key::Right:
      if (index != TableMode || !plain) return;
      keyCode = 0;
      FocusStyle::SetFocusButtonIfEnabled(cmdAcctQual(EditButton));
      return;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

void AccountQualifierDialog::windowKeyDown(int& keyCode, int shift) {
  // functionKeys_ takes F1 and F3 presses so that windowKeyUp can act on their release; a key it
  // takes goes no further.
  if (functionKeys_.pressed(keyCode, shift)) return;
  switch (keyCode) {
    case kv::key::Escape:
      keyCode = 0;
      buttonClicked(CancelButton);
      return;
    case kv::key::Home:
      if (TypedKeys::IsHotkeyContext(shift)) cboAcctQual(ExpressionMode).SetFocus();
      return;
    case kv::key::End:
      if (TypedKeys::IsHotkeyContext(shift)) chkAcctQual.SetFocus();
      return;
    // Any other key goes to FocusStyle::FormPrintHotkey.
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

// F1 and F3 act on release, and only after their own press in this window.
void AccountQualifierDialog::windowKeyUp(int& keyCode, int) {
  functionKeys_.released(keyCode, [this] { showHelp(); }, [this] { AcceptChoice(); });
}

void AccountQualifierDialog::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  // Letters match regardless of case. keyAscii is zeroed only for a handled letter, so other
  // letters still reach the control.
  switch (TypedKeys::KeyAsciiUpper(keyAscii)) {
    case 'C': buttonClicked(ClearButton); break;
    case 'E':
      // E does nothing outside table mode, where Edit is disabled.
      if (!cmdAcctQual(EditButton).Enabled()) return;
      EditTables();
      break;
    case 'H': buttonClicked(HelpButton); break;
    case 'K': AcceptChoice(); break;
    case 'Q': optAcctQual(ExpressionMode).SetFocus(); break;
    case 'T': optAcctQual(TableMode).SetFocus(); break;
    case 'X':
      chkAcctQual.SetFocus();
      chkAcctQual.Value = chkAcctQual.Value() == 1 ? 0 : 1;
      break;
    default: return;
  }
  keyAscii = 0;
}

// ---------------------------------------------------------------- the driver

namespace AccountQualifier {

bool IsQualifierDialogOpen() { return DialogOpen(); }

void ShowAccountQualifierDialog() {
  if (DialogOpen()) return;
  DialogOpen() = true;
  try {
    AccountQualifierDialog dialog;
    dialog.Load();
    QualifierList& recent = RecentQualifierList();
    // The recent list is rebuilt from the accounts only when the entity differs from the one it
    // was built for; otherwise it keeps its order from earlier runs.
    if (recent.EntityName != Session::CurrentEntityName()) {
      recent = QualifierList{};
      recent.EntityName = Session::CurrentEntityName();
      CollectAccountQualifiers(recent);
    }
    ComboBoxes::FillComboFromArray(dialog.cboAcctQual(AccountQualifierDialog::ExpressionMode), recent.Items);
    dialog.chkAcctQual.Value = Session::EntitySettings()[kExcludeElement] > 0 ? 1 : 0;
    // With no table, the current expression is typed into the box. With a table, the table's name
    // becomes the table box's only item and its selection.
    if (GetQualifierTable().empty()) {
      dialog.cboAcctQual(AccountQualifierDialog::ExpressionMode).Text = Session::QualifierExpression();
      dialog.optAcctQual(AccountQualifierDialog::ExpressionMode).Value = true;
    } else {
      kv::ComboBox& tableBox = dialog.cboAcctQual(AccountQualifierDialog::TableMode);
      dialog.optAcctQual(AccountQualifierDialog::TableMode).Value = true;
      tableBox.AddItem(GetQualifierTable());
      tableBox.ListIndex(0);
    }
    dialog.Show(kv::vbModal);
    // Loaded is false when the close box unloaded the form, and then nothing is stored.
    if (dialog.Loaded()) {
      if (dialog.cmdAcctQual(AccountQualifierDialog::OkButton).Tag() == "OK") {
        const kv::ComboBox& box = dialog.cboAcctQual(AccountQualifierDialog::ExpressionMode);
        // When the box lists more items than the recent list holds, the list is replaced by
        // ListCount + 1 blanks before ComboMRUUpdate refills it from the box and the stored
        // expression. Count then marks its last index.
        if (static_cast<int>(recent.Items.size()) - 1 < box.ListCount())
          recent.Items.assign(static_cast<std::size_t>(box.ListCount()) + 1, "");
        ComboBoxes::ComboMRUUpdate(box, Session::QualifierExpression(), recent.Items);
        recent.Count = static_cast<std::int16_t>(recent.Items.size() - 1);
      }
      dialog.Unload();
    }
  } catch (const kv::RuntimeError& e) {
    // Runtime error 400 is reported as the window already being shown; any other runtime error
    // gets FileErrorAdvice text.
    MessageBoxes::AlertInfo(e.number() == 400 ? "Account Qualifier dialog box is already displayed"
                                              : FileErrorTexts::FileErrorAdvice(e));
  }
  // Cleared after both the normal and the error path, so a later call can open the window again.
  DialogOpen() = false;
}

}  // namespace AccountQualifier
