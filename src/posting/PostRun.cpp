#include "posting/PostRun.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Edition.h"
#include "base/FileChecks.h"
#include "base/FiscalMonths.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "import/UnpostedFile.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LiveRecords.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/records/TransactionRecords.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "posting/InvestmentPosting.h"
#include "posting/PostRow.h"
#include "posting/SplitLineChecks.h"
#include "posting/TransactionSummary.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/RowValidation.h"
#include "register/TransactionCodes.h"

namespace PostRun {

namespace {

using namespace Register;

constexpr const char* CrLf = "\r\n";

// Abort in the run's error box: no row after it is posted, and the run keeps what it leaves.
struct RunAborted {};
// The ledger was lost (its loss told once): no row after it can be posted, and the run ends as a
// run ends, with what it posted counted and the rows left kept in the unposted file.
struct LedgerGone {};

std::string PostedText(int count) {
  std::string text = " ";
  text += std::to_string(count);
  text += " transactions posted";
  return text;
}

// The run's error box for a step of a row; Abort ends the run.
kv::StepAsk RowAsk(std::int32_t row) {
  return [row](const kv::RuntimeError& e, std::string_view) {
    // No box on a lost ledger: a Retry could not succeed, and each row would ask again.
    if (LedgerConnection::LedgerLost()) throw LedgerGone{};
    const kv::StepChoice choice = kv::StepChoiceFromButton(
        kv::MsgBox("Error:" + e.description() + " " + std::to_string(e.number()) + CrLf +
                       "Posting Transactions in Row: " + std::to_string(row),
                   kv::mb::AbortRetryIgnore));
    if (choice == kv::StepChoice::Abort) throw RunAborted{};
    return choice;
  };
}

// Runs one step of a row; true when it was done, false when the user ignored its failure.
bool RowStep(std::int32_t row, const std::function<void()>& step) {
  return kv::RunStep("row", step, RowAsk(row)) == kv::StepOutcome::Done;
}

struct Pass {
  std::int16_t month = 0;
  bool byDate = false;       // PostMonth 2: a row belongs to the pass of its date's month
  std::int16_t count = 0;    // rows posted in this pass
  double total = 0;          // their signed cents
  bool marked = false;       // a row of the range was marked during this pass
  // Of the whole run: the rows found posted by another program meanwhile, not posted again, each
  // named with the transactions it was found in.
  std::vector<std::string>* postedElsewhere = nullptr;
  // Of the whole run: the matched rows whose status found a transaction of theirs deleted or
  // changed since the load, unpaired after the passes.
  std::vector<BrokenMatch>* broken = nullptr;
  // Of the whole run: the rows not posted as what was found for them may be their line, changed
  // by another user, each named with it (Register::UnsureRowPostedElsewhere).
  std::vector<std::string>* maybeInLedger = nullptr;
  // Of the whole run: the rows of that kind.
  std::vector<std::int32_t>* leftToCheck = nullptr;
};

// The rows of a box, one a line: a long list ends with the count left out.
std::string NamedRows(const std::vector<std::string>& rows) {
  constexpr std::size_t Named = 10;
  std::string named;
  for (std::size_t i = 0; i < rows.size() && i < Named; ++i) named += rows[i] + CrLf;
  if (rows.size() > Named) named += "and " + std::to_string(rows.size() - Named) + " more" + CrLf;
  return named;
}

// The rows another program had posted while this one had the statement loaded, told once the
// run has ended: they were not posted again and show matched with that program's transactions.
// Each is named with those transactions, so the user can see it is that line.
void TellPostedElsewhere(const std::vector<std::string>& found) {
  if (found.empty()) return;
  const std::size_t rows = found.size();
  const bool one = rows == 1;
  kv::MsgBox(std::to_string(rows) + (one ? " row was" : " rows were") +
             " posted by another program after this statement was loaded, and " + (one ? "was" : "were") +
             " not posted again." + CrLf + CrLf + NamedRows(found) + CrLf + (one ? "It is" : "They are") +
             " now matched with that program's ledger " + (one ? "transaction" : "transactions") +
             ": nothing more needs doing for " + (one ? "it" : "them") + ".");
}

// The rows not posted because what was found for them under a number seen before may be their
// line as another user changed it, or a post that took the number after a delete: each is left
// unmarked for the user to tell.
void TellMaybeInLedger(const std::vector<std::string>& rows) {
  if (rows.empty()) return;
  const bool one = rows.size() == 1;
  MessageBoxes::AlertExclamation(
      std::to_string(rows.size()) + (one ? " row was" : " rows were") + " not posted: " +
      (one ? "a ledger transaction that may be its line was" : "ledger transactions that may be their lines were") +
      " changed by another user after this statement was loaded, or stored in place of " +
      (one ? "one" : "ones") + " they deleted." + CrLf + CrLf + NamedRows(rows) + CrLf +
      (one ? "The row is left unmarked. Check the transaction in the ledger, and post the row only if the ledger "
             "does not hold its line."
           : "The rows are left unmarked. Check the transactions in the ledger, and post a row only if the ledger "
             "does not hold its line."));
}

// The matched rows the check at the run's end could not read for (`path`: the unposted file that
// keeps them; "" when its save failed, told by its own box): each may stand for a line another
// user deleted, so it was kept with the lines still to post and the statement kept its name.
void TellUnchecked(std::size_t rows, const std::string& path, bool lost) {
  if (rows == 0) return;
  const bool one = rows == 1;
  const std::string kept =
      path.empty() ? std::string(one ? "It is" : "They are") + " kept in the register, and the statement file keeps its name."
                   : std::string(one ? "It is" : "They are") + " kept in the unposted file" + CrLf + path + CrLf +
                         "with the lines still to post, and the statement file keeps its name.";
  MessageBoxes::AlertExclamation(
      std::to_string(rows) + (one ? " matched row was" : " matched rows were") +
      " not checked against the ledger, which could not be read: another user may have deleted " +
      (one ? "its ledger transaction" : "their ledger transactions") + " after this statement was loaded. " + kept +
      CrLf + CrLf +
      (lost ? "Start " + std::string(Edition::ProductName) +
                  " again, then open the statement or its unposted file: each line is matched with the ledger "
                  "as it is then."
            : std::string("Post again once the ledger can be read: ") + (one ? "the row is" : "the rows are") +
                  " checked then."));
}

// A matched row whose transactions another user changed since the load, unpaired: the row named
// with them as they are now and what changed (ChangedRowText), and what it lacks of a payee and an
// account to be posted, should the ledger not hold its line (Register::RowLacks; "" for nothing):
// unpaired, it keeps only the payee and account it had of its own.
struct ChangedRowTold {
  std::string named;
  std::string lacks;
};

// Matched rows whose transactions another user changed since the load: each now shows unmatched
// and unmarked (its status, if it had one to carry, not carried), for the user to post only where
// the ledger lacks its line, after giving it what it lacks.
void TellReplacedMeanwhile(const std::vector<ChangedRowTold>& replaced) {
  if (replaced.empty()) return;
  const bool one = replaced.size() == 1;
  std::vector<std::string> named;
  bool lacking = false;
  for (const ChangedRowTold& r : replaced) {
    lacking = lacking || !r.lacks.empty();
    // One row is told what it needs in the words below the list.
    named.push_back(one || r.lacks.empty() ? r.named : r.named + "; it needs " + r.lacks);
  }
  std::string next;
  if (one && lacking)
    next = "The row is shown unmatched and is not marked. Check the transaction in the ledger; only if the ledger "
           "does not hold its line, give the row " + replaced.front().lacks + ", then check its Post? box and post it.";
  else if (one)
    next = "The row is shown unmatched and is not marked. Check the transaction in the ledger, and post the row only "
           "if the ledger does not hold its line.";
  else
    next = std::string("The rows are shown unmatched and are not marked. Check the transactions in the ledger, and "
                       "post a row only if the ledger does not hold its line.") +
           (lacking ? " A row said to need a payee or an account needs it before its Post? box can be checked." : "");
  MessageBoxes::AlertExclamation(
      std::to_string(replaced.size()) + (one ? " matched row no longer matches" : " matched rows no longer match") +
      ": another user changed " + (one ? "its ledger transaction" : "their ledger transactions") +
      " after this statement was loaded." + CrLf + CrLf + NamedRows(named) + CrLf + next);
}

// A matched row whose transactions another user deleted since the load, unpaired with the payee
// and account they had: the row named with them as read, whether they were split among accounts,
// and the lines it is split into as they were booked (none: it is not split).
struct DeletedRow {
  std::int32_t row = 0;
  std::string named;
  bool wasSplit = false;
  std::vector<BookedLine> lines;
};

// What a row left unmarked needs before it can post, with the words that say so beside the row
// among others (NeedText) and those that tell the user what to do (AdviceText).
enum class Missing { Nothing, Payee, Account, PayeeAndAccount, Split };
Missing MissingFromRow(const DeletedRow& d) {
  const bool payee = !kv::Trim(GridGetText(col::Payee, d.row)).empty();
  const bool account = GetRowAccountNumber(d.row) > 0 || !kv::Trim(GridGetText(col::AccountName, d.row)).empty();
  if (!payee) return account ? Missing::Payee : Missing::PayeeAndAccount;
  if (account) return Missing::Nothing;
  return d.wasSplit ? Missing::Split : Missing::Account;
}
std::string NeedText(Missing missing) {
  switch (missing) {
    case Missing::Payee: return "it needs a payee";
    case Missing::Account: return "it needs an account";
    case Missing::PayeeAndAccount: return "it needs a payee and an account";
    case Missing::Split: return "it needs splitting among accounts as its transaction was";
    case Missing::Nothing: break;
  }
  return {};
}
std::string AdviceText(Missing missing) {
  switch (missing) {
    case Missing::Payee: return "give it a payee";
    case Missing::Account: return "give it an account";
    case Missing::PayeeAndAccount: return "give it a payee and an account";
    case Missing::Split:
      return "split it among accounts as its transaction was split (Split Transaction, Ctrl+D), giving each line "
             "its account";
    case Missing::Nothing: break;
  }
  return "check it and mark it";
}

// A row of `deleted` as the box tells it.
struct DeletedRowTold {
  std::string named;  // the row with its transactions as read
  std::int32_t rows = 1;  // the rows it was split into
  bool marked = true;
  Missing missing = Missing::Nothing;
};

// The rows of `deleted` split as their transactions were booked, from the last row up: the rows
// named in `shifted` below a split row move down with it. What became of each, in register order.
std::vector<DeletedRowTold> RestoreDeletedRows(std::vector<DeletedRow> deleted,
                                               const std::vector<std::vector<std::int32_t>*>& shifted) {
  std::sort(deleted.begin(), deleted.end(), [](const DeletedRow& a, const DeletedRow& b) { return a.row > b.row; });
  std::vector<DeletedRowTold> told;
  for (DeletedRow& d : deleted) {
    DeletedRowTold t{.named = std::move(d.named), .rows = 1, .marked = true, .missing = Missing::Nothing};
    if (!d.lines.empty()) {
      SplitRowAsBooked(d.row, d.lines);
      t.rows = static_cast<std::int32_t>(d.lines.size());
      for (std::vector<std::int32_t>* numbers : shifted)
        for (std::int32_t& r : *numbers)
          if (r > d.row) r += t.rows - 1;
    }
    for (std::int32_t r = d.row; r < d.row + t.rows; ++r) t.marked = t.marked && IsRowToBePosted(r);
    if (!t.marked) t.missing = MissingFromRow(d);
    told.push_back(std::move(t));
  }
  std::reverse(told.begin(), told.end());
  return told;
}

// The rows RestoreDeletedRows gave back, told.
void TellDeletedMeanwhile(const std::vector<DeletedRowTold>& deleted) {
  if (deleted.empty()) return;
  const bool one = deleted.size() == 1;
  bool allMarked = true;
  std::vector<std::string> named;
  for (const DeletedRowTold& d : deleted) {
    allMarked = allMarked && d.marked;
    std::string text = d.named;
    if (d.rows > 1) text += ", split into the " + std::to_string(d.rows) + " lines it was booked in";
    // One row is told what it needs below the list.
    if (!d.marked)
      text += one || d.missing == Missing::Nothing ? ", not marked" : ", not marked: " + NeedText(d.missing);
    named.push_back(std::move(text));
  }
  std::string next;
  if (one && allMarked)
    next = deleted.front().rows > 1
               ? "The rows are shown unmatched and marked, each with the payee of that transaction and the account of "
                 "its line: post again to put the statement line into the ledger."
               : "The row is shown unmatched and marked, with the payee and account of that transaction: post again "
                 "to put its line into the ledger.";
  else if (one)
    next = "The row is shown unmatched and is not marked: " + AdviceText(deleted.front().missing) +
           ", then post it to put its line into the ledger.";
  else
    next = std::string("The rows are shown unmatched and marked, with the payees and accounts of those transactions: "
                       "post again to put their lines into the ledger.") +
           (allMarked ? "" : " A row not marked says what it needs: give it that first.");
  MessageBoxes::AlertExclamation(
      std::to_string(deleted.size()) + (one ? " matched row no longer matches" : " matched rows no longer match") +
      ": another user deleted " + (one ? "its ledger transaction" : "their ledger transactions") +
      " after this statement was loaded." + CrLf + CrLf + NamedRows(named) + CrLf + next);
}

// What the ledger holds under a ledger row's transaction number now: the transaction (nullptr: none)
// and, for one split among accounts whose row was written from a split, its amount lines; and,
// where it names another payee than the row was written with, whether the ledger still lists that
// payee.
struct HeldNow {
  const TransactionsTable::TrnRecord* trn = nullptr;
  std::vector<BookedLine> lines;
  bool formerPayeeListed = false;
  bool otherMemoPayeeName = false;
};

// The payee whose listing HeldNow::formerPayeeListed tells, for the transaction held now under a
// row's number: where a payee of the list gave way to another, which a merge may have done; 0 when
// none is to be read (the same payee, or no transaction). A merge moves a payee's transactions to
// another payee of the list, never to a memo payee nor from one: a memo payee names one
// transaction, and its row gone says nothing of a merge.
std::int32_t FormerPayeeToRead(const LedgerRowTransaction& as, const TransactionsTable::TrnRecord* now) {
  return now && now->payeeNo != as.payeeNo && as.payeeNo > 0 && now->payeeNo > 0 ? as.payeeNo : 0;
}

// The memo payee whose name HeldNow::otherMemoPayeeName tells, for the transaction held now under
// a row's number: where it still names the memo payee number the row was written with, which
// another memo payee takes once the transaction and its memo payee are deleted (both numbers are
// the year's largest plus one); 0 when none is to be read.
std::int32_t MemoPayeeToRead(const LedgerRowTransaction& as, const TransactionsTable::TrnRecord* now) {
  return now && as.payeeNo < 0 && now->payeeNo == as.payeeNo ? as.payeeNo : 0;
}

// Whether a memo payee's name now (as a transaction's text names it: MemoPayeesTable::DefaultName
// when its row is gone or holds none) is another than ledger row `l` shows it with, letter case and
// blanks around it aside.
bool OtherMemoPayeeName(std::int32_t l, const std::string& now) {
  return kv::UCase(kv::Trim(now)) != kv::UCase(kv::Trim(LedgerGrid().GetText(col::Payee, l)));
}

// The same for memo payee `p`, its name among those read (LiveRecords::MemoPayeeNames).
bool OtherMemoPayeeName(std::int32_t l, std::int32_t p, const std::map<std::int32_t, std::string>& read) {
  const auto name = read.find(p);
  return OtherMemoPayeeName(l, name == read.end() || kv::Trim(name->second).empty() ? MemoPayeesTable::DefaultName
                                                                                     : name->second);
}

// Two splits' amount lines alike whatever their order: another user who only reorders the lines
// changes nothing.
bool SameLines(std::vector<BookedLine> a, std::vector<BookedLine> b) {
  const auto before = [](const BookedLine& x, const BookedLine& y) {
    return x.account != y.account ? x.account < y.account : x.cents < y.cents;
  };
  std::sort(a.begin(), a.end(), before);
  std::sort(b.begin(), b.end(), before);
  return a == b;
}

// What the ledger holds under a ledger row's transaction number, against the transaction the row
// was written from (LedgerRowTransactionOf). A number holds one transaction until it is deleted,
// but another may be stored under it after the delete with the same figures: the figures alone do
// not make it the same. It is the same transaction while its figures are, and its payee is the
// one it was written with, or another that took the place of that one, which the payee list no
// longer holds (a merge moves a payee's transactions to another and removes it; a rename keeps the
// number). A payee number changed while the former payee is still listed is a re-assignment, or
// another payee's entry stored under the number: a change; so is any change to or from a memo
// payee, which no merge makes, and a memo payee of another name under its number (another entry's,
// or the name typed again: which, cannot be told). Only a number that holds none is
// deleted, or one this program's own post took since (LedgerRowNumberGivenOutAgain), which it could
// take only once the transaction was gone.
enum class Standing {
  AsWritten,  // that transaction, its status, its split lines' order and a payee merged into
              // another aside; or a row of no known one
  Changed,    // that transaction changed by another user (its date, amount, check number, payee,
              // account, lines or journal; or voided), or another stored under its number
  Gone,       // deleted
};

Standing StandingAgainst(const LedgerRowTransaction& as, const HeldNow& now) {
  if (!now.trn) return Standing::Gone;
  const bool samePayee =
      (now.trn->payeeNo == as.payeeNo && !now.otherMemoPayeeName) ||
      (FormerPayeeToRead(as, now.trn) != 0 && !now.formerPayeeListed);
  const bool asWritten = now.trn->journal == Session::JournalAccountNo() && now.trn->status > 0 &&
                         TransactionsTable::IdentityOf(*now.trn) == as.identity && samePayee &&
                         (as.lines.empty() || SameLines(now.lines, as.lines));
  return asWritten ? Standing::AsWritten : Standing::Changed;
}

// A split's lines are compared only where the row was written from one and the number still holds
// one of the same identity: any other difference tells the change already.
bool LinesToCompare(const LedgerRowTransaction& as, const TransactionsTable::TrnRecord& now) {
  return !as.lines.empty() && now.account == Session::JournalAccountNo() && now.invMemoNo <= 0 &&
         TransactionsTable::IdentityOf(now) == as.identity;
}

// The row's match checked against what the ledger holds under the numbers of its ledger rows
// (`nowOf`: HeldNow for a ledger row): a ledger row whose number a later ledger row of this
// program's own post shows too is gone, whatever holds it now. A row of no transaction known
// stands. The row is 0 in the answer when everything stands.
template <class NowOf>
BrokenMatch CheckedMatch(std::int32_t row, const std::vector<std::int32_t>& ledgerRows, const NowOf& nowOf) {
  BrokenMatch m;
  for (const std::int32_t l : ledgerRows) {
    const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(l);
    if (!as) continue;
    HeldNow now = LedgerRowNumberGivenOutAgain(l) ? HeldNow{} : nowOf(l, *as);
    switch (StandingAgainst(*as, now)) {
      case Standing::AsWritten: break;
      case Standing::Gone: m.gone.push_back(l); break;
      case Standing::Changed:
        m.changed.push_back({.ledgerRow = l, .now = *now.trn, .lines = std::move(now.lines)});
        break;
    }
  }
  if (m.gone.empty() && m.changed.empty()) return m;
  m.row = row;
  m.ledgerRows = ledgerRows;
  return m;
}

// An account as the ledger rows name it: the journal itself stands for a split's lines.
std::string AccountText(std::int32_t account) {
  return account == Session::JournalAccountNo() ? std::string("*** Multiple Distribution")
                                                : AccountRecords::AccountNameOrNumber(account);
}

// Amount lines as the box names them: each line's account and amount, money as the transaction
// moves it ("Home Repairs 80.00 and Furnishings 40.00" for a charge's lines).
std::string LinesText(const std::vector<BookedLine>& lines, bool deposit) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
    const double units = static_cast<double>(deposit ? lines[i].cents : -lines[i].cents) / 100;
    text += AccountText(lines[i].account) + " " + kv::Format(units, "#,##0.00");
  }
  return text;
}

