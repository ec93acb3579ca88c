// The focus and appearance habits of the program's windows: bold captions on the focused button,
// check box, option, label and frame; text boxes that select their text on entry; the colours of
// disabled boxes; Ctrl+Alt+P printing of the active window; list-box prefix selection; focus
// setters that skip disabled controls; right-aligned buttons. Owns nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

namespace FocusStyle {

// System colours as the controls take them: the high bit marks a system colour index.
inline constexpr long ButtonFaceColour = 0x8000000FL;
inline constexpr long WindowColour = 0x80000005L;

void ButtonGotFocus(kv::CommandButton& button);
void ButtonLostFocus(kv::CommandButton& button);
void ButtonBoldOn(kv::CommandButton& button);
void ButtonDisable(kv::CommandButton& button);
void ButtonEnable(kv::CommandButton& button);
void CheckBoxBoldOn(kv::CheckBox& box);
void CheckBoxBoldOff(kv::CheckBox& box);
void OptionBoldOn(kv::OptionButton& option);
void OptionBoldOff(kv::OptionButton& option);
void LabelBoldOn(kv::Label& label);
void LabelBoldOff(kv::Label& label);
void FrameBoldOn(kv::Frame& frame);
void FrameBoldOff(kv::Frame& frame);
// Wires the control's GotFocus and LostFocus: its caption is bold while it has the focus, and
// with it the caption of the frame it lies in.
void BoldWithFrameWhileFocused(kv::Control& control, kv::Frame& frame);
void TextBoxSelectAll(kv::TextBox& box);
void ComboSelectAll(kv::ComboBox& combo);
void DisableCombo(kv::ComboBox& combo);
void EnableCombo(kv::ComboBox& combo);
void DisableListBox(kv::ListBox& list);
void DisableTextBox(kv::TextBox& box);
void EnableTextBox(kv::TextBox& box);
void SetFocusComboIfEnabled(kv::ComboBox& combo);
void SetFocusButtonIfEnabled(kv::CommandButton& button);
void SetFocusOptionIfEnabled(kv::OptionButton& option);
void SetFocusTextIfEnabled(kv::TextBox& box);
// Moves the button, keeping its size, so that its right edge lies 120 twips left of x.
void AlignButtonRight(kv::CommandButton& button, std::int32_t x, std::int32_t top);
// Every command button of the window back to a normal-weight caption.
void ResetButtonsBold(kv::Form& window);
void FormLoadHook(kv::Form& form);
void GotFocusHook(kv::Control& control);

// Ctrl+Alt+P (KeyCode 80, Shift exactly 6) prints the active window; the key goes on unchanged.
void FormPrintHotkey(int keyCode, int shift);
// Prints the window's image; a failure shows the error with Abort, Retry (print again), Ignore.
void PrintActiveForm(kv::Form& form);
// Selects the first item starting with the text, ignoring case; nothing for an empty text.
void ListBoxSelectPrefix(std::string_view text, kv::ListBox& list);

}  // namespace FocusStyle
