/*
 * Holds one end handler and the last end reason for the process; EndProgramNow records the reason,
 * runs the handler, which in tests throws before exit, then flushes and exits.
 */
#include "platform/runtime/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {
std::function<void()>& handler() {
  static std::function<void()> h;
  return h;
}
EndReason lastReason = EndReason::Done;
}  // namespace

int ExitStatus(EndReason reason) { return reason == EndReason::AfterFailure ? 1 : 0; }

void EndProgramNow(EndReason reason) {
  lastReason = reason;
  if (handler()) handler()();
  std::fflush(nullptr);
  std::exit(ExitStatus(reason));
}

void SetProgramEndHandler(std::function<void()> h) {
  handler() = std::move(h);
  // Installing a handler resets the reason to Done.
  lastReason = EndReason::Done;
}

EndReason LastEndReason() { return lastReason; }

}  // namespace kv
