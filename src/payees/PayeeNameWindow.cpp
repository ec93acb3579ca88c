// Map: design (constructor) - life and permissions - commands - keys - layout.
#include "payees/PayeeNameWindow.h"

#include <algorithm>

#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/NameCharacters.h"
#include "base/Session.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/ThreeButtonQuestion.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeLookup.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace {

// Serves both as the design caption and as the key under which the window's position is restored
// and saved.
const char* const kPayeeNameSection = "Change or Delete Payee/Payor Name";
// Bounds both boxes three ways: MaxLength, the refusal in textKeyPress and the length checks in
// the accept.
constexpr std::size_t kMaxNameText = 255;
// The Caps button is enabled on activation only when this element of the entity settings is
// non-zero.
constexpr int kKeepCaseElement = 97;
constexpr int kEscapeChar = 27;

// Trims the text, then proper-cases it unless names keep their case; the accept and the start
// texts both use it, so the two compare alike.
std::string Proper(const std::string& text) { return NameCase::ProperCaseUnlessKeepCase(kv::Trim(text)); }

}  // namespace

// ---------------------------------------------------------------- design

PayeeNameWindow::PayeeNameWindow() : kv::Form("frmChgPayName") {
  Caption = kPayeeNameSection;
  MinButton = false;
  MaxButton = false;
  DesignSize::SetInnerSize(*this, 8370, 3240);
  struct LabelDesign {
    int left, top, width;
    const char* caption;
  };
  // Indexes 0 to 5 as the header describes; 1 and 3 hold values and stay left-aligned, the rest
  // are right-aligned captions.
  const LabelDesign labels[] = {{120, 120, 1335, ""},         {1560, 120, 6690, ""},
                                {120, 480, 1335, ""},         {1560, 480, 6690, ""},
                                {120, 1005, 1335, "Ne&w Name:"}, {120, 1485, 1335, "&For:"}};
  for (int i = 0; i <= 5; ++i) {
    kv::Label& l = lblChgPayName.add(i);
    l.Move(labels[i].left, labels[i].top, labels[i].width, 255);
    l.Caption = labels[i].caption;
    if (i != 1 && i != 3) l.Alignment = kv::align::Right;
  }
  // Change mode until the driver writes the real mode.
  lblChgPayName(0).Tag = "0";
  txtPayName.Move(1560, 960, 4215, 315);
  txtPayFor.Move(1560, 1440, 4215, 315);
  // A placeholder only: the driver replaces the For text before the window is shown.
  txtPayFor.Text = " ";
  for (kv::TextBox* box : {&txtPayName, &txtPayFor}) box->MaxLength = static_cast<int>(kMaxNameText);
  fraType.Caption = "Type";
  fraType.Move(5895, 840, 2355, 1080);
  const char* const types[] = {"Pay&ee", "Pay&or", "Pa&yee/Payor"};
  for (int t = 1; t <= 3; ++t) {
    kv::OptionButton& o = optPayType.add(t);
    o.Container = &fraType;
    o.Caption = types[t - 1];
    // Option t sits 240 units lower than option t-1 inside the frame.
    o.Move(120, 240 * t, 2000, 240);
  }
  optPayType(1).Value = true;

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width;
  };
  // Prev and Next share the left edge 1200, one on each row, so Page Up and Page Down sit in a
  // column.
  const ButtonDesign buttons[] = {
      {ListButton, "&List...", "Display List of Payees/Payors", 120, 2040, 972},
      {PrevButton, "&Prev", "Display Previous Payee/Payor (Page Up)", 1200, 2040, 972},
      {PeriodicButton, "Periodic &Transactions...", "Create or Edit Periodic Transactions", 2280, 2040, 2175},
      {AddressButton, "Address &Info...", "Enter or Edit Address Information", 4560, 2040, 1455},
      {DeleteButton, "&Delete", "Delete Current Payee/Payor", 6120, 2040, 972},
      {NextButton, "&Next", "Display Next Payee/Payor (Page Down)", 1200, 2520, 972},
      {AutoEntriesButton, "&Automatic Entries...", "Create or Edit Automatic Entries", 2280, 2520, 2175},
      {OkButton, "O&K", "", 4560, 2520, 972},
      {CancelButton, "Cancel", "", 5640, 2520, 972},
      {HelpButton, "&Help", "", 6720, 2520, 972},
      {PrintButton, "P&rint", "Print this Window", 120, 2520, 972},
      {CapsButton, "Initial &Caps",
       "Convert New Name and for/from so that First Letter of Each Word is Capitalized", 7200, 2040, 1050}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdChgPayName.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, 372);
  }
  // Enter presses OK and Escape presses Cancel while no handler takes the key first.
  cmdChgPayName(OkButton).Default = true;
  cmdChgPayName(CancelButton).Cancel = true;
  // Clicks go to buttonClicked; keys pressed on a button reach the same window handlers as the
  // option buttons.
  DialogKeys::WireButtons(*this, cmdChgPayName, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});

  // GotFocus records focusText_, which textKeyDown restores on Escape; while a box has the focus,
  // its caption label is bold.
  const auto wireText = [this](kv::TextBox& box, kv::Label& label) {
    box.GotFocus = [this, &box, &label] {
      focusText_ = box.Text();
      FocusStyle::TextBoxSelectAll(box);
      FocusStyle::LabelBoldOn(label);
    };
    box.LostFocus = [&box, &label] {
      box.SelLength(0);
      FocusStyle::LabelBoldOff(label);
    };
    box.KeyDown = [this, &box](int& k, int s) { textKeyDown(box, k, s); };
    box.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
    box.KeyPress = [this, &box](int& k) { textKeyPress(box, k); };
  };
  wireText(txtPayName, lblChgPayName(4));
  wireText(txtPayFor, lblChgPayName(5));
  // Only the name box re-enables the buttons: an empty For text does not disable them.
  txtPayName.Change = [this] { EnableNameButtons(); };
  for (int t = 1; t <= 3; ++t) {
    kv::OptionButton& o = optPayType(t);
    // The option clicked is remembered so that Alt+Left or Alt+Right in a box can return the focus
    // to it.
    o.Click = [this, t] { selectedType_ = static_cast<std::int16_t>(t); };
    FocusStyle::BoldWithFrameWhileFocused(o, fraType);
    o.KeyDown = [this](int& k, int s) { optionKeyDown(k, s); };
    o.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
    o.KeyPress = [this](int& k) { letterKeyPress(k); };
  }
}

