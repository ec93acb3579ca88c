// The shares of a split investment line: the rows the split editor made of one statement line of
// a broker row share its quantity, and only the rows that go to a holding take shares. A row
// given an account of another kind (a commission or a fee on an expense) takes none; its shares
// go back to the line's holding rows. Shares the user gave a row (typed in the split editor, or
// read back from a file, noted in column OwnShares) stay its own until the user gives it others,
// wherever its account goes meanwhile; the rows whose shares are their part by amount share what
// the others leave. Owns nothing: the quantities are the
// register rows' (columns 9 and 29), and only rows not yet posted change. The broker edition's
// only; a bank row holds no quantity.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Register {

// Whether a broker row posted into the account in the month (1..12) takes shares, as posting
// decides it: an investment account (chart code 2701 or a holding format, FormatAsPosted: an
// empty retirement plan account of the Asset class among them, PlanMayBecomeHolding), or no
// account yet (0), whose row may still go to one.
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
// is one of a split line's, on its line's side, and the change moves it between a holding and
// another kind of account, the line's rows still to post share the quantity they hold again: the
// rows going to a holding take shares of their own where they have them (the row itself too,
// when it comes back to the holding), and the others share what those leave by their amounts;
// the rows not going to a holding hold none, and keep their own shares noted for their return.
// When no row by amount goes to the holding and shares are left, every row going to it shares the
// whole quantity by its amount for now. Nothing changes when no row of the line goes to a
// holding, or the amounts to share by add up to 0.
void RowAccountChanged(std::int32_t row, std::int32_t before, std::int32_t after);

// A split statement line as a whole, every row of it together, those posted already among them:
// its amount (cents, a deposit positive) and its quantity (ten-thousandths of a unit). Its rows
// post the line's price, not one made of their part.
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
// line's rows added up; nullopt for a row that is a line by itself and carries none.
std::optional<LineFigures> LineFiguresOf(std::int32_t row);
// The figures the row carries (CarryLineFigures); nullopt where it carries none that read.
std::optional<LineFigures> CarriedLineFigures(std::int32_t row);
// The row's own part of its line's figures: its amount and its quantity, which LineFiguresOf adds
// up over the line's rows.
LineFigures RowPartOfLine(std::int32_t row);
// The row carries the figures of the line it was one row of: rows read back from an unposted file
// may be the line's rows no longer (some posted before the save, or taken out of the file), yet
// they stay parts of that line, and a split of such a row keeps them on its rows.
void CarryLineFigures(std::int32_t row, const LineFigures& line);

// After rows were read from a file, from `firstRow` on: the shares (column 9) of each split line's
// rows are held to the fourth decimal the register keeps, so that they add up to the line's
// shares as written, rounded once: each row takes its own figure rounded, and the line's last row
// what the others leave (13.33333, 13.33333 and 13.33334 become 13.3333, 13.3333 and 13.3334: 40,
// where each rounded alone they made 39.9999). A row's figure so held is its own (OwnShares).
void HoldLineSharesRead(std::int32_t firstRow);

}  // namespace Register
