// Map: design (constructor) - life and permissions - accepting and cancelling - boxes and keys -
// layout.
#include "payees/PeriodicTransactionsWindow.h"

#include <algorithm>

#include "base/DateTexts.h"
#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "base/TypedDates.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/NumberKeyFilters.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/DialogKeys.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeSets.h"
#include "payees/RecurrenceRules.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "users/UserProfiles.h"

namespace {

// The caption also keys the saved window position, since RestoreFormPosition and SaveFormPosition
// are given Caption().
const char* const kCaption = "Periodic Transactions";
// The How Often codes that take a count, the same five HowOftenTakesCount accepts; txtHowOften
// elements exist only at these indexes, so other codes must not index it.
constexpr int kCountCodes[] = {1, 2, 5, 6, 7};

}  // namespace

// ---------------------------------------------------------------- design

PeriodicTransactionsWindow::PeriodicTransactionsWindow() : kv::Form("frmPerTrans") {
  Caption = kCaption;
  MinButton = false;
  MaxButton = false;
  DesignSize::SetInnerSize(*this, 6615, 4335);
  struct LabelDesign {
    int left, top, width;
    const char* caption;
  };
  // Labels 1 and 3 start blank for the driver to fill; they are the only left-aligned ones and the
  // only ones Form_Resize stretches.
  const LabelDesign labels[] = {{120, 120, 1215, "Payee/Payor:"}, {1440, 120, 5055, ""},
                                {120, 480, 1215, ""},             {1440, 480, 5055, ""},
                                {120, 1005, 1215, "Next Due Da&te:"}, {120, 1485, 1215, "Set Num&ber:"}};
  for (int i = 0; i <= 5; ++i) {
    kv::Label& l = lblPerTrans.add(i);
    l.Move(labels[i].left, labels[i].top, labels[i].width, 255);
    l.Caption = labels[i].caption;
    if (i != 1 && i != 3) l.Alignment = kv::align::Right;
  }
  txtDate.Move(1440, 960, 1215, 315);
  txtSetNum.Move(1440, 1440, 615, 315);
  txtSetNum.Alignment = kv::align::Right;
  // MaxLength 4 matches the largest set number, 9999.
  txtSetNum.Text = "  0";
  txtSetNum.MaxLength = 4;
  fraHowOften.Caption = "How Often";
  fraHowOften.Move(3000, 840, 3495, 2340);
  // Below the frame's caption, one row of 240 twips per code.
  const char* const options[] = {"I&rregular", "&Day(s):", "&Week(s):", "&1st/15th", "1&5th/End of Month",
                                 "&Month(s):", "&End of Months:", "&Year(s):"};
  // Row c sits at 300 + 240*c, so code 7 ends at 2220, inside the frame's 2340 height; each count
  // box shares its option's row.
  for (int c = 0; c <= 7; ++c) {
    kv::OptionButton& o = optHowOften.add(c);
    o.Container = &fraHowOften;
    o.Caption = options[c];
    o.Move(120, 300 + 240 * c, 2055, 240);
  }
  // Irregular (code 0) is checked until the driver selects the payee's code.
  optHowOften(0).Value = true;
  for (int c : kCountCodes) {
    kv::TextBox& box = txtHowOften.add(c);
    box.Container = &fraHowOften;
    box.Move(2280, 300 + 240 * c, 615, 240);
    box.Alignment = kv::align::Right;
    box.Text = "1";
    // Count boxes start disabled; optionClicked enables only the box of the checked code.
    box.Enabled = false;
    box.MaxLength = 4;
  }

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
    int left, top, width;
  };
  // Each button's index is the number AcceptPerTrans's caller writes into cmdPerTrans(1).Tag as
  // the result, so indexes must follow the Button enum.
  const ButtonDesign buttons[] = {
      {PrevButton, "&Prev", "Display Previous Payee/Payor (Page Up)", 120, 3240, 972},
      {ChangeNameButton, "&Change Name...", "Change or Delete Payee/Payor", 1200, 3240, 1455},
      {NextButton, "&Next", "Display Next Payee/Payor (Page Down)", 120, 3720, 972},
      {AutoEntriesButton, "&Automatic Entries...", "Create or Edit Automatic Entries", 2760, 3240, 1815},
      {OkButton, "O&K", "", 1200, 3720, 972},
      {CancelButton, "Cancel", "", 2280, 3720, 972},
      {HelpButton, "&Help", "", 5520, 3720, 972},
      {CalendarButton, "Ca&lendar", "Open Calendar", 3360, 3720, 972},
      {AddressButton, "Address &Info...", "Enter or Edit Address Information", 4680, 3240, 1335},
      {PrintButton, "Print", "Print this Window", 4440, 3720, 972}};
  for (const ButtonDesign& d : buttons) {
    kv::CommandButton& b = cmdPerTrans.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(d.left, d.top, d.width, 372);
  }
  // Enter presses OK; the Cancel button also answers Escape, which windowKeyDown handles as well.
  cmdPerTrans(OkButton).Default = true;
  cmdPerTrans(CancelButton).Cancel = true;
  // Button clicks go to buttonClicked and the buttons' keys go to the window key handlers, so keys
  // act the same whichever button has the focus.
  DialogKeys::WireButtons(*this, cmdPerTrans, [this](int index) { buttonClicked(index); },
                          {[this](int& k, int s) { windowKeyDown(k, s); },
                           [this](int& k, int s) { windowKeyUp(k, s); },
                           [this](int& k) { letterKeyPress(k); }});

  txtDate.GotFocus = [this] {
    boxGotFocus(txtDate);
    FocusStyle::LabelBoldOn(lblPerTrans(4));
  };
  // An unchanged text is kept without a check; a valid new one is normalised and written to
  // DueDate at once; an invalid one is restored to the text it had on focus.
  txtDate.LostFocus = [this] {
    txtDate.SelLength(0);
    FocusStyle::LabelBoldOff(lblPerTrans(4));
    if (txtDate.Text() == focusText_ || ValidateDueDateText()) return;
    txtDate.Text = focusText_;
    // The focus returns to the date only when this window is still active, so a click into another
    // window is not pulled back.
    if (kv::ActiveForm() == this) FocusStyle::SetFocusTextIfEnabled(txtDate);
  };
  txtDate.KeyPress = [this](int& k) {
    functionKeys_.forget();
    DateTexts::DateBoxKeyPress(k, txtDate);
  };
  txtSetNum.GotFocus = [this] {
    boxGotFocus(txtSetNum);
    FocusStyle::LabelBoldOn(lblPerTrans(5));
  };
  txtSetNum.LostFocus = [this] {
    txtSetNum.SelLength(0);
    // Only an edited set number is checked here; AcceptPerTrans checks it again in any case.
    if (txtSetNum.Text() != focusText_) PayeeSets::ValidateSetNumberField(txtSetNum);
    FocusStyle::LabelBoldOff(lblPerTrans(5));
  };
  txtSetNum.KeyPress = [this](int& k) {
    functionKeys_.forget();
    k = TypedKeys::KeyAsciiUpper(k);
    NumberKeyFilters::NumericKeyPress(k, txtSetNum, 4);
  };
  // Any edit in the date or set-number box marks the window changed, which ConfirmPerTransExit
  // asks about.
  for (kv::TextBox* box : {&txtDate, &txtSetNum}) {
    box->Change = [this] { changed_ = true; };
    box->KeyDown = [this, box](int& k, int s) { boxKeyDown(*box, k, s); };
    box->KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  }
  for (int c : kCountCodes) {
    kv::TextBox& box = txtHowOften(c);
    // The box is captured by reference into the control array, so the handlers always act on their
    // own count box.
    box.GotFocus = [this, &box] {
      boxGotFocus(box);
      FocusStyle::FrameBoldOn(fraHowOften);
    };
    box.LostFocus = [this, &box, c] {
      box.SelLength(0);
      // The check uses the box's own code c rather than code_, so a refusal focuses this box.
      RecurrenceRules::ValidateHowOftenCount(static_cast<std::int16_t>(c), txtHowOften);
      FocusStyle::FrameBoldOff(fraHowOften);
    };
    box.KeyPress = [this, &box](int& k) {
      functionKeys_.forget();
      k = TypedKeys::KeyAsciiUpper(k);
      NumberKeyFilters::NumericKeyPress(k, box, 3);
    };
    box.Change = [this] { changed_ = true; };
    box.KeyDown = [this, &box](int& k, int s) { boxKeyDown(box, k, s); };
    box.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
  }
  for (int c = 0; c <= 7; ++c) {
    kv::OptionButton& o = optHowOften(c);
    o.Click = [this, c] { optionClicked(c); };
    FocusStyle::BoldWithFrameWhileFocused(o, fraHowOften);
    // Plain Left and Right return with the key untouched, so the option group's own arrow stepping
    // still runs; only Alt+Left/Right jumps to the date.
    o.KeyDown = [this](int& k, int s) {
      switch (k) {
        case kv::key::Home: k = 0; FocusStyle::SetFocusOptionIfEnabled(optHowOften(0)); return;
        case kv::key::End: k = 0; FocusStyle::SetFocusOptionIfEnabled(optHowOften(7)); return;
        case kv::key::Left:
        case kv::key::Right:
          if ((s & kv::shiftmask::Alt) != 0) {
            k = 0;
            FocusStyle::SetFocusTextIfEnabled(txtDate);
          }
          return;
        default: windowKeyDown(k, s);
      }
    };
    o.KeyUp = [this](int& k, int s) { windowKeyUp(k, s); };
    o.KeyPress = [this](int& k) { letterKeyPress(k); };
  }
}

