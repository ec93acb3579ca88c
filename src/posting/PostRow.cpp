#include "posting/PostRow.h"

#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/CheckNumbers.h"
#include "base/MessageBoxes.h"
#include "base/TypedDates.h"
#include "ledger/AccountClasses.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LiveRecords.h"
#include "ledger/Money.h"
#include "ledger/TableSupport.h"
#include "ledger/TextRefusals.h"
#include "ledger/records/TransactionRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/ChartPlacement.h"
#include "posting/MemoLines.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"

namespace PostRow {

namespace {

constexpr const char* CrLf = "\r\n";

// A write that did not reach the ledger ends the row; the open level rolls everything back.
void require(bool written) {
  if (!written) throw kv::RuntimeError(RowNotWritten, RowNotWrittenText);
}

// The boxes a posting run has shown of records another program took away; none outside a run.
std::optional<std::set<std::string>>& runNotices() {
  static std::optional<std::set<std::string>> shown;
  return shown;
}

// "Payee/Payor:", the name and number, what became of it, and what the user may do.
std::string goneText(const char* kind, const std::string& name, std::int32_t number, LiveRecords::Standing standing,
                     const char* deletedWords, const char* again) {
  return std::string(kind) + CrLf + "     " + kv::Trim(name) + " (" + std::to_string(number) + ")" + CrLf +
         (standing == LiveRecords::Standing::Missing ? "is no longer in the ledger." : deletedWords) + CrLf + CrLf +
         "Rows naming it are not posted: give them " + again + " again.";
}

std::string AccountNameOf(std::int32_t account) {
  std::string name;
  AccountsTable::ACTReadName(account, name);
  return name;
}

}  // namespace

RunNotices::RunNotices() { runNotices().emplace(); }
RunNotices::~RunNotices() { runNotices().reset(); }

void TellRecordGone(const std::string& text) {
  if (!runNotices() || runNotices()->insert(text).second) MessageBoxes::AlertExclamation(text);
}

bool RecordsStillLive(const RowToPost& row, std::int32_t payee, std::int32_t account,
                      std::optional<TransactionsTable::HighestNumber>* highest) {
  const std::optional<LiveRecords::Standings> standings =
      highest ? LiveRecords::AccountAndPayeeWithHighestNumber(account, payee, *highest)
              : LiveRecords::AccountAndPayee(account, payee);
  require(standings.has_value());
  std::string text;
  // The register's rows naming what is gone are left without it, unmarked: posting them again
  // could only be refused again, and each waits for the user to give it another.
  if (standings->account != LiveRecords::Standing::Live) {
    text = goneText("Account:", row.accountName, account, standings->account, "has been deleted.", "an account");
    Register::LeaveRowsWithoutAccount(account);
  } else if (standings->payee != LiveRecords::Standing::Live) {
    text = goneText("Payee/Payor:", row.payeeName, payee, standings->payee,
                    "has been deleted or merged into another payee.", "a payee");
    Register::LeaveRowsWithoutPayee(payee);
  }
  if (text.empty()) return true;
  TellRecordGone(text);
  return false;
}

bool PostedMeanwhile(const RowToPost& row, const std::optional<TransactionsTable::HighestNumber>& highest,
                     std::int32_t own) {
  if (row.registerRow < 1) return false;
  const std::optional<bool> found = Register::FindRowPostedElsewhere(row.registerRow, highest, own);
  require(found.has_value());
  return *found;
}

std::int32_t ClassTotalOf(std::int32_t code) { return AccountClasses::IsIncomeExpenseCode(code) ? -1 : 0; }

std::int32_t AccountCode(std::int32_t account) {
  Register::AccountValues& cache = ChartPlacement::AccountCodeCache();
  const auto at = account > 0 ? cache.find(account) : cache.end();
  if (at != cache.end() && at->second > 0) return at->second;
  const std::int32_t code = AccountsTable::ACTReadSummary(account).code;
  // An account made here and not yet placed in the chart keeps its mark, and is read each time.
  if (account > 0 && code != 0 && (at == cache.end() || !ChartPlacement::IsUnplacedCode(at->second)))
    cache[account] = code;
  return code;
}

void ForgetAccountCodes() {
  std::erase_if(ChartPlacement::AccountCodeCache(),
                [](const auto& entry) { return !ChartPlacement::IsUnplacedCode(entry.second); });
}

bool AmountWithinLimit(double cents) {
  if (std::fabs(cents) < Money::MaxAmount()) return true;
  Money::BeepTwiceIfSoundOn();
  MessageBoxes::AlertExclamation("The change in account balance will exceed transaction limits!" + std::string(CrLf) +
                                 Money::FormatCents(Money::MaxAmount()));
  return false;
}

void VerifyBalancesMessage(std::int32_t account, std::int16_t month) {
  MessageBoxes::AlertInfo("Verify Balances for account:" + std::string(CrLf) + kv::Trim(AccountNameOf(account)) + "(" +
                          kv::StrForm(static_cast<std::int64_t>(account)).substr(1) + ")" + CrLf + "for " +
                          TypedDates::MonthAbbrev(month - 1));
}

bool MemoPayeeNameNotHeld(const RowToPost& row) {
  return row.payeeNo <= 0 && !row.make.makePayee &&
         TableSupport::RefuseTextsNotHeld("MemoPayees",
                                          {{MemoPayeesTable::MemoPayeeFieldName(4),
                                            MemoPayeesTable::MemoPayeeNameAsWritten(row.payeeName)}},
                                          "Payee/Payor:", row.payeeName, "payee names");
}

bool TextNotHeld(const RowToPost& row) {
  if (MemoPayeeNameNotHeld(row)) return true;
  std::vector<std::pair<std::string, std::string>> lines;
  for (const std::string& line : MemoLines::MemoLinesToWrite(row.memo, RegisterOptions::GetNumberofMemos()))
    lines.emplace_back(DistributionsTable::DISFieldName(7), line);
  return TableSupport::RefuseTextsNotHeld("Distributions", lines, "Memo:", row.memo, "memos");
}

std::int32_t MakeMemoPayee(const std::string& name, std::int16_t year) {
  const std::int32_t memoPayee = MemoPayeesTable::NextMemoPayeeNo(year);
  if (memoPayee <= 0 || !MemoPayeesTable::MemoPayeeSQLWrite(memoPayee, name, year)) return 0;
  return -memoPayee;
}

void BalanceChanges::add(std::int32_t account, double cents) {
  put(account, cents);
  put(ClassTotalOf(AccountCode(account)), -cents);
}

void BalanceChanges::put(std::int32_t account, double cents) {
  for (BalancesTable::Change& c : changes_) {
    if (c.account == account) {
      c.cents += cents;
      return;
    }
  }
  changes_.push_back({account, cents});
}

// An account whose change nets to nothing is neither read nor written.
void BalanceChanges::dropUnchanged() {
  std::erase_if(changes_, [](const BalancesTable::Change& c) { return Money::IsZeroCents(c.cents); });
}

bool BalanceChanges::read(std::int16_t year, bool withHighestTrans) {
  highestTrans_.reset();
  dropUnchanged();
  if (changes_.empty()) return true;
  std::vector<std::int32_t> accounts;
  for (const BalancesTable::Change& c : changes_) accounts.push_back(c.account);
  std::vector<bool> found;
  if (!(withHighestTrans ? BalancesTable::BALSQLReadBalancesAndHighestTrans(accounts, year, balances_, found, highestTrans_)
                         : BalancesTable::BALSQLReadBalancesOf(accounts, year, balances_, &found)))
    return false;
  found_ = std::move(found);
  return true;
}

std::optional<BalanceChanges::OverLimit> BalanceChanges::FirstOverLimit(
    std::int16_t month, const std::function<bool(std::int32_t)>& checked) const {
  for (std::size_t t = 0; t < changes_.size() && t < balances_.size(); ++t) {
    const BalancesTable::Change& c = changes_[t];
    if (!checked(c.account)) continue;
    for (int m = month; m <= 12; ++m) {
      const double balance = balances_[t][static_cast<std::size_t>(m)] + (written_ ? 0 : c.cents);
      if (std::fabs(balance) > Money::MaxBalance())
        return OverLimit{c.account, static_cast<std::int16_t>(m)};
    }
  }
  return std::nullopt;
}

// The rows that are there take their changes in one statement; a missing row is made with its
// change. Another user making the same row meanwhile makes the insert fail, never a lost amount.
bool BalanceChanges::write(std::int16_t year, std::int16_t month) const {
  if (changes_.empty()) return true;
  std::vector<BalancesTable::Change> present;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    if (found_[i]) present.push_back(changes_[i]);
  }
  if (!BalancesTable::AddToBalances(present, year, month)) return false;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    if (found_[i]) continue;
    BalancesTable::Months balances{}, budgets{};
    for (int m = month; m <= 12; ++m) balances[static_cast<std::size_t>(m)] = changes_[i].cents;
    if (!BalancesTable::BALSQLInsert(changes_[i].account, 3, year, balances, budgets, 0)) return false;
  }
  return true;
}

