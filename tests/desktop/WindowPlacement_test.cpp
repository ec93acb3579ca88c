// Window placement over fake monitors: the test backend's screen is 1024 x 768 pixels
// (15360 x 11520 twips) unless a case sets other monitors.
#include "desktop/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>

#include "desktop/DisplayMonitors.h"
#include "desktop/ProgramSettings.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

using kv::MonitorInfo;

// Each monitor has its bounds and then its work area, in pixels, as left, top, right, bottom.
// kLeft lies at negative x, left of the primary.
const MonitorInfo kPrimary{{0, 0, 1024, 768}, {0, 0, 1024, 728}};
const MonitorInfo kRight{{1024, 0, 2304, 1024}, {1024, 0, 2304, 984}};
const MonitorInfo kLeft{{-1280, 0, 0, 1024}, {-1280, 0, 0, 984}};

class PlacedWindow : public kv::Form {
 public:
  PlacedWindow() : Form("frmPlaced") {}
};

// Absent fields are not written, so the restore sees no key at all.
struct Saved {
  std::optional<int> top, left, height, width;
};

// The case data: the saved keys, the monitors, the border style and design size, then the expected
// left, top, width, height and window state.
struct PlaceCase {
  const char* name;
  Saved saved;
  std::vector<MonitorInfo> monitors;
  int border;
  int designWidth, designHeight;
  int left, top, width, height, state;
};

class Placement : public ::testing::Test {
 protected:
  void SetUp() override { kv::SetWindowsFolder(dir.path()); }
  void TearDown() override { kv::resetFolders(); }
  // Writes only the keys that hold a value, through the same HVWIN.INI writer the program uses.
  void save(const std::string& section, const Saved& s) {
    auto put = [&](const char* key, std::optional<int> v) {
      if (v) ProgramSettings::WriteHVWinIni(section, key, std::to_string(*v));
    };
    put("Top", s.top);
    put("Left", s.left);
    put("Height", s.height);
    put("Width", s.width);
  }
  kvtest::TempFolder dir;
};

