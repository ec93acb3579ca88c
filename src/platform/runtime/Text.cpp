#include "platform/runtime/Text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/runtime/RuntimeError.h"

namespace kv {

namespace {

// Decodes one sequence at text[i]; returns its length, or 0 when the bytes are not valid UTF-8.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Windows-1252 0x80..0x9F; 0 marks the undefined bytes, which map to the C1 control itself.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// `f` maps ASCII to ASCII; plain ASCII text is mapped byte by byte, without decoding: copied,
// then mapped in place. (A string sized first is filled through std::string's out-of-line resize
// wherever the optimiser does not inline it, which it decides anew for each unity batch.)
template <class F>
std::string MapChars(std::string_view text, F f) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(f(static_cast<char32_t>(c)));
    return out;
  }
  std::string out;
  out.reserve(text.size());
  for (char32_t c : ToCodePoints(text)) AppendUtf8(out, f(c));
  return out;
}

}  // namespace

namespace {

// The UTF-8 bytes of the code point, written at `out`; how many.
std::size_t Utf8Bytes(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, Utf8Bytes(cp, bytes));
}

std::u32string ToCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeOne(text, i, cp);
    if (len == 0) {
      out += U'\uFFFD';
      ++i;
    } else {
      out += cp;
      i += len;
    }
  }
  return out;
}

std::string FromCodePoints(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeOne(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::size_t CharPrefixBytes(std::string_view text, std::size_t n) {
  // Counted as CharCount counts: a character starts at every byte that does not continue one.
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == n) break;
  }
  return i;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t cp = b;
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0) cp = kCp1252High[b - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : ToCodePoints(text)) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
      const char32_t mapped = kCp1252High[k] != 0 ? kCp1252High[k] : char32_t(0x80 + k);
      if (mapped == cp) {
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    }
    if (!found) throw RuntimeError(err::Overflow);
  }
  return out;
}

std::string DecodeFileText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // Line by line: a file that one program wrote in UTF-8 and another added a Windows-1252 line to
  // keeps its UTF-8 lines as they are. Line ends are ASCII in both, so they stay where they were.
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    const std::string_view line = bytes.substr(0, end);
    if (IsValidUtf8(line)) out.append(line);
    else out += Cp1252ToUtf8(line);
    std::size_t next = end;
    while (next < bytes.size() && (bytes[next] == '\r' || bytes[next] == '\n')) ++next;
    out.append(bytes.substr(end, next - end));
    bytes.remove_prefix(next);
  }
  return out;
}

std::string LTrim(std::string_view t) {
  const auto p = t.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(t.substr(p));
}

std::string RTrim(std::string_view t) {
  const auto p = t.find_last_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(t.substr(0, p + 1));
}

std::string Trim(std::string_view t) {
  const auto first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(t.substr(first, t.find_last_not_of(' ') - first + 1));
}

namespace {

// The controls and Unicode's separators (Zs, Zl, Zp).
constexpr CodePointRange kBlanks[] = {{0x00, 0x20},     {0x7F, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
                                      {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};

}  // namespace

std::span<const CodePointRange> BlanksOfAnyKind() { return kBlanks; }

bool IsBlankOfAnyKind(char32_t c) {
  if (c <= 0x20) return true;
  if (c < 0x7F) return false;
  for (const CodePointRange& r : kBlanks)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

std::string_view TrimBlanksOfAnyKind(std::string_view text) {
  std::size_t first = text.size(), end = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = DecodeOne(text, i, c);
    if (length == 0) length = 1, c = 0xFFFD;
    if (!IsBlankOfAnyKind(c)) {
      if (first == text.size()) first = i;
      end = i + length;
    }
    i += length;
  }
  return first == text.size() ? std::string_view() : text.substr(first, end - first);
}

char32_t LowerChar(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

namespace {

struct CasePair {
  char32_t small, capital;
};

// By the small letter.
constexpr CasePair kUpperCase[] = {
#include "platform/runtime/UpperCaseTable.inc"
};

char32_t UpperCharSearched(char32_t c) {
  const auto* at = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), c,
                                    [](const CasePair& p, char32_t v) { return p.small < v; });
  return at != std::end(kUpperCase) && at->small == c ? at->capital : c;
}

// The capitals of the alphabets most names are written in (Latin, Greek, Cyrillic, Armenian) by
// their code point: a name is compared letter by letter in every row a look-up reads.
constexpr char32_t kTabled = 0x600;

}  // namespace

char32_t UpperChar(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c < kTabled) {
    static const std::array<char32_t, kTabled> tabled = [] {
      std::array<char32_t, kTabled> t{};
      for (char32_t k = 0; k < kTabled; ++k) t[k] = UpperCharSearched(k);
      return t;
    }();
    return tabled[c];
  }
  return UpperCharSearched(c);
}

