// Asking the user for a security symbol through the Enter Symbol dialog, and filling a combo box
// with the symbols of the security-symbol file. Owns nothing.
#pragma once

#include <string>

namespace kv {
class ComboBox;
}

namespace SymbolEntry {

// Asks for a symbol, proposing `symbol`. True when the user confirmed: symbol then holds the
// box's text (empty too); otherwise it stays as it was.
bool EnterSymbol(std::string& symbol);
// Fills a combo box with the symbols of the security-symbol file, in file order (the box may sort
// them); empty and repeated entries included.
void LoadSymbolCombo(kv::ComboBox& combo);

}  // namespace SymbolEntry
