// The row cells that the register and posting share: whether a row may be posted, and the
// writing of a payee or an account into a row and into the payee and account boxes over it.
// Amounts are read as the cells' numbers (their texts carry thousands separators).
#pragma once

#include <cstdint>
#include <string>

namespace Register {

// The row may be posted when every test holds: ID "Dep" with a numeric Deposit, ID "Chg" with a
// numeric Charge, any other ID not empty (case counts: "dep" is a check-number-like ID); a date;
// Payee/Payor, Status and Account not empty; Acct# above 0; and the amount in cents below
// MaxAmount. An amount at the limit shows "The change in account balance will exceed transaction
// limits of " ... and makes the row invalid whatever the rest says.
bool IsValidTrn(std::int32_t row);

// The name (trailing blanks off) into the payee box and the Payee/Payor cell, the number (Str
// form: a blank before a number of 0 or more) into the box's Tag and the Pay# cell; the name is
// kept as the saved payee text.
void SetRowPayee(std::int32_t row, const std::string& name, std::int32_t number);
// The same for an account: the account box, Acct# then Account, the saved account text.
void SetRowAccount(std::int32_t row, const std::string& name, std::int32_t number);
// Writes the current account (CurrentAccount) into the row and refreshes its Post? cell; the
// journal account is refused ("Account cannot be journal."), account 0 changes nothing. `cancel`
// always comes back false.
void ApplyAccountToRow(std::int32_t row, bool& cancel);

}  // namespace Register
