// What a window shows cut, as the desktop draws it: each text of a grid heading, label, button,
// check box, option button or frame caption measured in the font it is drawn in against the room
// its control gives it, each control against the window's edges, and the window against a
// 1280 x 1024 screen. Each finding is one line naming the window, the control and the text.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "qtui/QtBackend.h"

class QMessageBox;

namespace kv {
class PictureBox;
}

namespace kvtest::qt {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

std::vector<std::string> WhatIsCut(kv::qt::QtBackend& ui, const kv::Form& form);
// The cells on view of one column of a grid, whose values must show whole (a column of words).
std::vector<std::string> WhatIsCutInColumn(kv::qt::QtBackend& ui, const kv::Control& grid, int column);
// A grid whose columns all show whole beside one another: none cut at its right edge.
std::vector<std::string> WhatIsCutAtTheRight(kv::qt::QtBackend& ui, const kv::Control& grid);
// A grid that takes the rows that fit above the control below it: the empty band between them is
// narrower than `spareRows` more rows and a gap of `gapTwips`.
std::vector<std::string> WhatIsLeftEmptyBelow(kv::qt::QtBackend& ui, const kv::Control& grid, const kv::Control& below,
                                              int spareRows, int gapTwips);
// A grid that shows its rows whole: none cut at its bottom.
std::vector<std::string> WhatIsCutAtTheBottom(kv::qt::QtBackend& ui, const kv::Control& grid);
// The texts drawn on a picture box as the desktop draws them: none overlaps another or crosses one
// of the box's upright lines (the calendar's headings between its columns).
std::vector<std::string> WhatOverlapsInPicture(kv::qt::QtBackend& ui, const kv::PictureBox& picture);
// A window opened over another one (a question over the window that asks it) lies over it: its
// middle inside the other window.
std::vector<std::string> WhatIsNotOverItsOpener(kv::qt::QtBackend& ui, const kv::Form& form);
// A label whose text is lines of their own (a question naming what it asks about, indented under
// its heading) shows them as given: none wraps, and those that are not indented start at one place.
std::vector<std::string> WhatStandsRagged(kv::qt::QtBackend& ui, const kv::Control& label);
// The same for a message box: its text against the box, the box against the screen.
std::vector<std::string> WhatIsCut(const QMessageBox& box);

}  // namespace kvtest::qt