bool BalanceChanges::writeAndRead(std::int16_t year, std::int16_t month) {
  dropUnchanged();
  written_ = true;
  balances_.assign(changes_.size(), BalancesTable::Months{});
  std::vector<double> largest;
  if (!BalancesTable::AddToBalancesAnsweringLargest(changes_, year, month, largest)) return false;
  // Only a row that passes a limit somewhere needs its months: which month names the box.
  std::vector<std::int32_t> over;
  for (std::size_t i = 0; i < changes_.size(); ++i)
    if (largest[i] > Money::MaxBalance()) over.push_back(changes_[i].account);
  if (over.empty()) return true;
  std::vector<BalancesTable::Months> read;
  if (!BalancesTable::BALSQLReadBalancesOf(over, year, read)) return false;
  for (std::size_t i = 0, o = 0; i < changes_.size() && o < over.size(); ++i)
    if (changes_[i].account == over[o]) balances_[i] = read[o++];
  return true;
}

namespace {

// The row's writes inside its open level; the transaction number stays 0 when a limit refused
// the row (its box has been shown) or another program posted it meanwhile (inLedger). made tells
// whether a maker of new records ran.
Written writeRow(const RowToPost& row, std::int32_t journal, std::int16_t year, kv::Engine engine, bool& made,
                 bool& inLedger) {
  Written w{.transNo = 0, .payeeNo = row.payeeNo, .accountNo = row.accountNo, .identity = {}};
  made = row.make.makePayee || row.make.makeAccount;
  if (row.make.makePayee) require((w.payeeNo = row.make.makePayee()) > 0);
  if (row.make.makeAccount) require((w.accountNo = row.make.makeAccount()) > 0);
  // Before the balances: the account's row is taken before its balances, as every writer takes
  // them. Where the transaction holds the whole ledger from its start (SQLite), the same read
  // answers the reservation's reads of the highest number and of the number after it.
  const std::int32_t payee = row.make.makePayee ? 0 : w.payeeNo, account = row.make.makeAccount ? 0 : w.accountNo;
  const bool writesAnswer = kv::dialect::WritesAnswerRows(engine);
  std::optional<TransactionsTable::HighestNumber> highest;
  if (!RecordsStillLive(row, payee, account, writesAnswer ? nullptr : &highest)) return w;
  if (row.accountTakesRow && account > 0 && !row.accountTakesRow(account)) return w;

  // The row's account takes the amount, the journal the opposite, and each one's class total the
  // opposite of its change: one row's changes sum to zero. The limits are tested before anything
  // of the row is written, so a refused row leaves no trace.
  BalanceChanges changes;
  changes.add(w.accountNo, row.cents);
  changes.add(journal, -row.cents);
  // The balances are written first and answer what they became: the row reads nothing before it
  // writes, and a limit that refuses it rolls it back. Every posting locks the balances first.
  require(changes.writeAndRead(year, row.month));
  // The journal's balances are this row's now: another program's row of the journal posts before
  // this check or after this row. Where the insert answers the number, the check follows it.
  if (!writesAnswer && (inLedger = PostedMeanwhile(row, highest))) return w;
  if (const auto over = changes.FirstOverLimit(row.month, [](std::int32_t account) { return account <= 0; })) {
    VerifyBalancesMessage(over->account, over->month);
    return w;  // refused: no number yet
  }

  if (w.payeeNo <= 0) require((w.payeeNo = MakeMemoPayee(row.payeeName, year)) < 0);
  const std::vector<std::string> lines = MemoLines::MemoLinesToWrite(row.memo, RegisterOptions::GetNumberofMemos());
  const bool deposit = row.isDeposit();
  TransactionsTable::TrnRecord rec;
  rec.journal = journal;
  rec.date = row.date;
  rec.checkNo = deposit ? -2 : row.checkNo;
  rec.payeeNo = w.payeeNo;
  rec.month = row.month;
  rec.status = row.status;
  rec.disNo = lines.empty() ? 0 : -1;
  rec.account = w.accountNo;
  rec.amount = deposit ? std::fabs(row.cents) : row.cents;
  rec.invMemoNo = 0;
  // The reservation stores the whole transaction with its number. A number given out by the
  // reservation is this transaction's alone: it is never stepped past on a guess.
  // Where a write answers the number at no more than a read's cost, the number is taken by the
  // insert itself, which also tells whether the highest before it was this program's last post;
  // elsewhere the read of the account and payee has answered the reservation's reads, and it
  // stores the row.
  if (writesAnswer) {
    const std::optional<TransactionsTable::HighestNumber> latestOwn = Register::LatestOwnTransaction();
    highest.emplace();
    w.transNo = TransactionsTable::InsertUnderNextTransNo(rec, latestOwn ? &*latestOwn : nullptr, &*highest);
  } else {
    w.transNo = TransactionsTable::GetNextTransNo(&rec, highest);
  }
  require(w.transNo > 0);
  w.identity = TransactionsTable::IdentityOf(rec);
  if (writesAnswer && (inLedger = PostedMeanwhile(row, highest, w.transNo))) {
    w.transNo = 0;
    return w;
  }
  std::vector<DistributionsTable::DisLine> memoLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool continued = i + 1 < lines.size();
    memoLines.push_back({.disNo = 0,
                         .account = 0,
                         .memo = lines[i],
                         .amount = 0,
                         .next = continued ? -1 : 0,
                         .transNo = w.transNo,
                         .lineNo = static_cast<std::int16_t>(i + 1)});
  }
  require(DistributionsTable::DISSQLWriteLines(year, memoLines));
  return w;
}

}  // namespace

