// The register options window's entry. Built with the options window; declared weak until then,
// and the register keeps "Transaction Options..." disabled while it is missing.
#pragma once

#include <string>

namespace RegisterOptionsWindowEntry {

// Shows the options window of the current bank account modally, its image 0 the given icon.
[[gnu::weak]] void ShowOptionsWindow(const std::string& icon);

}  // namespace RegisterOptionsWindowEntry
