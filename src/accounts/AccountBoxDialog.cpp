/*
 * Builds the account box in code, wires its buttons, keys and name box, and passes each command on
 * to AccountLookup. The list, the step commands and OK all read the typed name, normalise it the
 * same way (left-trimmed, upper-cased unless keep-case applies), and leave the looked-up account
 * in AccountRecords::CurrentAccount. The outcome goes to the driver through
 * cmdActBox(ListButton).Tag: "OK" when a name is accepted, "Cancel" on Close. focusText_, set each
 * time the name box gets the focus, tells StepAccountBox whether the user has typed a new name
 * since then.
 */
#include "accounts/AccountBoxDialog.h"

#include <algorithm>

#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifierDialog.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace {

// Key under which the window position is restored at load and saved at unload.
const char* const kSection = "ActBox";
// Form_Activate compares the whole caption with this text; only an exact match shows the Initial
// Caps button.
const char* const kNewAccountCaption = "Add New Account";
// The name limit in characters, enforced both while typing (nameBoxKeyPress) and on accept
// (AcceptAccountBox).
constexpr std::size_t kMaxName = 255;
// Index into Session::EntitySettings(); a nonzero value there enables Initial Caps.
constexpr int kKeepCaseElement = 96;
// Permission right checked at load against the current user's view column; when it is denied, the
// Qualifier button is disabled.
constexpr int kQualifierRight = 407;

}  // namespace

AccountBoxDialog::AccountBoxDialog() : kv::Form("frmActBox") {
  MinButton = false;
  MaxButton = false;
  // The client area is sized before the controls are placed, so the design positions below are
  // given in the same units.
  DesignSize::SetInnerSize(*this, 5790, 2160);
  lblActBox.Caption = " &Account:";
  lblActBox.Alignment = kv::align::Right;
  lblActBox.Move(240, 240, 840, 240);
  cboActBox.Move(1200, 240, 4440, 315);
  lblAcctQual.Move(240, 720, 5415, 375);
  // One row per button; the loop adds each one to cmdActBox at its index, so the Button enum
  // values are the control-array indices.
  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width, height;
  };
  const ButtonDesign buttons[] = {
      {ListButton, "&List...", "Display List of Accounts", 120, 1200, 972, 372},
      {PrevButton, "&Prev", "Display Previous Account (Page Up)", 1200, 1200, 972, 372},
      {QualifierButton, "&Qualifier...", "Select by Account Qualifier", 2280, 1200, 2055, 375},
      {NextButton, "&Next", "Display Next Account (Page Down)", 1200, 1680, 972, 372},
      {OkButton, "O&K ", "", 2280, 1680, 972, 372},
      {CloseButton, "&Close", "", 3360, 1680, 972, 372},
      {HelpButton, "&Help", "", 4440, 1680, 1215, 372},
      {CapsButton, "&Initial Caps", "Convert New Name so that the First Letter of Each Word is Capitalized", 4440, 1200,
       1215, 375}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdActBox.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, d.height);
  }
  // The button stays hidden unless Form_Activate finds the new-account caption.
  cmdActBox(CapsButton).Visible = false;
  // Enter runs OK and Escape runs Close.
  cmdActBox(OkButton).Default = true;
  cmdActBox(CloseButton).Cancel = true;
  // Button clicks go to buttonClicked, and keys pressed on a button go to the same window handlers
  // the name box uses.
  DialogKeys::WireButtons(*this, cmdActBox, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});
  cboActBox.GotFocus = [this] { nameBoxGotFocus(); };
  // Undoes nameBoxGotFocus: the selection is cleared and the label is no longer bold.
  cboActBox.LostFocus = [this] {
    cboActBox.SelLength(0);
    FocusStyle::LabelBoldOff(lblActBox);
  };
  cboActBox.KeyDown = [this](int& k, int s) { nameBoxKeyDown(k, s); };
  // The box shares the window's key-up handler so that F1 and F3 releases also work while typing.
  cboActBox.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  cboActBox.KeyPress = [this](int& k) { nameBoxKeyPress(k); };
  // Its drop-down arrow opens the pick list; the box's own list stays empty.
  cboActBox.DropDown = [this] {
    // Position 0 makes the list open at the typed name; a positive result means a pick was already
    // accepted.
    std::int32_t position = 0;
    ShowAccountBoxList(position);
    // Stops when an account was picked or when the form was unloaded while the list was up.
    if (position > 0 || !Loaded()) return;
    // Moving the focus to OK and back into the box runs nameBoxGotFocus again, so focusText_ and
    // the selection follow the box's current text.
    FocusStyle::SetFocusButtonIfEnabled(cmdActBox(OkButton));
    if (cboActBox.isShown()) cboActBox.SetFocus();
    WindowHelpers::SendShiftF4UnlessNT();
  };
}

// ---------------------------------------------------------------- life

void AccountBoxDialog::Form_Load() {
  // Restores the saved placement under kSection before the first resize.
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  FocusStyle::FormLoadHook(*this);
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), kQualifierRight))
    cmdActBox(QualifierButton).Enabled = false;
}

