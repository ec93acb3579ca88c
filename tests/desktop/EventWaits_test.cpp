// Waits time themselves by the backend's clock and serve the timers meanwhile.
#include "desktop/EventWaits.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/forms/Controls.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class TimerWindow : public kv::Form {
 public:
  TimerWindow() : Form("frmTimer") {}
  kv::TimerControl tmrTick{*this, "tmrTick"};
};

// A 0.5 s pause with a 100 ms timer interval must fire the timer 500 / 100 = 5 times, so the pause
// serves timers while it advances the backend's fake clock.
TEST(EventWaits, PauseFollowsTheFakeClockAndServesTimers) {
  TestBackend ui;
  TimerWindow f;
  int ticks = 0;
  f.tmrTick.Interval = 100;
  f.tmrTick.Timer = [&] { ++ticks; };
  f.Load();
  double before = kv::clock().monotonicSeconds();
  EventWaits::Pause(0.5f);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
  EXPECT_EQ(ticks, 5);
  // A zero or negative pause returns at once: the elapsed time is still the 0.5 s of the first
  // pause.
  EventWaits::Pause(0);
  EventWaits::Pause(-1);
  EXPECT_DOUBLE_EQ(kv::clock().monotonicSeconds() - before, 0.5);
}

}  // namespace
