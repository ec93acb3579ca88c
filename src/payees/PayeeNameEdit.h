// The change-or-delete-name window (frmChgPayName) and its driver: one payee's name, "for" text
// and type for editing, captioned "Change or Delete Payee/Payor Name" in payee maintenance and
// "New Payee/Payor" when a payee typed in the register is added (the window is PayeeNameWindow).
#pragma once

#include <cstdint>
#include <string>

namespace PayeeNameEdit {

inline constexpr std::int16_t ChangeMode = 0;
inline constexpr std::int16_t AddingMode = 2;

// Fills and shows the window; afterwards name, forText and type hold what the user accepted
// (proper-cased unless names keep their case; a name typed as "name/for" split at its "/"), title
// the window's caption and result its answer: 0 Cancel, 8 OK, or the button that accepted the
// entry (2 Prev, 3 Periodic Transactions, 4 Address Info, 5 Delete, 6 Next, 7 Automatic Entries).
// In adding mode a user without the right to add payees gets the permission message and the
// window does not open (result unchanged).
void ShowChgPayNameWindow(std::int16_t mode, std::string& name, std::string& forText, std::int16_t& type,
                          std::string& title, std::int16_t& result);

}  // namespace PayeeNameEdit
