/*
 * Stateless helpers for control appearance and focus: bold captions, colours of disabled boxes,
 * focus setters that skip disabled controls, select-all, button alignment, list-box prefix
 * selection and the print hotkey. The print path brackets PrintForm with the busy pointer and
 * loops on Retry after errors.
 */
#include "desktop/FocusStyle.h"

#include "desktop/BusyPointer.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace FocusStyle {

void ButtonGotFocus(kv::CommandButton& button) { button.FontBold = true; }
void ButtonLostFocus(kv::CommandButton& button) { button.FontBold = false; }
void ButtonBoldOn(kv::CommandButton& button) { button.FontBold = true; }

// A disabled button keeps a bold caption; ButtonEnable clears the bold before enabling.
void ButtonDisable(kv::CommandButton& button) {
  button.Enabled = false;
  button.FontBold = true;
}

void ButtonEnable(kv::CommandButton& button) {
  button.FontBold = false;
  button.Enabled = true;
}

void CheckBoxBoldOn(kv::CheckBox& box) { box.FontBold = true; }
void CheckBoxBoldOff(kv::CheckBox& box) { box.FontBold = false; }
void OptionBoldOn(kv::OptionButton& option) { option.FontBold = true; }
void OptionBoldOff(kv::OptionButton& option) { option.FontBold = false; }
void LabelBoldOn(kv::Label& label) { label.FontBold = true; }
void LabelBoldOff(kv::Label& label) { label.FontBold = false; }
void FrameBoldOn(kv::Frame& frame) { frame.FontBold = true; }
void FrameBoldOff(kv::Frame& frame) { frame.FontBold = false; }

void BoldWithFrameWhileFocused(kv::Control& control, kv::Frame& frame) {
  // The lambdas hold the control and frame by reference, so both must outlive the control's
  // handlers.
  control.GotFocus = [&control, &frame] {
    control.FontBold = true;
    FrameBoldOn(frame);
  };
  control.LostFocus = [&control, &frame] {
    control.FontBold = false;
    FrameBoldOff(frame);
  };
}

void TextBoxSelectAll(kv::TextBox& box) {
  box.SelStart(0);
  box.SelLength(static_cast<int>(kv::CharCount(box.Text())));
}

void ComboSelectAll(kv::ComboBox& combo) {
  combo.SelStart(0);
  combo.SelLength(static_cast<int>(kv::CharCount(combo.Text())));
}

void DisableCombo(kv::ComboBox& combo) {
  // Greyed with the system button-face colour while disabled; enabling restores the window colour.
  combo.BackColor = ButtonFaceColour;
  combo.Enabled = false;
}

void EnableCombo(kv::ComboBox& combo) {
  combo.BackColor = WindowColour;
  combo.Enabled = true;
}

void DisableListBox(kv::ListBox& list) {
  list.BackColor = ButtonFaceColour;
  list.Enabled = false;
}

void DisableTextBox(kv::TextBox& box) {
  box.BackColor = ButtonFaceColour;
  box.Enabled = false;
}

void EnableTextBox(kv::TextBox& box) {
  box.BackColor = WindowColour;
  box.Enabled = true;
}

void SetFocusComboIfEnabled(kv::ComboBox& combo) {
  if (combo.Enabled()) combo.SetFocus();
}
void SetFocusButtonIfEnabled(kv::CommandButton& button) {
  if (button.Enabled()) button.SetFocus();
}
void SetFocusOptionIfEnabled(kv::OptionButton& option) {
  if (option.Enabled()) option.SetFocus();
}
void SetFocusTextIfEnabled(kv::TextBox& box) {
  if (box.Enabled()) box.SetFocus();
}

void AlignButtonRight(kv::CommandButton& button, std::int32_t x, std::int32_t top) {
  // E.g. x 6000 and width 972 put the left edge at 6000 - 972 - 120 = 4908.
  button.Move(x - button.Width() - 120, top);
}

void ResetButtonsBold(kv::Form& window) {
  // Only command buttons are touched; other bold captions stay as they are.
  for (kv::Control* c : window.controls())
    if (c->kind() == kv::ControlKind::CommandButton) c->FontBold = false;
}

// Both hooks do nothing.
void FormLoadHook(kv::Form&) {}
void GotFocusHook(kv::Control&) {}

void FormPrintHotkey(int keyCode, int shift) {
  if (keyCode == 80 && shift == 6) {
    // With no active window the hotkey does nothing.
    if (kv::Form* active = kv::ActiveForm()) PrintActiveForm(*active);
  }
}

void PrintActiveForm(kv::Form& form) {
  while (true) {
    try {
      BusyPointer::PleaseWaitOn();
      form.PrintForm();
      BusyPointer::PleaseWaitOff();
      return;
    } catch (const kv::RuntimeError& e) {
      // The pointer is restored before the message so the box isn't shown under the hourglass.
      BusyPointer::PleaseWaitOff();
      int answer = kv::MsgBox("Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " + e.description() +
                                  "\r\nPrinting form: " + form.Caption(),
                              kv::mb::AbortRetryIgnore);
      // Retry prints again; Abort and Ignore both just return.
      if (answer != kv::mb::Retry) return;
    }
  }
}

void ListBoxSelectPrefix(std::string_view text, kv::ListBox& list) {
  // An empty text clears the selection with index -1.
  list.ListIndex(text.empty() ? -1 : list.FindString(std::string(text), -1));
}

}  // namespace FocusStyle