std::int32_t CheckNumberFromId(const std::string& id) {
  const std::string last = CheckNumbers::LedgerCheckDigits(id);
  return last.empty() ? 0 : static_cast<std::int32_t>(std::stol(last));
}

Outcome WriteRowToLedger(const RowToPost& row, std::int32_t journal, Written& written) {
  if (!AmountWithinLimit(row.cents) || TextNotHeld(row)) return Outcome::Refused;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) throw kv::RuntimeError(RowNotWritten, RowNotWrittenText);
  const std::int16_t year = LedgerConnection::CurrentYear();
  return RetriedOnceAfterDeadlock([&](bool& again) {
    kv::TransactionLevel level(*connection);
    TableSupport::BeginLevel(level, *connection);
    bool made = false;  // a maker ran: program memory may hold what the rollback takes away
    bool inLedger = false;
    const auto rolledBack = [&] {
      level.rollback();
      if (made && row.make.afterRollback) row.make.afterRollback();
    };
    try {
      Written w = writeRow(row, journal, year, connection->engine(), made, inLedger);
      if (w.transNo == 0) {
        rolledBack();
        return inLedger ? Outcome::InLedger : Outcome::Refused;
      }
      level.commit();
      written = w;
    } catch (...) {
      // A maker may have asked the user or told of what it made: its row is not run again.
      again = connection->transactionLostToLock() && !made;
      rolledBack();
      throw;
    }
    if (row.make.afterCommit) row.make.afterCommit();
    return Outcome::Posted;
  });
}

