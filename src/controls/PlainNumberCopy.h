// Copying a grid cell's number to the clipboard without its thousands separators, so that it
// pastes as a plain number elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace PlainNumberCopy {

// The text without the system's thousands separator; unchanged when no separator is set.
std::string StripThousandSeparators(std::string_view text);
// Clears the clipboard and puts StripThousandSeparators(text) on it.
void ClipboardSetStripped(std::string_view text);

}  // namespace PlainNumberCopy
