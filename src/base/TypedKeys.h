// Key case and the hotkey test of windows that act on typed letters.
#pragma once

#include <cstdint>

namespace TypedKeys {

// Upper- and lower-case forms of a typed character (letters of the single-byte code page);
// other characters unchanged.
std::int16_t KeyAsciiUpper(int keyAscii);
std::int16_t KeyAsciiLower(int keyAscii);
// True for Alt alone (Shift exactly 4); otherwise False while a text box or combo box has the
// focus, True elsewhere.
bool IsHotkeyContext(int shift);

}  // namespace TypedKeys
