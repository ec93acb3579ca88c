// The cut of a text at its first NUL character, as read back from a fixed-size buffer.
#pragma once

#include <string>
#include <string_view>

namespace NullTerm {

// The characters before the first NUL. A text that begins with a NUL, and a text without any
// NUL, give the empty text.
std::string StripNullTerm(std::string_view text);

}  // namespace NullTerm
