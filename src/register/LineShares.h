// The shares of a split investment line: the rows the split editor made of one statement line of
// a broker row share its quantity. Each row keeps the shares the split window last showed it
// (column ShownShares; read back from an unposted file, the shares the file gave it), whatever
// its account: a row given an account that holds no shares (a commission or a fee on an expense)
// lends them to the line's rows that hold shares, and takes them back when it returns to a
// holding; a row whose account posting refuses as a holding, or that has none yet, keeps them and
// waits (one back from an unposted file that lent them there, on an account holding none, lends
// them still until it is given an account). Shares the user typed (column OwnShares) stay as typed; the rows whose shares are their
// part by amount take what the others lend. Owns nothing: the quantities are the register rows'
// (columns 9 and 29), and only rows not yet posted change. The broker edition's only; a bank row
// holds no quantity.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ledger/tables/AccountsTable.h"

namespace Register {

// Whether a row of a split line given the account in the month (1..12) holds shares: an
// investment account (chart code 2701 or a holding format, FormatAsPosted: an empty retirement
// plan account of the Asset class among them, PlanMayBecomeHolding); no account yet (0), whose row
// may still go to one; or an empty retirement plan account outside the Asset class, which posting
// refuses as a holding: the row waits for another account, and its shares with it. False for an
// account that takes the row as cash (an expense, an income, a plan account with a balance).
bool AccountTakesShares(std::int32_t account, std::int16_t month);

// The month the row posts in: its date's with the option PostMonth 2 (each row in the pass of
// its month), the register's (Month#) otherwise.
std::int16_t RowPostingMonth(std::int32_t row);

// Each amount's part of `quantity` (ten-thousandths of a unit) by its part of the amounts' sum
// (cents), rounded to the ten-thousandth; the last amount that is not 0 takes what the others
// leave, so the parts add up to the quantity. An amount of 0 takes 0. Empty when the amounts sum
// to 0 (nothing to share by).
std::vector<std::int64_t> ShareByAmounts(std::int64_t quantity, const std::vector<std::int64_t>& amounts);

// Whether the row is one of a split line's rows still to post that stands on its line's side
// (its amount of the sign of the line's sum): going to a holding, it takes its part of the
// line's shares (RowAccountChanged). False for a row that is a line by itself and for a row
// against its line (a commission taken out of a sale), which takes none.
bool TakesLineShares(std::int32_t row);

// The row's account changed from `before` to `after` (account numbers, 0 for none). When the row
// is one of a split line's, on its line's side, and the change moves it between an account that
// holds shares (AccountTakesShares) and one that holds none, the line shares again (ReshareLine).
void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after);
// The row's amount changed: the shares its line lends go again by the amounts now (ReshareLine).
void RowAmountChanged(std::int32_t row);

// The line's rows still to post hold their shares again from the shares each was shown
// (ShownShares) and where each one's account puts it: a row against its line (a commission taken
// out of a sale) is left as it is; a row whose account holds none (AccountTakesShares) holds none
// and lends its shares to the rows whose accounts hold shares, which hold their own and take what
// is lent, shared by the amounts of those whose shares are their part by amount (of them all where
// every one's were typed). Where no row's account holds shares, each holds its own. Nothing
// changes in the bank edition or for a row that is a line by itself.
void ReshareLine(std::int32_t row);

// The shares the split window last showed the row of a split line, in ten-thousandths of a unit
// (ShownShares); nullopt where it showed none or the row carries no line's mark.
std::optional<std::int64_t> ShownShares(std::int32_t row);
// The quantity the split window opens with for the row: its own shares (ShownShares) where it
// holds others now (its account holds none, or it holds shares another row lent), else its
// quantity cell as it stands.
std::string SharesToSplit(std::int32_t row);
// The Shares field the unposted file writes for the row: a split line's row's own shares
// (ShownShares), whatever its account holds, so that the row read back holds them again; another
// row's shares as the register holds them (GetRowSharesText).
std::string SharesToSave(std::int32_t row);
// The row's own shares in ten-thousandths: those the split window last showed it (ShownShares),
// else its quantity as it stands.
std::int64_t OwnShareUnits(std::int32_t row);
// The Shares field as the row holds them now (its own and those lent to it; "" where it holds
// none, as a row that lends them), to the fourth decimal where it is not 0.
std::string HeldSharesToSave(std::int32_t row);

// Before a posting run over `rows` (the rows it will post, in register order): the rows of a split
// line that hold shares lent by rows of their line the run leaves (unmarked, outside the block):
// posted, they would take the shares those rows come back for. Each line's shares are computed
// afresh first (ReshareLine). Each with what it holds and its own (ten-thousandths), and the rows
// left that lend, each with its own shares.
struct SharesLent {
  std::int32_t lender = 0;
  std::int64_t units = 0;
};
struct BorrowingRow {
  std::int32_t row = 0;
  std::int64_t holds = 0, own = 0;
  std::vector<SharesLent> lenders;
};
std::vector<BorrowingRow> RowsHoldingSharesOfRowsLeft(const std::vector<std::int32_t>& rows);
// After a posting run over `rows`: the shares shown to each of their lines' rows still to post are
// settled with the shares those rows hold, then the line shares again (ReshareLine). Where the
// shown ones no longer add up to those held, rows posted with shares lent to them or lending
// theirs: shares a posted row lent to rows still to post become theirs (shared as lent shares
// are), and where posted rows took shares lent by rows still to post, each row's own becomes what
// it holds.
void SettleLinesOfRows(const std::vector<std::int32_t>& rows);