// ---------------------------------------------------------------- life and permissions

void PayeeNameWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(kPayeeNameSection, *this, false, true);
  FocusStyle::FormLoadHook(*this);
  // The result is "0" until a button writes one.
  cmdChgPayName(ListButton).Tag = "0";
}

void PayeeNameWindow::Form_Activate() {
  // The remembered type comes from the current payee's record, not from the option the driver
  // selected.
  selectedType_ = PayeeRecords::CurrentPayee().PayeePayor;
  // Reset on every activation, so a window shown again starts without an answer.
  cmdChgPayName(ListButton).Tag = "0";
  cmdChgPayName(CapsButton).Enabled = Session::EntitySettings()[kKeepCaseElement] != 0;
  // Must run before EnableNameButtons, which reads the three denied flags.
  ApplyChgPayNamePermissions();
  EnableNameButtons();
}

void PayeeNameWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kPayeeNameSection, *this); }

void PayeeNameWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// Mode "2" is adding; any other Tag, including the design's "0", is change.
bool PayeeNameWindow::addingMode() const { return kv::Val(lblChgPayName(0).Tag()) == 2; }

void PayeeNameWindow::ApplyChgPayNamePermissions() {
  using namespace UserProfiles;
  using MaintainedPayee::PayeesRight;
  // Kept in fields because EnableNameButtons runs on every name change and would otherwise
  // re-enable these buttons.
  deniedPeriodic_ = PermissionDenied(CurrentUserViewCol(), MaintainedPayee::PeriodicRight);
  deniedAutoEntries_ = PermissionDenied(CurrentUserViewCol(), MaintainedPayee::AutoEntriesRight);
  deniedAddress_ = PermissionDenied(CurrentUserViewCol(), MaintainedPayee::AddressRight);
  if (deniedPeriodic_) cmdChgPayName(PeriodicButton).Enabled = false;
  if (deniedAutoEntries_) cmdChgPayName(AutoEntriesButton).Enabled = false;
  if (deniedAddress_) cmdChgPayName(AddressButton).Enabled = false;
  // Without the change right, nothing can be edited or accepted; Prev, Next and Cancel still move
  // on, since EnableNameButtons enables Prev and Next for any name.
  if (PermissionDenied(CurrentUserChangeCol(), PayeesRight)) {
    for (int i : {OkButton, ListButton, CapsButton}) cmdChgPayName(i).Enabled = false;
    for (int i : {4, 5}) lblChgPayName(i).Enabled = false;
    txtPayName.Enabled = false;
    txtPayFor.Enabled = false;
    fraType.Enabled = false;
    for (int t = 1; t <= 3; ++t) optPayType(t).Enabled = false;
  }
  // The accept reads this button's Enabled to choose between deleting and the permission message.
  if (PermissionDenied(CurrentUserDeleteCol(), PayeesRight)) cmdChgPayName(DeleteButton).Enabled = false;
}

