// Adding a payee typed in the register: the new-payee window with the typed name, "for" text and
// a proposed type, the check that no payee of that whole name and "for" text exists, and the new
// payee written with its place in the name-ordered payee index. Also the number source with the
// payee limit. Owns nothing; works on CurrentPayee and PayeeIndex.
//
// The payee's row, its index entry and its record are one database transaction (a savepoint
// inside a caller's transaction): a failure leaves neither the ledger nor PayeeIndex changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"

namespace AddPayee {

// Reserves a payee row for the record's name and "for" text (number: proposed, then the one
// reserved), inserts it into both payee indexes at the position (1..n + 1) and writes the whole
// record under that number, in one transaction. The position must have been found in PayeeIndex
// as it now stands: the write checks its neighbours there, so a place found before the index was
// read again (NextFreePayeeNumber reads it when another user changed it) would pass the check at
// the wrong place. Afterwards CurrentPayee holds it and PayeeIndex
// has it. False, with the ledger and PayeeIndex as they were, when a step failed. read: the
// payees' texts as the search that found the position read them (PayeeSearch::
// FindPayeeByStoredWholeName); the write relies on its neighbours carrying those still.
bool WriteNewPayee(std::int32_t& number, std::int32_t position, const PayeesTable::PayeeRecord& record,
                   const std::vector<PayeeIndexTable::NamedRows::Texts>& read);

// payeeIndexFlag: -1 when PayeeIndex is loaded, 0 to load it first (it is then -1). number: the
// smallest payee number from 1 that the index does not hold; 0 when it holds 32000 payees, after
// the message " 32000 Payee/payors Limit Reached." and "Cannot add new payee!".
void NextFreePayeeNumber(std::int16_t& payeeIndexFlag, std::int32_t& number);

// Shows the new-payee window until the user cancels or accepts a payee that does not exist yet
// ("already exists." shows the window again with the texts as they were), then adds it.
//   name, forText   in: as typed (split at the first "/"); out: as accepted in the window
//   type            in: the proposal (1 payee, 2 payor, 3 both); out: the type chosen
//   payeeIndexFlag  as for NextFreePayeeNumber
//   accountIndexFlag, payeeNumber  the payee maintenance's state for the windows that may follow
//   position        out: the new payee's index position
//   title           out: the caption of the last window shown
//   registerFlag    1 when called from the register
//   addedType       out: 0 when nothing was added, else the new payee's type
// After an addition CurrentPayee holds the new payee (number, name, for text, type).
void ChangePayeeName(std::string& name, std::string& forText, std::int16_t& type, std::int16_t& payeeIndexFlag,
                     std::int16_t& accountIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                     std::string& title, std::int16_t registerFlag, std::int16_t& addedType);

}  // namespace AddPayee
