// Payee maintenance: the payee box and the four windows of a payee (name, periodic transactions,
// automatic entries, address) worked through one after the other. The register's Tools items
// open it; the adding of a payee may go on into its windows.
//
// Life of one maintenance (MemorisedEntryMenu): start (the payee of the register row read, when
// there is one) --the payee box--> a payee picked --the section's window turn--> a result code,
// by which it moves (the navigation table): Prev or Next steps to the neighbouring payee and shows
// the same window again; a window button unloads this window and opens the other's turn on the
// same payee; any other code (OK, Cancel, Delete, ...) goes back to the payee box of the window
// just used. Cancelling the payee box unloads that window and ends the maintenance.
//
//   window               previous  next  name  periodic  entries  address
//   change-or-delete       2        6     -      3         7        4
//   periodic               1        3     2      -         4        9
//   automatic entries      2        6     7      3         -       12     (4: Copy to, inside)
//   address                4        5     7      8         9        -
#pragma once

#include <cstdint>
#include <string>

namespace PayeeMaintenance {

// The register's Tools items "&Periodic Transactions..." (3), "Automatic &Entries..." (4) and
// "Info for Na&me && Address..." (9): payee maintenance from that window on, for the payee in
// CurrentPayee (its number 0: none), under the title given, until the user cancels the payee box.
void MemorisedEntryMenu(std::int16_t command, const std::string& title);

// The new payee's windows after the new-payee window closed with code 3 (periodic transactions),
// 7 (automatic entries) or 4 (address): that window's turn, then the others as their codes lead,
// Prev and Next stepping through the payees, as payee maintenance moves between them. A code that
// would lead back to the payee box ends it, and no window is unloaded on the way. Afterwards
// CurrentPayee holds the payee moved to last.
void NavigateFromNewPayee(std::int16_t code, std::int16_t& payeeIndexFlag, std::int16_t& accountIndexFlag,
                          std::int32_t& payeeNumber, std::int32_t& position, std::string& title);

// The four windows and where a window's result code leads: payeeStep -1 or +1 the same window
// for the previous or next payee; toWindow another window's turn on the same payee; neither:
// back to the payee box of the window just used.
enum class Window { Name, Periodic, AutoEntries, Address };
struct Step {
  int payeeStep = 0;
  Window to = Window::Name;
  bool toWindow = false;
};
Step NavigationStep(Window from, std::int16_t code);

// The turns, each with its window's result code in code.
void PeriodicTurn(std::int32_t& payeeNumber, std::int32_t& position, std::string& title, std::int16_t& code);
void AddressTurn(std::int32_t& payeeNumber, std::string& title, std::int16_t& code);

// The periodic window of the maintenance unloaded, when it is loaded (test fixtures too).
void UnloadPeriodicWindow();

}  // namespace PayeeMaintenance