void PayeeNameWindow::EnableNameButtons() {
  // Clearing the name box, for example, disables Prev and Next at once, and Page Up and Page Down
  // with them.
  const bool named = !txtPayName.Text().empty();
  cmdChgPayName(PrevButton).Enabled = named;
  cmdChgPayName(NextButton).Enabled = named;
  cmdChgPayName(AutoEntriesButton).Enabled = named && !deniedAutoEntries_;
  cmdChgPayName(PeriodicButton).Enabled = named && !deniedPeriodic_;
  cmdChgPayName(AddressButton).Enabled = named && !deniedAddress_;
}

// Read from the Tags the driver filled, so they stay the same while the user edits.
std::string PayeeNameWindow::StartNameText() const { return Proper(txtPayName.Tag()); }
std::string PayeeNameWindow::StartForText() const { return Proper(txtPayFor.Tag()); }

// ---------------------------------------------------------------- commands

void PayeeNameWindow::buttonClicked(int index) {
  switch (index) {
    case ListButton: ListChgPayName(); break;
    case DeleteButton: DeleteChgPayName(); break;
    case CancelButton: CancelChgPayName(); break;
    case HelpButton:
      HelpPages::ShowHelpForForm(*this);
      focusOK();
      break;
    case PrintButton:
      FocusStyle::PrintActiveForm(*this);
      focusOK();
      break;
    case CapsButton: InitialCapsChgPayName(); break;
    default:
      // Prev, Periodic Transactions, Address Info, Next, Automatic Entries and OK accept the entry
      // and answer with their own index; an entry not accepted leaves the window open.
      AcceptChgPayName();
      // Overwrites the "8" the accept wrote, so the driver gets the button's own index, e.g. 2 for
      // Prev.
      cmdChgPayName(ListButton).Tag = std::to_string(index);
      break;
  }
}

void PayeeNameWindow::focusOK() { FocusStyle::SetFocusButtonIfEnabled(cmdChgPayName(OkButton)); }

// The checks run in order: leading slash, length, control characters, then, in change mode only,
// an empty name (delete) and a changed name (confirmation). Each refusal returns with the window
// still shown.
void PayeeNameWindow::AcceptChgPayName() {
  const std::string name = Proper(txtPayName.Text());
  const std::string forText = Proper(txtPayFor.Text());
  // Checked after trimming, so " /Rent" is refused as well.
  if (!name.empty() && name[0] == '/') {
    MessageBoxes::AlertExclamation(std::string("Name:") + kv::CrLf + "     " + name + kv::CrLf +
                                   "Name cannot start with a slash(/)!");
    return;
  }
  const auto tooLong = [](const char* what, const std::string& text) {
    MessageBoxes::AlertExclamation(std::string(what) + ":" + kv::CrLf + "     " + text + kv::CrLf + what +
                                   " cannot be longer than" + kv::StrForm(static_cast<std::int64_t>(kMaxNameText)) + ".");
  };
  // tooLong shows the message and the return ends the accept; the name is checked before the For
  // text.
  if (kv::CharCount(name) > kMaxNameText) return tooLong("Name", name);
  if (kv::CharCount(forText) > kMaxNameText) return tooLong("For", forText);
  // A pasted line break or tab would break every list and file that shows the name on one line. A
  // payee that already holds one (stored by another program) may still be moved on from.
  const bool named = addingMode() || name != StartNameText() || forText != StartForText();
  if (named && NameCharacters::RefuseControlCharacters(name, forText)) return;
  if (!addingMode()) {
    // In change mode an emptied name means delete.
    if (name.empty()) {
      if (cmdChgPayName(DeleteButton).Enabled()) {
        DeleteChgPayName();
      } else {
        // When deleting is denied, both boxes go back to the texts the driver put in.
        txtPayName.Text = txtPayName.Tag();
        txtPayFor.Text = txtPayFor.Tag();
        kv::MsgBox(std::string("Permission does not allow this user to delete payees.") + kv::CrLf + kv::CrLf +
                   "Request user profile for this user to be changed by Administrator.");
      }
      return;
    }
    if (name != StartNameText() || forText != StartForText()) {
      // Answer 1 accepts the change; answer 3 opens the pick list and then stays in the window, so
      // the user must accept again; any other answer stays.
      const int answer = ThreeButtonQuestion::AlertB3(
          std::string("Change payee/payor name from:") + kv::CrLf + "     " +
              PayeeRecords::PayeeDisplayName(txtPayName.Tag(), txtPayFor.Tag()) + kv::CrLf + "to:" + kv::CrLf + "     " +
              PayeeRecords::PayeeDisplayName(name, forText) + kv::CrLf + kv::CrLf,
          "&List...");
      if (answer == 3) ListChgPayName();
      if (answer != 1) return;
    }
  }
  // Hiding ends the modal Show in the driver, which then reads the "8" (or the button index
  // written after it).
  focusOK();
  cmdChgPayName(ListButton).Tag = "8";
  Hide();
}

