// Small text edits shared by the whole program: access-key marks ("&") in captions, substring and
// character replacement, list separators, quotes, digits and masks. Pure functions of their
// arguments; no state. Positions count characters from 1 as the callers' texts do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TextEdits {

// Drops every "&" not followed by a blank; of "&&" one "&" stays; a final "&" stays.
std::string StripAccelerators(std::string_view text);
// Doubles every "&" so that it shows literally; a final "&" stays single.
std::string DoubleAmpersands(std::string_view text);

// The upper-cased character code of the access key of a caption (the character after the first
// "&", or after the next "&" behind a leading "&&"); -1 when there is none or the control is
// disabled. A caption ending in "&" has no access key and gives -1.
std::int32_t GetAcceleratorKey(std::string_view caption, bool enabled);
template <class C>
  requires requires(const C& c) { c.Caption(); c.Enabled(); }
std::int32_t GetAcceleratorKey(const C& control) {
  return GetAcceleratorKey(control.Caption(), control.Enabled());
}

// Every occurrence of the character `find` replaced by `replacement` (both one character); a
// longer find text matches nothing and an empty replacement changes nothing.
std::string ReplaceChar(std::string_view text, std::string_view find, std::string_view replacement);
// Every occurrence of `find` replaced, left to right, without searching the inserted text.
// `find` must not be empty.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);
std::string CrLfToCommas(std::string_view text);
std::string TabsToCommas(std::string_view text);
// The text without the first occurrence of `find`; the caller's variable receives it as well.
std::string RemoveFirstOccurrence(std::string& text, std::string_view find);
// Removes `find` while it occurs, so occurrences formed by a removal go too.
std::string RemoveAllOccurrences(std::string_view text, std::string_view find);

// The caption without its first "&".
std::string LabelCaptionPlain(std::string_view caption);
template <class C>
  requires requires(const C& c) { c.Caption(); }
std::string LabelCaptionPlain(const C& label) {
  return LabelCaptionPlain(std::string_view(label.Caption()));
}
// Without its first "&", one more "&" when "&&" is still present, and its first "...".
std::string CaptionTextPlain(std::string_view text);
template <class C>
  requires requires(const C& c) { c.Caption(); }
std::string MenuCaptionPlain(const C& menuItem) {
  return CaptionTextPlain(menuItem.Caption());
}
inline std::string MenuCaptionPlain(std::string_view caption) { return CaptionTextPlain(caption); }

std::string NullsToSpaces(std::string_view text);
// The n-th field (from 1) of the trimmed text split at the delimiter; "" when n < 1, the
// delimiter is empty, or the field is missing or empty.
std::string GetDelimitedField(std::string_view text, std::int32_t n, std::string_view delimiter);
std::string TextBeforeLastSpace(std::string_view text);
std::string DecodeAmpEntity(std::string_view text);
std::string StripDigits(std::string_view text);
std::string StripQuotes(std::string_view text);
// Every character mapped by MaskChar.
std::string MaskTextPattern(std::string_view text);
// The character itself when it is one of - . , + & / #, otherwise "X".
std::string MaskChar(std::string_view ch);
std::string StripTrailingDot(std::string_view text);
std::string TextBeforeDash(std::string_view text);
std::string JoinWithSpace(std::string_view a, std::string_view b);

// The cut of a text at its first NUL character, as read back from a fixed-size buffer.

// The characters before the first NUL. A text that begins with a NUL, and a text without any
// NUL, give the empty text.
std::string StripNullTerm(std::string_view text);

}  // namespace TextEdits
