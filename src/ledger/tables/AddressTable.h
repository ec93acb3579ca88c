// The Address table module (tag ADR): the store of names and addresses that payees of every
// entity point to through Payee.Address_No. Reads and writes one address as a text record,
// deletes one, and reserves new address numbers. A database without the table is tolerated
// (ADRTableExists). Knows nothing of windows; errors reach the caller.
//
// New numbers (NextADRNo) are reserved: MAX(Address_No) + 1 over the whole table, stepping past
// numbers in use, held by a key-only row added inside a database transaction, so two users
// never get the same number. A busy database is retried after 1, 2 and 3 seconds, then the user
// is asked; No gives 0. Past the largest number a key can hold there is none: the user is told,
// and 0.
//
// Locks. Every writer of an address and of payees' links to it takes the address's row first
// (ADRRecPresence inside the caller's transaction reads it locked), then the payees' rows: a
// writer that comes second waits, and then finds an address deleted meanwhile gone, or counts a
// payee linked to it meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace AddressTable {

// Elements 1..14 hold Name to Misc4 (element 0 is not used).
using AddressRecord = std::array<std::string, 15>;

// Column of field 0..21; any other number shows "invalid Index" and gives "".
std::string ADRFieldName(std::int16_t field);

void ADROpenRead();
void ADRCloseRead();
void ADROpen();
void ADRClose();

bool ADRTableExists();
// count: the rows found (0 without a table or a row, the record then left as it was).
void ADRSQLRead(std::int32_t address, AddressRecord& record, std::int32_t& count);
// The writes answer whether they reached the database: a statement that failed, or an UPDATE
// that matched no row (shown as "Row cannot be located for updating"), is a failed write; the
// upsert writes nothing when the row's existence is unknown. A delete of no row is no failure.
[[nodiscard]] bool ADRSQLWrite(std::int32_t address, const AddressRecord& record);
// Unknown when the test's query did not run. Errors of its own steps reach the caller.
TableSupport::Presence ADRRecPresence(std::int32_t address);
// Each column of an address row: its name, and its text as a grid bound to the table shows it ("" for
// Null).
using Columns = std::vector<std::pair<std::string, std::string>>;
// As ADRRecPresence, with the row's columns in the table's order when it is Present.
TableSupport::Presence ADRReadColumns(std::int32_t address, Columns& columns);
// True when the row exists, and also when the test could not be made.
bool ADRRecExist(std::int32_t address);
[[nodiscard]] bool ADRSQLInsert(std::int32_t address, const AddressRecord& record);
[[nodiscard]] bool ADRSQLUpdate(std::int32_t address, const AddressRecord& record);
[[nodiscard]] bool ADRSQLDelete(std::int32_t address);
std::int32_t MAXADRNo();
// A new address number, reserved by its key-only row; 0 when the user gave up.
std::int32_t NextADRNo();

// The module recordset closed (test fixtures).
void reset();

}  // namespace AddressTable