// What another user changed in the transaction since its ledger row `l` was written from it, each
// with what it was: the text after "now" tells date, amount and payee only.
std::string ChangesText(std::int32_t l, const LedgerRowTransaction& as, const ChangedTransaction& c,
                        const std::string& payeeNow) {
  const TransactionsTable::TrnRecord& now = c.now;
  const TransactionsTable::TrnIdentity n = TransactionsTable::IdentityOf(now);
  std::vector<std::string> changes;
  if (n.date != as.identity.date) changes.push_back("its date was " + LedgerRowDate(as.identity.date));
  if (n.cents != as.identity.cents)
    changes.push_back("its amount was " + kv::Format(static_cast<double>(as.identity.cents) / 100, "#,##0.00"));
  if (n.checkNo != as.identity.checkNo) changes.push_back("its ID was " + LedgerRowId(as.identity.checkNo));
  if (now.payeeNo != as.payeeNo || (MemoPayeeToRead(as, &now) != 0 && OtherMemoPayeeName(l, payeeNow)))
    changes.push_back("its payee was " + LedgerGrid().GetText(col::Payee, l));
  if (n.account != as.identity.account)
    changes.push_back("its account was " + AccountText(as.identity.account) + ", now " + AccountText(n.account));
  else if (!as.lines.empty() && !SameLines(c.lines, as.lines))
    changes.push_back("its lines were " + LinesText(as.lines, as.identity.checkNo < 0) + ", now " +
                      LinesText(c.lines, n.checkNo < 0));
  if (now.journal != Session::JournalAccountNo())
    changes.push_back("it is now in " + AccountRecords::AccountNameOrNumber(now.journal));
  std::string text;
  for (const std::string& change : changes) text += (text.empty() ? "; " : ", ") + change;
  return text;
}

