// The register options window's entry, for the parts of the program below the window's own
// folder (the load driver's ShowTrnOptionsDialog). Declared weak: a test program that does not
// link the window leaves it null, and the register keeps "Transaction Options..." disabled then.
#pragma once

#include <string>

namespace RegisterOptionsWindowEntry {

// Shows the options window of the current bank account modally, its image 0 the given icon.
[[gnu::weak]] void ShowOptionsWindow(const std::string& icon);

}  // namespace RegisterOptionsWindowEntry
