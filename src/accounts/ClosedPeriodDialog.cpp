/*
 * Builds the Set Closed Period dialog's controls in code, wires their events, and turns the user's
 * choice into a hidden dialog with cmdClosedMonths(1).Tag set. Form_Load restores the window
 * position and applies the user's right, which stores CanChangePeriod. The option click, the month
 * controls' enabling and ValidateClosedPeriod all read that flag, so the load must run before the
 * dialog is used. Month names live in each month's Tag, and captions are rebuilt from them when
 * the dialog activates and on every month click. The year can be typed, picked from cboYear, or
 * stepped through its list with vsbYear, whose last value is kept to tell the direction.
 */
#include "accounts/ClosedPeriodDialog.h"

#include "base/TypedKeys.h"
#include "desktop/ComboBoxes.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "platform/forms/AccessKeys.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace {

// Function number passed with the current user's change column to the permission check in
// ApplyClosedPeriodPermission.
constexpr std::int32_t ChangeClosedPeriodFunction = 209;

}  // namespace

ClosedPeriodDialog::ClosedPeriodDialog() : Form("frmClosedMonths") {
  Caption = "Set Closed Period";
  BorderStyle = 3;  // fixed dialog
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  // The design is the inner area: the buttons reach its bottom.
  DesignSize::SetInnerSize(*this, 3360, 5265);

  optOpenClosed.add(1).Caption = "Keep All &Periods Open";
  optOpenClosed(1).Move(240, 120, 2655, 375);
  optOpenClosed.add(2).Caption = "&Close Periods Through:";
  optOpenClosed(2).Move(240, 480, 2655, 375);

  fraMth.Move(480, 840, 2415, 3855);
  lblYear.Caption = "Y&ear:";
  lblYear.Container = &fraMth;
  lblYear.Move(240, 240, 495, 315);
  cboYear.Container = &fraMth;
  cboYear.Move(720, 240, 975, 315);
  vsbYear.Container = &fraMth;
  vsbYear.Move(1800, 240, 255, 375);
  for (int i = 1; i <= ClosedMonthCount(); ++i) {
    kv::OptionButton& month = optMth.add(i);
    month.Container = &fraMth;
    // Months stack 240 twips apart from 720, so month 12 starts at 3360 and ends at 3600, inside
    // the frame's 3855 height.
    month.Move(240, 720 + (i - 1) * 240, 2115, 240);
  }

  struct Design {
    int index, left;
    const char* caption;
  };
  for (Design d : {Design{1, 120, "O&K"}, Design{2, 1200, "Cancel"}, Design{3, 2280, "&Help"}}) {
    kv::CommandButton& b = cmdClosedMonths.add(d.index);
    b.Caption = d.caption;
    // The buttons sit 1080 twips apart, and 4800 + 372 = 5172 keeps them within the 5265 inner
    // height.
    b.Move(d.left, 4800, 972, 372);
  }
  cmdClosedMonths(1).Default = true;
  cmdClosedMonths(2).Cancel = true;

  // Each control hands its keys to the form's handlers, so F1, F3, Home, End and the access
  // letters work whichever control has the focus.
  const auto forwardKeys = [this](kv::Control& c) {
    c.KeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
    c.KeyPress = [this](int& key) { Form_KeyPress(key); };
  };

  optOpenClosed.wire([this, forwardKeys](kv::OptionButton& o, int index) {
    o.Click = [this, index] {
      if (index == 1) {
        fraMth.Enabled = false;
        SetMonthControlsEnabled(false);
      } else {
        // Choosing to close periods enables the months only with the right, so a click can never
        // re-enable them for a user without it.
        fraMth.Enabled = CanChangePeriod;
        SetMonthControlsEnabled(CanChangePeriod);
      }
    };
    o.GotFocus = [&o] { FocusStyle::OptionBoldOn(o); };
    o.LostFocus = [&o] { FocusStyle::OptionBoldOff(o); };
    forwardKeys(o);
  });

  optMth.wire([this, forwardKeys](kv::OptionButton& o, int index) {
    o.Click = [this, index] { monthClicked(index); };
    // A double-click on a month acts as OK.
    o.DblClick = [this] { ValidateClosedPeriod(); };
    FocusStyle::BoldWithFrameWhileFocused(o, fraMth);
    forwardKeys(o);
  });

  cmdClosedMonths.wire([this, forwardKeys](kv::CommandButton& b, int index) {
    b.Click = [this, index] {
      if (index == 1) {
        ValidateClosedPeriod();
      } else if (index == 2) {
        CancelClosedPeriod();
      } else {
        ShowClosedPeriodHelp();
        // After the help, the focus goes back to OK when it is enabled.
        FocusStyle::SetFocusButtonIfEnabled(cmdClosedMonths(1));
      }
    };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      // All three buttons lose their bold first, so only the one under the mouse stays bold;
      // moving over the form itself clears all three.
      ClearClosedMonthsButtonBold();
      FocusStyle::ButtonBoldOn(b);
    };
    forwardKeys(b);
  });

  cboYear.GotFocus = [this] {
    FocusStyle::GotFocusHook(cboYear);
    FocusStyle::LabelBoldOn(lblYear);
  };
  cboYear.LostFocus = [this] {
    FocusStyle::GotFocusHook(cboYear);
    FocusStyle::LabelBoldOff(lblYear);
  };
  cboYear.KeyPress = [this](int& key) {
    ComboBoxes::ComboNumericKeyFilter(key, cboYear, 4);
    Tag = "";
  };
  cboYear.KeyDown = [this](int& key, int shift) {
    // Escape restores the year held in the Tag and swallows the key, so it does not reach the
    // form; if the text is unchanged, Escape goes on to Form_KeyDown.
    if (key == kv::key::Escape && cboYear.Text() != cboYear.Tag()) {
      cboYear.Text = cboYear.Tag();
      key = 0;
      return;
    }
    // Up and Down stay with the combo and are not passed to the form.
    if (key == kv::key::Up || key == kv::key::Down) return;
    Form_KeyDown(key, shift);
  };
  vsbYear.Change = [this] { yearScrolled(); };
}

