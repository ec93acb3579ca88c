// Small operations on payees that the payee look-up, the pick list, payee maintenance and the
// register share. Holds no state.
#pragma once

#include <string>

namespace PayeeBas {

// The name without trailing blanks; when the for text holds anything but blanks, followed by
// "/" and the for text without trailing blanks. Leading blanks stay.
std::string PayeeDisplayName(const std::string& name, const std::string& forText);

}  // namespace PayeeBas