// The row named with its transactions that are no longer as read: a deleted one as read, a changed
// one as it is now and what changed, as the boxes tell it.
std::string ChangedRowText(const BrokenMatch& m) {
  std::vector<FoundTransaction> named;
  for (const std::int32_t l : m.ledgerRows) {
    if (std::find(m.gone.begin(), m.gone.end(), l) != m.gone.end()) {
      named.push_back({GetLedgerRowTransNo(l), LedgerRowTransactionText(l) + ", deleted"});
      continue;
    }
    const auto changed =
        std::find_if(m.changed.begin(), m.changed.end(), [l](const ChangedTransaction& c) { return c.ledgerRow == l; });
    if (changed == m.changed.end()) continue;
    const TransactionsTable::TrnRecord& now = changed->now;
    const std::string payee = PayeeRecords::PayeeNameByNumber(now.payeeNo, LedgerConnection::CurrentYear());
    named.push_back({now.transNo, "now " + LedgerTransactionText(now, payee) + (now.status == 0 ? ", voided" : "") +
                                      ChangesText(l, *LedgerRowTransactionOf(l), *changed, payee)});
  }
  return FoundRowText(m.row, named);
}

// The status into the transaction of one ledger row, inside the caller's database transaction:
// the status alone, in one statement, so that whatever else another user changed in the
// transaction (a payee merged) stays as they left it.
// False when the transaction is gone: it is not written again.
bool WriteLedgerStatus(std::int32_t ledgerRow, const std::string& status) {
  const std::optional<long> matched =
      TransactionsTable::TRNUpdateStatus(GetLedgerRowTransNo(ledgerRow), TransactionRecords::TrnStatusIndex(status));
  if (!matched) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
  return *matched != 0;
}