void ClosedPeriodDialog::ValidateClosedPeriod() {
  // The right is checked here, not only by the disabled OK button: F3 and a double-click on a
  // month reach this action too.
  if (!CanChangePeriod) {
    kv::backend().Beep();
    return;
  }
  // The year and month checks apply only to closing; keeping all periods open goes straight to the
  // hide.
  if (optOpenClosed(2).Value()) {
    if (kv::Val(cboYear.Text()) == 0) {
      kv::MsgBox(std::string("No year selected.") + kv::CrLf + kv::CrLf + "Select closed year.");
      // An empty or non-numeric year reads as 0; the first list item is offered in its place.
      if (cboYear.ListCount() > 0) cboYear.ListIndex(0);
      FocusStyle::SetFocusComboIfEnabled(cboYear);
      return;
    }
    bool monthChosen = false;
    // True when any of the twelve months is chosen.
    for (int i = 1; i <= ClosedMonthCount(); ++i) monthChosen = monthChosen || optMth(i).Value();
    if (!monthChosen) {
      kv::MsgBox(std::string("No month selected.") + kv::CrLf + kv::CrLf + "Select closed month.");
      // The focus waits on the first month for the user's choice: it closes no month by itself.
      if (optMth(1).Enabled()) optMth(1).focusWithoutChoosing();
      return;
    }
  }
  Hide();
  cmdClosedMonths(1).Tag = "False";
}

void ClosedPeriodDialog::CancelClosedPeriod() {
  Hide();
  cmdClosedMonths(1).Tag = "True";
}

void ClosedPeriodDialog::ShowClosedPeriodHelp() { HelpPages::ShowHelpForForm(*this); }

void ClosedPeriodDialog::SetMonthControlsEnabled(bool enabled) {
  for (int i = 1; i <= ClosedMonthCount(); ++i) optMth(i).Enabled = enabled;
  cboYear.Enabled = enabled;
  lblYear.Enabled = enabled;
}

void ClosedPeriodDialog::ClearClosedMonthsButtonBold() {
  cmdClosedMonths.forEach([](kv::CommandButton& b, int) { b.FontBold = false; });
}

