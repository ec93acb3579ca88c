#include "base/NameCharacters.h"

#include "platform/forms/Backend.h"

namespace NameCharacters {

// The C0 controls and DEL, the C1 controls (U+0080 to U+009F, the line break U+0085 among them,
// "\xC2\x80" to "\xC2\x9F" in UTF-8) and the line and paragraph separators U+2028 and U+2029
// ("\xE2\x80\xA8", "\xE2\x80\xA9"): each breaks a name's line where it is shown.
bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return true;
    if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) return true;
  }
  return false;
}

bool RefuseControlCharacters(std::string_view name, std::string_view forText) {
  if (!HoldsControlCharacter(name) && !HoldsControlCharacter(forText)) return false;
  kv::MsgBox(ControlCharacterMessage);
  return true;
}

}  // namespace NameCharacters
