// The immediate end of the program (the runtime's End): files are flushed and closed, the
// process ends, no further event runs. Tests install a handler that records the end and leaves
// through an exception instead, so a test can check that the program would have ended here.
#pragma once

#include <functional>
#include <stdexcept>

namespace kv {

[[noreturn]] void EndProgramNow();

// nullptr restores the real end. The handler must not return.
void SetProgramEndHandler(std::function<void()> handler);

// What the tests' handler throws.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("the program ended") {}
};

}  // namespace kv
