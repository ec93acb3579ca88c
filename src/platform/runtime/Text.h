// Text as the program holds it: UTF-8 strings. This module decodes and encodes code points,
// converts to and from Windows-1252 (the single-byte code page that statement files, the host's
// command line and stored Base64 values use), and offers the runtime's blank-trimming and
// letter-case rules. Knows nothing of files or windows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The line break of message and file texts.
inline constexpr const char* CrLf = "\r\n";

// Code points of a UTF-8 text. A byte that does not start a valid sequence becomes U+FFFD,
// so a stray byte never stops a caller that walks characters.
std::u32string ToCodePoints(std::string_view utf8);
std::string FromCodePoints(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValidUtf8(std::string_view bytes);
// Number of characters (code points) in a UTF-8 text.
std::size_t CharCount(std::string_view utf8);
// Bytes taken by the first n characters of a UTF-8 text (all of it when it has fewer).
std::size_t CharPrefixBytes(std::string_view utf8, std::size_t n);
// The first n characters of a UTF-8 text (all of it when it has fewer): a cut never falls inside
// a character.
inline std::string FirstChars(std::string_view utf8, std::size_t n) {
  return std::string(utf8.substr(0, CharPrefixBytes(utf8, n)));
}
// The count characters of a UTF-8 text from the 1-based character `from`, as Mid counts them:
// fewer when the text ends first, none past its end. A cut never falls inside a character.
inline std::string_view MidChars(std::string_view utf8, std::size_t from, std::size_t count) {
  if (from < 1) from = 1;
  const std::size_t start = CharPrefixBytes(utf8, from - 1);
  const std::string_view rest = utf8.substr(start);
  return rest.substr(0, CharPrefixBytes(rest, count));
}
// The first n characters, then blanks up to n characters.
inline std::string PaddedChars(std::string_view utf8, std::size_t n) {
  std::string out = FirstChars(utf8, n);
  out.append(n - CharCount(out), ' ');
  return out;
}

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, as the platform's own conversion does,
// so every byte survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252 bytes; a character the code page cannot hold raises error 6 (Overflow).
std::string Utf8ToCp1252(std::string_view utf8);
// Bytes read from a file as text, line by line: a line of valid UTF-8 stays, any other line is
// read as Windows-1252; line ends stay as they are. One leading byte-order mark is dropped.
std::string DecodeFileText(std::string_view bytes);

// Trim, LTrim and RTrim remove blanks (U+0020) only, as the runtime does: a TAB stays.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
// Whether the character is a blank of any kind: the blank and the other separators of Unicode's
// space, line and paragraph classes (the no-break space U+00A0 among them), and the control
// characters (TAB, the line breaks, DEL and the C1 controls), which show as blanks where a name
// holds one.
bool IsBlankOfAnyKind(char32_t c);
// The same characters as ranges of code points, in ascending order: what a look-up that reads an
// ordered index needs to know of them (a name that begins with one sorts in one of these ranges).
struct CodePointRange {
  char32_t first, last;
};
std::span<const CodePointRange> BlanksOfAnyKind();
// The text without the blanks of any kind before and after it: "\t Baker\u00A0" gives "Baker".
// A byte that is no UTF-8 is no blank.
std::string_view TrimBlanksOfAnyKind(std::string_view text);

// UCase gives every letter that has one its simple upper case, in every alphabet (Unicode's, as
// UpperCaseTable.inc holds it: Łódź is ŁÓDŹ, Ωμέγα ΩΜΈΓΑ, Οδός ΟΔΌΣ; ß, and ı, whose capital is
// ASCII, keep their case). LCase
// changes ASCII and Latin-1 capitals only (the keys it makes are kept in the register options
// file, as earlier versions made them). Other characters stay as they are.
std::string LCase(std::string_view text);
std::string UCase(std::string_view text);
char32_t LowerChar(char32_t c);
char32_t UpperChar(char32_t c);
// The characters whose upper case (UpperChar) is the capital, other than itself, in code point
// order: "i" for "I", "σ" and "ς" for "Σ"; none for a character no other upper-cases to.
std::span<const char32_t> SmallLettersOf(char32_t capital);

// The upper case of ASCII and Latin-1 letters alone, the only one earlier releases knew: the
// payee and account indexes of every ledger are in its order (each name in it, byte by byte), as
// other programs on the ledger search them, and user passwords were hashed in it. A search of such
// an index steps by this order and places a new name by it; UCase only decides what else matches.
std::string UCaseLatin1(std::string_view text);
char32_t UpperCharLatin1(char32_t c);
// The text as names are compared in any case (a look-up, Add's and rename's refusal of a name
// the ledger has): UCase, with the Turkish dotted İ and dotless ı taken for I (Turkish pairs İ with
// i and I with ı, where every other writer pairs I with i: istanbul, ISTANBUL and İstanbul are one
// name, as IŞIK and Işık are) and ß and its capital ẞ for SS (STRASSE for Straße). The same text
// on both engines: SQLite's KV_FOLDEQUALS and MariaDB's dialect::SameWholeText compare in it.
std::string FoldCase(std::string_view text);
// The letters FoldCase takes for others than their capitals, each with what it takes it for: the
// one list every comparison of names in any case reads, on either engine.
struct FoldedAway {
  char32_t letter;
  std::string_view folded;
};
inline constexpr FoldedAway kFoldedAway[] = {{U'\u0130', "I"}, {U'\u0131', "I"}, {U'\u00DF', "SS"}, {U'\u1E9E', "SS"}};
// Whether FoldCase(text) begins with `folded` (a text FoldCase made), told from as many characters
// of the text as it takes.
bool FoldedBeginsWith(std::string_view text, std::string_view folded);
// Whether FoldCase(text) is `folded`, told without making it.
bool FoldedEquals(std::string_view text, std::string_view folded);
// Whether FoldCase may take the text for a text that UCaseLatin1 holds apart from it, so that an
// index kept in UCaseLatin1's order may hold the name elsewhere than the text sorts: it holds a
// letter beyond Latin-1 that has another case, µ or ÿ (whose capitals lie beyond Latin-1), an i
// of any kind (i, I, İ, ı), ß, two s in a row, or an s at its end (Mas begins Maßband).
bool FoldsBeyondLatin1(std::string_view text);

// The runtime's Space(n) and String(n, c) for one-byte characters.
inline std::string Space(std::size_t n) { return std::string(n, ' '); }

// Rightmost and leftmost n bytes (Right$, Left$ on one-byte texts); n may exceed the length.
inline std::string RightOf(std::string_view text, std::size_t n) {
  return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}
inline std::string LeftOf(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, n));
}

}  // namespace kv
