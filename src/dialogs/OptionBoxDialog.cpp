/*
 * Stacks 21 option buttons 240 twips apart above OK, Cancel and Help, and sends each button's
 * clicks, keys and focus events to shared handlers. Each way of closing through the buttons or
 * keys hides the dialog rather than unloading it and records the outcome in the Tag of OK.
 * ShowOptionBox can therefore still read the option values after the modal Show returns. On unload
 * the position is saved under the same caption-derived section that ShowOptionBox restores it
 * from.
 */
#include "dialogs/OptionBoxDialog.h"

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/PickList.h"

OptionBoxDialog::OptionBoxDialog() : kv::Form("frmOptionBox") {
  BorderStyle = 3;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  DesignSize::SetInnerSize(*this, 6120, 5250);
  for (int i = 0; i < kOptions; ++i) optButton.add(i).Move(105, 120 + 240 * i, 1188, 240);
  // The last option starts set, so one option is on before ShowOptionBox sets the caller's choice.
  optButton(kOptions - 1).Value = true;
  // Index 0 stays empty so the captions line up with the button indices 1 .. 3.
  const char* captions[] = {"", "O&K", "Cancel", "&Help"};
  for (int i = 1; i <= 3; ++i) {
    auto& b = cmdOptionBox.add(i);
    b.Caption = captions[i];
    b.Move(840 + (i - 1) * 1200, 4800, 972, 372);
  }
  cmdOptionBox(1).Default = true;
  cmdOptionBox(2).Cancel = true;

  optButton.wire([this](kv::OptionButton& o, int) {
    o.DblClick = [this] { accept(false); };
    o.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    o.KeyPress = [this](int& k) { control_KeyPress(k); };
    o.GotFocus = [&o] { FocusStyle::OptionBoldOn(o); };
    o.LostFocus = [&o] { FocusStyle::OptionBoldOff(o); };
  });
  cmdOptionBox.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdOptionBox_Click(i); };
    b.KeyDown = [this](int& k, int s) { control_KeyDown(k, s); };
    b.KeyPress = [this](int& k) { control_KeyPress(k); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

void OptionBoxDialog::accept(bool byButton) {
  // Hiding ends the modal Show in ShowOptionBox. Both tags differ from "True", so the selected
  // option is returned either way; "1" only tells that the OK button itself was used.
  Hide();
  cmdOptionBox(1).Tag = "False";
  if (byButton) cmdOptionBox(1).Tag = "1";
}

void OptionBoxDialog::showHelp() {
  HelpPages::ShowHelpForForm(*this);
  // The focus returns to OK after help, if OK is enabled.
  FocusStyle::SetFocusButtonIfEnabled(cmdOptionBox(1));
}

void OptionBoxDialog::cmdOptionBox_Click(int index) {
  switch (index) {
    case 1: accept(true); break;
    case 2:
      Hide();
      // Tag "True" makes ShowOptionBox return 0, whatever option is set.
      cmdOptionBox(1).Tag = "True";
      break;
    case 3: showHelp(); break;
  }
}

void OptionBoxDialog::control_KeyDown(int& keyCode, int shift) {
  switch (keyCode) {
    case kv::key::F1: showHelp(); return;
    case kv::key::F3:
      // F3 accepts like a double click, and only where the OK button could.
      if (cmdOptionBox(1).Enabled()) accept(false);
      return;
    case kv::key::Home: FocusStyle::SetFocusOptionIfEnabled(optButton(0)); return;
    case kv::key::End:
      // Unused buttons keep the empty caption from the constructor, so End lands on the last
      // filled option.
      for (int i = kOptions - 1; i >= 0; --i)
        if (!optButton(i).Caption().empty()) {
          FocusStyle::SetFocusOptionIfEnabled(optButton(i));
          return;
        }
      return;
    // Every other key goes to the form-wide hotkey handling.
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void OptionBoxDialog::control_KeyPress(int& keyAscii) {
  // Uppercased so that an access letter matches in either case.
  keyAscii = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int i = 0; i < kOptions; ++i) {
    kv::OptionButton& o = optButton(i);
    // The first option with the typed access letter takes the focus. 'H' opens Help only when no
    // option uses that letter.
    if (TextEdits::GetAcceleratorKey(o.Caption(), true) == keyAscii) {
      FocusStyle::SetFocusOptionIfEnabled(o);
      return;
    }
  }
  if (keyAscii == 'H') showHelp();
}

void OptionBoxDialog::Form_Load() { FocusStyle::FormLoadHook(*this); }

// The selected option has the focus when the box opens.
void OptionBoxDialog::Form_Activate() {
  // A focus that is already placed is left alone. With enabled 0 every option is disabled, so none
  // takes the focus.
  if (ActiveControl()) return;
  for (int i = 0; i < kOptions; ++i)
    if (optButton(i).Value() && optButton(i).Visible() && optButton(i).Enabled()) {
      optButton(i).SetFocus();
      return;
    }
}

void OptionBoxDialog::Form_Resize() {
  // The buttons sit on the bottom edge in 1200-twip slots: Help at the right, then Cancel and OK,
  // each 1200 twips left of the one before.
  int top = ScaleHeight() - cmdOptionBox(3).Height();
  cmdOptionBox(3).Move(Width() - 1200, top);
  cmdOptionBox(2).Move(cmdOptionBox(3).Left() - 1200, top);
  cmdOptionBox(1).Move(cmdOptionBox(2).Left() - 1200, top);
}

void OptionBoxDialog::Form_Unload(int&) { WindowPlacement::SaveFormPosition(PickList::SafeSectionName(Caption()), *this); }

// Moving over the form itself, off every button, clears the bold hover mark.
void OptionBoxDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