// A denied right also clears CanChangePeriod, which the click on option 2 and ValidateClosedPeriod
// read afterwards.
void ClosedPeriodDialog::ApplyClosedPeriodPermission() {
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), ChangeClosedPeriodFunction)) {
    cmdClosedMonths(1).Enabled = false;
    optOpenClosed(1).Enabled = false;
    optOpenClosed(2).Enabled = false;
    CanChangePeriod = false;
    SetMonthControlsEnabled(false);
  } else {
    CanChangePeriod = true;
  }
}

void ClosedPeriodDialog::RememberYearScrollValue() { LastYearScrollValue = vsbYear.Value(); }

void ClosedPeriodDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition(Caption(), *this, false, true);
  FocusStyle::FormLoadHook(*this);
  ApplyClosedPeriodPermission();
}

void ClosedPeriodDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(Caption(), *this); }

void ClosedPeriodDialog::Form_Activate() {
  // Months the caller named but did not mark show their names.
  for (int i = 1; i <= ClosedMonthCount(); ++i)
    if (optMth(i).Caption().empty()) optMth(i).Caption = optMth(i).Tag();
  // Taking the bar's value as the baseline here makes the first scroll compare against the value
  // the dialog opened with.
  RememberYearScrollValue();
}

void ClosedPeriodDialog::Form_KeyDown(int& KeyCode, int Shift) {
  switch (KeyCode) {
    case kv::key::F1: ShowClosedPeriodHelp(); break;
    case kv::key::F3: ValidateClosedPeriod(); break;
    case kv::key::Home: FocusStyle::SetFocusOptionIfEnabled(optMth(1)); break;
    case kv::key::End: FocusStyle::SetFocusOptionIfEnabled(optMth(ClosedMonthCount())); break;
    default: FocusStyle::FormPrintHotkey(KeyCode, Shift);
  }
}

void ClosedPeriodDialog::Form_KeyPress(int& KeyAscii) {
  // Month access letters are tried first, so a month whose letter is C, T, H or K takes that key
  // before the choices and Help below.
  const int key = TypedKeys::KeyAsciiUpper(KeyAscii);
  for (int i = 1; i <= ClosedMonthCount(); ++i) {
    if (key != 0 && kv::AccessKeyOf(optMth(i).Caption()) == key) {
      FocusStyle::SetFocusOptionIfEnabled(optMth(i));
      return;
    }
  }
  switch (key) {
    case 'C': FocusStyle::SetFocusOptionIfEnabled(optOpenClosed(2)); break;
    case 'T': FocusStyle::SetFocusOptionIfEnabled(optOpenClosed(1)); break;
    case 'H': ShowClosedPeriodHelp(); break;
    case 'K':
      // K acts only while OK is enabled.
      if (cmdClosedMonths(1).Enabled()) ValidateClosedPeriod();
      break;
    default: break;
  }
}

void ClosedPeriodDialog::Form_MouseMove(int, int, float, float) { ClearClosedMonthsButtonBold(); }

void ClosedPeriodDialog::monthClicked(int index) {
  for (int k = 1; k <= ClosedMonthCount(); ++k) {
    kv::OptionButton& month = optMth(k);
    // Months 1 to index get their trimmed name plus "  (Closed)", and the later months get their
    // plain name back; clicking month 3 marks months 1 to 3 and clears 4 to 12.
    month.Caption = k <= index ? kv::Trim(month.Tag()) + "  (Closed)" : month.Tag();
  }
}

void ClosedPeriodDialog::yearScrolled() {
  const int position = ComboBoxes::ComboFindText(cboYear);
  const int value = vsbYear.Value();
  int step = 0;
  // A rising value moves to the next list item unless the text is already the last one. A falling
  // value moves to the previous item unless the text is the first. With items 2020, 2021 and 2022
  // and text 2021 (position 1), a rise gives 2022, and a further rise stays on 2022.
  if (value > LastYearScrollValue)
    step = position + 1 < cboYear.ListCount() ? 1 : 0;
  else
    step = position >= 1 ? -1 : 0;
  LastYearScrollValue = value;
  // A year not in the list stays as typed when the value falls (there is no item before it).
  if (position + step >= 0) cboYear.Text = cboYear.List(position + step);
  FocusStyle::SetFocusComboIfEnabled(cboYear);
}
