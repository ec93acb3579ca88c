// The address information window of a payee ("Info for Name & Address") as its caller drives it:
// the two lines naming the payee, the address-number line, the payee's address number and the
// 14 address texts go in; the window's answer and the edited texts come out. The global address
// list it opens may link the payee to a listed address at once (Assign).
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/AddressTable.h"

namespace AddressInfo {

struct AddressInfoFill {
  std::string payeeLine1, payeeLine2;  // lblPayNam(1), lblPayNam(2)
  std::string addressNoLine;           // lblAddressNo: "" when the payee has no address
  std::int32_t addressNo = 0;          // the payee's address, 0 when none
  AddressTable::AddressRecord texts;   // elements 1..14: Name .. Misc4
};

// Fills and shows the window modally. The answer: 0 cancelled or closed, 1 OK, 4 previous payee,
// 5 next payee, 7 change name, 8 periodic transactions, 9 automatic entries. For an answer of 1 or
// more fill.texts holds the 14 texts as the user left them, trimmed, for the caller to store.
std::int16_t ShowAddressInfoWindow(AddressInfoFill& fill);

// Unloads the window when it is loaded, saving its position as the close box does.
void UnloadAddressInfoWindow();
// The window unloaded and gone, so the next one is made afresh for its user's rights (test
// fixtures).
void reset();

}  // namespace AddressInfo
