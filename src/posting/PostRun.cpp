#include "posting/PostRun.h"

#include <algorithm>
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
#include "ledger/TableSupport.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/records/TransactionRecords.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"
#include "posting/InvestmentPosting.h"
#include "posting/PostRow.h"
#include "posting/TransactionSummary.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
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
  // Of the whole run: the matched rows whose status was not carried, their transactions changed by
  // another user since they were read, each named with those transactions as they are now.
  std::vector<std::string>* changedMeanwhile = nullptr;
  // Of the whole run: the matched rows whose transaction was found deleted as their status was to
  // be carried (the error told), unpaired after the passes for the user to post.
  std::vector<std::int32_t>* goneMeanwhile = nullptr;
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

// The matched rows whose status was not carried, once the run has ended: another user changed
// their transactions since they were read, so the match no longer stands as it was made.
void TellChangedMeanwhile(const std::vector<std::string>& changed) {
  if (changed.empty()) return;
  const std::size_t rows = changed.size();
  const bool one = rows == 1;
  MessageBoxes::AlertExclamation(
      "The status of " + std::to_string(rows) + (one ? " matched row was" : " matched rows was") +
      " not carried: another user changed " + (one ? "its ledger transaction" : "their ledger transactions") +
      " after this statement was loaded." + CrLf + CrLf + NamedRows(changed) + CrLf +
      (one ? "The row is left as it is. Check the transaction in the ledger, and set its status there if it is "
             "still the row's."
           : "The rows are left as they are. Check the transactions in the ledger, and set their status there "
             "where they are still the rows'."));
}

// Matched rows of equal status whose transactions another user changed since the load: each now
// shows unmatched and unmarked, for the user to post only where the ledger lacks its line.
void TellReplacedMeanwhile(const std::vector<std::string>& replaced) {
  if (replaced.empty()) return;
  const bool one = replaced.size() == 1;
  MessageBoxes::AlertExclamation(
      std::to_string(replaced.size()) + (one ? " matched row no longer matches" : " matched rows no longer match") +
      ": another user changed " + (one ? "its ledger transaction" : "their ledger transactions") +
      " after this statement was loaded." + CrLf + CrLf + NamedRows(replaced) + CrLf +
      (one ? "The row is shown unmatched and is not marked. Check the transaction in the ledger, and post the row "
             "only if the ledger does not hold its line."
           : "The rows are shown unmatched and are not marked. Check the transactions in the ledger, and post a row "
             "only if the ledger does not hold its line."));
}

// What the ledger holds under a ledger row's transaction number, against the transaction the row
// was written from (LedgerRowTransactionOf).
enum class Standing {
  AsWritten,  // that transaction, its status and payee (a merge) aside; or a row of no known one
  Changed,    // that transaction, its payee the same, changed by another user (date, amount, check
              // number, account, journal) or voided
  Gone,       // deleted; a transaction of another payee under its number is another's, the number
              // given out again after the delete
};

// `now`: what the ledger holds under the row's number, nullptr for nothing.
Standing StandingAgainst(const LedgerRowTransaction& as, const TransactionsTable::TrnRecord* now) {
  if (!now) return Standing::Gone;
  const bool asWritten = now->journal == Session::JournalAccountNo() && now->status > 0 &&
                         TransactionsTable::IdentityOf(*now) == as.identity;
  if (asWritten) return Standing::AsWritten;
  return now->payeeNo == as.payeeNo ? Standing::Changed : Standing::Gone;
}

Standing StandingOf(std::int32_t ledgerRow, TransactionsTable::TrnRecord& now) {
  const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(ledgerRow);
  if (!as) return Standing::AsWritten;
  const bool found = TransactionsTable::TRNSQLRead(GetLedgerRowTransNo(ledgerRow), now);
  return StandingAgainst(*as, found ? &now : nullptr);
}

