// The option box's driver: places up to 21 choices on the notional 80 x 25 text screen, shows
// them modally and returns the one chosen.
#pragma once

#include <string>
#include <vector>

namespace OptionBox {

// items: element 0 the caption, 1 .. count the option texts. accelerators(i): the position (from
// 1) in text i of its access letter, below 1 for none. enabled 0 makes the box read-only.
// Returns the chosen option (1 .. count), or 0 after Cancel, the close box, with no listed option
// set, or for more than 21 options ("Max Opt Buttons Exceeded"). width, topRow, leftColumn and a
// selected value below 1 come back adjusted.
int ShowOptionBox(const std::vector<std::string>& items, const std::vector<int>& accelerators, int count,
                  int& selected, int& width, int& topRow, int& leftColumn, int enabled);
// width clamped to 30 .. 76; a left column of 0 centres the box; the box stays on the screen.
void OptionBoxColumns(int& width, int& leftColumn, int& rightColumn);

}  // namespace OptionBox