void PayeeNameWindow::DeleteChgPayName() {
  // Also reached from the accept on an empty name; a disabled Delete does nothing here.
  if (!cmdChgPayName(DeleteButton).Enabled()) return;
  // Only answer 1 deletes; the question names the start texts, not the edited ones.
  if (MessageBoxes::AlertYesNoCancel(std::string("Delete Payee/Payor") + kv::CrLf +
                                     PayeeRecords::PayeeDisplayName(StartNameText(), StartForText())) != 1)
    return;
  Hide();
  cmdChgPayName(ListButton).Tag = "5";
}

void PayeeNameWindow::ListChgPayName() {
  std::int32_t position = 0;
  // A result below 1 means nothing was picked and the boxes stay as they are. A pick becomes
  // CurrentPayee, but the Tags keep the start texts, so accepting it asks the change question.
  if (PayeeLookup::SelectPayee(position, 0, txtPayName.Text(), txtPayFor.Text()) < 1) return;
  const auto& payee = PayeeRecords::CurrentPayee();
  txtPayName.Text = kv::RTrim(payee.Name);
  txtPayFor.Text = kv::RTrim(payee.For);
}

void PayeeNameWindow::CancelChgPayName() {
  cmdChgPayName(ListButton).Tag = "0";
  Hide();
}

void PayeeNameWindow::InitialCapsChgPayName() {
  // Uses ProperCase itself, not the keep-case variant, so it capitalizes even where names keep
  // their case.
  txtPayName.Text = NameCase::ProperCase(txtPayName.Text());
  txtPayFor.Text = NameCase::ProperCase(txtPayFor.Text());
}

// ---------------------------------------------------------------- keys

void PayeeNameWindow::focusSelectedType() {
  // A type outside 1 to 3 (for example 0) moves no focus.
  if (selectedType_ >= 1 && selectedType_ <= 3) FocusStyle::SetFocusOptionIfEnabled(optPayType(selectedType_));
}

void PayeeNameWindow::windowKeyDown(int& keyCode, int shift) {
  // A key that functionKeys_ takes stops here. Any other key clears what it held; its release in
  // windowKeyUp runs Help, or the accept when OK is enabled.
  if (functionKeys_.pressed(keyCode, shift)) return;
  functionKeys_.forget();
  switch (keyCode) {
    case kv::key::Escape:
      keyCode = 0;
      CancelChgPayName();
      return;
    // Also while Prev and Next are hidden (adding), but never while they are disabled.
    case kv::key::PageUp:
      keyCode = 0;
      // Goes through the accept like a click, so the driver gets 2 only if the entry is accepted.
      if (cmdChgPayName(PrevButton).Enabled()) buttonClicked(PrevButton);
      return;
    case kv::key::PageDown:
      keyCode = 0;
      if (cmdChgPayName(NextButton).Enabled()) buttonClicked(NextButton);
      return;
    case kv::key::Home:
      // Outside the hotkey context, Home and End are left to the control.
      if (TypedKeys::IsHotkeyContext(shift)) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayName);
      }
      return;
    case kv::key::End:
      if (TypedKeys::IsHotkeyContext(shift)) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayFor);
      }
      return;
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void PayeeNameWindow::windowKeyUp(int& keyCode, int) {
  functionKeys_.released(keyCode, [this] { buttonClicked(HelpButton); }, [this] {
    if (cmdChgPayName(OkButton).Enabled()) AcceptChgPayName();
  });
}

// A letter on a button or a type option: the first shown button with that access key, when it
// is enabled (a disabled command never runs from a letter); else F and W the two boxes.
void PayeeNameWindow::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  const int upper = TypedKeys::KeyAsciiUpper(keyAscii);
  // Only buttons List through Caps are searched, and only a shown, enabled one answers.
  const int button = DialogKeys::ButtonOfAccessKey(cmdChgPayName, ListButton, CapsButton, upper);
  if (button > 0) {
    keyAscii = 0;
    buttonClicked(button);
    return;
  }
  // F and W match the access keys of the "&For:" and "Ne&w Name:" labels.
  if (upper == 'F') {
    keyAscii = 0;
    FocusStyle::SetFocusTextIfEnabled(txtPayFor);
  } else if (upper == 'W') {
    keyAscii = 0;
    FocusStyle::SetFocusTextIfEnabled(txtPayName);
  }
}

