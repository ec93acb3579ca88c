// The chart window's settings in HVWIN.INI, section "Chart of Accounts": position and size,
// the status bar, Include Sold, the two views, the split between tree and grid, and the width and
// visibility of each property column under the key "COL" and its caption (so the journal month's
// balance column keeps a width per month). The toolbar's keys share the section (ChartCommands).
// Read once when the window loads, written once when it unloads after a load that ran to its end.
//
// A column the current user may not view (3, 4: function 402; 6, 7: 404; 5, 15..25: 401) loads
// with width 0 and its menu items disabled, and its stored width is never overwritten.
#pragma once

class ChartWindow;

namespace ChartSettings {

inline constexpr const char* Section = "Chart of Accounts";

// load: read and apply; otherwise collect and write.
void ChartWindowSettings(ChartWindow& w, bool load);

}  // namespace ChartSettings
