// What the automatic-entry editor needs of the action codes beyond the table: the "Select Action"
// pick list of the codes a line may take, the text a line's amount column shows for its code,
// and the dialog of the entity's rates and limits of the discount, FICA and tax codes 22 to 31.
// Owns the pick list's item texts, built once per run. The rates and limits are the entity's
// UserAmounts (slots 0..10, rates in percent, limits in cents), written on confirmation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tables/AutoEntryLinesTable.h"

namespace ActionSelection {

// The pick list for line 1..100 of the class; code comes in as the line's absolute code and goes
// out as the chosen one (unchanged without a choice), item as the chosen text. Returns the
// chosen code, 0 when nothing was chosen.
std::int16_t SelectActionCode(std::int16_t& code, int accountClass, std::int16_t md, int line, std::string& item);
// The codes the pick list offers for the line, in order (what SelectActionCode shows).
std::vector<int> ListedActionCodes(int accountClass, std::int16_t md, int line);

// The amount column's text of a line with the absolute code, from CurrentAccount as last read for
// the line, the current payee's periodic data and the entity's rates. index: line 0..99; month:
// the register's month 1..12; lines: the editor's working lines (amounts in cents, or the factor
// or rate as typed; the constant memo of codes 120 to 124).
std::string ActionAmountText(int code, int index, int month, const AutoEntryLinesTable::AutoEntryLines& lines);

// A rate right-aligned in 14 characters with five decimals, truncated: 6.25 gives "     6.25000 %".
std::string FormatRatePercent(double value);

// The rates dialog of code 22..31 (sign ignored). Confirmed values are checked (rate 0..100,
// limit 0..2100000999 cents), asked again until valid or cancelled, and written in one database
// transaction; UserAmounts changes only once they are stored.
void EditActionRates(int code);

// The item texts built again on next use (test fixtures).
void reset();

}  // namespace ActionSelection