// One row of the range left to post (NothingLeftToPost) in one pass. True when the row was marked.
bool RunRow(std::int32_t row, Pass& pass) {
  std::int16_t codeIndex = 0;
  RowStep(row, [&] { codeIndex = TransactionCodes::TrnTypeIndex(GridGetText(col::Code, row)); });
  if (!IsRowToBePosted(row)) return false;
  bool inMonth = !pass.byDate;
  if (pass.byDate) {
    RowStep(row, [&] {
      const std::string date = GridGetText(col::LedgerDate, row);
      if (!kv::IsDate(date)) throw kv::RuntimeError(kv::err::TypeMismatch);
      // Only the month counts: a row of another year goes into the pass of its month.
      inMonth = kv::Month(kv::CDate(date)) == FiscalMonths::FiscalToCalendarMonth(pass.month);
    });
  }
  pass.marked = true;
  // A matched row's status goes into its transactions, or the row is named as not carried.
  const auto carryStatus = [&] {
    BrokenMatch broken;
    RowStep(row, [&] { UpdateMatchedLedgerStatus(row, broken); });
    if (broken.row != 0) pass.broken->push_back(std::move(broken));
  };
  if (IsRowMatched(row) && inMonth) {
    carryStatus();
    return true;
  }
  RowValidation::RowCheck check;
  RowStep(row, [&] {
    check = RowValidation::ValidateRow(row);
    if (!check.refusal.message.empty()) kv::MsgBox(check.refusal.message);
  });
  if (!check || !inMonth) return true;
  // The broker edition takes the road of the row's code; a code without one is not posted (a
  // code the list does not hold has had its message already).
  std::optional<InvestmentPosting::Road> road;
  if (!Edition::IsBankEdition()) {
    const std::string code = GridGetText(col::Code, row);
    road = InvestmentPosting::RoadOfCode(code);
    if (!road) {
      if (codeIndex != 0) RowStep(row, [&] { InvestmentPosting::UndefinedCodeMessage(code); });
      return true;
    }
  }
  bool posted = false;
  // Each attempt is one database transaction that leaves nothing behind when it fails, so a
  // retried row is never written twice.
  if (!RowStep(row, [&] {
        posted = road ? InvestmentPosting::WriteTransactionToLedger(*check.valid, *road, pass.month, pass.count,
                                                                    pass.total)
                      : PostRow::WriteTransactionToLedger(*check.valid, pass.month, pass.count, pass.total);
      }))
    return true;
  if (!posted) {
    // Another program posted the row meanwhile: it shows matched with what that program wrote, as
    // a load would show it, and takes a matched row's road.
    std::vector<std::string> shown;
    std::vector<std::pair<std::int32_t, std::string>> unsure;
    RowStep(row, [&] {
      unsure = UnsureRowPostedElsewhere(row);
      if (unsure.empty()) shown = ShowRowPostedElsewhere(row);
    });
    if (!unsure.empty()) {
      // Neither posted nor shown as posted: left unmarked for the user to tell.
      for (const auto& [r, text] : unsure) {
        UncheckPostFlag(r);
        SetRowWaitsForCheck(r, true);
        pass.maybeInLedger->push_back(text);
        pass.leftToCheck->push_back(r);
      }
      return true;
    }
    if (!shown.empty()) {
      pass.postedElsewhere->insert(pass.postedElsewhere->end(), shown.begin(), shown.end());
      carryStatus();
    }
    return true;
  }
  const RowValidation::ValidatedRow& v = *check.valid;
  RowStep(row, [&] {
    if (Edition::IsBankEdition() && IsCheckRow(row) && IsIdCheckNumber(row)) ForgetRowPayee(row);
  });
  RowStep(row, [&] {
    if (v.date.serial > GetPostedDate().serial) SetPostedDate(v.date);
    MarkRowPosted(row);
    HideRow(row);
    // Posted amounts carry the statement's sign: a deposit counts positive. A split line counts
    // as one posted line once its last row is posted, as the statement counts it once.
    CodeTally& posted = CodeTallies(1);
    const auto at = static_cast<std::size_t>(codeIndex);
    if (at < posted.count.size()) {
      if (CompletesItsLine(row)) ++posted.count[at];
      posted.total[at] -= v.units();
    }
  });
  return true;
}

