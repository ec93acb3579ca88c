// The row cells that the register and posting share: whether a row may be posted, and the
// writing of a payee or an account into a row and into the payee and account boxes over it.
// Amounts are read as the cells' numbers (their texts carry thousands separators).
#pragma once

#include <cstdint>
#include <string>

#include "ledger/records/AccountRecords.h"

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
// journal account is refused ("Account cannot be journal."), account 0 changes nothing. A holding
// of another security than the row's (OtherHeldSecurity) is asked about, naming both
// (OtherSecurityText and "Post the row as" its security "?"): Yes makes the row's security the
// holding's and writes the account, No leaves the row as it was and the account box showing it.
// `cancel` always comes back false.
void ApplyAccountToRow(std::int32_t row, bool& cancel);

// Whether a row of security `rowSymbol` is of another security than the holding whose symbol (its
// description) is `heldSymbol`: both name one, and they differ, letter case and blanks around them
// aside. An empty text and the "," that a buy without a symbol leaves name none.
bool IsOtherSecurity(const std::string& heldSymbol, const std::string& rowSymbol);
// The symbol of the holding `account` when the broker edition's row would post another security
// into it: the row's code posts into a holding (TransactionCodes::MovesHolding), the row names a
// security, and the account, an investment account (chart code 2701 or a holding format), holds
// another. "" when the row may take the account.
std::string OtherHeldSecurity(std::int32_t row, const AccountRecords::AccountRecord& account);
// "Account:", the account's name, "holds" its security "; the row is of" the row's: the words
// that tell the user why the row does not post into the account.
std::string OtherSecurityText(const std::string& accountName, const std::string& heldSymbol,
                              const std::string& rowSymbol);

}  // namespace Register
