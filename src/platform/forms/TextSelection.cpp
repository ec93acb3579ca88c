/*
 * Maps character counts on UTF-8 text to byte positions so that a selection kept in characters can
 * be checked, clamped and cut from the string. The setters reject negative values, store the value
 * and clamp both numbers, and selected and replaced then slice by the byte offsets of start and
 * start plus length.
 */
#include "platform/forms/TextSelection.h"

#include <algorithm>

#include "platform/runtime/RuntimeError.h"

namespace kv::textsel {

// Moves one byte and then past any continuation bytes (10xxxxxx), so each step covers one
// character; a count beyond the text stops at s.size(). For "aéb", where é is two bytes, 2
// characters give byte 3.
std::size_t byteOffset(const std::string& s, int chars) {
  std::size_t i = 0;
  for (int n = 0; n < chars && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int charLength(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void clamp(const std::string& text, int& start, int& length) {
  int len = charLength(text);
  start = std::clamp(start, 0, len);
  // Start is clamped first, so len - start is never negative and start plus length never passes
  // the end.
  length = std::clamp(length, 0, len - start);
}

void setStart(const std::string& text, int value, int& start, int& length) {
  if (value < 0) throw RuntimeError(err::InvalidPropertyValue);
  start = value;
  length = 0;
  clamp(text, start, length);
}

void setLength(const std::string& text, int value, int& start, int& length) {
  if (value < 0) throw RuntimeError(err::InvalidPropertyValue);
  length = value;
  clamp(text, start, length);
}

std::string selected(const std::string& text, int start, int length) {
  std::size_t a = byteOffset(text, start), b = byteOffset(text, start + length);
  return text.substr(a, b - a);
}

std::string replaced(const std::string& text, int start, int length, const std::string& with, int& caret) {
  std::string t = text;
  std::size_t a = byteOffset(t, start), b = byteOffset(t, start + length);
  t.replace(a, b - a, with);
  // The caret counts characters, not bytes.
  caret = start + charLength(with);
  return t;
}

}  // namespace kv::textsel
