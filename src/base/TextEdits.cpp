/*
 * Implements the shared text helpers as free functions with no state; each builds and returns a
 * new string. RemoveFirstOccurrence is the one helper that also edits its argument. ReplaceChar,
 * GetAcceleratorKey and MaskTextPattern work on code points through the runtime, so a multi-byte
 * character counts as one; the other helpers work on bytes.
 */
#include "base/TextEdits.h"

#include "platform/runtime/Text.h"

namespace TextEdits {

// Examples: "A&B" gives "AB" and "& x" keeps its mark. The loop stops before the last character,
// so a final "&" is never examined.
std::string StripAccelerators(std::string_view text) {
  std::string s(text);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    // After a removal the character that moved into place i is not examined: "&&" keeps one "&".
    if (s[i] == '&' && s[i + 1] != ' ') s.erase(i, 1);
  }
  return s;
}

std::string DoubleAmpersands(std::string_view text) {
  std::string s(text);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    // ++i moves onto the inserted mark and the loop's own ++i steps past it, so each original mark
    // is doubled once: "a&b" becomes "a&&b".
    if (s[i] == '&') s.insert(++i, 1, '&');
  }
  return s;
}

std::int32_t GetAcceleratorKey(std::string_view caption, bool enabled) {
  std::size_t p = caption.find('&');
  if (!enabled || p == std::string_view::npos) return -1;
  // A leading "&&" shows a literal ampersand, so the key is the character after the next mark:
  // "&&Save &As" gives 65 ("A").
  if (p + 1 < caption.size() && caption[p + 1] == '&') {
    p = caption.find('&', p + 2);
    if (p == std::string_view::npos) return -1;
  }
  // A caption ending in "&" has no letter after the mark.
  if (p + 1 >= caption.size()) return -1;
  const std::u32string rest = kv::ToCodePoints(caption.substr(p + 1));
  // Only the first code point after the mark counts, upper-cased by the runtime: "&file" gives 70.
  return static_cast<std::int32_t>(kv::UpperChar(rest.front()));
}

std::string ReplaceChar(std::string_view text, std::string_view find, std::string_view replacement) {
  const std::u32string f = kv::ToCodePoints(find);
  const std::u32string r = kv::ToCodePoints(replacement);
  // A replacement longer than one character contributes only its first code point.
  if (f.size() != 1 || r.empty()) return std::string(text);
  std::u32string s = kv::ToCodePoints(text);
  for (char32_t& c : s) {
    if (c == f[0]) c = r[0];
  }
  return kv::FromCodePoints(s);
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  // The search resumes after each match, so matches never overlap: "aaa" with find "aa" gives the
  // replacement followed by "a".
  for (std::size_t p = text.find(find); p != std::string_view::npos; p = text.find(find, start)) {
    out.append(text.substr(start, p - start));
    out.append(replacement);
    start = p + find.size();
  }
  out.append(text.substr(start));
  return out;
}

namespace {
std::string DropFinalComma(std::string s) {
  if (!s.empty() && s.back() == ',') s.pop_back();
  return s;
}
}  // namespace

// A trailing separator leaves a final comma, which DropFinalComma removes: "a\r\nb\r\n" gives
// "a,b".
std::string CrLfToCommas(std::string_view text) { return DropFinalComma(ReplaceText(text, "\r\n", ",")); }
std::string TabsToCommas(std::string_view text) { return DropFinalComma(ReplaceText(text, "\t", ",")); }

std::string RemoveFirstOccurrence(std::string& text, std::string_view find) {
  const std::size_t p = find.empty() ? std::string::npos : text.find(find);
  if (p != std::string::npos) text.erase(p, find.size());
  return text;
}

std::string RemoveAllOccurrences(std::string_view text, std::string_view find) {
  std::string s(text);
  if (find.empty()) return s;
  while (s.find(find) != std::string::npos) RemoveFirstOccurrence(s, find);
  return s;
}

namespace {
std::string EraseFirst(std::string s, std::string_view what) {
  const std::size_t p = s.find(what);
  if (p != std::string::npos) s.erase(p, what.size());
  return s;
}
}  // namespace

std::string LabelCaptionPlain(std::string_view caption) { return EraseFirst(std::string(caption), "&"); }

std::string CaptionTextPlain(std::string_view text) {
  std::string s = EraseFirst(std::string(text), "&");
  const std::size_t pair = s.find("&&");
  if (pair != std::string::npos) s.erase(pair, 1);
  // Example: "&Open..." becomes "Open".
  return EraseFirst(s, "...");
}

std::string NullsToSpaces(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\0') c = ' ';
  }
  return s;
}

std::string GetDelimitedField(std::string_view text, std::int32_t n, std::string_view delimiter) {
  if (n < 1 || delimiter.empty()) return {};
  // Appending the delimiter gives the last field a terminator. Trace "a,b,c" with n 2: the comma
  // at 1 sets fieldStart 2, the comma at 3 ends the field, and the result is "b".
  const std::string work = kv::Trim(text) + std::string(delimiter);
  std::size_t fieldStart = 0, searchFrom = 0, found = std::string::npos;
  for (std::int32_t i = 1; i <= n; ++i) {
    found = work.find(delimiter, searchFrom);
    if (found == std::string::npos) return {};
    if (i < n) {
      fieldStart = found + delimiter.size();
      searchFrom = found + 1;
    }
  }
  // Two adjacent delimiters leave found equal to fieldStart, so an empty field gives "".
  if (found <= fieldStart) return {};
  return work.substr(fieldStart, found - fieldStart);
}

std::string TextBeforeLastSpace(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t p = text.rfind(' ');
  // A text without a blank gives "", not the whole text.
  return p == std::string_view::npos ? std::string() : std::string(text.substr(0, p));
}

std::string DecodeAmpEntity(std::string_view text) { return ReplaceText(text, "&amp;", "&"); }

std::string StripDigits(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c < '0' || c > '9') out += c;
  }
  return out;
}

std::string StripQuotes(std::string_view text) {
  std::string s = kv::Trim(text);
  // At each end one single quote is dropped, then one double quote, in that order: '"a"' gives a,
  // but "'a'" gives 'a'.
  if (!s.empty() && s.front() == '\'') s.erase(0, 1);
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '\'') s.pop_back();
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

std::string MaskChar(std::string_view ch) {
  static constexpr std::string_view kKept = "-.,+&/#";
  // A character passed as several bytes fails the size check and becomes "X".
  if (ch.size() == 1 && kKept.find(ch[0]) != std::string_view::npos) return std::string(ch);
  return "X";
}

std::string MaskTextPattern(std::string_view text) {
  std::string out;
  // Each code point is re-encoded on its own before masking, so "12-é" gives "XX-X", one X per
  // character.
  for (char32_t c : kv::ToCodePoints(text)) {
    std::string one;
    kv::AppendUtf8(one, c);
    out += MaskChar(one);
  }
  return out;
}

std::string StripTrailingDot(std::string_view text) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

std::string TextBeforeDash(std::string_view text) {
  const std::size_t p = text.find('-');
  if (p == std::string_view::npos) return std::string(text);
  // Only the part before a dash is trimmed; a text without a dash comes back untouched.
  return kv::Trim(text.substr(0, p));
}

std::string JoinWithSpace(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string joined;
  joined.reserve(a.size() + 1 + b.size());
  return joined.append(a).append(1, ' ').append(b);
}

std::string StripNullTerm(std::string_view text) {
  const auto nul = text.find('\0');
  if (nul == std::string_view::npos) return {};
  return std::string(text.substr(0, nul));
}

}  // namespace TextEdits
