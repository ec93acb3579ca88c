/*
 * Casing helpers for names. ProperCase works on code points, so a multibyte character counts as
 * one character both as a word start and as a separator check. The Unless variants read entity
 * setting 96 or 97 on every call, so a changed setting applies from the next name typed.
 */
#include "base/NameCase.h"

#include "base/Session.h"
#include "platform/runtime/Text.h"

namespace NameCase {

std::string ProperCase(std::string_view text) {
  // The whole text is lower-cased first, so only word starts can end up in upper case; "JOHN
  // O'BRIEN" loses the capital after the apostrophe.
  std::u32string chars = kv::ToCodePoints(kv::LCase(text));
  static constexpr std::u32string_view kSeparators = U"/? .,&";
  for (size_t i = 0; i < chars.size(); ++i) {
    bool startsWord = i == 0 || kSeparators.find(chars[i - 1]) != std::u32string_view::npos;
    if (startsWord) chars[i] = kv::UpperCharLatin1(chars[i]);
  }
  return kv::FromCodePoints(chars);
}

}  // namespace NameCase

namespace NameCase {
namespace {
constexpr int kKeepAccountNames = 96;  // Opt_Act_Name
constexpr int kKeepPayeeNames = 97;    // Opt_Pay_Name
bool Kept(int element) { return Session::EntitySettings()[element] != 0; }
}  // namespace

std::string ProperCaseUnlessKeepCase(std::string_view text) {
  return Kept(kKeepPayeeNames) ? std::string(text) : ProperCase(text);
}

std::string UpperCaseUnlessKeepCase(std::string_view text) {
  return Kept(kKeepAccountNames) ? std::string(text) : kv::UCaseLatin1(text);
}

int UpperKeyUnlessKeepCase(int keyAscii) {
  // Negative key codes pass through unchanged, as do all keys when account names are kept.
  if (Kept(kKeepAccountNames) || keyAscii < 0) return keyAscii;
  return static_cast<int>(kv::UpperCharLatin1(static_cast<char32_t>(keyAscii)));
}

}  // namespace NameCase
