// The immediate end of the program (the runtime's End): files are flushed and closed, the
// process ends, no further event runs. Tests install a handler that records the end and leaves
// through an exception instead, so a test can check that the program would have ended here.
#pragma once

#include <functional>
#include <stdexcept>

namespace kv {

// Why the program ends: its work is done or the user ended it, or a failure it told ended it (a
// settings file it could not read, a refused user, a ledger it could not open).
enum class EndReason { Done, AfterFailure };

// The process's exit status for the reason: 0, and 1 after a failure, so that a host or a script
// that started the program tells a failed start from a normal end.
int ExitStatus(EndReason reason);

[[noreturn]] void EndProgramNow(EndReason reason = EndReason::Done);

// nullptr restores the real end. The handler must not return.
void SetProgramEndHandler(std::function<void()> handler);

// The reason of the last end, as tests see it after their handler left through an exception.
EndReason LastEndReason();

// What the tests' handler throws.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("the program ended") {}
};

}  // namespace kv
