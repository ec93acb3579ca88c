// A flexible grid's column widths and sort codes in a window's section of HVWIN.INI: keys
// "<n>ColWidth" and "<n>ColSort" with n the column number plus one, or, for the windows that
// name them so, "ColWidth<n>" and "ColSort<n>". Owns nothing else.
#pragma once

#include <string>

#include "platform/grids/FlexGrid.h"

namespace FlexColumnSettings {

// Where the column number stands in a key.
enum class KeyForm { NumberFirst, NumberLast };

// Applies stored sort codes 1 to 7 at once (sortSet then True); applies the stored widths only
// when one of them is over 100 twips, a missing one then hiding its column. Does not sort.
void LoadFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol, bool& sortSet,
                         KeyForm form = KeyForm::NumberFirst);
void SaveFlexColSettings(const std::string& section, kv::FlexGrid& grid, int firstCol, int lastCol,
                         KeyForm form = KeyForm::NumberFirst);

}  // namespace FlexColumnSettings
