// The broker edition's posting of a register row: the road its code takes (a buy, a sale, a
// basis change, a cash row, or none), and the investment road of a row whose account holds a
// security. That road writes the Transactions row on the journal account, one Memos row with the
// quantity, the lines of the investment account, the gain and the basis difference as
// Distributions rows, their balance changes (and the journal's counter-entry), and the holding's
// new figures (Holdings), with a sold-position account for a partial sale.
//
// One row is ONE database transaction: a refusal or a failure at any write leaves the ledger, the
// program's AccountIndex and account-code cache, and the symbol file as they were. Every limit
// and permission is tested before the first write; the symbol file takes a new symbol only after
// the commit. Month# of the journal context is the pass month while the row is written and its
// own month again afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemosTable.h"
#include "posting/InvestmentLines.h"
#include "posting/PostRow.h"
#include "register/RowValidation.h"

namespace InvestmentPosting {

// The road of a code: mode 1 buys (positions 3, 10, 16), 7 sales (9, 4, 17) and the basis change
// (8), 0 cash rows (7, 6, 5, 11, 2, 14, 15), compared with the code list in that order.
struct Road {
  std::int16_t mode = 0;
  std::int16_t position = 0;
};
// nullopt: the code has no road (positions 1, 12, 13, or not in the list).
std::optional<Road> RoadOfCode(const std::string& code);

// "Undefine Transaction code: " and the code, a line break and "Transaction will not be process.".
void UndefinedCodeMessage(const std::string& code);

// One row on the investment road: the cash row's fields and the security's.
struct InvestmentRow {
  PostRow::RowToPost row;      // its account is the investment account (Acct#)
  Road road;
  std::int16_t tradeDate = 0;  // packed; the register's column 28
  double quantity = 0;         // column 29
  std::string symbol;          // column 30
  std::int32_t differenceAccount = 0;  // column 37: the account of the basis difference
  // A split statement line's whole amount (cents, signed as the row's) and quantity, its rows
  // together; 0 for a row that is a line by itself. The price the line's rows post is the line's:
  // 2,400.00 for 40 shares split into 1,400.00 and 1,000.00 posts 60, not 1,400.00 over 23.3333.
  double lineCents = 0, lineQuantity = 0;
};

// Writes the row: on the investment road when its mode is not 0 and its account is an investment
// account (chart code 2701 or a holding format; a format 23 account with a zero balance in the
// month counts as format 24), otherwise on the cash road (PostRow::WriteRowToLedger). Refused:
// a limit or a permission refused it, or an account a line books into besides the row's own (a
// sale's gain account) has been deleted since, its box shown, nothing written; or, on either
// road, the account read inside the row's transaction does not take the row
// (Register::HoldingRefusalOf: a
// sale's record, a holding given a trade of no shares (a commission or credit split out of a
// trade), or a holding of another security than the one the row names), its box
// naming the next step, and accountRefused (when given) set. A sale's, a cover's, a transfer
// out's and a short sale's quantity counts as its magnitude; a sale of more than the holding owns
// sells the shares it records, when it records any. A write that failed raises RowNotWritten;
// nothing of the row is kept either way.
PostRow::Outcome WriteInvestmentRow(const InvestmentRow& row, std::int32_t journal, PostRow::Written& written,
                                    bool* accountRefused = nullptr);

// The Memos row and the Distributions rows of a row's kept lines (InvestmentLines, line 1 to
// last), nothing written: the memo's number is taken once their texts are known to fit their
// columns, and the memo number and the Dis flag are known before the transaction row is written.
// A quantity memo makes the Memos row, with the text memo after it as its symbol or tax basis; any
// other text memo is a memo line of its own, its text cut to its first 255 characters (whole
// characters). Every road's one text memo follows its quantity memo.
struct LineRows {
  MemosTable::MemRecord memo;  // memoNo 0: none, or not reserved yet
  bool hasMemo = false;
  std::vector<DistributionsTable::DisLine> lines;
  std::int32_t disFlag = 0;
};
LineRows BuildLineRows(const InvestmentLines::Lines& lines, int last);
// Where the memo's symbol or a memo line holds what its column cannot (a character of another
// character set, more than it holds), tells it and answers true. Checked before the row's first
// write: a host's table that takes nothing back (MyISAM) keeps what a later refusal would leave
// written.
bool LineTextsNotHeld(const LineRows& rows);

// The register row's posting in the broker edition, from the row as validation returned it:
// WriteInvestmentRow, and only after the commit the ledger grid, the month count and total. A row
// its account does not take is left without it and unmarked (Register::LeaveRowWithoutAccount), so
// a second post does not meet it again.
bool WriteTransactionToLedger(const RowValidation::ValidatedRow& row, const Road& road, std::int16_t month,
                              std::int16_t& monthCount, double& monthTotal);

}  // namespace InvestmentPosting