void AccountBoxDialog::Form_Activate() {
  // Runs on every activation, and only the new-account caption changes anything here.
  if (Caption() != kNewAccountCaption) return;
  cmdActBox(CapsButton).Visible = true;
  cmdActBox(CapsButton).Enabled = Session::EntitySettings()[kKeepCaseElement] != 0;
}

// Cancel is left as it is, so the unload always goes ahead.
void AccountBoxDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kSection, *this); }

void AccountBoxDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

void AccountBoxDialog::Form_Resize() {
  // In window state 1 the sizes are left alone.
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdActBox(HelpButton);
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // The height is fixed to the bottom of Help plus a 240 margin plus the frame: 1680 + 372 + 240 =
  // 2292, plus frameHeight.
  const int height = help.Top() + help.Height() + 240 + frameHeight;
  if (Height() != height) Height = height;
  // The width only grows, to at least Help's right edge plus 120: 4440 + 1215 + 120 = 5775, plus
  // frameWidth. The user may make it wider.
  const int leastWidth = help.Left() + help.Width() + 120 + frameWidth;
  if (Width() < leastWidth) Width = leastWidth;
  // Stretches the combo to keep a 120 right margin. For example, ScaleWidth 5790 gives 5790 - 120
  // - 1200 = 4470. The max keeps the width from going negative.
  cboActBox.Width = std::max(0, ScaleWidth() - 120 - cboActBox.Left());
  if (Visible() && cboActBox.isShown() && cboActBox.Enabled()) cboActBox.SetFocus();
}

// ---------------------------------------------------------------- commands

void AccountBoxDialog::buttonClicked(int index) {
  switch (index) {
    case ListButton: {
      // The result is not needed here, because ShowAccountBoxList accepts a pick itself.
      std::int32_t position = 0;
      ShowAccountBoxList(position);
      break;
    }
    case PrevButton: StepAccountBox(-1); break;
    case QualifierButton: showQualifierDialog(); break;
    case NextButton: StepAccountBox(1); break;
    case OkButton: AcceptAccountBox(); break;
    case CloseButton:
      // The form is hidden rather than unloaded, so the driver can still read this Tag.
      Hide();
      cmdActBox(ListButton).Tag = "Cancel";
      break;
    case HelpButton:
      showHelp();
      // After help, the focus returns to OK when OK is enabled.
      FocusStyle::SetFocusButtonIfEnabled(cmdActBox(OkButton));
      break;
    case CapsButton: InitialCapsAccountBox(); break;
    default: break;
  }
}

void AccountBoxDialog::ShowAccountBoxList(std::int32_t& position) {
  // The list may change the qualifier, so the qualifier label is refreshed after every showing.
  AccountLookup::SelectAccount(position, cboActBox.Text());
  AccountLookup::ShowActBoxQualifierLabel(*this);
  if (position <= 0) return;
  // The picked account's name is copied from CurrentAccount and then run through the normal accept
  // path.
  cboActBox.Text = AccountRecords::CurrentAccount().Name;
  AcceptAccountBox();
}

void AccountBoxDialog::StepAccountBox(std::int16_t direction) {
  // Kept because direction may be set to 0 below, while StepAccount still needs the step that was
  // asked for.
  const std::int16_t requested = direction;
  const std::string text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(cboActBox.Text()));
  std::int32_t position = 0;
  if (text.empty()) {
    // An empty box steps nothing and passes position 0 to StepAccount.
    direction = 0;
  } else {
    AccountLookup::FindAccountByName(text, position);
    // A name typed since the box got the focus is shown before anything is stepped over.
    if (kv::UCase(text) != kv::UCase(focusText_)) direction = 0;
  }
  AccountLookup::StepAccount(direction, requested, position);
  // Trailing spaces are trimmed from the stored name before it is shown.
  cboActBox.Text = kv::RTrim(AccountRecords::CurrentAccount().Name);
  // Called directly so that focusText_ becomes the name just shown; the next step then moves on
  // from it instead of treating it as typed text.
  nameBoxGotFocus();
}

void AccountBoxDialog::AcceptAccountBox() {
  auto& current = AccountRecords::CurrentAccount();
  std::string text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(cboActBox.Text()));
  // When the text matches the current account's trimmed name, the stored untrimmed name is used so
  // the look-up matches it exactly.
  if (text == kv::RTrim(current.Name)) text = current.Name;
  // A name over 255 characters is refused with an alert, and the box stays open.
  if (kv::CharCount(text) > kMaxName) {
    MessageBoxes::AlertExclamation("Account:\r\n     " + text + "\r\nName cannot be longer than" +
                                   kv::StrForm(static_cast<std::int64_t>(kMaxName)) + ".");
    return;
  }
  // The look-up mode comes from the combo's Tag; an empty or non-numeric Tag gives 0. The look-up
  // may change mode.
  std::int32_t mode = static_cast<std::int32_t>(kv::Val(cboActBox.Tag()));
  const std::int32_t result = AccountLookup::LookupAccountText(text, mode);
  // The box closes when the look-up returns a positive result, or when a nonempty name was looked
  // up in a nonzero mode.
  if (result > 0 || (!text.empty() && mode != 0)) {
    Hide();
    cmdActBox(ListButton).Tag = "OK";
  }
}