// The row named with its changed transactions as they are now, as the boxes tell it.
std::string ChangedRowText(std::int32_t row, const std::vector<TransactionsTable::TrnRecord>& changed) {
  std::vector<FoundTransaction> named;
  for (const TransactionsTable::TrnRecord& now : changed)
    named.push_back(
        {now.transNo, "now " +
                          LedgerTransactionText(
                              now, PayeeRecords::PayeeNameByNumber(now.payeeNo, LedgerConnection::CurrentYear())) +
                          (now.status == 0 ? ", voided" : "")});
  return FoundRowText(row, named);
}

// The status into the transaction of one ledger row, inside the caller's database transaction:
// the status alone, in one statement, so that whatever else another user changed in the
// transaction (a payee merged) stays as they left it.
void WriteLedgerStatus(std::int32_t ledgerRow, const std::string& status) {
  const std::optional<long> matched =
      TransactionsTable::TRNUpdateStatus(GetLedgerRowTransNo(ledgerRow), TransactionRecords::TrnStatusIndex(status));
  if (!matched) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
  // A transaction deleted meanwhile is not written again.
  if (*matched == 0) throw kv::RuntimeError(kv::err::NoCurrentRecord);
}

// One visible row of the range in one pass. True when the row was marked.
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
    bool gone = false;
    RowStep(row, [&] {
      if (std::string changed = UpdateMatchedLedgerStatus(row, &gone); !changed.empty())
        pass.changedMeanwhile->push_back(std::move(changed));
    });
    // Ignored: the match stands for nothing in the ledger now.
    if (gone) pass.goneMeanwhile->push_back(row);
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
    RowStep(row, [&] { shown = ShowRowPostedElsewhere(row); });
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
// A row whose transaction is gone is told as the status carry tells it (in the run's error box;
// without it once `quiet`, which an Abort there sets) and unpaired (UnpairRow), marked for the user
// to post it. A row whose transaction is changed is unpaired unmarked and named in
// `replacedMeanwhile`: posting it unasked could book its line twice.
struct MatchCheck {
  std::vector<std::int32_t> unpaired;  // the rows unpaired and marked, in register order
  bool whole = true;  // false: a read did not run, or the ledger was lost, before the last row
};
MatchCheck UnpairRowsWhoseMatchIsGone(const std::vector<std::int32_t>& rows,
                                      std::vector<std::string>& replacedMeanwhile, bool& quiet) {
  if (rows.empty()) return {};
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
  // A read that did not run has been told; the rows stay as they are.
  const std::optional<std::vector<TransactionsTable::TrnRecord>> read = TransactionsTable::TRNReadNumbers(numbers);
  if (!read) return {.unpaired = {}, .whole = false};
  std::unordered_map<std::int32_t, const TransactionsTable::TrnRecord*> byNumber;
  for (const TransactionsTable::TrnRecord& t : *read) byNumber.emplace(t.transNo, &t);
  const auto fromRead = [&](std::int32_t l) -> const TransactionsTable::TrnRecord* {
    const auto at = byNumber.find(GetLedgerRowTransNo(l));
    return at == byNumber.end() ? nullptr : at->second;
  };
  TransactionsTable::TrnRecord again;
  const auto readAgain = [&](std::int32_t l) -> const TransactionsTable::TrnRecord* {
    return TransactionsTable::TRNSQLRead(GetLedgerRowTransNo(l), again) ? &again : nullptr;
  };
  // The row's standing: gone when one of its transactions is, else changed when one is.
  std::vector<TransactionsTable::TrnRecord> changed;
  const auto standingOf = [&](std::int32_t row, const auto& nowOf) {
    changed.clear();
    for (const std::int32_t l : ledgerRowsOf[grid.GetText(col::MatchNo, row)]) {
      const TransactionsTable::TrnRecord* now = nowOf(l);
      switch (StandingAgainst(*LedgerRowTransactionOf(l), now)) {
        case Standing::AsWritten: break;
        case Standing::Gone: return Standing::Gone;
        case Standing::Changed: changed.push_back(*now); break;
      }
    }
    return changed.empty() ? Standing::AsWritten : Standing::Changed;
  };
  MatchCheck check;
  try {
    for (const std::int32_t row : rows) {
      Standing standing = standingOf(row, fromRead);
      if (standing == Standing::Gone && !quiet) {
        // Retry reads the row's transactions again.
        try {
          RowStep(row, [&] {
            standing = standingOf(row, readAgain);
            if (standing == Standing::Gone) throw kv::RuntimeError(kv::err::NoCurrentRecord);
          });
        } catch (const RunAborted&) {
          quiet = true;
        }
      }
      if (standing == Standing::AsWritten) continue;
      UnpairRow(row);
      if (standing == Standing::Changed) {
        // The transaction may be the row's line as another user corrected it, or another line of the
        // payee under its number after a delete: the user decides, and nothing is posted unasked.
        UncheckPostFlag(row);
        replacedMeanwhile.push_back(ChangedRowText(row, changed));
        continue;
      }
      check.unpaired.push_back(row);
    }
  } catch (const LedgerGone&) {
    // The rows not reached stay as they are: nothing more can be read.
    check.whole = false;
  }
  return check;
}

