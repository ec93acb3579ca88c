#include "base/NameCharacters.h"

#include <cstdint>
#include <cstring>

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

// Whether a byte of the eight may start a control character: one below 0x20, DEL, or one of 0x80
// and up (the first byte of U+0080 to U+009F or of U+2028, U+2029). Plain text has none, so a name
// is looked at eight bytes at a time.
bool mayStartControl(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
  const std::uint64_t below20 = (word - ones * 0x20) & ~word & high;  // a byte below 0x20 sets its bit
  const std::uint64_t del = word ^ (ones * 0x7F);
  const std::uint64_t isDel = (del - ones) & ~del & high;  // a byte of 0x7F sets its bit
  return ((word & high) | below20 | isDel) != 0;
}

}  // namespace

bool HoldsControlCharacter(std::string_view text) {
  const std::size_t n = text.size();
  const auto anyIn = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
      if (controlLength(text, k) > 0) return true;
    return false;
  };
  if (n == 0) return false;
  std::uint64_t word = 0x2020202020202020u;  // a short text is looked at padded with blanks
  if (n < 8) {
    std::memcpy(&word, text.data(), n);
    return mayStartControl(word) && anyIn(0, n);
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (mayStartControl(word) && anyIn(i, i + 8)) return true;
  }
  if (i == n) return false;
  // The last bytes, as the eight that end the text.
  std::memcpy(&word, text.data() + n - 8, 8);
  return mayStartControl(word) && anyIn(i, n);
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
