/*
 * Thin waits through the window backend: a pause skipped for non-positive times, and event
 * handling only when input is pending.
 */
#include "desktop/EventWaits.h"

#include "platform/forms/Backend.h"

namespace EventWaits {

void Pause(float seconds) {
  if (seconds <= 0) return;
  kv::backend().Wait(seconds);
}

void DoEventsIfInput() {
  if (kv::backend().InputPending()) kv::backend().DoEvents();
}

}  // namespace EventWaits
