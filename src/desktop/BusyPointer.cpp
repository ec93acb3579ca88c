/*
 * Switches the mouse pointer between default and hourglass through the window backend, and in long
 * loops switches it off and on again at most once per wall-clock second, tracked by the last
 * second seen.
 */
#include "desktop/BusyPointer.h"

#include <cmath>
#include <ctime>

#include "platform/forms/Backend.h"
#include "platform/runtime/Clock.h"

namespace BusyPointer {
namespace {

constexpr int kDefault = 0;
constexpr int kHourglass = 11;
// Seconds since midnight at the last re-assertion; 0 after reset.
long lastTick = 0;

long secondsSinceMidnight() {
  std::time_t t = std::chrono::system_clock::to_time_t(kv::clock().now());
  std::tm local{};
  localtime_r(&t, &local);
  auto sinceEpoch = kv::clock().now().time_since_epoch();
  double fraction = std::chrono::duration<double>(sinceEpoch).count();
  // The fraction comes from the epoch count, since the calendar fields hold whole seconds; e.g.
  // 3600 plus 0.5 rounds to even, 3600.
  fraction -= std::floor(fraction);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  return static_cast<long>(std::nearbyint(seconds));  // halves to even under the default rounding mode
}

}  // namespace

void PleaseWaitOn() { kv::backend().setMousePointer(kHourglass); }
void PleaseWaitOff() { kv::backend().setMousePointer(kDefault); }

void PleaseWaitTick() {
  long now = secondsSinceMidnight();
  if (now == lastTick) return;
  PleaseWaitOff();
  PleaseWaitOn();
  lastTick = now;
}

void reset() { lastTick = 0; }

}  // namespace BusyPointer