// ---------------------------------------------------------------- life and permissions

void PeriodicTransactionsWindow::Form_Load() {
  // Permissions are applied once per load, not at every activation.
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  // Result "0" means cancelled until an accepting button changes it.
  cmdPerTrans(PrevButton).Tag = "0";
  changed_ = false;
  ApplyPerTransPermissions();
}

// Runs at each showing after the driver has filled the boxes, so filling them is not counted as a
// change; code_ taken from the payee lets optionClicked disable the right count box.
void PeriodicTransactionsWindow::Form_Activate() {
  changed_ = false;
  code_ = PayeeRecords::CurrentPayee().HowOften;
  cmdPerTrans(PrevButton).Tag = "0";
}

void PeriodicTransactionsWindow::ApplyPerTransPermissions() {
  using namespace UserProfiles;
  // Missing view rights disable only the buttons that lead to the other windows; Prev and Next
  // stay usable.
  if (PermissionDenied(CurrentUserViewCol(), MaintainedPayee::PayeesRight)) cmdPerTrans(ChangeNameButton).Enabled = false;
  if (PermissionDenied(CurrentUserViewCol(), MaintainedPayee::AutoEntriesRight))
    cmdPerTrans(AutoEntriesButton).Enabled = false;
  if (PermissionDenied(CurrentUserViewCol(), MaintainedPayee::AddressRight)) cmdPerTrans(AddressButton).Enabled = false;
  // Without the change right for periodic data the window becomes read-only: OK, Calendar, the
  // date, set number and all How Often controls are disabled.
  if (!PermissionDenied(CurrentUserChangeCol(), MaintainedPayee::PeriodicRight)) return;
  // Read-only: the payee can still be stepped through.
  cmdPerTrans(OkButton).Enabled = false;
  cmdPerTrans(CalendarButton).Enabled = false;
  for (int i : {4, 5}) lblPerTrans(i).Enabled = false;
  txtDate.Enabled = false;
  txtSetNum.Enabled = false;
  fraHowOften.Enabled = false;
  for (int c = 0; c <= 7; ++c) optHowOften(c).Enabled = false;
  for (int c : kCountCodes) txtHowOften(c).Enabled = false;
}

