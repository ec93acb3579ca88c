// Matching of the register grid against the ledger grid, and the pairs it leaves: a register row
// and one or more ledger rows carrying the same match number in column 16 and a set Match? box.
// A run hands both grids' cells once to MatchEngine.h, lets the engine pair them, and
// writes back the pairs; the Post? cell of a paired row then reads " " (nothing to post) or
// "Clr"/"Out" (posting carries that status to the ledger transaction), and both Status cells of a
// pair whose statuses differ carry the status-change mark: the cell's own mark (SpreadGrid::CellMark),
// which only matching and posting write, and which no font, active-cell emphasis or view changes.
//
// A run starts clean (ClearAllMatches): no pairs, every row shown, match numbers from 1, no
// status marks, and every Post? cell that matching had set turned back into a check box; rows
// that stay unmatched then get their post flag as the display pass gives it. The pairs posting
// made (a posted row with what posting wrote for it, a row found posted by another program with
// that program's transactions) a run keeps as they are. Pairs live until the next run, until
// posting changes them, or until the grids are reloaded. Matched rows are hidden unless View >
// Matched Transactions is checked. The current row and its partner are painted yellow (the pair
// highlight).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "register/LedgerRows.h"

namespace Register {

// One complete run, with the progress window ("Matching transactions", "Pass 1 of 2" and
// "Pass 2 of 2") when asked; pass 3 (split lines, MatchEngine.h) follows without a report of its
// own. Cancel ends the pass; after a Cancel in pass 1, pass 2 stops after its first row; after any
// Cancel pass 3 is left out. A row that waits for the user's check (RowWaitsForCheck) pairs with
// nothing. A statement line split into several rows pairs only whole, as the line unsplit would:
// never a row of it alone, but the whole line as one row in the passes, in the turn of its first
// row still to post (its rows' amounts, those posted here among them, together with the
// transactions its rows left out of an unposted file are in, CarriedLineTransactions), with none of
// those transactions as the ledger rows hold them now; every row of it still to post takes the
// pair. A line with a row waiting or unpaired pairs with nothing, as does a split line's row whose
// line the register cannot make whole. The rows of a line an earlier version's unposted file gave
// back (which does not say which of its rows it posted) are tried alone, each pair found a wait of
// the load (UnpostedFile::SettleRowsReadBack), and such a line as one row after pass 3. Keeps
// MatchedTotal: the signed amounts of the rows matched by this run.
void MatchTransactions(bool showProgress);
// No pairs (see above). The rows whose Post? cell matching had set are reset to unchecked boxes.
void ClearAllMatches();

// A ledger transaction that is no row of the ledger grid, as a ledger row would show it.
struct LedgerRowKeys {
  std::string id;        // "Chg", "Dep" or the check number (LedgerRowId)
  std::string dateText;  // "mm/dd/yyyy"
  std::int64_t cents = 0;  // the amount its Deposit or Charge cell shows, in whole cents
  std::string memo;
  std::string payee;
  std::int64_t transNo = 0;
};
// A statement row as matching reads it: its ID, Date, the cents of its Deposit (else Charge)
// cell, its memo and its payee.
struct StatementRowKeys {
  std::string id;
  std::string dateText;
  std::int64_t cents = 0;
  std::string memo;
  std::string payee;
};
StatementRowKeys RowKeysOf(std::int32_t row);
// The statement line of several rows (a split) as one row: the first row's date, memo and payee,
// the rows' amounts together, and the ID of a row of the direction they make together.
StatementRowKeys LineKeysOf(const std::vector<std::int32_t>& rows);
// A statement row matched by a run's three passes against those transactions alone: the indices
// of the ones it pairs with (one, a deposit group or its split lines); empty when none. Changes
// no grid.
std::vector<int> MatchRowAgainst(const StatementRowKeys& row, const std::vector<LedgerRowKeys>& ledger);
// As MatchRowAgainst, once the statement's other rows (`others`, in register order) have each
// taken the transaction pass 1 pairs with them: a run pairs whole rows first, and a row's split
// lines, a deposit group or a line split here takes only what they leave.
std::vector<int> MatchRowAfterOthers(const StatementRowKeys& row, const std::vector<LedgerRowKeys>& ledger,
                                     const std::vector<StatementRowKeys>& others);

// ---- a split line's transactions in the ledger ----
// A transaction that a row of a split statement line is in the ledger as (its post, or what a load
// paired it with): its number, and what it held as written or read, since a number alone may be
// given out again after a delete.
struct LineTransaction {
  std::int32_t transNo = 0;
  TransactionsTable::TrnIdentity identity;
  bool operator==(const LineTransaction&) const = default;
};
// The transactions the ledger grid pairs with each of the rows (by match number, in one pass over
// the ledger rows), as those rows show them; a row paired with none is left out.
std::unordered_map<std::int32_t, std::vector<LineTransaction>> TransactionsPairedWith(
    const std::vector<std::int32_t>& rows);
// The transactions of the row's split line that the line's rows were in the ledger as when the
// rows still to post were saved to an unposted file, which the row carries read back. Matching
// never pairs the row with them (they are its line's other rows), and a later save names them
// again. Empty where it carries none.
void CarryLineTransactions(std::int32_t row, const std::vector<LineTransaction>& transactions);
std::vector<LineTransaction> CarriedLineTransactions(std::int32_t row);
// The statement line of the rows the register holds and the transactions its other rows are in
// (inLedger), as one row: LineKeysOf's, those transactions' amounts added as the journal holds
// them (a deposit's positive); where no row is of the side they make together, the ID of such a
// transaction.
StatementRowKeys LineKeysOf(const std::vector<std::int32_t>& rows, const std::vector<LineTransaction>& inLedger);

// The rows of the row's split statement line when none of them is posted or paired yet: the line
// may be in the ledger as one (another program posted it whole, or split otherwise). Empty for a
// row that is a line by itself, or when a row of its line is posted or paired.
std::vector<std::int32_t> UnpairedSplitLine(std::int32_t row);

// The window rule of the two date texts for a row's ID: equal texts always; otherwise both dates
// and |days| <= NumberofMatchDays for exactly "Dep" or "Chg", <= NumberofMatchDaysforChecks for
// an ID whose number is above 0; any other ID only on equal texts.
bool IsWithinMatchWindow(const std::string& ledgerDate, const std::string& rowDate, const std::string& id);
// The trimmed ledger memo is not empty and begins the row's memo (case counts).
bool IsMemoPrefixMatch(const std::string& ledgerMemo, const std::string& rowMemo);

// ---- pairs ----
// Makes the two rows a pair; with countFlag a new match number first. Match? set, column 16 the
// match number, the row's Post? static " "; both rows hidden unless matched rows are shown.
void MarkRowsMatched(std::int32_t row, std::int32_t ledgerRow, bool countFlag);
// Every row of a statement line paired with every ledger row given, under one new match number,
// their statuses compared; each row's amount joins the matched total.
void MarkLineMatched(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& ledgerRows);
// Status letters differ: both Status cells marked, Post? "Clr" for "C", "Out" for "O", " " for
// any other letter; equal: Post? " ".
void CompareMatchedStatus(std::int32_t row, std::int32_t ledgerRow);
// The row's status went into its ledger transactions: its Status cell unmarked and Post? " ", as
// for a row of equal status, so that shown again it is no row to post nor to save.
void MarkMatchedStatusCarried(std::int32_t row);
bool IsLedgerRowMatched(std::int32_t ledgerRow);
// The register row's Status cell carries the status-change mark.
bool IsStatusFlagSet(std::int32_t row);
// The first ledger row from startRow on whose match number is the row's; 0 when the row has no
// match number, startRow lies beyond the ledger rows, or none is found.
std::int32_t FindMatchedLedgerRow(std::int32_t row, std::int32_t startRow);
// The last ledger row with the row's match number; 0 when none.
std::int32_t LastLedgerRowOfMatch(std::int32_t row);
// The last register row with the ledger row's match number; 0 when none.
std::int32_t RegisterRowOfLedgerMatch(std::int32_t ledgerRow);
std::int32_t GetLedgerRowTransNo(std::int32_t ledgerRow);
// Clears the ledger row's status mark and writes the status.
void SetLedgerRowStatus(std::int32_t ledgerRow, const std::string& status);
void HideMatchedRow(std::int32_t row);
// The row's pair undone, its transaction no longer in the ledger as it was matched: the row and the
// ledger rows of its match number unmatched and shown, their status marks gone, the row's Post?
// set as an unmatched row's is (RefreshRowPostFlag) and its amount out of the matched total.
void UnpairRow(std::int32_t row);
// The payee and account the ledger rows show (their transactions as read) into the row, for a row
// whose transactions were deleted, to post as they were booked: the payee when the rows show one
// (a memo payee's without a number), the account when they show one account, which a split's (the
// journal itself) is not. The row keeps its own cell where they give none. Before UnpairRow.
void GiveRowItsLedgerEntries(std::int32_t row, const std::vector<std::int32_t>& ledgerRows);
// The amount lines the row can be split into as its deleted transaction was booked, in the bank
// edition: the row's one ledger row a split among accounts whose lines as read name an account
// each (not the journal) and add up, in cents, to that transaction's amount and to the row's.
// Empty otherwise: the row is not split.
std::vector<BookedLine> BookedSplitOf(std::int32_t row, const std::vector<std::int32_t>& ledgerRows);
// The unmatched row split as the Split command splits it, one row per line in order, each line's
// row given that line's account and its Post? refreshed (RefreshRowPostFlag). The rows below move
// down by the lines added, the active cell and the selected block with them.
void SplitRowAsBooked(std::int32_t row, const std::vector<BookedLine>& lines);
// Post? becomes an unchecked box, then a centred, locked static "Posted".
void MarkRowPosted(std::int32_t row);

// ---- column views ----
// Pay# (column 22) and Acct# (column 27) of the register grid shown only while their View items
// are checked.
void ApplyPayNoColumnView();
void ApplyActNoColumnView();

// ---- pair highlight ----
inline constexpr long kHighlightColour = 0x0000FFFF;  // yellow
// Paints the register row (0: none) and its ledger partner (of a row the user unpaired, the one a
// tick of its Match? box pairs it with again), scrolled to the top of the ledger
// grid; a row without a partner removes the ledger highlight.
void HighlightRegisterPair(std::int32_t row);
void HighlightLedgerPair(std::int32_t ledgerRow);
void SetRegisterHighlight(std::int32_t row);
void SetLedgerHighlight(std::int32_t ledgerRow);
void RestoreRegisterRowColour(std::int32_t row);
void RestoreLedgerRowColour(std::int32_t ledgerRow);
// Cells in the register cell colour or the highlight take the colour; shaded cells keep theirs.
void PaintRegisterRow(std::int32_t row, long colour);
void PaintLedgerRow(std::int32_t ledgerRow, long colour);
std::int32_t HighlightedRegisterRow();
std::int32_t HighlightedLedgerRow();

// The highlight state back to none (test fixtures; Register::reset calls it).
void resetMatching();

}  // namespace Register
