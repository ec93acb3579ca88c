// The runtime's Like operator, compared exactly (letter case counts; callers lower-case both
// sides where case must not matter). Works on characters, not bytes, so "?" matches one
// accented letter.
#pragma once

#include <string_view>

namespace kv {

// ? any one character, * any run of characters (none included), # one digit 0-9,
// [abc] [a-z] one character of the list, [!abc] one character not in it; inside brackets
// "*", "?", "#" stand for themselves; "[]" stands for nothing (an empty item of
// width zero, so "a[]b" matches "ab"). A pattern with an unclosed "[" or a reversed range
// ("[z-a]") raises 93 (Invalid pattern string).
bool Like(std::string_view text, std::string_view pattern);

}  // namespace kv
