/*
 * Forwards plain-text clipboard get, set and clear to the window backend.
 */
#include "desktop/Clipboard.h"

#include "platform/forms/Backend.h"

namespace Clipboard {

std::string ClipboardGetText() { return kv::backend().ClipboardGetText(); }
void ClipboardSetText(const std::string& text) { kv::backend().ClipboardSetText(text); }
void ClipboardClear() { kv::backend().ClipboardClear(); }

}  // namespace Clipboard
