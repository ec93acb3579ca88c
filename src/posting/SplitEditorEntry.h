// The split editor's entry, as the register's Split command calls it. Built with the split editor
// window; declared weak until then, and the register keeps Split disabled while it is missing.
#pragma once

#include <string>

namespace SplitEditorEntry {

// Shows the split editor modally for the register grid's active row: a non-empty first amount
// goes into column 1 (Amount), a non-empty first quantity into column 2 (Qty) of its line 1. On
// OK the editor writes one register row per split line and sets the split block.
[[gnu::weak]] void ShowSplitEditor(const std::string& firstAmount, const std::string& firstQuantity);

}  // namespace SplitEditorEntry
