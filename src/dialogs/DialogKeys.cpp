/*
 * Wiring and key handling shared by the Find and Replace windows. The window's KeyHandlers are
 * copied into the events of each option box and button, and the key procedures call the window's
 * own cancel, help, find and click callbacks. A function key is noted in pendingKey when pressed
 * and acted on by ControlKeyUp when released; a typed character clears the note first.
 */
#include "dialogs/DialogKeys.h"

#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"

namespace DialogKeys {

void WireCheckBoxes(kv::ControlArray<kv::CheckBox>& boxes, const KeyHandlers& keys) {
  boxes.wire([keys](kv::CheckBox& c, int) {
    c.KeyDown = keys.keyDown;
    c.KeyUp = keys.keyUp;
    c.KeyPress = keys.keyPress;
    c.GotFocus = [&c] { FocusStyle::CheckBoxBoldOn(c); };
    c.LostFocus = [&c] { FocusStyle::CheckBoxBoldOff(c); };
  });
}

void WireButtons(kv::Form& window, kv::ControlArray<kv::CommandButton>& buttons, std::function<void(int)> click,
                 const KeyHandlers& keys) {
  // The window is held by reference, so it must outlive its buttons' events. click is moved in
  // once and copied into every button's Click together with that button's index.
  buttons.wire([&window, click = std::move(click), keys](kv::CommandButton& b, int i) {
    b.Click = [click, i] { click(i); };
    b.KeyDown = keys.keyDown;
    b.KeyUp = keys.keyUp;
    b.KeyPress = keys.keyPress;
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [&window, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(window);
      FocusStyle::ButtonBoldOn(b);
    };
  });
}

void ControlKeyDown(int& keyCode, int shift, std::string& pendingKey, const std::function<void()>& cancel) {
  switch (keyCode) {
    case kv::key::Escape:
      cancel();
      // keyCode is zeroed so the key goes no further once cancel has run.
      keyCode = 0;
      return;
    case kv::key::F1:
    case kv::key::F3:
      if (!(shift & kv::shiftmask::Shift)) pendingKey = keyCode == kv::key::F1 ? "F1" : "F3";
      return;
    default: FocusStyle::FormPrintHotkey(keyCode, shift);
  }
}

void ControlKeyUp(int keyCode, const std::string& pendingKey, const std::function<void()>& help,
                  const std::function<void()>& find) {
  // Nothing acts unless a key was noted at press, whichever key is released.
  if (pendingKey.empty()) return;
  // F3 finds even while the Find Next button is disabled.
  if (keyCode == kv::key::F1) help();
  if (keyCode == kv::key::F3) find();
}

bool ControlKeyPress(int& keyAscii, std::string& pendingKey, kv::ControlArray<kv::CheckBox>& boxes,
                     kv::ControlArray<kv::CommandButton>& buttons, int lastButton,
                     const std::function<void(int)>& click) {
  pendingKey.clear();
  keyAscii = TypedKeys::KeyAsciiUpper(keyAscii);
  // Option boxes are checked first, so an access letter shared with a button toggles the box. A
  // Value of 1 becomes 0, and any other Value becomes 1.
  for (int i = 1; i <= 2; ++i) {
    kv::CheckBox& c = boxes(i);
    if (c.Enabled() && TextEdits::GetAcceleratorKey(c.Caption(), true) == keyAscii) {
      c.Value = c.Value() == 1 ? 0 : 1;
      c.SetFocus();
      return true;
    }
  }
  const int button = ButtonOfAccessKey(buttons, 0, lastButton, keyAscii);
  if (button < 0) return false;
  click(button);
  return true;
}

// The first match wins, and hidden buttons are skipped.
int ButtonOfAccessKey(kv::ControlArray<kv::CommandButton>& buttons, int first, int last, int upperKey) {
  for (int i = first; i <= last; ++i) {
    kv::CommandButton& b = buttons(i);
    if (b.Visible() && TextEdits::GetAcceleratorKey(b) == upperKey) return i;
  }
  return -1;
}

}  // namespace DialogKeys
