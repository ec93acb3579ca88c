// Window helpers shared by every window: centring, keystroke stand-ins for opening and closing a
// combo's list, text-box and control helpers, the active-window test. Owns nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace WindowHelpers {

// Centres the window on the screen, keeping its size; a window nearly as tall as the screen
// (height + 240 at least the screen's) goes to the top.
void CenterForm(kv::Form& form);

// Alt+L (KeyCode 76, Shift exactly 4) is Shift+F4 on the focused combo: its list opens (or an
// open one closes); both are cleared.
void HandleAltLKey(int& keyCode, int& shift);
// The keystrokes the program sent to the active window to toggle (Shift+F4) or open (Alt+Down)
// the focused combo box's list; here they act on that combo box directly.
void SendShiftF4();
void SendShiftF4UnlessNT();
void SendAltDown();
// The platform family that needs no keystroke when a list drops down: always so here.
bool IsWindowsNT();

// Digits pass; any other key becomes 0, with a beep.
void DigitKeyFilter(int& keyAscii);
void SetTextMaxLength(kv::TextBox& box, std::int16_t n);
double TextBoxNumber(const kv::TextBox& box);
void SetControlsVisible(const std::vector<kv::Control*>& controls, bool visible);
// A caption as the user reads it: without its "&" access-key marks ("&User Name:" gives "User Name:").
std::string CaptionWithoutAccessKey(std::string_view caption);
// Whether the window's caption equals the active window's; error 91 when no window is active.
bool IsActiveForm(const kv::Form& form);
std::string StripCaptionSuffix(std::string_view text);

// Keeps a control disabled while a piece of work runs (an exchange with a server) and enables
// it again however the work ends, an error included; Enable() does it earlier.
class DisabledWhile {
 public:
  explicit DisabledWhile(kv::Control& control) : control_(control) { control_.Enabled = false; }
  ~DisabledWhile() { Enable(); }
  DisabledWhile(const DisabledWhile&) = delete;
  DisabledWhile& operator=(const DisabledWhile&) = delete;
  void Enable() {
    if (done_) return;
    done_ = true;
    control_.Enabled = true;
  }

 private:
  kv::Control& control_;
  bool done_ = false;
};

}  // namespace WindowHelpers
