// Window placement and the combo-box procedures. Every window restores its position and size from
// its section of HVWIN.INI when it loads and saves them when it unloads; a saved place off the
// primary screen is kept only when it lies on an attached monitor (DisplayMonitors). Positions are in
// twips, monitor metrics in pixels, 15 twips to the pixel. Owns nothing: positions live in
// HVWIN.INI, monitors are asked afresh on every check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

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

// --- Combo boxes ---

// Clears the combo and adds the entries from 0 on, skipping empty ones.
void FillComboFromArray(kv::ComboBox& combo, const std::vector<std::string>& entries);
// The selected index when there is one; else the first item equal to the text (exact); else -1.
std::int16_t ComboFindText(const kv::ComboBox& combo);
// Entry 0 becomes the text; the combo's other items, in list order, fill entries 1 to the end.
void ComboMRUUpdate(const kv::ComboBox& combo, const std::string& text, std::vector<std::string>& entries);
// The key filter of a combo holding a number of at most maxLength digits: "+" steps up, "-" down.
void ComboNumericKeyFilter(int& keyAscii, kv::ComboBox& combo, std::int16_t maxLength);
// Some text selected: caret to the end, nothing selected; else all selected.
void ToggleComboSelection(kv::ComboBox& combo);
// The height of the dropped list, in pixels.
void SetComboDropHeight(kv::ComboBox& combo, std::int32_t pixels);

}  // namespace WindowPlacement
