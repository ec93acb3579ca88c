// Small operations on the payee index and the current payee that the payee look-up, the pick
// list, payee maintenance and the register share: where the current payee stands in PayeeIndex,
// the highest and the first free payee number, the texts a payee is shown by, and reading or
// writing CurrentPayee with its automatic-entry lines. Holds no state.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/PayeesTable.h"

namespace Payees {

// The most payees an entity holds.
inline constexpr std::int32_t MaxPayees = 32000;

// "(123)": the digits of the number without sign or blanks.
std::string PayeeNumberInParens(std::int32_t number);

// The entries 1..n of PayeeIndex, and the payee number at a position (a marked entry by its
// value).
std::int32_t PayeeIndexCount();
std::int32_t PayeeAt(std::int32_t position);
// The first position 1..n whose entry, by absolute value, is CurrentPayee's number; 0 when none,
// when the index is empty or when the number is negative (a memo payee).
void FindPayeeIndex(std::int32_t& position);
// The same for a payee number.
std::int32_t PositionOfPayee(std::int32_t number);
// The largest absolute entry of PayeeIndex; 0 for an empty index.
void HighestPayeeNumber(std::int32_t& number);
// The smallest payee number from 1 up that PayeeIndex does not hold, after reloading the index
// when the stored count differs; 0 when the index holds MaxPayees payees or more.
void FindFreePayeeNumber(std::int32_t& number);

// CurrentPayee read by its number (with its lines when LoadEntries is set), or the parts of it
// changed from asRead written (PayeeRecords::WritePayeeChanges: refused when another program has
// changed one of them since), CurrentPayee then as stored; a failure is shown by the file-error
// prompt ("In line 3") and the step repeated after Retry. The write answers whether the payee's
// changes reached the database.
void ReadCurrentPayee();
[[nodiscard]] bool WriteCurrentPayeeChanges(const PayeesTable::PayeeRecord& asRead);

}  // namespace Payees
