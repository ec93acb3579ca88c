// The program's clock: the date and time of day (`Now`) and a monotonic seconds count for waits
// and timers. Both come through one replaceable source so that tests run on a fake clock and never
// really wait; the desktop uses the system clock.
#pragma once

#include <chrono>

namespace kv {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Local wall-clock time.
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Seconds since an arbitrary start; never goes back.
  virtual double monotonicSeconds() const = 0;
};

// The clock in force (the system clock unless a test installed another).
const ClockSource& clock();
// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void setClock(const ClockSource* source);

}  // namespace kv
