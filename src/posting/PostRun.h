// The posting run: the marked rows of a range of the register go into the ledger, month by month
// when the account's PostMonth option asks for it; a matched row carries its status into its
// ledger transaction(s) instead. Afterwards the status text, the statement file's new name, the
// unposted-transaction file and the posted date. Reads and writes the register only through its
// accessors, the ledger only through the row writer and the table modules.
//
// A run, all its state local:
//   start --no data rows--> "No transactions exist to post." and nothing else
//   start --busy pointer on, grid redraw off--> passing (one pass, or months 1 to 12)
//   passing: each row of the range left to post (by its own state, shown or not: Register::
//            NothingLeftToPost): code index; marked? in the pass month? matched -> its
//            status; else validated and written (one database transaction per row, PostRow):
//            posted -> "Posted", hidden, counted; refused -> left marked; already in the ledger
//            (another program posted its statement line since the load: PostRow::PostedMeanwhile)
//            -> nothing written, shown matched with that program's transactions and taking a
//            matched row's road, counted apart; found under a number seen holding another
//            transaction (changed by another user, or deleted and the number given out again:
//            Register::UnsureRowPostedElsewhere) -> nothing written, left unmarked for the user
//   passing --an error: the run's box--> Retry repeats the step (a row write starts again from
//            nothing, as the failed attempt left nothing), Ignore goes on (a failed write leaves
//            the row unposted), Abort ends the passes at once (rows posted stay posted): the rows
//            still to post go to the unposted file and the posted date is kept, as at a run's end,
//            but the statement keeps its name and no summary follows
//   passing --the ledger lost (its loss told once)--> the run stops at that row without a box:
//            the rows posted stay posted and counted, the others stay marked, and the run ends as
//            after an Abort
//   passing --last pass--> every matched row of the register whose status the passes did not
//            carry (nothing to carry, or outside the range; the range's alone when nothing was
//            marked, unless one of them lost its transactions) checked against its transactions
//            as read, in a few reads (also after Abort); these
//            and the rows whose status found a transaction of theirs deleted or changed since the
//            load are unpaired and shown: a row all of whose transactions are gone (their numbers
//            hold none, or this program's posts took them), with the payee and account they had
//            as read and marked, a line the run leaves unposted; a row whose transactions are
//            partly gone or changed (its figures, or its payee while the payee it had is still
//            listed, or to or from a memo payee: a merge or a rename leaves it as read, another
//            payee's entry stored under its number does not), unmarked and waiting, for the user
//            to decide;
//            a read that fails (or a lost ledger) leaves the rows unchecked: kept in the unposted
//            file as lines still to post, and the statement keeps its name
//   --> pointer off, redraw on, the rows found in the ledger and the matches broken told (also
//            after Abort) --nothing marked nor unpaired (the ledger reached)--> "No transactions
//            checked to be posted." --else--> status text, the rename asked about and told (a
//            statement that keeps its name saves its rows under it alone), unposted file, renamed
//            statement (only once the rows left are in their file: a program ended between the two
//            leaves them there beside the statement under either name), posted date
//   every end but "nothing marked" reports the marked rows of the range the run left unposted
//   (refused, failed and ignored, not reached after Abort), the rows of the register it put back
//   to post again and those it left for the user to check, so that its caller never says all were
//   posted when some were not, and says what became of each (RunEndText); a row found in the
//   ledger is not among them
// Each row's share of the journal's counter-entry is written with the row, so the ledger's
// balances sum to zero after every row, also after an Abort.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/tables/TransactionsTable.h"
#include "register/LedgerRows.h"

