// The journal's transactions that other programs post into the ledger after this one read its
// ledger rows: another user may post the same statement (a copy of it downloaded on another
// machine) while this one has it loaded. Owns the journal's transactions seen so far (number and
// identity), the transactions this program posted since, and the transactions of others read
// since that no row has matched yet, each kept as a ledger row's keys and by its payee.
//
//   not read --NoteLedgerRead--> watching: the transactions read are the grid's
//   watching: a posting row, inside its transaction and holding what orders the postings into the
//            journal, reads the journal's transactions from the newest one seen on
//            (FindRowPostedElsewhere): this program's own are passed over, the others kept, and
//            the row is matched against those kept that are its statement line as that program
//            would post it (the row's payee, a payee of the list by its number whatever another
//            user has renamed it since, a memo payee by its name; for a check, its number) by the
//            rules of a load's matching
//   watching --the newest seen is gone or another transaction--> every number above the highest
//            still as it was seen may be a new transaction (the ledger numbers on from its
//            highest): the journal is read whole once, and what is new from there on kept; one
//            under a number seen holding another transaction is unsure (another user may have
//            changed that one, or deleted it and a post taken its number): a row it is found for
//            is left for the user (UnsureRowPostedElsewhere), never shown as posted elsewhere
//   matched: the transactions it matched wait for the row (no longer offered to another row)
//            until ShowRowPostedElsewhere shows them, after the row's transaction has ended;
//            a later check of another row gives them back first
//   watching --a later load (NoteLedgerRead)--> watching afresh: the load has read the ledger rows
//            again, the transactions of others among them
// Each check reads only what was posted since the one before, and nothing when the year's highest
// transaction is this program's last post, still as it posted it (another user may delete that
// post, and its number go to another program's); a row is matched only against the transactions
// of its payee near its date, whatever else waits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/tables/TransactionsTable.h"

namespace Register {

using SeenTransactions = std::vector<std::pair<std::int32_t, TransactionsTable::TrnIdentity>>;

// The ledger rows were read: the journal's transactions as read (voided ones too), in any order.
void NoteLedgerRead(SeenTransactions read);
// This program posted the transaction (its row is in the ledger grid): it is no other program's
// while it is stored as it was posted, and the latest it posted when its number is the highest so far.
void NoteOwnTransaction(std::int32_t transNo, const TransactionsTable::TrnIdentity& identity);
// The latest transaction this program posted, as the year's highest reads while nothing was stored
// after it (its number and identity); nullopt before its first post.
std::optional<TransactionsTable::HighestNumber> LatestOwnTransaction();

// Inside the transaction of register row `row`, once it holds what orders the postings into the
// journal (its balance rows; on SQLite the whole ledger): whether another program has posted the
// row's statement line since the ledger rows were read: the row, or the line it is a split row of
// (none of the line's rows posted or paired yet) as one row, matched by a load's rules against the
// transactions of its payee (and for a check, of its number) near its date (several transactions
// for the row, or the line, only among those the statement's other rows of that payee neither
// posted nor matched leave when each takes the one transaction it pairs with). Each transaction
// found is read again and must still be as it was read. nullopt when a read did not run (the user
// has been told). Always false before the ledger rows were read. `highest`, when given: the year's
// highest transaction number, and the identity of its transaction when known, as the row's
// transaction read them before storing its own; when they are this program's last post, still as
// it posted it, nothing was posted since, and nothing is read. `own`: the number of a transaction
// the row's transaction has stored already, which is no other program's.
std::optional<bool> FindRowPostedElsewhere(std::int32_t row,
                                           const std::optional<TransactionsTable::HighestNumber>& highest = std::nullopt,
                                           std::int32_t own = 0);
// After the row's transaction, before ShowRowPostedElsewhere: when a transaction found for the row
// is under a number seen holding another transaction (another user changed that one since, or
// deleted it and a post took the number; which, cannot be told), the row is not taken as posted
// elsewhere: each row of what was found (the row, or every row of its line) with a text naming it
// and the transactions it was found in as they are now (FoundRowText), for the caller to leave
// the rows for the user to check. Those transactions are offered to no row again; the others
// found with them wait for the rows again. None when the find was sure or found nothing.
std::vector<std::pair<std::int32_t, std::string>> UnsureRowPostedElsewhere(std::int32_t row);
// After the row's transaction: the transactions found for the row become ledger rows at the end
// of the ledger grid, paired with the row as a load pairs them (match number, Match?, Post? and
// the status marks, hidden unless matched rows are shown), and the row's amount joins the matched
// total; the same for every row of its statement line when the line was found whole. One text for
// each row paired, naming it and the transactions it was found in (FoundRowText); none when
// nothing was found for the row.
std::vector<std::string> ShowRowPostedElsewhere(std::int32_t row);
// "03/31/2024  charge 5.00  Main Street Bank": the row's date, amount and payee ("deposit" for
// money in; the statement's name for a row without a payee), as the boxes of posting name a row.
std::string RowText(std::int32_t row);
// A transaction the row was found in: its number, and its date, amount and payee as the ledger
// holds them (LedgerTransactionText), which another user may have typed otherwise than the row.
struct FoundTransaction {
  std::int32_t transNo = 0;
  std::string text;
};
// "03/31/2024  charge 5.00  Main Street Bank: ledger transaction 45 (03/30/2024  charge 5.00  Main
// Street Bank)": RowText, then each transaction ("transactions 45 (...) and 46 (...)",
// "45 (...), 46 (...) and 47 (...)" for several).
std::string FoundRowText(std::int32_t row, const std::vector<FoundTransaction>& transactions);
// Whether the ledger row is one ShowRowPostedElsewhere wrote and paired with rows of the statement
// loaded: that pair is posting's, as a posted row's is, and a new matching run keeps it (the row
// is in the ledger whatever the run's rules would pair now). Another ledger row under the same
// number (a transaction read before, deleted since and its number given out again) is not. A later
// load lets them go.
bool PairedWithARow(std::int32_t ledgerRow);
bool AnyPairedWithARow();

// Back to not read (test fixtures; Register::reset calls it).
void resetArrivedTransactions();

}  // namespace Register