TEST_F(Placement, RestoreFormPositionCases) {
  const std::vector<MonitorInfo> one{kPrimary}, twoRight{kPrimary, kRight}, twoLeft{kLeft, kPrimary};
  // Centring uses the 15360 x 11520 twip screen: (15360-4800)/2 = 5280 and (11520-3600)/2 = 3960,
  // and a saved 6000 x 5000 gives 4680, 3260. A window taller than the work area goes to top 0. A
  // saved place covering the screen maximises (state 2) at design size. A left of -200 stays, but
  // -300 becomes 0 unless a monitor lies to the left. A top below the screen becomes 0. A width of
  // 200 is too small and falls back to design size, while a height of 600 stays. Border style 3
  // keeps the design size.
  const PlaceCase cases[] = {
      {"nothing_saved_centres_design_size", {}, one, 2, 4800, 3600, 5280, 3960, 4800, 3600, 0},
      {"tall_window_centred_at_top", {}, one, 2, 4800, 11400, 5280, 0, 4800, 11400, 0},
      {"saved_place_and_size", {1000, 2000, 5000, 6000}, one, 2, 4800, 3600, 2000, 1000, 6000, 5000, 0},
      {"maximised_when_covering_the_screen", {-60, -60, 11640, 15480}, one, 2, 4800, 3600, 0, 0, 4800, 3600, 2},
      {"top_left_corner_centres_saved_size", {0, 0, 5000, 6000}, one, 2, 4800, 3600, 4680, 3260, 6000, 5000, 0},
      {"left_off_a_single_screen_reset", {0, 20000, 5000, 6000}, one, 2, 4800, 3600, 4680, 3260, 6000, 5000, 0},
      {"left_minus_200_stays", {1000, -200, 5000, 6000}, one, 2, 4800, 3600, -200, 1000, 6000, 5000, 0},
      {"left_minus_300_reset", {1000, -300, 5000, 6000}, one, 2, 4800, 3600, 0, 1000, 6000, 5000, 0},
      {"left_minus_300_on_a_left_monitor", {1000, -300, 5000, 6000}, twoLeft, 2, 4800, 3600, -300, 1000, 6000, 5000, 0},
      {"on_the_right_monitor", {1000, 20000, 5000, 6000}, twoRight, 2, 4800, 3600, 20000, 1000, 6000, 5000, 0},
      {"right_monitor_gone", {1000, 20000, 5000, 6000}, one, 2, 4800, 3600, 0, 1000, 6000, 5000, 0},
      {"below_a_shrunken_screen", {15000, 1000, 5000, 6000}, one, 2, 4800, 3600, 1000, 0, 6000, 5000, 0},
      {"small_saved_sizes_replaced", {1000, 2000, 500, 200}, one, 2, 4800, 3600, 2000, 1000, 4800, 3600, 0},
      {"height_600_stays", {1000, 2000, 600, 6000}, one, 2, 4800, 3600, 2000, 1000, 6000, 600, 0},
      {"fixed_dialog_keeps_its_size", {1000, 2000, 5000, 6000}, one, 3, 4800, 3600, 2000, 1000, 4800, 3600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kv::test::TestBackend ui;
    ui.setMonitors(c.monitors);
    // Each case uses its own section, so keys left absent in one case don't pick up another case's
    // values.
    std::string section = std::string("Case ") + c.name;
    save(section, c.saved);
    PlacedWindow f;
    f.BorderStyle = c.border;
    f.Width = c.designWidth;
    f.Height = c.designHeight;
    WindowPlacement::RestoreFormPosition(section, f, false, true);
    EXPECT_EQ(f.WindowState(), c.state);
    EXPECT_EQ(f.Left(), c.left);
    EXPECT_EQ(f.Top(), c.top);
    EXPECT_EQ(f.Width(), c.width);
    EXPECT_EQ(f.Height(), c.height);
  }
}

// Values that overflow 32 bits or aren't numbers are ignored, so the form keeps its design size,
// centred.
TEST_F(Placement, SavedValuesThatAreNoThirtyTwoBitNumbersCountAsAbsent) {
  for (const char* value : {"99999999999", "-99999999999", "1e300", "abc"}) {
    SCOPED_TRACE(value);
    kv::test::TestBackend ui;
    for (const char* key : {"Top", "Left", "Height", "Width"}) ProgramSettings::WriteHVWinIni("Damaged", key, value);
    PlacedWindow f;
    f.Width = 4800;
    f.Height = 3600;
    WindowPlacement::RestoreFormPosition("Damaged", f, false, true);
    EXPECT_EQ(f.Left(), 5280);  // design size, centred
    EXPECT_EQ(f.Top(), 3960);
    EXPECT_EQ(f.Width(), 4800);
    EXPECT_EQ(f.Height(), 3600);
  }
}

TEST_F(Placement, SavedPositionsComeBackAndMinimisedWindowsKeepTheOldOnes) {
  kv::test::TestBackend ui;
  PlacedWindow f;
  f.Move(1500, 900, 7000, 5000);
  WindowPlacement::SaveFormPosition("Find", f);
  // Keys go into a new section in the order Top, Left, Height, Width.
  EXPECT_EQ(dir.read("HVWIN.INI"), "[Find]\nTop=900\nLeft=1500\nHeight=5000\nWidth=7000\n");
  // Saved into a section that holds other keys: a key there keeps its place and spelling, the
  // others follow the section's last line in their order, and the other keys stay.
  dir.write("HVWIN.INI", "[Find]\nWIDTH=1\nColWidth1=5\n\n[Next]\nTop=1\n");
  WindowPlacement::SaveFormPosition("Find", f);
  EXPECT_EQ(dir.read("HVWIN.INI"), "[Find]\nWIDTH=7000\nColWidth1=5\nTop=900\nLeft=1500\nHeight=5000\n\n[Next]\nTop=1\n");
  // A minimised window's position is not saved. The restore into g gets the 1500, 900, 7000, 5000
  // saved before.
  f.WindowState = 1;
  f.Move(0, 0, 100, 100);
  WindowPlacement::SaveFormPosition("Find", f);
  PlacedWindow g;
  WindowPlacement::RestoreFormPosition("Find", g);
  EXPECT_EQ(g.Left(), 1500);
  EXPECT_EQ(g.Top(), 900);
  EXPECT_EQ(g.Width(), 7000);
  EXPECT_EQ(g.Height(), 5000);
  // A maximised window opens maximised again.
  g.WindowState = 2;
  WindowPlacement::SaveFormPosition("Find", g);
  PlacedWindow h;
  WindowPlacement::RestoreFormPosition("Find", h);
  EXPECT_EQ(h.WindowState(), 2);
}

// With one monitor, count(false) reports 2 and count(true) reports 1. A missing monitor has width
// 0, and index 0 is not enabled.
TEST(DisplayMonitors, CountHasTheExtraNumberUnlessEnabledOnly) {
  kv::test::TestBackend ui;
  DisplayMonitors s;
  EXPECT_EQ(s.count(false), 2);
  EXPECT_EQ(s.count(true), 1);
  EXPECT_EQ(s.PrimaryMon(), 1);
  EXPECT_EQ(s.WorkHeight(1), 728);
  EXPECT_EQ(s.MonitorWidth(2), 0);
  EXPECT_FALSE(s.Enabled(0));
  ui.setMonitors({kLeft, kPrimary});
  // The same object reflects the new monitor set, so it reads the monitors at each call rather
  // than once.
  EXPECT_EQ(s.PrimaryMon(), 2);
  EXPECT_EQ(s.MonitorLeft(1), -1280);
}

}  // namespace
