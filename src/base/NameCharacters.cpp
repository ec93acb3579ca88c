#include "base/NameCharacters.h"

#include "platform/forms/Backend.h"

namespace NameCharacters {

namespace {

// The bytes of the control character at i, 0 when none stands there: the C0 controls and DEL, the
// C1 controls (U+0080 to U+009F, the line break U+0085 among them, "\xC2\x80" to "\xC2\x9F" in
// UTF-8) and the line and paragraph separators U+2028 and U+2029 ("\xE2\x80\xA8", "\xE2\x80\xA9"):
// each breaks a name's line where it is shown.
std::size_t controlLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 || c == 0x7F) return 1;
  const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
  if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return 2;
  if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) return 3;
  return 0;
}

}  // namespace

bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (controlLength(text, i) > 0) return true;
  return false;
}

std::string BlankControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = controlLength(text, i);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    // A CR LF is one line end, one blank.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') n = 2;
    out += ' ';
    i += n;
  }
  return out;
}

bool RefuseControlCharacters(std::string_view name, std::string_view forText) {
  if (!HoldsControlCharacter(name) && !HoldsControlCharacter(forText)) return false;
  kv::MsgBox(ControlCharacterMessage);
  return true;
}

}  // namespace NameCharacters