// A matched row with no status to carry stands for its statement line in the ledger only while its
// transactions are the ones its ledger rows were written from: another user may have deleted one
// since the load (its number perhaps given out again to another post), or changed it. `rows`, such
// rows in register order, are checked together, their transactions read in one statement per 500.
// The rows whose matches no longer stand; nothing when the read did not run (it has been told).
std::optional<std::vector<BrokenMatch>> BrokenMatchesAmong(const std::vector<std::int32_t>& rows) {
  if (rows.empty()) return std::vector<BrokenMatch>{};
  const kv::SpreadGrid& grid = RegisterGrid();
  const kv::SpreadGrid& ledger = LedgerGrid();
  std::unordered_map<std::string, std::vector<std::int32_t>> ledgerRowsOf;  // by match number
  for (const std::int32_t row : rows) ledgerRowsOf.try_emplace(grid.GetText(col::MatchNo, row));
  std::vector<std::int32_t> numbers;
  for (std::int32_t l = 1; l <= ledger.DataRowCnt(); ++l) {
    if (!IsLedgerRowMatched(l) || !LedgerRowTransactionOf(l)) continue;
    const auto of = ledgerRowsOf.find(ledger.GetText(col::MatchNo, l));
    if (of == ledgerRowsOf.end()) continue;
    of->second.push_back(l);
    numbers.push_back(GetLedgerRowTransNo(l));
  }
  const std::optional<std::vector<TransactionsTable::TrnRecord>> read = TransactionsTable::TRNReadNumbers(numbers);
  if (!read) return std::nullopt;
  std::unordered_map<std::int32_t, const TransactionsTable::TrnRecord*> byNumber;
  for (const TransactionsTable::TrnRecord& t : *read) byNumber.emplace(t.transNo, &t);
  const auto trnOf = [&](std::int32_t l) -> const TransactionsTable::TrnRecord* {
    const auto at = byNumber.find(GetLedgerRowTransNo(l));
    return at == byNumber.end() ? nullptr : at->second;
  };
  // The lines of the splits still of their rows' identity, in one read more.
  std::vector<std::int32_t> splits;
  for (const auto& [matchNo, ledgerRows] : ledgerRowsOf)
    for (const std::int32_t l : ledgerRows)
      if (const TransactionsTable::TrnRecord* now = trnOf(l); now && LinesToCompare(*LedgerRowTransactionOf(l), *now))
        splits.push_back(now->transNo);
  std::sort(splits.begin(), splits.end());
  std::vector<DistributionsTable::DisLine> lines;
  if (!splits.empty()) {
    std::optional<std::vector<DistributionsTable::DisLine>> linesRead =
        DistributionsTable::DISReadLinesOf(LedgerConnection::CurrentYear(), splits);
    if (!linesRead) return std::nullopt;
    lines = std::move(*linesRead);
  }
  // The payees of those that now name another payee, in one read more.
  std::vector<std::int32_t> former;
  for (const auto& [matchNo, ledgerRows] : ledgerRowsOf)
    for (const std::int32_t l : ledgerRows)
      if (const std::int32_t p = FormerPayeeToRead(*LedgerRowTransactionOf(l), trnOf(l)); p != 0) former.push_back(p);
  std::vector<std::int32_t> listed;
  if (!former.empty()) {
    std::optional<std::vector<std::int32_t>> listedRead = LiveRecords::PayeesListed(former);
    if (!listedRead) return std::nullopt;
    listed = std::move(*listedRead);
  }
  // The names of the memo payees they still name, in one read more.
  std::vector<std::int32_t> memo;
  for (const auto& [matchNo, ledgerRows] : ledgerRowsOf)
    for (const std::int32_t l : ledgerRows)
      if (const std::int32_t p = MemoPayeeToRead(*LedgerRowTransactionOf(l), trnOf(l)); p != 0) memo.push_back(p);
  std::map<std::int32_t, std::string> memoNames;
  if (!memo.empty()) {
    std::optional<std::map<std::int32_t, std::string>> namesRead = LiveRecords::MemoPayeeNames(memo);
    if (!namesRead) return std::nullopt;
    memoNames = std::move(*namesRead);
  }
  const auto fromRead = [&](std::int32_t l, const LedgerRowTransaction& as) {
    HeldNow now{.trn = trnOf(l), .lines = {}, .formerPayeeListed = false};
    if (now.trn && LinesToCompare(as, *now.trn)) now.lines = BookedLinesOf(*now.trn, Session::JournalAccountNo(), lines);
    if (const std::int32_t p = FormerPayeeToRead(as, now.trn); p != 0)
      now.formerPayeeListed = std::binary_search(listed.begin(), listed.end(), p);
    if (const std::int32_t p = MemoPayeeToRead(as, now.trn); p != 0)
      now.otherMemoPayeeName = OtherMemoPayeeName(l, p, memoNames);
    return now;
  };
  std::vector<BrokenMatch> broken;
  for (const std::int32_t row : rows)
    if (BrokenMatch m = CheckedMatch(row, ledgerRowsOf[grid.GetText(col::MatchNo, row)], fromRead); m.row != 0)
      broken.push_back(std::move(m));
  return broken;
}

// The rows whose matches no longer stand, unpaired, each told in a box after the run. A row all of
// whose transactions are gone is a statement line the ledger lacks: it takes the payee and account
// they had as read, and the lines of a split among accounts as booked, into `deleted`, to be split
// and told once every row is unpaired (RestoreDeletedRows). A row some of whose transactions are
// left, or were changed, may be in the ledger still, perhaps as corrected: posting it unasked could
// book its line twice, so it is left unmarked, named in `replaced`, for the user to decide. The
// rows of the first kind, in register order.
std::vector<std::int32_t> UnpairBrokenMatches(std::vector<BrokenMatch> broken, std::vector<DeletedRow>& deleted,
                                              std::vector<ChangedRowTold>& replaced,
                                              std::vector<std::int32_t>& replacedRows) {
  std::sort(broken.begin(), broken.end(), [](const BrokenMatch& a, const BrokenMatch& b) { return a.row < b.row; });
  std::vector<std::int32_t> gone;
  for (const BrokenMatch& m : broken) {
    if (m.gone.size() == m.ledgerRows.size()) {
      GiveRowItsLedgerEntries(m.row, m.ledgerRows);
      DeletedRow d{.row = m.row, .named = {}, .wasSplit = false, .lines = {}};
      for (const std::int32_t l : m.ledgerRows)
        d.wasSplit = d.wasSplit || kv::CLng(kv::Val(LedgerGrid().GetText(col::AcctNo, l))) == GetJournalAccountNo();
      if (!kv::Trim(GridGetText(col::Payee, m.row)).empty()) d.lines = BookedSplitOf(m.row, m.ledgerRows);
      UnpairRow(m.row);
      std::vector<FoundTransaction> named;
      for (const std::int32_t l : m.ledgerRows) named.push_back({GetLedgerRowTransNo(l), LedgerRowTransactionText(l)});
      d.named = FoundRowText(m.row, named);
      deleted.push_back(std::move(d));
      gone.push_back(m.row);
      continue;
    }
    // Named as it shows while matched: unpaired, it no longer shows the payee of its transaction.
    std::string named = ChangedRowText(m);
    UnpairRow(m.row);
    UncheckPostFlag(m.row);
    SetRowWaitsForCheck(m.row, true);
    replaced.push_back({.named = std::move(named), .lacks = RowLacks(m.row)});
    replacedRows.push_back(m.row);
  }
  return gone;
}

std::function<void(const char* step)>& EndStepHook() {
  static std::function<void(const char* step)> hook;
  return hook;
}
void EndStep(const char* step) {
  if (EndStepHook()) EndStepHook()(step);
}

// The statement file's name once renamed: its last character "9" (the name itself when it ends in
// "9" already).
std::string RenamedStatementFileName(const std::string& path) {
  return path.empty() ? path : path.substr(0, path.size() - 1) + "9";
}

