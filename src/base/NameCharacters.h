// The one rule for the characters of a name the user gives an account, a chart folder or a payee:
// no control character. Every road that creates or renames one of them asks here first, because
// the lists, the tree, the grids and every tab- or line-separated file show a name on one line.
// A text that comes from a file and becomes a name without the user typing it (a statement's
// name, check or ticker, a symbol file's line) has its control characters made blanks instead, so
// that no row is lost over one. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace NameCharacters {

inline constexpr const char* ControlCharacterMessage =
    "A name cannot hold a line break, a tab or another control character.";

// Whether the text holds a control character (a line break, a tab, ...) or a Unicode line or
// paragraph separator, which no name may.
bool HoldsControlCharacter(std::string_view text);

// The text with each such character made one blank (a CR LF one blank too): "ACME\tCORP" gives
// "ACME CORP". Every other character stays as it is.
std::string BlankControlCharacters(std::string_view text);

// Shows ControlCharacterMessage when one of the texts (a name and its "for" text) holds a control
// character; true when the name is refused so.
bool RefuseControlCharacters(std::string_view name, std::string_view forText = {});

}  // namespace NameCharacters