namespace PostRun {

// What a run did with the marked rows of its range.
struct RunReport {
  bool marked = false;  // a row of the range was marked; false: "No transactions checked to be posted."
  // Rows of the range marked when the run began and still shown when it ended, and the rows of the
  // register unpaired as their transactions left the ledger.
  int notPosted = 0;
  // The rows still to post are in the unposted file, or none is left: false when its save failed.
  bool unpostedSaved = true;
  bool ledgerLost = false;  // the run stopped on a lost ledger: no row can be posted before a restart
  // A matched row could not be checked against the ledger (a read failed, told; or the ledger was
  // lost): it may stand for a line the ledger no longer holds, so all cannot be said posted. Such
  // rows are kept in the unposted file, and the statement keeps its name.
  bool matchesUnchecked = false;
  // Of notPosted: the marked rows left as refused, failed, ignored or not reached.
  int refused = 0;
  // Matched rows whose transactions another user deleted, put back to post again (a row split
  // into the lines its transaction was booked in counts once), and those of them left unmarked
  // as they lack a payee, an account or a split.
  int putBack = 0, putBackUnmarked = 0;
  // Rows left for the user to check, each told in a box: matched rows whose transactions another
  // user changed (unpaired, or their status not carried), and rows not posted as what was found
  // for them may be their line changed by another user.
  int toCheck = 0;
};

// first, last: rows of the register grid.
RunReport PostTransactions(std::int32_t first, std::int32_t last);

// The words that tell the user how many marked rows a run left unposted, and what to do next:
// correct a refused row and post again, or, after a lost ledger, start the program again.
std::string NotPostedText(int notPosted, bool ledgerLost = false);
// The words after a run that left rows to post or to check: NotPostedText where every row left
// was refused (or the ledger lost); otherwise what became of each kind of row, put back to post
// again or left for the user to check, and the rows refused.
std::string RunEndText(const RunReport& report);

// A transaction of a ledger row that another user changed since the row was written from it: as
// it is now, with its amount lines when it is split among accounts.
struct ChangedTransaction {
  std::int32_t ledgerRow = 0;
  TransactionsTable::TrnRecord now;
  std::vector<Register::BookedLine> lines;
};

// A matched row whose ledger transactions are no longer all the ones its ledger rows were written
// from: another user deleted some since the load (their numbers perhaps given out again to this
// program's posts), or changed them.
struct BrokenMatch {
  std::int32_t row = 0;                   // 0: the match stands
  std::vector<std::int32_t> ledgerRows;   // of its match
  std::vector<std::int32_t> gone;         // of those, the ones whose transaction is gone
  // The others' transactions another user changed.
  std::vector<ChangedTransaction> changed;
};

// A matched row whose status differs from its ledger row's (the status flag): the row's status
// goes into every ledger transaction of its match number, and the rows are hidden. Only while each
// is still the transaction its ledger row was written from, checked and written in one database
// transaction that holds the rows from the check to the write: when one is gone (its number holds
// none, or this program's post took it) or was changed by another user (its payee merged into
// another aside), none takes the status and `broken` names the row, for the run to unpair it and
// tell.
void UpdateMatchedLedgerStatus(std::int32_t row, BrokenMatch& broken);

// Before the register's rows are saved by hand (File > Save Unposted Transactions, or on opening
// another file or none over rows still to post): every matched row of the register not posted
// here checked against its transactions as read, as a run's end checks them, in a few reads, and
// told as a run tells them: a row whose transactions are gone is put back to post, one whose
// transactions another user changed is left unmatched to wait for the user's check. The rows it
// could not check (a read failed, told), ascending: the save keeps them as lines still to post.
// Nothing is written to the ledger.
std::vector<std::int32_t> CheckMatchedRows();

// The unposted-transaction file of the current statement, as every road that saves its rows
// chooses it (UnpostedFile::StatementUnpostedFileName): never another statement's file of the same
// name.
std::string UnpostedFileName();

// The statement file gets its name with the last character "9". An older file of that name is
// replaced only when the user says so, and only by the statement itself, in one rename: where the
// statement file is gone (another program posted it and renamed it, or it was removed), the run
// says so and renames and deletes nothing. The statement path changes only when the renaming was
// done.
void RenameStatementFile();

void ResetMonthTotals(std::int16_t& monthCount, double& monthTotal);

// Test hook: called with the name of each step of a run's end as it is passed ("unposted saved",
// "statement renamed"), where a test ends the program as a kill or a power cut would. Empty:
// nothing called.
void SetEndStepHook(std::function<void(const char* step)> hook);

}  // namespace PostRun
