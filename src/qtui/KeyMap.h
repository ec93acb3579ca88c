// Qt's keys turned into the key codes, shift masks and character codes of the window models'
// key events, and back, for keys a handler rewrote. Punctuation follows the US keyboard, whose
// codes the program tests (219 for "[", 221 for "]").
#pragma once

#include <QKeyEvent>

namespace kv::qt {

// The model's key code for a Qt key; 0 for keys the models do not know.
int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers mods);
// 1 Shift, 2 Ctrl, 4 Alt, added.
int shiftFromQt(Qt::KeyboardModifiers mods);
Qt::KeyboardModifiers qtFromShift(int shift);
// The character code the model's KeyPress sees for this key press; 0 when it produces none.
int keyAsciiFromEvent(const QKeyEvent& e);
// The Qt key for a model key code (for rewritten keys).
int qtKeyFromCode(int keyCode);
// The Qt key and text that type a character code.
int qtKeyFromAscii(int keyAscii);

}  // namespace kv::qt
