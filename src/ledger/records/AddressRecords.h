// Record-style access to addresses: read an address into a text record, write it and link a
// payee to it, list which payees of the entity have addresses, and map address fields to the
// columns of the global address list. Owns PayeeAddressNos and PayeePayNos. Failures of the
// reads are shown through FileErrorPrompt and the read is repeated after Retry.
#pragma once

#include <cstdint>
#include <vector>

#include "ledger/tables/AddressTable.h"

namespace AddressRecords {

// Element 0 of PayeeAddressNos: the count n; elements 1..n of both, pair by pair, the address
// and the payee of each payee of the current entity that has an address.
std::vector<std::int32_t>& PayeeAddressNos();
std::vector<std::int32_t>& PayeePayNos();

// The global address list's column of an address field (0..14); another shows
// "Undefined ADRtxttoCol" and gives 0.
std::int16_t ADRtxttoCol(std::int16_t field);
// Every element empty when there is no such row or no Address table.
void ReadAddressRecord(std::int32_t address, AddressTable::AddressRecord& record);
// Writes the address and links the payee of the current entity to it, the address's row first
// (AddressTable); without an Address table shows "Address Table does not exist." and writes
// nothing. An address that was not written links no payee. True when both reached the database.
[[nodiscard]] bool WriteAddressForPayee(std::int32_t address, const AddressTable::AddressRecord& record,
                                        std::int32_t payee);
// Where a field of the address holds a character its column of the ledger's address table cannot
// hold, or is longer than the column, tells it and answers true: nothing of the address is to be
// written (a new address's number is not even reserved).
bool AddressNotHeld(const AddressTable::AddressRecord& record);
// Inside the caller's transaction: the slots of edited that differ from asRead (the address as
// the window read it) written under the address, the others kept as the ledger holds them, and
// the payee linked to it. Refused, with nothing written, when the payee is no longer linked to
// linkedTo (0: it had no address, and address is a number just reserved for it), or another
// program has changed a slot written here, or deleted the address, or deleted or merged the payee
// (told as PayeesTable::PAYToldDeleted tells it): another program's change meanwhile is never
// undone. The address's row is read first (the writers' order, AddressTable).
[[nodiscard]] bool WriteAddressChanges(std::int32_t address, std::int32_t linkedTo,
                                       const AddressTable::AddressRecord& asRead,
                                       const AddressTable::AddressRecord& edited, std::int32_t payee);
// An address as a window read it: its number, and the columns it shows with the texts it read
// there (AddressTable::ADRReadColumns).
struct ShownAddress {
  std::int32_t number = 0;
  AddressTable::Columns columns;
};
// Whether a shown address is still the one the ledger holds under its number. A number freed by a
// deletion is handed out again (highest + 1), so the number alone may name another address now:
// the row must also read as shown, column by column.
enum class Standing {
  AsShown,
  Changed,  // the row of that number reads otherwise: another address now, or this one edited
  Deleted,  // no row of that number
  Unknown,  // the read did not run (the user has been told)
};
// Reads the row; inside the caller's transaction it is taken (the writers' order, AddressTable).
Standing StandingOf(const ShownAddress& shown);
// Inside the caller's transaction: links the payee of the current entity to the address, once
// the address's row is taken (the writers' order, AddressTable) and only while it reads as shown.
// False, with standing saying why, when the address is not the one shown or not in the ledger
// (another user changed or deleted it); also when another program deleted or merged the payee,
// or a statement failed (the user has been told).
[[nodiscard]] bool LinkPayeeToAddress(std::int32_t payee, const ShownAddress& address, Standing& standing);
// Both arrays 0..50 (or 0..n when more payees have addresses), filled from the Payee table.
void ReadPayeeAddressList();

// Both arrays emptied (test fixtures).
void reset();

}  // namespace AddressRecords
