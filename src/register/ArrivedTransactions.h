// The journal's transactions that other programs post into the ledger after this one read its
// ledger rows: another user may post the same statement (a copy of it downloaded on another
// machine) while this one has it loaded. Owns the number the ledger rows were read up to, the
// numbers this program posted since, and the transactions of others read since that no row has
// matched yet.
//
//   not read --NoteLedgerRead--> watching: numbers up to the read's highest are the grid's
//   watching: a posting row, inside its transaction and holding what orders the postings into
//            the journal, reads the journal's transactions above the highest number seen
//            (FindRowPostedElsewhere): this program's own are passed over, the others kept, and
//            the row is matched against those kept by the rules of a load's matching
//   matched: the transactions it matched wait for the row (no longer offered to another row)
//            until ShowRowPostedElsewhere shows them, after the row's transaction has ended;
//            a later check of another row gives them back first
//   watching --a later load (AppendArrivedLedgerRows)--> every transaction of others seen so far
//            is a ledger row, for the load's matching
// Each check reads only what was posted since the one before, whatever the size of the journal,
// and nothing when the row's number follows this program's last post directly.
#pragma once

#include <cstdint>
#include <optional>

namespace Register {

// The ledger rows were read: the journal's transactions numbered up to `highest` are the grid's.
void NoteLedgerRead(std::int32_t highest);
// This program posted the transaction (its row is in the ledger grid): it is no other program's,
// and the latest it posted when its number is the highest so far.
void NoteOwnTransaction(std::int32_t transNo);

// Inside the transaction of register row `row`, once it holds what orders the postings into the
// journal (its balance rows; on SQLite the whole ledger): whether another program has posted the
// row's statement line since the ledger rows were read: the row, or the line it is a split row of
// (none of the line's rows posted or paired yet) as one row, matched by a load's rules (several
// transactions for the row, or the line, only among those the statement's other rows neither
// posted nor matched leave when each takes the one transaction it pairs with). nullopt
// when the read did not run (the user has been told). Always false before the ledger rows were
// read. `highest`, when given: the year's highest transaction number as the row's transaction
// read it before storing its own; when it is the number of this program's last post and no
// transaction of others waits, nothing was posted since, and nothing is read. `own`: the number of
// a transaction the row's transaction has stored already, which is no other program's.
std::optional<bool> FindRowPostedElsewhere(std::int32_t row, std::optional<std::int32_t> highest = std::nullopt,
                                           std::int32_t own = 0);
// A later load: the transactions of others read since the ledger rows, and those posted since,
// become ledger rows at the end of the ledger grid, unmatched, so that the load's matching pairs
// the statement with the ledger as it is. Nothing more when the read did not run (the user has
// been told).
void AppendArrivedLedgerRows();
// After the row's transaction: the transactions found for the row become ledger rows at the end
// of the ledger grid, paired with the row as a load pairs them (match number, Match?, Post? and
// the status marks, hidden unless matched rows are shown), and the row's amount joins the matched
// total; the same for every row of its statement line when the line was found whole. The number
// of rows paired: 0 when nothing was found for the row.
int ShowRowPostedElsewhere(std::int32_t row);

// Back to not read (test fixtures; Register::reset calls it).
void resetArrivedTransactions();

}  // namespace Register
