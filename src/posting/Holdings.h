// The holding of an investment account after a row of the broker edition was written: its tax
// basis, cost basis, proceeds, quantity, price and dates, in the Accounts row and in the month
// columns of its Balances row. A buy adds to the holding; a complete sale replaces its figures
// by the sale's and gives it the sold format; a partial sale reduces it by the share sold and
// makes a sold-position account for the part sold (SoldPositions).
//
// Runs inside the row's database transaction and works on CurrentAccount, holding amounts with
// the account's normal-balance sign applied (liability and equity holdings negated) and writing
// them back in stored form. Owns nothing; what must wait for the row's commit (a new symbol for
// the symbol file) is handed back to the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "posting/InvestmentLines.h"
#include "posting/SoldPositions.h"

namespace Holdings {

inline constexpr std::int16_t BuyMode = 1, SaleMode = 7;

// The figures of one row (BC28190's arguments).
struct HoldingChange {
  std::int16_t mode = 0;          // 1 buy, 7 sale
  std::int32_t account = 0;
  std::int16_t dateA = 0;         // packed: the trade date of a buy, the acquisition of a sale
  std::int16_t dateB = 0;         // packed: the trade date of a sale
  double quantity = 0;
  double amount2 = 0;             // cents
  std::string symbol;
  std::int16_t formatType = 0;
  double amount1 = 0;             // cents
  std::int32_t checkNo = 0;       // below 0: a deposit
  bool partial = false;
  double ratio = 1;
  std::int32_t countBefore = 0;   // AccountIndex's count before the update
  // The price per share of the row's statement line (a split line's rows together), which the
  // holding and a part sold take; nothing: the row's own amount over its quantity.
  std::optional<double> unitPrice{};
  SoldPositions::SoldAccountPlace sold{};  // a partial sale's new account, found before any write
};

// BC28190: brings the holding up to date. symbolToAdd gets the symbol the symbol file should
// take once the row is committed ("" for none). A partial sale makes its sold-position account at
// change.sold. False when a write did not reach the ledger; the caller rolls the row back.
[[nodiscard]] bool BC28190(const HoldingChange& change, const InvestmentLines::Lines& lines, std::string& symbolToAdd);

// Reads the account into CurrentAccount with months 0 to 12, its balances and its A/L figures,
// the register month's Cost, Tax, Qty, Price and Eval_Date taking the place of the Accounts
// row's for a balance-sheet account, and applies the normal-balance sign. An account beyond the
// account index is reported once.
void ReadLineAccount(std::int32_t account);

// The once-only report's flag back to its start (test fixtures).
void reset();

}  // namespace Holdings