void PeriodicTransactionsWindow::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // The close box: the changes go only with the user's word.
  if (UnloadMode == 0 && !ConfirmPerTransExit()) Cancel = 1;
}

void PeriodicTransactionsWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(Caption(), *this); }

// Moving over the form's background clears the bold a button took while the mouse was over it.
void PeriodicTransactionsWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- accepting and cancelling

void PeriodicTransactionsWindow::buttonClicked(int index) {
  switch (index) {
    case CancelButton: CancelPerTrans(); break;
    case HelpButton:
      HelpPages::ShowHelpForForm(*this);
      FocusStyle::SetFocusButtonIfEnabled(cmdPerTrans(OkButton));
      break;
    case CalendarButton: Calendar::CalendarForTextBox(txtDate); break;
    case PrintButton:
      FocusStyle::PrintActiveForm(*this);
      FocusStyle::SetFocusButtonIfEnabled(cmdPerTrans(OkButton));
      break;
    default:
      // Prev, Change Name, Next, Automatic Entries, OK and Address Info accept the entries and
      // answer with their own index; entries not accepted leave the window open.
      AcceptPerTrans();
      // AcceptPerTrans hides the window and writes "5" only on success; the clicked index then
      // replaces it, so Next gives "3", and a refused entry leaves window and result unchanged.
      if (!Visible()) cmdPerTrans(PrevButton).Tag = std::to_string(index);
      break;
  }
}

bool PeriodicTransactionsWindow::ValidateDueDateText() {
  std::string text = txtDate.Text();
  // ValidateDateEntry rewrites the text in place, so the box shows the normalised form.
  if (!TypedDates::ValidateDateEntry(text)) return false;
  txtDate.Text = text;
  std::int16_t day = 0, month = 0, year = 0, packed = 0;
  try {
    PackedDates::DateTextToPacked(text, day, month, year, packed);
  } catch (const kv::RuntimeError&) {
    // A date the 16-bit form cannot hold is refused rather than stored as another date.
    MessageBoxes::AlertExclamation("Invalid date:\r\n     " + text);
    return false;
  }
  // This write stays even when a later check in AcceptPerTrans fails or the user then cancels.
  PayeeRecords::CurrentPayee().DueDate = packed;
  return true;
}