void AccountBoxDialog::InitialCapsAccountBox() { cboActBox.Text = NameCase::ProperCase(cboActBox.Text()); }

void AccountBoxDialog::showQualifierDialog() {
  // The label is refreshed because the dialog may have changed the qualifier.
  AccountQualifier::ShowAccountQualifierDialog();
  AccountLookup::ShowActBoxQualifierLabel(*this);
  FocusStyle::SetFocusButtonIfEnabled(cmdActBox(OkButton));
}

void AccountBoxDialog::showHelp() { HelpPages::ShowHelp("Select Account"); }

// ---------------------------------------------------------------- the name box and keys

void AccountBoxDialog::nameBoxGotFocus() {
  // StepAccountBox compares the box's text with this value to detect typing.
  focusText_ = cboActBox.Text();
  FocusStyle::ComboSelectAll(cboActBox);
  FocusStyle::LabelBoldOn(lblActBox);
}

void AccountBoxDialog::nameBoxKeyPress(int& keyAscii) {
  // Any key typed cancels a pending function-key press, so its later release does nothing.
  functionKeys_.forget();
  // Backspace is always let through, even at the length limit.
  if (keyAscii == kv::key::Back) return;
  const std::size_t length = kv::CharCount(cboActBox.Text());
  // At 255 or more characters a key is swallowed unless the whole text is selected. For example,
  // with 255 characters and SelLength 255 the key replaces the text; with SelLength 3 it is
  // dropped.
  if (length >= kMaxName && static_cast<std::size_t>(cboActBox.SelLength()) < length) {
    keyAscii = 0;
    return;
  }
  // The key is upper-cased unless keep-case applies, matching the normalisation done on accept.
  keyAscii = NameCase::UpperKeyUnlessKeepCase(keyAscii);
}

void AccountBoxDialog::nameBoxKeyDown(int& keyCode, int shift) {
  // keyCode is zeroed so the combo does not act on it. Only Ctrl on its own steps; any other
  // modifier moves the focus to OK.
  if (keyCode == kv::key::Up) {
    keyCode = 0;
    if (shift == kv::shiftmask::Ctrl) StepAccountBox(-1);
    else FocusStyle::SetFocusButtonIfEnabled(cmdActBox(OkButton));
    return;
  }
  if (keyCode == kv::key::Down) {
    if (shift == kv::shiftmask::Alt) return;  // the combo's own: its drop-down opens the pick list
    // As with Up: Ctrl alone steps to the next account, and otherwise the focus moves to List.
    keyCode = 0;
    if (shift == kv::shiftmask::Ctrl) StepAccountBox(1);
    else FocusStyle::SetFocusButtonIfEnabled(cmdActBox(ListButton));
    return;
  }
  // Every other key goes to the window-wide handler.
  windowKeyDown(keyCode, shift);
}

void AccountBoxDialog::windowKeyDown(int& keyCode, int shift) {
  // A function-key press recorded here ends the handling until its release.
  if (functionKeys_.pressed(keyCode, shift)) return;
  switch (keyCode) {
    case kv::key::Home:
    case kv::key::End:
      // The key is not zeroed, so once the box has the focus it still gets Home or End.
      if (ActiveControl() != &cboActBox && cboActBox.isShown()) cboActBox.SetFocus();
      return;
    case kv::key::PageUp:
      // Zeroed so the focused control does not also scroll.
      keyCode = 0;
      StepAccountBox(-1);
      return;
    case kv::key::PageDown:
      keyCode = 0;
      StepAccountBox(1);
      return;
    // Any remaining key is offered to the print hotkey.
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

// F1 and F3 act on release, and only after their own press in this window.
void AccountBoxDialog::windowKeyUp(int& keyCode, int) {
  functionKeys_.released(keyCode, [this] { showHelp(); }, [this] { AcceptAccountBox(); });
}

// Letters on a focused button. A disabled command stays disabled from the keyboard.
void AccountBoxDialog::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  // Letters are upper-cased so that "a" and "A" act alike. N steps at once, while P only moves the
  // focus to Prev.
  switch (TypedKeys::KeyAsciiUpper(keyAscii)) {
    case 'A': cboActBox.SetFocus(); break;
    case 'H': buttonClicked(HelpButton); break;
    case 'L': buttonClicked(ListButton); break;
    case 'N': StepAccountBox(1); break;
    case 'P': FocusStyle::SetFocusButtonIfEnabled(cmdActBox(PrevButton)); break;
    case 'Q':
      // Checked here because this call bypasses the button and its disabled state.
      if (cmdActBox(QualifierButton).Enabled()) showQualifierDialog();
      break;
    // Unhandled letters keep their key; handled ones are zeroed below so the button does not also
    // get them.
    default: return;
  }
  keyAscii = 0;
}
