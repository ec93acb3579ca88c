/*
 * Title-cases text: it lowercases everything, then uppercases each letter that begins the text or
 * follows a separator.
 */
#include "ui/PROPERBas.h"

#include "platform/runtime/Text.h"

namespace PROPERBas {

std::string ProperCase(std::string_view text) {
  std::u32string chars = kv::ToCodePoints(kv::LCase(text));
  static constexpr std::u32string_view kSeparators = U"/? .,&";
  for (size_t i = 0; i < chars.size(); ++i) {
    // For example, "o'neil/SMITH" gives "O'neil/Smith", because an apostrophe does not start a
    // word.
    bool startsWord = i == 0 || kSeparators.find(chars[i - 1]) != std::u32string_view::npos;
    if (startsWord) chars[i] = kv::UpperChar(chars[i]);
  }
  return kv::FromCodePoints(chars);
}

}  // namespace PROPERBas
