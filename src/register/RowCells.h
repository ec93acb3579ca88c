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
// What the row lacks of a payee and an account, as words that follow "it needs": "a payee", "an
// account", "a payee and an account"; "" when it has both. An account number, or an account name
// typed, is an account.
std::string RowLacks(std::int32_t row);

// The name (trailing blanks off) into the payee box and the Payee/Payor cell, the number (Str
// form: a blank before a number of 0 or more) into the box's Tag and the Pay# cell; the name is
// kept as the saved payee text.
void SetRowPayee(std::int32_t row, const std::string& name, std::int32_t number);
// The same for an account: the account box, Acct# then Account, the saved account text. A row of
// a split investment line that so goes to a holding, or leaves one, shares the line's quantity
// with the line's other rows again (RowAccountChanged).
void SetRowAccount(std::int32_t row, const std::string& name, std::int32_t number);
// Writes the current account (CurrentAccount) into the row and refreshes its Post? cell; the
// journal account is refused ("Account cannot be journal."), account 0 changes nothing. A holding
// in a sold format (HoldingRefusal::SaleRecord) is refused with a box that says so and names the next
// step; the row stays as it was. A holding of another security than the row's (OtherHeldSecurity)
// is asked about, naming both (OtherSecurityText and "Post the row as" its security "?"): Yes makes
// the row's security the holding's and writes the account, No leaves the row as it was and the
// account box showing it. `cancel` always comes back false.
void ApplyAccountToRow(std::int32_t row, bool& cancel);

// Whether a row of security `rowSymbol` is of another security than the holding whose symbol (its
// description) is `heldSymbol`: both name one, and they differ, letter case and blanks around them
// aside. An empty text and the "," that a buy without a symbol leaves name none.
bool IsOtherSecurity(const std::string& heldSymbol, const std::string& rowSymbol);

// Whether an account is an investment account, whose broker rows move its holding's shares: chart
// code 2701 or a holding format.
bool IsInvestmentAccount(std::int32_t code, std::int16_t formatType);
// The format a broker row posts an account of format `formatType` as: an empty retirement plan
// account (format 23 with a balance of 0 in the month posted to) takes securities as an IRA
// security holding, format 24; any other format is itself.
std::int16_t FormatAsPosted(std::int16_t formatType, double monthBalance);
// Whether an empty retirement plan account of chart code `code` may become the holding
// FormatAsPosted makes of it: only as an Asset account, where its shares and basis do not stand
// against its balance. An account not placed in the chart yet (a code below 0) is not judged by
// its class.
bool PlanMayBecomeHolding(std::int32_t code);

// What decides whether an account takes a broker row: its name, its chart code, its format, the
// symbol it holds (its description), the date of the sale it records (packed, 0 for none), and
// whether posting takes it as the holding it becomes (an empty retirement plan account,
// FormatAsPosted; its formatType is then the holding's).
struct HoldingFacts {
  std::string name, description;
  std::int32_t code = 0;
  std::int16_t formatType = 0, dateSold = 0;
  bool becomesHolding = false;
};
HoldingFacts HoldingFactsOf(const AccountRecords::AccountRecord& account);

// What decides whether an account takes a broker row, of the row: its code's position, the
// security it names, the side of its money (a deposit brings it in) and whether it moves any (not
// 0.00), its quantity (the register's column 29), and whether it takes its part of its split
// line's shares when it goes to a holding (Register::TakesLineShares).
struct RowTrade {
  std::int16_t position = 0;
  std::string symbol;
  bool moneyIn = false, movesMoney = false;
  double quantity = 0;
  bool sharesByLine = false;
};
// The register row's: its Code, security, amount (RowSignedCents) and quantity cells, and its line.
RowTrade RowTradeOf(std::int32_t row);
// The row's amount in cents, a deposit positive: its Deposit or Charge, or its imported amount
// (whose sign gives the side) while the audit has not placed it yet.
std::int64_t RowSignedCents(std::int32_t row);

// Whether the row is a trade of no shares: a buy, a sale, a short sale, a cover or a transfer
// (TransactionCodes::MovesHolding; a return of capital changes a basis and moves none) that moves
// money with a quantity of 0 (to the ten-thousandth), and takes none of its line's either. It
// trades nothing: a commission or fee split out of a trade, a credit split out of a buy. In a
// holding it would post as a purchase or a sale of nothing: a basis or a sold position without
// shares, a gain the row never made. A trade of 0.00 (a stock split, a worthless position written
// off) moves shares and is a trade.
bool TradesNoShares(const RowTrade& row);

// Why the broker edition does not post a row into an account. SaleRecord: the account is in a sold
// format, the record of a sale (a holding sold whole, or the part sold of one) that holds no
// shares, and takes no row. PlanOutsideAssets: an empty retirement plan account that posting would
// make a holding (becomesHolding) lies outside the Asset class, where a holding's shares and basis
// would stand against its balance. Where the row's code names a security
// (TransactionCodes::NamesSecurity) and the account is an investment account (chart code 2701 or a
// holding format): NoShares, the row is a trade of no shares (TradesNoShares); OtherSecurity, the
// row names a security and the account holds another. None in the bank edition.
enum class HoldingRefusal { None, SaleRecord, PlanOutsideAssets, NoShares, OtherSecurity };
HoldingRefusal HoldingRefusalOf(const RowTrade& row, const HoldingFacts& account);
// The same for the register's row and an account record.
HoldingRefusal RowHoldingRefusal(std::int32_t row, const AccountRecords::AccountRecord& account);

// The symbol of the holding `account` when the row would post another security into it
// (HoldingRefusal::OtherSecurity); "" otherwise.
std::string OtherHeldSecurity(std::int32_t row, const AccountRecords::AccountRecord& account);
// "Account:", the account's name, "holds" its security "; the row is of" the row's: the words
// that tell the user why the row does not post into the account.
std::string OtherSecurityText(const std::string& accountName, const std::string& heldSymbol,
                              const std::string& rowSymbol);
// What the refusal tells: OtherSecurityText; for a sale's record "Account:", its name, "records
// a sale made on" its date " and holds no shares.": true of a part sold (ACME_SLD#1, while ACME still
// holds shares) as of a holding sold whole; for a retirement plan outside the assets "Account:",
// its name, "is a retirement plan account of the" class " class; a retirement plan holds shares
// only as an Asset account."; for a trade of no shares "Account:", its name, "is an
// investment account; the row takes money out with a sale and sells no shares." (brings money in,
// a buy and buys, and so on, as the row's side and code say).
std::string HoldingRefusalText(HoldingRefusal refusal, const HoldingFacts& account, const RowTrade& row);
// The user's next step after a refusal, for "Give the row " to lead: "another account, or type a
// new account name" + `where` + " to create a holding for" the row's security (the holding's when
// the row names none) "."; after NoShares "the account of the commission or fee" + `where` + ",
// such as an expense account." for a row taking money out, "the account the credit goes to" +
// `where` + ", such as an income account." for one bringing it in.
std::string NewHoldingStep(HoldingRefusal refusal, const HoldingFacts& account, const RowTrade& row,
                           const std::string& where);

// A row the posting refused for its account: the Account cell and Acct# emptied, the row
// unmarked, left for the user as the load leaves a row without an account.
void LeaveRowWithoutAccount(std::int32_t row);

}  // namespace Register
