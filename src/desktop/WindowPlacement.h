// Window placement. Every window restores its position and size from
// its section of HVWIN.INI when it loads and saves them when it unloads; a saved place off the
// primary screen is kept only when it lies on an attached monitor (DisplayMonitors). Positions are in
// twips, monitor metrics in pixels, 15 twips to the pixel. Owns nothing: positions live in
// HVWIN.INI, monitors are asked afresh on every check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/forms/Form.h"

namespace WindowPlacement {

// Places the window from its saved Top, Left, Height and Width. useScreenSize: a missing size is
// the screen's, not the window's; sizeAndCentre: a window without a saved place (Top and Left
// both 0) is sized and centred. The program's windows pass false and true.
void RestoreFormPosition(std::string_view section, kv::Form& form, bool useScreenSize = false,
                         bool sizeAndCentre = true);
// Writes Top, Left, Height and Width unless the window is minimised.
void SaveFormPosition(std::string_view section, kv::Form& form);
std::int16_t GetFormBorderStyle(const kv::Form& form);
// Whether a saved left (top) edge lies on one of the attached monitors.
bool IsLeftOnMonitor(std::int32_t left, std::int32_t width);
bool IsTopOnMonitor(std::int32_t top, std::int32_t height);

}  // namespace WindowPlacement