void PayeeNameWindow::textKeyDown(kv::TextBox& box, int& keyCode, int shift) {
  const bool alt = (shift & kv::shiftmask::Alt) != 0;
  switch (keyCode) {
    case kv::key::Escape:
      // In a changed box, a first Escape restores the text the box had on focus; in an unchanged
      // box, Escape falls through to windowKeyDown and cancels.
      if (box.Text() != focusText_) {
        keyCode = 0;
        box.Text = focusText_;
        FocusStyle::TextBoxSelectAll(box);
        return;
      }
      break;
    case kv::key::Up:
      // Up from the name box goes to OK; from the For box without Alt it goes to the name box.
      if (&box == &txtPayName) {
        keyCode = 0;
        focusOK();
        return;
      }
      if (!alt) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayName);
        return;
      }
      break;
    case kv::key::Down:
      if (&box == &txtPayName) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayFor);
        return;
      }
      if (!alt) {
        keyCode = 0;
        // List is hidden in adding mode, so Down from the For box then goes to Periodic
        // Transactions.
        FocusStyle::SetFocusButtonIfEnabled(cmdChgPayName(cmdChgPayName(ListButton).Visible() ? ListButton
                                                                                             : PeriodicButton));
        return;
      }
      break;
    case kv::key::Left:
    case kv::key::Right:
      // Plain Left and Right return here, so windowKeyDown never sees them and the caret keeps
      // them.
      if (alt) {
        keyCode = 0;
        focusSelectedType();
        return;
      }
      return;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

void PayeeNameWindow::textKeyPress(kv::TextBox& box, int& keyAscii) {
  functionKeys_.forget();
  // The Escape character is dropped here; Escape itself is handled in textKeyDown.
  if (keyAscii == kEscapeChar) {
    keyAscii = 0;
    return;
  }
  // Backspace always passes, even at the length limit.
  if (keyAscii == kv::key::Back) return;
  const std::size_t length = kv::CharCount(box.Text());
  // At 255 characters, any typed character is refused with a beep unless the whole text is
  // selected; with 3 of 255 selected it beeps.
  if (length >= kMaxNameText && static_cast<std::size_t>(box.SelLength()) < length) {
    keyAscii = 0;
    kv::backend().Beep();
  }
}

void PayeeNameWindow::optionKeyDown(int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::Home:
      keyCode = 0;
      // Home and End jump to the first and the last option.
      FocusStyle::SetFocusOptionIfEnabled(optPayType(1));
      return;
    case kv::key::End:
      keyCode = 0;
      FocusStyle::SetFocusOptionIfEnabled(optPayType(3));
      return;
    case kv::key::Left:
    case kv::key::Right:
      // Alt with an arrow leaves the options for the name box; plain arrows return without
      // reaching windowKeyDown.
      if ((shift & kv::shiftmask::Alt) != 0) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtPayName);
        return;
      }
      return;
    default: windowKeyDown(keyCode, shift);
  }
}

// ---------------------------------------------------------------- layout

void PayeeNameWindow::Form_Resize() {
  // Nothing is laid out while the window is minimised.
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdChgPayName(HelpButton);
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // The height is held at the Help button's bottom plus 240 and the frame, so the user cannot
  // change it.
  const int height = help.Top() + help.Height() + 240 + frameHeight;
  if (Height() != height) Height = height;
  const int leastWidth = help.Left() + help.Width() + 120 + frameWidth;
  // At or below the least width nothing is laid out, and a narrower window is widened to that
  // width.
  if (Width() <= leastWidth) {
    if (Width() < leastWidth) Width = leastWidth;
    return;
  }
  // The two value labels stretch to 120 short of the right edge.
  for (int i : {1, 3}) lblChgPayName(i).Width = std::max(0, ScaleWidth() - 120 - lblChgPayName(i).Left());
  // The Type frame stays on the right edge and both boxes fill the space up to 120 before it.
  fraType.Left = ScaleWidth() - 120 - fraType.Width();
  for (kv::TextBox* box : {&txtPayName, &txtPayFor}) box->Width = std::max(0, fraType.Left() - 120 - box->Left());
  // While shown, the focus ends in the name box.
  if (!Visible()) return;
  FocusStyle::SetFocusTextIfEnabled(txtPayFor);
  FocusStyle::SetFocusTextIfEnabled(txtPayName);
}