// Whether the statement at `path` may take the name `renamed`, asked and told before anything of
// the end is written: nullopt when it keeps its name (the file gone since the load, told; an older
// file of the new name the user keeps), else whether that older file is to be replaced. Another
// program that posted the same statement may have renamed it already (the file of the new name is
// then the posted statement), or the file was removed: nothing is deleted or renamed, and a rename
// that cannot succeed is not tried.
std::optional<bool> RenameAllowed(const std::string& path, const std::string& renamed) {
  if (!kv::FileExists(path)) {
    kv::MsgBox("The statement file" + std::string(CrLf) + path + CrLf +
                   "is no longer there: another program has renamed it or removed it since it was loaded." + CrLf +
                   CrLf + "Nothing was renamed or deleted" +
                   (kv::FileExists(renamed) ? "; " + renamed + " is left as it is." : std::string(".")),
               kv::mb::Exclamation);
    return std::nullopt;
  }
  if (!FileChecks::FileExists(renamed)) return false;
  // An older statement of that name is kept unless the user wants it replaced.
  if (kv::MsgBox("The file " + renamed + " already exists." + CrLf + "Replace it with the posted statement?",
                 kv::mb::YesNo + kv::mb::Question + kv::mb::DefaultButton2) != kv::mb::Yes)
    return std::nullopt;
  return true;
}

// The renaming's error box: "Error:", the description, the number, the step's context.
kv::StepAsk RenameAsk(const std::string& context) {
  return [context](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + e.description() + " " + std::to_string(e.number()) +
                                                   CrLf + context,
                                               kv::mb::AbortRetryIgnore));
  };
}

// The error box of the rename, and the statement path the new name once it is done. The older file
// is replaced by the rename itself, in one step: should the statement be renamed by another program
// meanwhile, the rename fails and the older file stays. True when renamed.
bool RenameTo(const std::string& path, const std::string& renamed, bool replace) {
  const kv::StepOutcome moved = kv::RunStep(
      "rename", [&] { replace ? kv::RenameFileOver(path, renamed) : kv::RenameFile(path, renamed); },
      RenameAsk(std::string("while renaming Broker transaction file  from") + CrLf + path + " to" + CrLf + renamed));
  if (moved != kv::StepOutcome::Done) return false;
  SetTransactionFileName(renamed);
  StatementFileRenamed(path, renamed);
  return true;
}

// The rows the run leaves go to the statement's unposted file first, then the statement is renamed
// when `rename` says so: a program ended between the two (killed, or a power cut) leaves the rows in
// their file beside the statement under either name, never in a hidden temporary file beside a
// statement whose name says it went through. The file is the one the renamed statement's name gives
// them; the unposted file of the name before (one a run cut short wrote) is replaced, or removed
// where the new name gives another. A statement that keeps its name (a name ending in 9, the file
// gone, an older file of the new name kept: asked and told before the save, so that no file of the
// new name is written for nothing, another statement's or another program's rows there among
// them) keeps its rows in the file its name gives them; one whose rename then fails has them saved
// again there where that is another file. Rows that could not be saved leave the statement its
// name, so that opening it again brings them back. `also`: as SaveStatementUnposted's;
// `unpostedFile`: the file saved to. False when the rows left are in no file (the save's box told
// why).
bool SaveRowsLeftAndRename(bool rename, const std::vector<std::int32_t>& also, std::string& unpostedFile) {
  const std::string statement = GetTransactionFileName();
  const std::string renamed = RenamedStatementFileName(statement);
  const std::optional<bool> replace =
      rename && renamed != statement ? RenameAllowed(statement, renamed) : std::nullopt;
  if (!replace) {
    unpostedFile = UnpostedFileName();
    return UnpostedFile::SaveStatementUnposted(unpostedFile, statement, "", also);
  }
  const std::string unpostedBefore = UnpostedFileName();
  // The file saved now belongs to the statement under its new name.
  StatementFileRenamed(statement, renamed);
  unpostedFile = UnpostedFile::StatementUnpostedFileName(renamed);
  bool saved = UnpostedFile::SaveStatementUnposted(unpostedFile, renamed, unpostedBefore, also);
  EndStep("unposted saved");
  if (saved && RenameTo(statement, renamed, *replace)) {
    EndStep("statement renamed");
    return true;
  }
  StatementFileRenamed(renamed, statement);
  const std::string kept = UnpostedFileName();
  if (saved && !kv::NamesFile(kept, unpostedFile)) {
    saved = UnpostedFile::SaveStatementUnposted(kept, statement, unpostedFile, also);
    unpostedFile = kept;
  }
  return saved;
}

}  // namespace

void ResetMonthTotals(std::int16_t& monthCount, double& monthTotal) {
  monthCount = 0;
  monthTotal = 0;
}