// A split statement line as a whole, every row of it together, those posted already among them:
// its amount (cents, a deposit positive) and its quantity (ten-thousandths of a unit). Its rows
// post the line's price, not one made of their part: the statement line's amount over its shares,
// a commission split out of it included, as the line posts unsplit (2,400.00 for 40 shares is 60 a
// share however it is split).
struct LineFigures {
  std::int64_t cents = 0;
  std::int64_t quantityUnits = 0;
  bool operator==(const LineFigures&) const = default;
  LineFigures& operator+=(const LineFigures& part) {
    cents += part.cents;
    quantityUnits += part.quantityUnits;
    return *this;
  }
};
// The whole line the row is one of: the figures the row carries (CarryLineFigures), else its
// line's rows added up (FiguresOfRows); nullopt for a row that is a line by itself and carries none.
std::optional<LineFigures> LineFiguresOf(std::int32_t row);
// The rows' figures added up.
LineFigures FiguresOfRows(const std::vector<std::int32_t>& rows);
// The figures of the rows of the row's line in the register (FiguresOfRows): what
// CarriedFiguresAgree holds the figures the row carries against, and the price its rows post
// where it drops them.
LineFigures RowsOwnFigures(std::int32_t row);
// The figures the row carries (CarryLineFigures); nullopt where it carries none that read.
std::optional<LineFigures> CarriedLineFigures(std::int32_t row);
// The figures of the rows of the row's line posted before its rows were saved, which the row carries
// beside its line's (CarryLineFigures); nullopt where it carries none.
std::optional<LineFigures> CarriedPostedFigures(std::int32_t row);
// The row's own part of its line's figures: its amount and its quantity, which LineFiguresOf adds
// up over the line's rows.
LineFigures RowPartOfLine(std::int32_t row);
// The row carries the figures of the line it was one row of: rows read back from an unposted file
// may be the line's rows no longer (some posted before the save, or taken out of the file), yet
// they stay parts of that line, and a split of such a row keeps them on its rows. `posted`: the
// figures of the line's rows posted before the save, where the file gives them.
void CarryLineFigures(std::int32_t row, const LineFigures& line, const std::optional<LineFigures>& posted = {});
// Whether the figures the row carries agree with the rows of its line in the register (those
// posted among them, RowsOwnFigures): their amounts and quantities lie on the same sides, and the
// price they give is the rows' own, within the rounding of the rows' shares to the fourth decimal
// (a unit of that decimal per row, and ten more, of the price; a cent per row). Where the row
// carries the figures of its line's rows posted before the save (CarriedPostedFigures), they are
// the rows' with those: the rows left of a line posted in parts need not be at its price (typed
// shares, a fee or a commission posted first). Where it carries none, the price agrees too once
// the rows against the line the register holds (a commission taken out of a sale) are taken out
// of both, as they are no part of the other rows' price. Only the price decides: figures of the
// rows' shares at another amount do not agree, though the rows hold every share of the line. True
// where the row carries none, or where the rows hold no shares to price; false for figures of no
// shares beside rows that hold some, and for rows of shares that with those posted hold none.
bool CarriedFiguresAgree(std::int32_t row);
// Every row of the row's line carries no figures: its rows post their own price.
void DropCarriedLineFigures(std::int32_t row);

// Whether the row stands on a holding of its own security: an investment account (chart code 2701
// or a holding format) holding it or none, the row's security the one a load gives it (not
// another the user said the row is of). False for a row without an account, on an account that
// holds no shares, on another holding, or on a retirement plan a post would make one. A row not
// so writes its own shares apart in the unposted file (UnpostedFile.h, "apart"), as it holds
// others. `accounts`, when given, keeps each account read for the rows after (a save reads each once).
bool RowStandsOnItsHolding(std::int32_t row, std::map<std::int32_t, AccountsTable::AccountSummary>* accounts = nullptr);
// How many live holdings (investment accounts, no sale's record) name the row's security as a load
// gives it, up to 2: where two do, payee memory's holding for its line may not be the one the row
// stood on.
int HoldingsOfRowsSecurity(std::int32_t row);

// After rows were read from a file, from `firstRow` on: the shares (column 9) of each split line's
// rows are held to the fourth decimal the register keeps, so that they add up to the line's
// shares as written, rounded once: each row takes its own figure rounded, and the line's last row
// what the others leave (13.33333, 13.33333 and 13.33334 become 13.3333, 13.3333 and 13.3334: 40,
// where each rounded alone they made 39.9999). A row's figure so held is its own (OwnShares), and
// the shares it was shown (ShownShares); a row the file says took its part by amount
// (RowSharesByAmount) keeps that, and no figure of its own. A line with a row that lends its shares
// without an account (RowLendsWithoutAccount) shares them again: its holding rows hold them.
void HoldLineSharesRead(std::int32_t firstRow);

}  // namespace Register
