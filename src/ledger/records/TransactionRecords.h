// Record-style access to ledger transactions: read or write one transaction as one record, with
// the error treatment of the legacy record layer (a failure is shown by FileErrorPrompt and the
// call repeated after Retry). Also the status letter to status code and a number right-justified
// in nine characters. Forwards to the Transactions table module; holds no state.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/TransactionsTable.h"

namespace TransactionRecords {

// Reads transaction transNo of CurrentYear. True when it was found (a missing one reads as
// zeros, status 0, letter "X", and false).
bool ReadTrnRecord(std::int32_t transNo, TransactionsTable::TrnRecord& rec);
// Writes the transaction (update or insert). True when it was written; callers must not go on
// as if a transaction had been posted when this is false.
bool WriteTrnRecord(const TransactionsTable::TrnRecord& rec);

// The code of a status letter: its position from 0 in "XVC*O*T*R*E*P*F*", the whole text
// searched as one piece and case counting; a text not found counts as "C" (2); "" gives 0.
std::int16_t TrnStatusIndex(const std::string& letter);
// The number in message form right-justified in 9 characters; longer texts lose their start.
std::string RightJustifyAcctNo(std::int32_t number);

}  // namespace TransactionRecords
