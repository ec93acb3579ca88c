// The runtime's End: the program stops at once, with no unload events, no questions and no
// further saving. Files the runtime writes are unbuffered, so nothing written is lost. Tests
// install a handler that throws instead, so the test can see that the program would have ended.
#pragma once

#include <functional>

namespace kv {

// Ends the process (exit status 0) unless a handler is installed; a handler must not return.
[[noreturn]] void End();
// nullptr restores the real end.
void setEndHandler(std::function<void()> handler);

}  // namespace kv
