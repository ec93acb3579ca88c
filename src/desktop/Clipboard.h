// The clipboard as plain text, through the window backend.
#pragma once

#include <string>

namespace Clipboard {

std::string ClipboardGetText();
void ClipboardSetText(const std::string& text);
void ClipboardClear();

}  // namespace Clipboard
