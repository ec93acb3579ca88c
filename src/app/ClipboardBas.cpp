/*
 * Passes clipboard text reads, writes and clearing straight to the window backend, keeping no
 * state of its own.
 */
#include "app/ClipboardBas.h"

#include "platform/forms/Backend.h"

namespace ClipboardBas {

std::string ClipboardGetText() { return kv::backend().ClipboardGetText(); }
void ClipboardSetText(const std::string& text) { kv::backend().ClipboardSetText(text); }
void ClipboardClear() { kv::backend().ClipboardClear(); }

}  // namespace ClipboardBas
