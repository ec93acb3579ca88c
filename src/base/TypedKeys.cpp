/*
 * Gives the upper- and lower-case forms of typed key codes, and decides whether a key press should
 * act as a window hotkey rather than as input to a text or combo box.
 */
#include "base/TypedKeys.h"

#include "platform/forms/Form.h"
#include "platform/runtime/Text.h"

namespace TypedKeys {

std::int16_t KeyAsciiUpper(int keyAscii) {
  // Codes outside 0 to 255 are passed back without conversion.
  if (keyAscii < 0 || keyAscii > 255) return static_cast<std::int16_t>(keyAscii);
  return static_cast<std::int16_t>(kv::UpperCharLatin1(static_cast<char32_t>(keyAscii)));
}

std::int16_t KeyAsciiLower(int keyAscii) {
  if (keyAscii < 0 || keyAscii > 255) return static_cast<std::int16_t>(keyAscii);
  return static_cast<std::int16_t>(kv::LowerChar(static_cast<char32_t>(keyAscii)));
}

bool IsHotkeyContext(int shift) {
  if (shift == 4) return true;
  // With no active form or no focused control, the key is treated as a hotkey.
  kv::Form* form = kv::ActiveForm();
  kv::Control* active = form ? form->ActiveControl() : nullptr;
  if (!active) return true;
  return active->kind() != kv::ControlKind::TextBox && active->kind() != kv::ControlKind::ComboBox;
}

}  // namespace TypedKeys
