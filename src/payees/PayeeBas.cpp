/*
 * Joins a payee's name and for text into the one line that lists and messages show, e.g. "Smith "
 * and "Rent" give "Smith/Rent".
 */
#include "payees/PayeeBas.h"

#include "platform/runtime/Text.h"

namespace PayeeBas {

std::string PayeeDisplayName(const std::string& name, const std::string& forText) {
  const std::string forShown = kv::RTrim(forText);
  return forShown.empty() ? kv::RTrim(name) : kv::RTrim(name) + "/" + forShown;
}

}  // namespace PayeeBas
