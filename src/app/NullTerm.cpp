/*
 * Cuts a text at its first NUL; a text without any NUL gives empty.
 */
#include "app/NullTerm.h"

namespace NullTerm {

std::string StripNullTerm(std::string_view text) {
  const auto nul = text.find('\0');
  if (nul == std::string_view::npos) return {};
  return std::string(text.substr(0, nul));
}

}  // namespace NullTerm