bool PeriodicTransactionsWindow::PerTransChanged(std::int16_t code) const {
  // The Tags hold what the driver put in; a changed option alone does not count, so picking
  // another code without editing a box skips the completeness question.
  if (txtDate.Text() != txtDate.Tag() || txtSetNum.Text() != txtSetNum.Tag()) return true;
  return RecurrenceRules::HowOftenTakesCount(code) && txtHowOften(code).Text() != txtHowOften(code).Tag();
}

void PeriodicTransactionsWindow::AcceptPerTrans() {
  // The date is checked first, so its message comes first, but its failure is acted on last, after
  // the day, count and set-number checks.
  const bool dateValid = ValidateDueDateText();
  for (int c = 0; c <= 7; ++c)
    if (optHowOften(c).Value()) {
      code_ = static_cast<std::int16_t>(c);
      break;
    }
  // With an invalid date under code 3, 4 or 6 the day check shows a second refusal, since the text
  // has no day.
  if (!RecurrenceRules::CheckDueDateDay(txtDate.Text(), code_)) {
    FocusStyle::SetFocusTextIfEnabled(txtDate);
    return;
  }
  if (!RecurrenceRules::ValidateHowOftenCount(code_, txtHowOften)) return;
  // ValidateSetNumberField answers 0 on failure after its own message and refocus; -1 means valid.
  if (PayeeSets::ValidateSetNumberField(txtSetNum) == 0) return;
  if (!dateValid) return;
  FocusStyle::SetFocusButtonIfEnabled(cmdPerTrans(OkButton));
  // Any answer but OK (1) leaves the window open with its entries.
  if (PerTransChanged(code_) && MessageBoxes::AlertOKCancel("Is this entry complete?") != 1) return;
  cmdPerTrans(PrevButton).Tag = "5";
  Hide();
  // Cleared after hiding so the next showing starts clean, as Form_Activate also does.
  changed_ = false;
}

void PeriodicTransactionsWindow::CancelPerTrans() {
  if (!ConfirmPerTransExit()) return;
  // Not reached when ConfirmPerTransExit returned false, so a Yes that accepted keeps its result
  // "5".
  cmdPerTrans(PrevButton).Tag = "0";
  Hide();
}

bool PeriodicTransactionsWindow::ConfirmPerTransExit() {
  if (!changed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel, Edition::ProductName)) {
    // False in both outcomes: the caller must not go on cancelling or unloading, whether
    // AcceptPerTrans hid the window or refused the entries.
    case kv::mb::Yes: AcceptPerTrans(); return false;
    case kv::mb::No: changed_ = false; return true;
    default: return false;
  }
}

void PeriodicTransactionsWindow::optionClicked(int code) {
  changed_ = true;
  // Clicking the already checked option disables its box and enables it again, so it stays
  // enabled.
  if (RecurrenceRules::HowOftenTakesCount(code_) && txtHowOften.exists(code_)) txtHowOften(code_).Enabled = false;
  if (RecurrenceRules::HowOftenTakesCount(static_cast<std::int16_t>(code))) txtHowOften(code).Enabled = true;
  code_ = static_cast<std::int16_t>(code);
}

// ---------------------------------------------------------------- boxes and keys

void PeriodicTransactionsWindow::focusSelectedHowOften() {
  // With no option checked nothing gets the focus.
  for (int c = 0; c <= 7; ++c)
    if (optHowOften(c).Value()) {
      FocusStyle::SetFocusOptionIfEnabled(optHowOften(c));
      return;
    }
}

void PeriodicTransactionsWindow::boxGotFocus(kv::TextBox& box) {
  // The stored text serves Escape and the lost-focus tests of whichever box last got the focus.
  focusText_ = box.Text();
  FocusStyle::TextBoxSelectAll(box);
}

