// Waits that keep serving window events: a timed pause and a pass over waiting user input. The
// backend's clock times them. Owns nothing.
#pragma once

namespace EventWaits {

// Waits the seconds while serving window events (at once for 0 or less). Timed by the clock in
// force, so a wait across midnight ends on time and tests never really wait.
void Pause(float seconds);
// Serves pending events only when user input is waiting.
void DoEventsIfInput();

}  // namespace EventWaits
