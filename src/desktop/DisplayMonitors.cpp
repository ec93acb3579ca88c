/*
 * Answers monitor questions by fetching the backend's monitor list afresh on each call and taking
 * the 1-based entry; numbers out of range give an empty MonitorInfo, so every metric of them reads
 * zero.
 */
#include "desktop/DisplayMonitors.h"

kv::MonitorInfo DisplayMonitors::info(std::int16_t monitor) const {
  auto all = kv::backend().Monitors();
  if (monitor < 1 || monitor > static_cast<int>(all.size())) return {};
  return all[monitor - 1];
}

std::int16_t DisplayMonitors::count(bool enabledOnly) const {
  // One more than the list size; e.g. two monitors give 3, and with enabledOnly number 3 reads
  // zero width and height, so 2 comes back when both real monitors have a size.
  auto n = static_cast<std::int16_t>(kv::backend().Monitors().size() + 1);
  if (!enabledOnly) return n;
  std::int16_t total = n;
  for (std::int16_t i = 1; i <= total; ++i)
    if (MonitorWidth(i) == 0 && MonitorHeight(i) == 0) --n;
  return n;
}

bool DisplayMonitors::AllSameColourDepth() const { return kv::backend().MonitorsShareColourFormat(); }

// A monitor counts as enabled if either dimension is non-zero, the reverse of the test count uses.
bool DisplayMonitors::Enabled(std::int16_t monitor) const { return MonitorHeight(monitor) != 0 || MonitorWidth(monitor) != 0; }

std::int16_t DisplayMonitors::PrimaryMon() const {
  std::int16_t n = count(false);
  // Taken as primary: the first monitor whose rectangle starts at 0,0.
  for (std::int16_t i = 1; i <= n; ++i)
    if (MonitorLeft(i) == 0 && MonitorTop(i) == 0) return i;
  return 0;
}

std::int32_t DisplayMonitors::MonitorHeight(std::int16_t m) const { return info(m).monitor.height(); }
std::int32_t DisplayMonitors::MonitorWidth(std::int16_t m) const { return info(m).monitor.width(); }
std::int32_t DisplayMonitors::MonitorTop(std::int16_t m) const { return info(m).monitor.top; }
std::int32_t DisplayMonitors::MonitorLeft(std::int16_t m) const { return info(m).monitor.left; }
std::int32_t DisplayMonitors::WorkHeight(std::int16_t m) const { return info(m).work.height(); }
std::int32_t DisplayMonitors::WorkWidth(std::int16_t m) const { return info(m).work.width(); }
std::int32_t DisplayMonitors::WorkTop(std::int16_t m) const { return info(m).work.top; }
std::int32_t DisplayMonitors::WorkLeft(std::int16_t m) const { return info(m).work.left; }
