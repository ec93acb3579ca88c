// Unloading every other window when the main window closes: from the most recently loaded window
// down, passing over the window to keep and any window of the same caption.
#pragma once

#include "platform/forms/Form.h"

namespace UnloadAllWindows {

// Stops when a window refuses to close (what was loaded before it stays open) or when the user
// answers Abort to an error; Abort abandons the unloading and never ends the program, so a window
// holding unsaved work is not lost.
void UnloadAllForms(const kv::Form& keep);

}  // namespace UnloadAllWindows
