// Keystrokes written in the runtime's SendKeys notation ("{ENTER}", "{LEFT}", "+{F4}", "%{DOWN}",
// "^v", plain characters), turned into Qt key presses for the widget that has the focus.
#pragma once

#include <QString>
#include <Qt>
#include <string>
#include <vector>

namespace kv::qt {

struct KeyStroke {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// An unknown {NAME} is skipped; "+", "^" and "%" apply to the next key only.
std::vector<KeyStroke> parseSendKeys(const std::string& keys);
// Posts each stroke as a press and a release to the focused widget.
void sendKeyStrokes(const std::vector<KeyStroke>& strokes);

}  // namespace kv::qt
