// Combo-box procedures the windows share: filling from a list, finding the text, the most-recent
// list, the key filter of a numeric combo, selection toggling and the dropped list's height. Owns
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/ListControls.h"

namespace ComboBoxes {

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

}  // namespace ComboBoxes
