// Letter case of names as the user types them: payee names proper-cased and account names
// upper-cased, unless the entity keeps names as typed (entity settings 97 for payees, 96 for
// accounts). Stateless. Names are cased as every earlier release cased them, in the letters of ASCII
// and Latin-1 (kv::UCaseLatin1): what is stored is what other programs on the ledger look for and
// where the name indexes place it; a name typed in another case of a letter beyond Latin-1 is
// found by the look-ups' comparison (kv::UCase), never by changing what is stored.
#pragma once

#include <string>
#include <string_view>

namespace NameCase {

// Lower case, with the first character and every character after one of "/? .,&" in upper case.
// Apostrophes and hyphens start no word: "JOHN O'BRIEN" gives "John O'brien".
std::string ProperCase(std::string_view text);
std::string ProperCaseUnlessKeepCase(std::string_view text);
std::string UpperCaseUnlessKeepCase(std::string_view text);
// For key-press events of account-name fields: the key's upper-case code unless names are kept.
int UpperKeyUnlessKeepCase(int keyAscii);

}  // namespace NameCase