RunReport PostTransactions(std::int32_t first, std::int32_t last) {
  kv::SpreadGrid& grid = RegisterGrid();
  if (grid.DataRowCnt() < 1) {
    kv::MsgBox("No transactions exist to post.");
    return {};
  }
  // No row moves or changes its line while the run goes through them: each row's line (the check
  // for another program's post of it, the count of lines posted) is found among the lines read here.
  std::optional<StatementLinesHeld> lines{std::in_place};
  int grand = 0;
  bool marked = false;
  const PostRow::RunNotices notices;
  PostRow::ForgetAccountCodes();
  const int ledgerRowsBefore = LedgerGrid().MaxRows();
  std::vector<std::int32_t> markedAtStart;
  // The rows' own state says what is left to post, never whether a row is shown: View > Matched
  // Transactions unchecked hides matched pairs whose statuses are still to carry.
  for (std::int32_t row = first; row <= last; ++row)
    if (IsRowToBePosted(row)) markedAtStart.push_back(row);
  // The matched rows the passes do not carry a status for, hidden or not, anywhere in the register:
  // each stands for its line in the ledger, outside the block as much as in it, and is checked
  // after the passes, a row with a status to carry outside the block too. A row whose status the
  // passes carry is checked at its carry, and a row posted here is this program's own write.
  std::vector<std::int32_t> standingAtStart;
  for (std::int32_t row = 1; row <= grid.DataRowCnt(); ++row) {
    const bool carried = IsRowToBePosted(row) && row >= first && row <= last;
    if (IsRowMatched(row) && !carried && grid.GetText(col::Post, row) != "Posted") standingAtStart.push_back(row);
  }
  // Before anything posts: a split line's row posts only its own shares, at its line's price only
  // where its line's figures are its rows'. A row held back stays among those marked at the start,
  // counted as not posted.
  SplitLineChecks::CheckLinesBeforeRun(markedAtStart);
  BusyPointer::PleaseWaitOn();
  grid.ReDraw = false;
  const bool byDate = RegisterOptions::GetPostMonth() == 2;
  std::vector<std::int16_t> months;
  if (byDate) {
    for (std::int16_t m = 1; m <= 12; ++m) months.push_back(m);
  } else {
    months.push_back(Session::CurrentMonth());
  }
  bool aborted = false, lost = false;
  std::vector<std::string> postedElsewhere, maybeInLedger;
  std::vector<ChangedRowTold> replacedMeanwhile;
  // The rows the run leaves for the user to check: matched rows whose transactions another user
  // changed, and rows what was found for may be their line as another user changed it.
  std::vector<std::int32_t> leftToCheck;
  std::vector<DeletedRow> deletedRows;
  std::vector<BrokenMatch> broken;
  bool cutShort = false;  // ended by Abort or by the ledger's loss, before the last row
  // The rows go in their statement's order, whatever column the user sorted the register by: a
  // holding's sale after its buy, as the statement has them.
  const std::vector<std::int32_t> order = RowsInStatementOrder(first, last);
  for (const std::int16_t month : months) {
    Pass pass{.month = month,
              .byDate = byDate,
              .postedElsewhere = &postedElsewhere,
              .broken = &broken,
              .maybeInLedger = &maybeInLedger,
              .leftToCheck = &leftToCheck};
    ResetMonthTotals(pass.count, pass.total);
    bool stop = false;
    try {
      for (const std::int32_t row : order) {
        if (NothingLeftToPost(row)) continue;
        const auto posted = pass.count;
        RunRow(row, pass);
        // The count is shown when it moves, not again for each row it stays the same over.
        if (pass.count != posted) SetRegisterStatusText(PostedText(pass.count));
        // A row whose reads failed quietly on a lost ledger ends the run as a failed step does.
        if (LedgerConnection::LedgerLost()) throw LedgerGone{};
      }
    } catch (const LedgerGone&) {
      stop = cutShort = lost = true;
    } catch (const RunAborted&) {
      stop = aborted = cutShort = true;
    }
    SetRegisterStatusText(PostedText(pass.count));
    // The journal's counter-entry went into the ledger with each row; the rows a pass ended by
    // Abort posted count as a finished pass's do.
    if (pass.marked) {
      grand += pass.count;
      marked = true;
    }
    if (stop) break;
  }
  // The ledger lost before the run reached a marked row (its loss told by an earlier run, and an
  // unmarked row first) leaves the rows marked at the start unposted all the same: the run says so.
  if (lost && !markedAtStart.empty()) marked = true;
  // The split lines' rows left keep the shares their lines have left, as their own.
  SettleLinesOfRows(markedAtStart);
  // After an Abort the rows are still checked; after the ledger's loss nothing can be. A run that
  // goes on to say what it posted, to rename the statement and to save the rows left checks every
  // row of the register first, in one go, so that none it shows as in the ledger is missing from
  // it. One that found nothing marked checks the block alone, and the rest only when the block
  // leaves it rows to keep after all.
  const bool toTheEnd = marked || aborted;
  const auto inBlock = [&](bool in) {
    std::vector<std::int32_t> rows;
    for (const std::int32_t row : standingAtStart)
      if ((row >= first && row <= last) == in) rows.push_back(row);
    return rows;
  };
  std::vector<std::int32_t> unpaired;
  // The matched rows the check could not read for: each may stand for a line another user deleted,
  // so it is kept in the unposted file as a line still to post, and the statement keeps its name.
  std::vector<std::int32_t> unchecked;
  // After the ledger's loss a row with a status to carry is a marked row the run did not reach, in
  // the block or not: kept as the rows still to post are, it is none of these.
  if (lost)
    std::copy_if(standingAtStart.begin(), standingAtStart.end(), std::back_inserter(unchecked),
                 [](std::int32_t row) { return !IsRowToBePosted(row); });
  const auto unpairBroken = [&](const std::vector<std::int32_t>& rows) {
    std::optional<std::vector<BrokenMatch>> found = BrokenMatchesAmong(rows);
    if (!found) unchecked.insert(unchecked.end(), rows.begin(), rows.end());
    else broken.insert(broken.end(), std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
    const std::vector<std::int32_t> gone =
        UnpairBrokenMatches(std::move(broken), deletedRows, replacedMeanwhile, leftToCheck);
    broken.clear();
    unpaired.insert(unpaired.end(), gone.begin(), gone.end());
  };
  if (!lost) {
    unpairBroken(toTheEnd ? standingAtStart : inBlock(true));
    if (!toTheEnd && !unpaired.empty()) unpairBroken(inBlock(false));
  }
  // Split last, once no row number of the run's is looked up again but those it shifts.
  const bool splits =
      std::any_of(deletedRows.begin(), deletedRows.end(), [](const DeletedRow& d) { return !d.lines.empty(); });
  const std::vector<DeletedRowTold> deletedMeanwhile =
      RestoreDeletedRows(std::move(deletedRows), {&markedAtStart, &unpaired, &leftToCheck, &unchecked});
  // The statement's lines read again: a split added rows and moved those below.
  if (splits) {
    lines.reset();
    lines.emplace();
  }
  BusyPointer::PleaseWaitOff();
  grid.ReDraw = true;
  // The ledger grid shows the rows the run added (its last rows, as far as it can scroll).
  if (LedgerGrid().MaxRows() > ledgerRowsBefore) LedgerGrid().TopRow = ledgerRowsBefore + 1;
  TellPostedElsewhere(postedElsewhere);
  TellDeletedMeanwhile(deletedMeanwhile);
  TellReplacedMeanwhile(replacedMeanwhile);
  TellMaybeInLedger(maybeInLedger);
  // An Abort in the first row of the range leaves the pass unmarked; its rows were marked all the same.
  // A row unpaired as its transactions left the ledger is a row the run leaves to post.
  if (!marked && !aborted && unpaired.empty()) {
    kv::MsgBox("No transactions checked to be posted.");
    return {};
  }
  SetRegisterStatusText(PostedText(grand));
  // The statement is renamed as gone through only by a run that went through it: not after an
  // Abort, nor after the ledger was lost, nor while a matched row could not be checked.
  const bool rename = !cutShort && unchecked.empty() && RegisterOptions::GetRenameFile();
  // After an Abort too: the rows the run did not reach are kept as a finished run keeps its rows
  // left, and the date of the rows it posted is not lost.
  std::sort(unchecked.begin(), unchecked.end());
  std::string unpostedFile;
  const bool unpostedSaved = SaveRowsLeftAndRename(rename, unchecked, unpostedFile);
  TellUnchecked(unchecked.size(), unpostedSaved ? unpostedFile : std::string(), LedgerConnection::LedgerLost());
  RegisterOptions::SavePostedDateOption(CurrentBankAccountNumber(), kv::Format(GetPostedDate(), "mm/dd/yyyy"));
  if (!cutShort && MenuChecked(BoundRegisterControls().mnuViewTransSummaryAfterPost))
    TransactionSummary::ShowTransactionSummary();
  // Counted from the rows marked when the run began: a row refused for its account or payee is
  // left unmarked without it, and is no less unposted. A matched row is in the ledger already; it
  // counts only while its status is still to carry.
  RunReport report{.marked = true,
                   .unpostedSaved = unpostedSaved,
                   .ledgerLost = lost,
                   .matchesUnchecked = !unchecked.empty(),
                   .putBack = static_cast<int>(deletedMeanwhile.size()),
                   .toCheck = static_cast<int>(replacedMeanwhile.size() + maybeInLedger.size())};
  for (const DeletedRowTold& d : deletedMeanwhile)
    if (!d.marked) ++report.putBackUnmarked;
  std::sort(unpaired.begin(), unpaired.end());
  std::sort(leftToCheck.begin(), leftToCheck.end());
  for (const std::int32_t row : markedAtStart) {
    if (NothingLeftToPost(row)) continue;
    if (IsRowMatched(row) && !IsStatusFlagSet(row)) continue;
    ++report.notPosted;
    // Left as refused or failed: neither put back nor left for the user to check.
    if (!std::binary_search(unpaired.begin(), unpaired.end(), row) &&
        !std::binary_search(leftToCheck.begin(), leftToCheck.end(), row))
      ++report.refused;
  }
  // A row unpaired as its transaction left the ledger is as unposted, marked or not, in the block or
  // outside it.
  for (const std::int32_t row : unpaired)
    if (!std::binary_search(markedAtStart.begin(), markedAtStart.end(), row)) ++report.notPosted;
  return report;
}

std::string RunEndText(const RunReport& report) {
  if (report.ledgerLost || (report.putBack == 0 && report.toCheck == 0))
    return NotPostedText(report.notPosted, report.ledgerLost);
  std::vector<std::string> parts;
  const auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
  if (report.refused > 0)
    parts.push_back(count(report.refused, " marked transaction was", " marked transactions were") +
                    " not posted; " + (report.refused == 1 ? "it is" : "they are") + " still shown in the register.");
  if (report.putBack > 0) {
    const bool one = report.putBack == 1;
    std::string text = count(report.putBack, " matched row whose ledger transaction another user deleted was",
                             " matched rows whose ledger transactions another user deleted were") +
                       " put back to post again";
    if (report.putBackUnmarked == 0)
      text += std::string(", marked: post again to put ") + (one ? "its line" : "their lines") + " into the ledger.";
    else if (report.putBackUnmarked == report.putBack)
      text += std::string(", not marked: give ") + (one ? "it" : "each") +
              " what the box above said it needs, then post it.";
    else
      text += ": post again to put their lines into the ledger, giving a row not marked what the box above said it "
              "needs first.";
    parts.push_back(std::move(text));
  }
  if (report.toCheck > 0)
    parts.push_back(count(report.toCheck, " row was", " rows were") +
                    " left for you to check, as the box above said: after this statement was loaded, another user "
                    "changed " +
                    (report.toCheck == 1 ? "a ledger transaction that may be its line."
                                         : "ledger transactions that may be their lines."));
  if (report.refused > 0) parts.push_back("Correct any row that was refused, then post again.");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(CrLf) + CrLf) + part;
  return text;
}