Outcome RetriedOnceAfterDeadlock(const std::function<Outcome(bool& again)>& attempt) {
  // A text a table cannot hold that the check before could not see (the host converted the table
  // since) is refused by the engine and told in its own box, once: the row, rolled back, waits
  // marked for the user to correct it, with no box of the run after it.
  const std::uint32_t textsRefused = TextRefusals::Told();
  const auto textRefused = [&](const kv::RuntimeError& e) {
    return TextRefusals::TellRefused(e) || TextRefusals::Told() != textsRefused;
  };
  bool again = false;
  try {
    return attempt(again);
  } catch (const kv::RuntimeError& e) {
    if (textRefused(e)) return Outcome::Refused;
    if (!again) throw;
  } catch (...) {
    if (!again) throw;
  }
  again = false;
  try {
    return attempt(again);
  } catch (const kv::RuntimeError& e) {
    if (textRefused(e)) return Outcome::Refused;
    throw;
  }
}

RowToPost RowToPostFrom(const RowValidation::ValidatedRow& row, std::int16_t month) {
  using namespace Register;
  RowToPost post;
  post.payeeNo = row.newMemoPayee ? 0 : row.payeeNo;
  post.payeeName = row.payeeText;
  post.accountNo = row.accountNo;
  post.accountName = row.accountName;
  post.cents = row.cents;
  post.zeroDeposit = row.zeroDeposit;
  post.checkNo = CheckNumberFromId(row.id);
  post.date = GetRowPackedDate(col::LedgerDate, row.row);
  post.status = TransactionRecords::TrnStatusIndex(row.status);
  post.memo = GridGetText(col::Memo, row.row);
  post.month = month;
  post.registerRow = row.row;
  return post;
}

