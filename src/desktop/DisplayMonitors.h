// The display monitors as the window-placement checks see them. Holds no state: every member asks
// the window backend afresh. Monitors are numbered from 1 in the backend's order; a number without
// a monitor (0, negative, past the last) reads as a monitor whose rectangles are all zero. Metrics
// are in pixels of the whole desktop, whose origin is the primary monitor's top-left corner.
#pragma once

#include <cstdint>

#include "platform/forms/Backend.h"

class DisplayMonitors {
 public:
  // The number of monitors plus one, as the system metric the checks were written against gives
  // it; with enabledOnly the numbers whose monitor has zero width and height are taken off again.
  std::int16_t count(bool enabledOnly) const;
  bool AllSameColourDepth() const;
  bool Enabled(std::int16_t monitor) const;
  // The first monitor at the desktop's origin; 0 when none.
  std::int16_t PrimaryMon() const;
  std::int32_t MonitorHeight(std::int16_t monitor) const;
  std::int32_t MonitorWidth(std::int16_t monitor) const;
  std::int32_t MonitorTop(std::int16_t monitor) const;
  std::int32_t MonitorLeft(std::int16_t monitor) const;
  std::int32_t WorkHeight(std::int16_t monitor) const;
  std::int32_t WorkWidth(std::int16_t monitor) const;
  std::int32_t WorkTop(std::int16_t monitor) const;
  std::int32_t WorkLeft(std::int16_t monitor) const;

 private:
  kv::MonitorInfo info(std::int16_t monitor) const;
};