std::string NotPostedText(int notPosted, bool ledgerLost) {
  const bool one = notPosted == 1;
  // After a lost ledger no row was refused, and no post can succeed before the program starts again.
  return std::to_string(notPosted) + (one ? " marked transaction was" : " marked transactions were") +
         " not posted; " + (one ? "it is" : "they are") + " still shown in the register." + CrLf + CrLf +
         (ledgerLost ? "The ledger can no longer be reached: start " + std::string(Edition::ProductName) +
                           " again, then post " + (one ? "it." : "them.")
                     : std::string("Correct any row that was refused, then post again."));
}

void UpdateMatchedLedgerStatus(std::int32_t row, BrokenMatch& broken) {
  broken = {};
  if (!IsStatusFlagSet(row)) return;
  std::vector<std::int32_t> ledgerRows;
  for (std::int32_t l = FindMatchedLedgerRow(row, 1); l != 0; l = FindMatchedLedgerRow(row, l + 1))
    ledgerRows.push_back(l);
  if (ledgerRows.empty()) return;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
  const std::string status = GridGetText(col::Status, row);
  // The match was made with the transactions as their ledger rows were written. Another user may
  // have deleted one since, and its number gone to another post (another program's, or this
  // one's); or changed it. Either way none of them takes the status: the match no longer stands.
  // Each is read and written in one transaction, the read holding its row (on SQLite the whole
  // ledger), so that nobody deletes or changes it between the check and the write.
  PostRow::RetriedOnceAfterDeadlock([&](bool& again) {
    kv::TransactionLevel level(*connection);
    TableSupport::BeginLevel(level, *connection);
    try {
      TransactionsTable::TrnRecord trn;
      broken = CheckedMatch(row, ledgerRows, [&](std::int32_t l, const LedgerRowTransaction& as) {
        HeldNow now;
        if (!TransactionsTable::TRNSQLRead(GetLedgerRowTransNo(l), trn)) return now;
        now.trn = &trn;
        if (LinesToCompare(as, trn)) {
          const std::optional<std::vector<DistributionsTable::DisLine>> lines =
              DistributionsTable::DISReadLinesOf(LedgerConnection::CurrentYear(), {trn.transNo});
          if (!lines) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
          now.lines = BookedLinesOf(trn, Session::JournalAccountNo(), *lines);
        }
        if (const std::int32_t p = FormerPayeeToRead(as, now.trn); p != 0) {
          const std::optional<std::vector<std::int32_t>> listed = LiveRecords::PayeesListed({p});
          if (!listed) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
          now.formerPayeeListed = !listed->empty();
        }
        if (const std::int32_t p = MemoPayeeToRead(as, now.trn); p != 0) {
          const std::optional<std::map<std::int32_t, std::string>> names = LiveRecords::MemoPayeeNames({p});
          if (!names) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
          now.otherMemoPayeeName = OtherMemoPayeeName(l, p, *names);
        }
        return now;
      });
      // A row of no transaction known is found gone by its write.
      for (const std::int32_t l : ledgerRows) {
        if (broken.row != 0) break;
        if (!WriteLedgerStatus(l, status)) {
          broken.row = row;
          broken.ledgerRows = ledgerRows;
          broken.gone = {l};
        }
      }
      if (broken.row != 0) {
        level.rollback();
        return PostRow::Outcome::Refused;
      }
      level.commit();
    } catch (...) {
      again = connection->transactionLostToLock();
      level.rollback();
      throw;
    }
    return PostRow::Outcome::Posted;
  });
  if (broken.row != 0) return;
  // Shown as carried once it is the ledger's.
  for (const std::int32_t l : ledgerRows) SetLedgerRowStatus(l, status);
  HideMatchedRow(row);
  // Carried: shown again (View > Matched Transactions), the row is neither posted nor saved again.
  MarkMatchedStatusCarried(row);
}

std::vector<std::int32_t> CheckMatchedRows() {
  kv::SpreadGrid& grid = RegisterGrid();
  std::vector<std::int32_t> rows;
  for (std::int32_t row = 1; row <= grid.DataRowCnt(); ++row)
    if (IsRowMatched(row) && grid.GetText(col::Post, row) != "Posted") rows.push_back(row);
  if (rows.empty()) return {};
  std::optional<std::vector<BrokenMatch>> found = BrokenMatchesAmong(rows);
  if (!found) return rows;
  std::vector<DeletedRow> deletedRows;
  std::vector<ChangedRowTold> replaced;
  std::vector<std::int32_t> replacedRows;
  UnpairBrokenMatches(std::move(*found), deletedRows, replaced, replacedRows);
  const std::vector<DeletedRowTold> deleted = RestoreDeletedRows(std::move(deletedRows), {});
  TellDeletedMeanwhile(deleted);
  TellReplacedMeanwhile(replaced);
  return {};
}

void SetEndStepHook(std::function<void(const char* step)> hook) { EndStepHook() = std::move(hook); }

std::string UnpostedFileName() { return UnpostedFile::StatementUnpostedFileName(GetTransactionFileName()); }

void RenameStatementFile() {
  const std::string path = GetTransactionFileName();
  const std::string renamed = RenamedStatementFileName(path);
  if (renamed == path) return;
  if (const std::optional<bool> replace = RenameAllowed(path, renamed)) RenameTo(path, renamed, *replace);
}

}  // namespace PostRun