// The renaming's error box: "Error:", the description, the number, the step's context.
kv::StepAsk RenameAsk(const std::string& context) {
  return [context](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + e.description() + " " + std::to_string(e.number()) +
                                                   CrLf + context,
                                               kv::mb::AbortRetryIgnore));
  };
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
  const StatementLinesHeld lines;
  int grand = 0;
  bool marked = false;
  const PostRow::RunNotices notices;
  PostRow::ForgetAccountCodes();
  const int ledgerRowsBefore = LedgerGrid().MaxRows();
  std::vector<std::int32_t> markedAtStart;
  for (std::int32_t row = first; row <= last; ++row)
    if (!grid.RowHidden(row) && IsRowToBePosted(row)) markedAtStart.push_back(row);
  // The matched rows with no status to carry, hidden or not, anywhere in the register: each stands
  // for its line in the ledger, outside the block as much as in it, and is checked after the
  // passes. A row with a status to carry is kept as a marked row (checked at its carry when the run
  // carries it), and a row posted here is this program's own write.
  std::vector<std::int32_t> standingAtStart;
  for (std::int32_t row = 1; row <= grid.DataRowCnt(); ++row)
    if (IsRowMatched(row) && !IsRowToBePosted(row) && grid.GetText(col::Post, row) != "Posted")
      standingAtStart.push_back(row);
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
  std::vector<std::string> postedElsewhere, changedMeanwhile, replacedMeanwhile;
  std::vector<std::int32_t> goneMeanwhile;
  bool cutShort = false;  // ended by Abort or by the ledger's loss, before the last row
  for (const std::int16_t month : months) {
    Pass pass{
        .month = month, .byDate = byDate, .postedElsewhere = &postedElsewhere, .changedMeanwhile = &changedMeanwhile,
        .goneMeanwhile = &goneMeanwhile};
    ResetMonthTotals(pass.count, pass.total);
    bool stop = false;
    try {
      for (std::int32_t row = first; row <= last; ++row) {
        if (grid.RowHidden(row)) continue;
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
  // After an Abort the rows are still checked, without a box each. A run that goes on to say what it
  // posted, to rename the statement and to save the rows left checks every row of the register
  // first, in one go, so that none it shows as in the ledger is missing from it. One that found
  // nothing marked checks the block alone, and the rest only when the block's rows leave it rows to
  // keep after all.
  bool quiet = aborted;
  const bool toTheEnd = marked || aborted;
  const auto inBlock = [&](bool in) {
    std::vector<std::int32_t> rows;
    for (const std::int32_t row : standingAtStart)
      if ((row >= first && row <= last) == in) rows.push_back(row);
    return rows;
  };
  MatchCheck check{.unpaired = {}, .whole = !lost || standingAtStart.empty()};
  if (!lost) check = UnpairRowsWhoseMatchIsGone(toTheEnd ? standingAtStart : inBlock(true), replacedMeanwhile, quiet);
  if (!lost && !toTheEnd && !check.unpaired.empty()) {
    const MatchCheck rest = UnpairRowsWhoseMatchIsGone(inBlock(false), replacedMeanwhile, quiet);
    check.unpaired.insert(check.unpaired.end(), rest.unpaired.begin(), rest.unpaired.end());
    check.whole = check.whole && rest.whole;
  }
  const std::vector<std::int32_t>& unpaired = check.unpaired;
  // A row whose status found its transaction deleted shows unmatched and marked, to post.
  if (!lost)
    for (const std::int32_t row : goneMeanwhile) UnpairRow(row);
  BusyPointer::PleaseWaitOff();
  grid.ReDraw = true;
  // The ledger grid shows the rows the run added (its last rows, as far as it can scroll).
  if (LedgerGrid().MaxRows() > ledgerRowsBefore) LedgerGrid().TopRow = ledgerRowsBefore + 1;
  TellPostedElsewhere(postedElsewhere);
  TellChangedMeanwhile(changedMeanwhile);
  TellReplacedMeanwhile(replacedMeanwhile);
  // An Abort in the first row of the range leaves the pass unmarked; its rows were marked all the same.
  // A row unpaired is marked now, and no less a row the run leaves to post.
  if (!marked && !aborted && unpaired.empty()) {
    kv::MsgBox("No transactions checked to be posted.");
    return {};
  }
  SetRegisterStatusText(PostedText(grand));
  // The statement is renamed as gone through only by a run that went through it: not after an
  // Abort, nor after the ledger was lost. Its unposted file as named before (one a run cut short
  // wrote) is replaced, or removed where the renamed statement's file has another name.
  const bool rename = !cutShort && RegisterOptions::GetRenameFile();
  const std::string unpostedBefore = rename ? UnpostedFileName() : std::string();
  if (rename) RenameStatementFile();
  // After an Abort too: the rows the run did not reach are kept as a finished run keeps its rows
  // left, and the date of the rows it posted is not lost.
  const bool unpostedSaved =
      UnpostedFile::SaveStatementUnposted(UnpostedFileName(), GetTransactionFileName(), unpostedBefore);
  RegisterOptions::SavePostedDateOption(CurrentBankAccountNumber(), kv::Format(GetPostedDate(), "mm/dd/yyyy"));
  if (!cutShort && MenuChecked(BoundRegisterControls().mnuViewTransSummaryAfterPost))
    TransactionSummary::ShowTransactionSummary();
  // Counted from the rows marked when the run began: a row refused for its account or payee is
  // left unmarked without it, and is no less unposted. A matched row is in the ledger already; it
  // counts only while its status is still to carry.
  RunReport report{
      .marked = true, .unpostedSaved = unpostedSaved, .ledgerLost = lost, .matchesUnchecked = !check.whole};
  for (const std::int32_t row : markedAtStart) {
    if (grid.RowHidden(row)) continue;
    if (IsRowMatched(row) && !IsStatusFlagSet(row)) continue;
    ++report.notPosted;
  }
  // A row unpaired as its transaction left the ledger is as unposted, marked or not, in the block or
  // outside it.
  for (const std::int32_t row : unpaired)
    if (!std::binary_search(markedAtStart.begin(), markedAtStart.end(), row)) ++report.notPosted;
  return report;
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

std::string UpdateMatchedLedgerStatus(std::int32_t row, bool* gone) {
  if (gone) *gone = false;
  if (!IsStatusFlagSet(row)) return {};
  std::vector<std::int32_t> ledgerRows;
  for (std::int32_t l = FindMatchedLedgerRow(row, 1); l != 0; l = FindMatchedLedgerRow(row, l + 1))
    ledgerRows.push_back(l);
  if (ledgerRows.empty()) return {};
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
  const std::string status = GridGetText(col::Status, row);
  // The match was made with the transactions as their ledger rows were written. Another user may
  // have deleted one since, and its number gone to another post (another program's, or this
  // one's); or changed it. Either way none of them takes the status: the match no longer stands.
  // Each is read and written in one transaction, the read holding its row (on SQLite the whole
  // ledger), so that nobody deletes or changes it between the check and the write.
  std::vector<TransactionsTable::TrnRecord> changed;
  try {
    PostRow::RetriedOnceAfterDeadlock([&](bool& again) {
      changed.clear();
      kv::TransactionLevel level(*connection);
      TableSupport::BeginLevel(level, *connection);
      try {
        for (const std::int32_t l : ledgerRows) {
          TransactionsTable::TrnRecord now;
          switch (StandingOf(l, now)) {
            case Standing::AsWritten: break;
            case Standing::Gone: throw kv::RuntimeError(kv::err::NoCurrentRecord);
            case Standing::Changed: changed.push_back(now); break;
          }
        }
        if (!changed.empty()) {
          level.rollback();
          return PostRow::Outcome::Refused;
        }
        for (const std::int32_t l : ledgerRows) WriteLedgerStatus(l, status);
        level.commit();
      } catch (...) {
        again = connection->transactionLostToLock();
        level.rollback();
        throw;
      }
      return PostRow::Outcome::Posted;
    });
  } catch (const kv::RuntimeError& e) {
    if (gone && e.number() == kv::err::NoCurrentRecord) *gone = true;
    throw;
  }
  if (!changed.empty()) return ChangedRowText(row, changed);
  // Shown as carried once it is the ledger's.
  for (const std::int32_t l : ledgerRows) SetLedgerRowStatus(l, status);
  HideMatchedRow(row);
  // Carried: shown again (View > Matched Transactions), the row is neither posted nor saved again.
  MarkMatchedStatusCarried(row);
  return {};
}

std::string UnpostedFileName() { return UnpostedFile::StatementUnpostedFileName(GetTransactionFileName()); }

void RenameStatementFile() {
  const std::string path = GetTransactionFileName();
  if (path.empty()) return;
  const std::string renamed = path.substr(0, path.size() - 1) + "9";
  if (renamed == path) return;
  // Another program that posted the same statement file may have renamed it already (the file of
  // the new name is then the posted statement), or the file was removed: nothing is deleted or
  // renamed, and a rename that cannot succeed is not tried.
  if (!kv::FileExists(path)) {
    kv::MsgBox("The statement file" + std::string(CrLf) + path + CrLf +
                   "is no longer there: another program has renamed it or removed it since it was loaded." + CrLf +
                   CrLf + "Nothing was renamed or deleted" +
                   (kv::FileExists(renamed) ? "; " + renamed + " is left as it is." : std::string(".")),
               kv::mb::Exclamation);
    return;
  }
  bool replace = false;
  if (FileChecks::FileExists(renamed)) {
    // An older statement of that name is kept unless the user wants it replaced.
    if (kv::MsgBox("The file " + renamed + " already exists." + CrLf + "Replace it with the posted statement?",
                   kv::mb::YesNo + kv::mb::Question + kv::mb::DefaultButton2) != kv::mb::Yes)
      return;
    replace = true;
  }
  // The older file is replaced by the rename itself, in one step: should the statement be renamed
  // by another program meanwhile, the rename fails and the older file stays.
  const kv::StepOutcome moved = kv::RunStep(
      "rename", [&] { replace ? kv::RenameFileOver(path, renamed) : kv::RenameFile(path, renamed); },
      RenameAsk(std::string("while renaming Broker transaction file  from") + CrLf + path + " to" + CrLf + renamed));
  if (moved != kv::StepOutcome::Done) return;
  SetTransactionFileName(renamed);
  StatementFileRenamed(path, renamed);
}

}  // namespace PostRun