bool WriteTransactionToLedger(const RowValidation::ValidatedRow& row, std::int16_t month, std::int16_t& monthCount,
                              double& monthTotal, const NewRecords& make) {
  RowToPost post = RowToPostFrom(row, month);
  post.make = make;
  Written written;
  if (WriteRowToLedger(post, Register::GetJournalAccountNo(), written) != Outcome::Posted) return false;
  monthTotal += post.cents;
  ++monthCount;
  CopyRowToLedgerGrid(row.row, written);
  return true;
}

void CopyRowToLedgerGrid(std::int32_t row, const Written& written) {
  using namespace Register;
  const kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  const std::int32_t at = AppendLedgerRow();
  // A split line's mark, shares, figures and transactions are the register row's alone: columns 32
  // to 38 of a ledger row are its sold tax basis and its second and third lines' (a line's amount
  // among them, which the subtotals add up).
  for (int c = col::Match; c <= kMaxCols; ++c)
    if (c != col::Post && (c < col::SplitLine || c > col::ShownShares) && c != col::LineTransactions)
      ledger.SetText(c, at, grid.GetText(c, row));
  SetLedgerRowTransNo(at, written.transNo);
  NoteLedgerRowTransaction(at, {.identity = written.identity, .payeeNo = written.payeeNo, .lines = {}});
  // The row's transaction is this program's own: no other program posted it.
  NoteOwnTransaction(written.transNo, written.identity);
  MarkRowsMatched(row, at, true);
}

}  // namespace PostRow
