// A flexible grid's column widths and sort codes in a window's section of HVWIN.INI: keys
// "<n>ColWidth" and "<n>ColSort" with n the column number plus one. Owns nothing else.
#pragma once

#include <string>

#include "platform/grids/FlexGrid.h"

namespace FlexColumnSettings {

// Applies stored sort codes 1 to 7 at once (sortSet then True); applies the stored widths only
// when one of them is over 100 twips, a missing one then hiding its column. Does not sort.
void LoadFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol, bool& sortSet);
void SaveFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol);

}  // namespace FlexColumnSettings
