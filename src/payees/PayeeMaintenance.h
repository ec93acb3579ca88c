// Payee maintenance: the payee box and the four windows of a payee (name, periodic transactions,
// automatic entries, address) worked through one after the other. Built with the maintenance
// windows; declared here for the adding of a payee, which may go on into those windows.
#pragma once

#include <cstdint>
#include <string>

namespace PayeeMaintenance {

// The new payee's windows after the new-payee window closed with code 3 (periodic transactions),
// 7 (automatic entries) or 4 (address): that window's turn, then the others as their codes lead,
// Prev and Next stepping through the payees, as payee maintenance moves between them. A code that
// would lead back to the payee box ends it, and no window is unloaded on the way. Afterwards
// CurrentPayee holds the payee moved to last.
// Weak until the maintenance windows are built; a new payee's window then ends the adding.
[[gnu::weak]] void NavigateFromNewPayee(std::int16_t code, std::int16_t& payeeIndexFlag, std::int16_t& accountIndexFlag,
                          std::int32_t& payeeNumber, std::int32_t& position, std::string& title);

// The register's Tools items "&Periodic Transactions..." (3), "Automatic &Entries..." (4) and
// "Info for Na&me && Address..." (9): payee maintenance from that window on, for the payee in
// CurrentPayee, under the title given, until the user cancels the payee box. Weak until the
// maintenance windows are built; the register keeps the three items disabled until then.
[[gnu::weak]] void MemorisedEntryMenu(std::int16_t command, const std::string& title);

}  // namespace PayeeMaintenance