std::span<const char32_t> SmallLettersOf(char32_t capital) {
  // The table turned round: the small letters by their capital.
  static const std::vector<std::pair<char32_t, std::vector<char32_t>>> byCapital = [] {
    std::map<char32_t, std::vector<char32_t>> smalls;
    for (const CasePair& p : kUpperCase) smalls[p.capital].push_back(p.small);
    return std::vector<std::pair<char32_t, std::vector<char32_t>>>(smalls.begin(), smalls.end());
  }();
  const auto at = std::lower_bound(byCapital.begin(), byCapital.end(), capital,
                                   [](const auto& entry, char32_t v) { return entry.first < v; });
  if (at == byCapital.end() || at->first != capital) return {};
  return at->second;
}

char32_t UpperCharLatin1(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  return c;
}

namespace {

// A letter whose case UCaseLatin1 leaves alone and UCase may not: beyond Latin-1, or ÿ (Ÿ).
bool CasedBeyondLatin1(char32_t c) {
  return (c >= 0x100 || c == 0xFF) && (UpperChar(c) != c || !SmallLettersOf(c).empty());
}

}  // namespace

bool FoldsBeyondLatin1(std::string_view text) {
  // Plain names are told by their bytes, without decoding them.
  bool s = false;  // the character before was an s
  std::size_t i = 0;
  for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i) {
    const char b = text[i];
    if (b == 'i' || b == 'I' || (s && (b == 's' || b == 'S'))) return true;
    s = b == 's' || b == 'S';
  }
  // A text ending in s may be the beginning of a name going on with ß.
  if (i == text.size()) return s;
  s = false;
  for (const char32_t c : ToCodePoints(text)) {
    if (c == 'i' || c == 'I' || c == 0xB5 || (s && (c == 's' || c == 'S')) || CasedBeyondLatin1(c) ||
        std::any_of(std::begin(kFoldedAway), std::end(kFoldedAway), [c](const FoldedAway& f) { return f.letter == c; }))
      return true;
    s = c == 's' || c == 'S';
  }
  return s;
}

namespace {

// The UTF-8 bytes FoldCase makes of one character, written at `out` (at most 4); how many. The
// one rule of the fold, for FoldCase and for the comparisons that never make the folded text.
std::size_t FoldedBytes(char32_t c, char* out) {
  for (const FoldedAway& f : kFoldedAway)
    if (f.letter == c) return f.folded.copy(out, f.folded.size());
  return Utf8Bytes(UpperChar(c), out);
}

// How far FoldCase(text) agrees with `folded` from their beginnings: the bytes of `folded` matched
// (all of them, or up to the first that differs) and the bytes of the text read for them; a
// character folded into two (ß) may be matched in part.
struct FoldedMatch {
  std::size_t matched = 0, read = 0;
  bool whole = true;  // the last character read was matched whole
};
FoldedMatch MatchFolded(std::string_view text, std::string_view folded) {
  FoldedMatch m;
  std::size_t& matched = m.matched;
  // Told in every row a look-up reads: the folded character's bytes are made in place.
  char one[4];
  for (std::size_t i = 0; i < text.size() && matched < folded.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (folded[matched] != static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b)) return m;
      ++matched;
      m.read = ++i;
      m.whole = true;
      continue;
    }
    char32_t c = 0;
    std::size_t length = DecodeOne(text, i, c);
    if (length == 0) length = 1, c = 0xFFFD;
    const std::size_t size = FoldedBytes(c, one);
    const std::size_t n = std::min(size, folded.size() - matched);
    for (std::size_t k = 0; k < n; ++k)
      if (folded[matched + k] != one[k]) return m;
    matched += n;
    i += length;
    m.read = i;
    m.whole = n == size;
  }
  return m;
}

}  // namespace

bool FoldedBeginsWith(std::string_view text, std::string_view folded) {
  return MatchFolded(text, folded).matched == folded.size();
}

bool FoldedEquals(std::string_view text, std::string_view folded) {
  const FoldedMatch m = MatchFolded(text, folded);
  return m.matched == folded.size() && m.whole && m.read == text.size();
}

std::string FoldCase(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return UCase(text);
  std::string out;
  out.reserve(text.size() + 2);
  char one[4];
  for (const char32_t c : ToCodePoints(text)) out.append(one, FoldedBytes(c, one));
  return out;
}

// Passed as lambdas, so that each mapping is inlined into its own MapChars.
std::string LCase(std::string_view text) { return MapChars(text, [](char32_t c) { return LowerChar(c); }); }
// ASCII is mapped inline, as before the table: plain names (the most of them) are upper-cased in a
// loop the compiler vectorises, without a call per character.
std::string UCase(std::string_view text) {
  return MapChars(text, [](char32_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z' ? c - 32 : c) : UpperChar(c); });
}
std::string UCaseLatin1(std::string_view text) {
  return MapChars(text, [](char32_t c) { return UpperCharLatin1(c); });
}

}  // namespace kv
