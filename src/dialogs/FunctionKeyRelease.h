// F1 (help) and F3 (accept) of the small dialogs: noted when pressed without Shift, Ctrl or Alt,
// and carried out on release, only after their own press in the same window; a character typed
// in between forgets them. So a key held down in another window does nothing here.
#pragma once

#include <functional>

#include "platform/forms/Control.h"

class FunctionKeyRelease {
 public:
  // True when the key is F1 or F3 (the window's key handling ends there).
  bool pressed(int keyCode, int shift) {
    if (keyCode != kv::key::F1 && keyCode != kv::key::F3) return false;
    pending_ = shift == 0 ? keyCode : 0;
    return true;
  }
  void released(int keyCode, const std::function<void()>& help, const std::function<void()>& accept) {
    const int pending = pending_;
    pending_ = 0;
    if (keyCode != pending) return;
    if (keyCode == kv::key::F1) help();
    else if (keyCode == kv::key::F3) accept();
  }
  void forget() { pending_ = 0; }

 private:
  int pending_ = 0;
};
