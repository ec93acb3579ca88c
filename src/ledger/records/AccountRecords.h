// Record-style access to accounts: the program-wide CurrentAccount (the account being worked
// on, with its current-year balances) filled from Accounts and Balances and written back, new
// accounts, the normal-balance sign of credit-normal accounts, the loading of AccountIndex and a
// few look-ups for display. Owns CurrentAccount; knows nothing of windows.
//
// BudgetOrAL has two uses by class: an income or expense account (and account -1) keeps its
// budgets there (element 0 = 0, 1..12 Budget1..12, cents); a balance-sheet account keeps the A/L
// amounts of its Accounts row (0 Tax_Basis, 1 Proceeds, 2 Price, 3 Qty, 4 Form_No, 5 Cost_Basis).
// Callers of credit-normal accounts (codes 10000..29999) read, apply the sign, work, apply the
// sign again and write: ApplyNormalBalanceSign turns each sign once, so a second call restores.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace AccountRecords {

struct AccountRecord {
  std::string Name = std::string(255, ' ');  // Account_Name padded with blanks to 255 characters
  std::array<std::int32_t, 4> CheckNumbers{};  // element 0 Last_Check_No
  std::array<std::int16_t, 4> ALDates{};       // packed: 1 Evaluation_Date, 2 Date_Acquired, 3 Date_Sold
  std::int32_t Code = 0;
  std::int16_t FormatType = 0;
  std::int32_t AccountNo = 0;                  // which account the procedures read and write
  std::int16_t MonthFrom = 0, MonthTo = 0;     // 0..12: the months ApplyNormalBalanceSign turns
  std::int16_t ReadMode = 0;                   // BalanceReadMode: what a read fills, a write stores
  double Payment = 0;                          // cents
  std::array<double, 13> Balances{};           // cents, Balance0..12 of the current year
  std::array<double, 13> BudgetOrAL{};
  std::string Description;
  std::int16_t CashFlow = 0;                   // -1 or 0
};

AccountRecord& CurrentAccount();

void ReadAccountRecord();
// What ReadAccountRecord keeps of the Balances row it read by ReadMode: for a caller that read the
// row itself, with more of its columns.
void TakeBalanceRow(const std::array<double, 13>& balances, const std::array<double, 13>& budgets, double payment);
// True when the Accounts row and (by ReadMode) the Balances row reached the database; the
// Balances row is not written when the Accounts row was not.
[[nodiscard]] bool WriteAccountRecord();
// WriteAccountRecord in two parts, for a caller that writes more of the Balances row in the same
// statement: the Accounts row alone, and what the Balances row takes (write mode 0: nothing).
[[nodiscard]] bool WriteAccountRow();
struct BalanceRowWrite {
  std::int16_t writeMode = 0;
  std::array<double, 13> balances{}, budgets{};
  double payment = 0;
};
BalanceRowWrite BalanceRowToWrite();
void ApplyNormalBalanceSign();
// AccountNo = the number, ReadMode 4, months 0..12; read; apply the sign.
void ReadAccountWithBalances(std::int32_t account);
// Reserves a new account number (a number in use is replaced by a free one) and writes the
// record under the number reserved, which CurrentAccount then holds. The number becomes 0, and
// nothing is written, when the reservation gave up. True when the record was written; after a
// failed write the reserved row holds the number and the name.
[[nodiscard]] bool AddAccountRecord(std::int32_t& account);
// Reads AccountIndex from the table.
void LoadAccountIndex();
// Where the ledger's table of accounts cannot hold a character of the name (a host's latin1 table
// holds no İ), tells the user so, naming the account and the character, and answers true: no
// account may be made or renamed so. Errors of its own steps reach the caller.
bool RefuseNameNotHeld(const std::string& name);
// -1 when the number is below 0 or above the largest number in AccountIndex (at least 1).
std::int16_t IsAccountNoOutOfRange(std::int32_t account);
// The trimmed name of an account above 0 ("" without a row); the number in Str form otherwise.
std::string AccountNameOrNumber(std::int32_t account);
// -1 for a credit-normal code, else 1.
std::int16_t NormalBalanceSign(std::int32_t code);

// The names of the accounts this program took into its settings (the gain accounts of the
// options as a load read them, a pick), as it knew them then: a box about such an account that
// another user has since removed from the ledger still names it. NoteAccountName(account) reads
// the name the ledger holds now (nothing is noted for a missing row or an account below 1);
// NotedAccountName gives "" for an account never noted.
void NoteAccountName(std::int32_t account);
void NoteAccountName(std::int32_t account, const std::string& name);
std::string NotedAccountName(std::int32_t account);

// CurrentAccount back to its start, the noted names forgotten (test fixtures).
void reset();

// Where the account of CurrentAccount stands in the program-wide AccountIndex. Owns nothing.

// The first position from 1 whose stored number equals CurrentAccount's number exactly (sign
// included); 0 when it is not in the index.
void FindAccountIndex(std::int32_t& position);

}  // namespace AccountRecords
