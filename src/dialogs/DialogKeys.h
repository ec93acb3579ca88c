// What the Find and Replace windows share: the wiring of their option boxes and buttons, and the
// keys every one of their controls answers. The windows keep their own handlers and pass them in.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace DialogKeys {

// The window's own key handlers, which every option box and button calls.
struct KeyHandlers {
  std::function<void(int& keyCode, int shift)> keyDown;
  std::function<void(int& keyCode, int shift)> keyUp;
  std::function<void(int& keyAscii)> keyPress;
};

// Option boxes: the window's keys, bold caption while focused.
void WireCheckBoxes(kv::ControlArray<kv::CheckBox>& boxes, const KeyHandlers& keys);
// Buttons: click with the index, the window's keys, bold while focused or under the mouse.
void WireButtons(kv::Form& window, kv::ControlArray<kv::CommandButton>& buttons, std::function<void(int)> click,
                 const KeyHandlers& keys);

// Esc cancels; F1 and F3 without Shift are noted in pendingKey and act when released; any
// other key may be a print hotkey.
void ControlKeyDown(int& keyCode, int shift, std::string& pendingKey, const std::function<void()>& cancel);
// On release of a noted key: F1 shows the help, F3 finds.
void ControlKeyUp(int keyCode, const std::string& pendingKey, const std::function<void()>& help,
                  const std::function<void()>& find);
// The first shown button of first..last whose access key is the upper-cased letter, or -1. A
// disabled button has no access key, so its command never runs from a letter.
int ButtonOfAccessKey(kv::ControlArray<kv::CommandButton>& buttons, int first, int last, int upperKey);
// Forgets the noted key, upper-cases keyAscii and takes it as the access key of option box 1..2
// (toggled and focused) or else of button 0..lastButton (clicked). False when none took it.
bool ControlKeyPress(int& keyAscii, std::string& pendingKey, kv::ControlArray<kv::CheckBox>& boxes,
                     kv::ControlArray<kv::CommandButton>& buttons, int lastButton,
                     const std::function<void(int)>& click);

}  // namespace DialogKeys