void PeriodicTransactionsWindow::boxKeyDown(kv::TextBox& box, int& keyCode, int shift) {
  const bool alt = (shift & kv::shiftmask::Alt) != 0;
  const bool isDate = &box == &txtDate, isSet = &box == &txtSetNum;
  switch (keyCode) {
    case kv::key::Escape:
      // Escape first undoes an edit; only a second Escape on an unchanged box falls through to
      // windowKeyDown and cancels the window.
      if (box.Text() != focusText_) {
        keyCode = 0;
        box.Text = focusText_;
        FocusStyle::TextBoxSelectAll(box);
        return;
      }
      break;
    // Up from the date wraps to OK; from the set number or a count box it goes to the date unless
    // Alt is held.
    case kv::key::Up:
      if (isDate) {
        keyCode = 0;
        FocusStyle::SetFocusButtonIfEnabled(cmdPerTrans(OkButton));
        return;
      }
      if (!alt) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtDate);
        return;
      }
      return;
    case kv::key::Down:
      // Alt+Down opens the calendar on the date only; Down from other boxes goes to Prev.
      if (isDate && alt) {
        keyCode = 0;
        buttonClicked(CalendarButton);
        return;
      }
      if (isDate) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtSetNum);
        return;
      }
      if (!alt) {
        keyCode = 0;
        FocusStyle::SetFocusButtonIfEnabled(cmdPerTrans(PrevButton));
      }
      return;
    case kv::key::Left:
    case kv::key::Right:
      // On a count box Left and Right return untouched, moving the caret instead of reaching the
      // window keys.
      if (alt && (isDate || isSet)) {
        keyCode = 0;
        focusSelectedHowOften();
      }
      return;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

void PeriodicTransactionsWindow::windowKeyDown(int& keyCode, int shift) {
  // A key the function-key tracker takes is consumed here and acts on release in windowKeyUp.
  if (functionKeys_.pressed(keyCode, shift)) return;
  switch (keyCode) {
    case kv::key::Escape:
      keyCode = 0;
      CancelPerTrans();
      return;
    case kv::key::PageUp:
      keyCode = 0;
      // Page Up and Page Down act like the Prev and Next buttons, so the entries are accepted
      // before stepping.
      buttonClicked(PrevButton);
      return;
    case kv::key::PageDown:
      keyCode = 0;
      buttonClicked(NextButton);
      return;
    case kv::key::Home:
      if (TypedKeys::IsHotkeyContext(shift)) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtDate);
      }
      return;
    case kv::key::End:
      if (TypedKeys::IsHotkeyContext(shift)) {
        keyCode = 0;
        FocusStyle::SetFocusTextIfEnabled(txtSetNum);
      }
      return;
    // Any other key may still be the print hotkey.
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void PeriodicTransactionsWindow::windowKeyUp(int& keyCode, int) {
  // F3 is OK: not while OK is disabled (a user who may only look at the data).
  functionKeys_.released(keyCode, [this] { buttonClicked(HelpButton); }, [this] {
    // The first action is Help, the second is OK.
    if (cmdPerTrans(OkButton).Enabled()) AcceptPerTrans();
  });
}

// A letter on a button or an option: the first shown button with that access key, when it is
// enabled; else B and T the set number and the date, the letters of their labels.
void PeriodicTransactionsWindow::letterKeyPress(int& keyAscii) {
  functionKeys_.forget();
  const int upper = TypedKeys::KeyAsciiUpper(keyAscii);
  // Buttons run 1..10, so 0 means no enabled button has that access key; for example L presses
  // Calendar and K presses OK.
  const int button = DialogKeys::ButtonOfAccessKey(cmdPerTrans, PrevButton, PrintButton, upper);
  if (button > 0) {
    keyAscii = 0;
    buttonClicked(button);
    return;
  }
  if (upper == 'B') {
    keyAscii = 0;
    FocusStyle::SetFocusTextIfEnabled(txtSetNum);
  } else if (upper == 'T') {
    keyAscii = 0;
    FocusStyle::SetFocusTextIfEnabled(txtDate);
  }
}

// ---------------------------------------------------------------- layout

void PeriodicTransactionsWindow::Form_Resize() {
  // While WindowState is 1 the sizes are left as they are.
  if (WindowState() == 1) return;
  const kv::CommandButton& help = cmdPerTrans(HelpButton);
  const int frameHeight = Height() - ScaleHeight(), frameWidth = Width() - ScaleWidth();
  // The height is fixed to Help's bottom plus 240, so a vertical resize snaps back: 3720 + 372 +
  // 240 gives 4332 inside the frame.
  const int height = help.Top() + help.Height() + 240 + frameHeight;
  if (Height() != height) Height = height;
  // The least width keeps Help's right edge 120 in, 5520 + 972 + 120 = 6612, and a narrower window
  // is widened without stretching the labels.
  const int leastWidth = help.Left() + help.Width() + 120 + frameWidth;
  if (Width() < leastWidth) {
    Width = leastWidth;
    return;
  }
  // The name and "for" labels reach to 120 short of the right edge, never below width 0.
  for (int i : {1, 3}) lblPerTrans(i).Width = std::max(0, ScaleWidth() - 120 - lblPerTrans(i).Left());
}
