#include "register/ArrivedTransactions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/CheckNumbers.h"
#include "base/Session.h"
#include "ledger/records/PayeeRecords.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/MatchEngine.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"

namespace Register {

namespace {

using TransactionsTable::IdentityOf;
using TransactionsTable::TrnIdentity;
using TransactionsTable::TrnWithNames;

enum class ArrivalState : std::uint8_t {
  Waiting,  // matched to no row yet
  Found,    // found for the row being posted, not shown yet
  Shown,    // a ledger row of the grid
  Gone,     // deleted, or its number taken by another transaction, since it was read
};

// A transaction of another program, kept as matching reads a ledger row, once: its payee as the
// payee's key (payeeKey), so that the rows of that payee find it under whatever name it has.
struct Arrival {
  TrnWithNames t;
  LedgerRowKeys keys;
  TrnIdentity identity;
  bool dated = false;
  std::int32_t day = 0;
  ArrivalState state = ArrivalState::Waiting;
  // Under a number seen holding another transaction (or this program's post as it posted it):
  // that transaction as another user changed it, or a new one that took the number after a
  // delete. Which cannot be told, so it is never taken for a row's post.
  bool unsure = false;
};

// The arrivals of one payee: those of a date by their day, the others apart.
struct PayeeArrivals {
  std::multimap<std::int32_t, std::size_t> byDay;
  std::vector<std::size_t> undated;
};

struct Arrivals {
  bool watching = false;
  SeenTransactions seen;  // the journal's transactions seen, by number
  std::unordered_map<std::int32_t, TrnIdentity> own;  // posted here, not read since
  std::int32_t lastOwn = 0;  // the highest number this program posted, and its transaction as posted
  TrnIdentity lastOwnAs;
  std::vector<Arrival> arrived;  // in the order read
  std::unordered_map<std::string, PayeeArrivals> byPayee;
  std::size_t waiting = 0;  // arrivals Waiting
  std::int32_t foundRow = 0;  // the row the last check found posted, and what it found
  std::vector<std::size_t> found;
  std::vector<std::int32_t> foundRows;  // the rows of its statement line found with it
  // Transactions shown paired with the rows they were found for (their ledger rows tell which),
  // until a later load.
  bool pairedWithRows = false;
};

Arrivals& arrivals() {
  static Arrivals state;
  return state;
}

void setState(Arrival& a, ArrivalState state) {
  std::size_t& waiting = arrivals().waiting;
  if (a.state == ArrivalState::Waiting) --waiting;
  if (state == ArrivalState::Waiting) ++waiting;
  a.state = state;
}

// What was found for a row that was never shown waits again for the rows to come.
void giveBackFound() {
  Arrivals& a = arrivals();
  for (std::size_t i : a.found)
    if (a.arrived[i].state == ArrivalState::Found) setState(a.arrived[i], ArrivalState::Waiting);
  a.found.clear();
  a.foundRow = 0;
  a.foundRows.clear();
}

// The payee's name as the ledger grid shows it (PayeeRecords::PayeeNameByNumber).
std::string payeeShown(const TrnWithNames& t) {
  return PayeeRecords::PayeeNameOfTexts(t.trn.payeeNo, t.payeeName, t.payeeFor, t.memoPayeeName);
}

// A payee as the check finds a row's transactions by it: a payee of the list by its number, which
// stays when another user renames it; a memo payee, or a row's payee still to be made, by its name
// (without case and surrounding blanks), all it has. "" names none. The two kinds never meet.
std::string payeeKey(std::int32_t payeeNo, const std::string& name) {
  if (payeeNo > 0) return "#" + std::to_string(payeeNo);
  const std::string key = PayeeMatchKey(name);
  return key.empty() ? key : "=" + key;
}

// The row's payee: its Pay# cell, else the name in its Payee/Payor cell.
std::string rowPayeeKey(std::int32_t row) {
  if (const std::int32_t number = ListPayeeNumber(RegisterGrid(), row); number > 0) return payeeKey(number, {});
  return payeeKey(0, GridGetText(col::Payee, row));
}

// The transaction as a ledger row shows it to matching: the cents of its Deposit or Charge cell,
// its payee as the payee's key.
LedgerRowKeys keysOf(const TrnWithNames& t) {
  return {.id = LedgerRowId(t.trn.checkNo),
          .dateText = LedgerRowDate(t.trn.date),
          .cents = MatchCents(t.trn.amount / 100),
          .memo = t.memo,
          .payee = payeeKey(t.trn.payeeNo, payeeShown(t)),
          .transNo = t.trn.transNo};
}

// The statement row as the check matches it: its payee as the payee's key.
StatementRowKeys rowKeysOf(std::int32_t row) {
  StatementRowKeys keys = RowKeysOf(row);
  keys.payee = rowPayeeKey(row);
  return keys;
}

void addArrival(TrnWithNames&& t, bool unsure) {
  Arrivals& a = arrivals();
  Arrival arrival;
  arrival.unsure = unsure;
  arrival.keys = keysOf(t);
  arrival.identity = IdentityOf(t.trn);
  arrival.dated = MatchDayNumber(arrival.keys.dateText, arrival.day);
  arrival.t = std::move(t);
  const std::size_t at = a.arrived.size();
  // A transaction without a payee is no row's: a later load reads it with the ledger rows. One
  // of a payee of the list is found by the rows of that payee, and by the rows that name no payee
  // of the list but its name as it is now.
  const auto index = [&](const std::string& payee) {
    if (payee.empty()) return;
    PayeeArrivals& of = a.byPayee[payee];
    if (arrival.dated) of.byDay.emplace(arrival.day, at);
    else of.undated.push_back(at);
  };
  index(arrival.keys.payee);
  if (arrival.t.trn.payeeNo > 0) index(payeeKey(0, payeeShown(arrival.t)));
  a.arrived.push_back(std::move(arrival));
  ++a.waiting;
}

// A transaction read: seen, and kept when it is no post of this program's. `own`: the row's own
// transaction, not committed yet: it is seen once it is posted. `seenBefore`: its number was seen
// holding another transaction, which makes it unsure (Arrival::unsure); so does this program's post
// under its number stored otherwise than it posted it.
void take(TrnWithNames&& t, std::int32_t own, SeenTransactions& seen, bool seenBefore = false) {
  Arrivals& a = arrivals();
  if (t.trn.transNo == own) return;
  const TrnIdentity identity = IdentityOf(t.trn);
  seen.emplace_back(t.trn.transNo, identity);
  bool unsure = seenBefore;
  if (const auto posted = a.own.find(t.trn.transNo); posted != a.own.end()) {
    const bool mine = posted->second == identity;
    a.own.erase(posted);
    if (mine) return;
    unsure = true;
  }
  // A voided transaction (status 0) is no ledger row, as at the load.
  if (t.trn.status > 0) addArrival(std::move(t), unsure);
}

// The identity the number was seen with; nullopt when it was not seen.
std::optional<TrnIdentity> seenAs(const SeenTransactions& seen, std::int32_t number) {
  const auto at = std::lower_bound(seen.begin(), seen.end(), number,
                                   [](const auto& s, std::int32_t n) { return s.first < n; });
  if (at == seen.end() || at->first != number) return std::nullopt;
  return at->second;
}

// The newest transaction seen is gone or is another one: its number, and maybe numbers below it,
// were given out again after the transactions under them were deleted, or another user changed
// the transactions under them. Nothing at or below the highest number still as it was seen was
// given out since; every transaction above it is kept, unsure where its number was seen.
bool readWholeJournal(std::int32_t own) {
  Arrivals& a = arrivals();
  std::optional<std::vector<TrnWithNames>> read = TransactionsTable::TRNReadJournalAfter(Session::JournalAccountNo(), 0);
  if (!read) return false;
  std::int32_t kept = 0;
  for (auto it = read->rbegin(); it != read->rend(); ++it) {
    if (it->trn.transNo == own) continue;
    if (const auto identity = seenAs(a.seen, it->trn.transNo); identity && *identity == IdentityOf(it->trn)) {
      kept = it->trn.transNo;
      break;
    }
  }
  for (Arrival& arrival : a.arrived)
    if (arrival.state == ArrivalState::Waiting && arrival.t.trn.transNo > kept) setState(arrival, ArrivalState::Gone);
  SeenTransactions seen;
  for (TrnWithNames& t : *read) {
    if (t.trn.transNo > kept) {
      const bool seenBefore = seenAs(a.seen, t.trn.transNo).has_value();
      take(std::move(t), own, seen, seenBefore);
    }
    else if (t.trn.transNo != own) seen.emplace_back(t.trn.transNo, IdentityOf(t.trn));
  }
  // Every post of this program's is now seen, or is gone from the journal.
  a.own.clear();
  a.seen = std::move(seen);
  return true;
}

// The journal's transactions from the newest seen on: others' are kept, this program's own passed
// over. False when a read did not run.
bool readArrivals(std::int32_t own = 0) {
  Arrivals& a = arrivals();
  giveBackFound();
  if (a.seen.empty()) return readWholeJournal(own);
  const auto [newest, identity] = a.seen.back();
  std::optional<std::vector<TrnWithNames>> read =
      TransactionsTable::TRNReadJournalAfter(Session::JournalAccountNo(), newest - 1);
  if (!read) return false;
  if (read->empty() || read->front().trn.transNo != newest || IdentityOf(read->front().trn) != identity)
    return readWholeJournal(own);
  for (std::size_t i = 1; i < read->size(); ++i) take(std::move((*read)[i]), own, a.seen);
  return true;
}

// The transactions as ledger rows at the end of the ledger grid, as the read writes them;
// `written` counts those written whole. A failure of their reads takes the row it cut short away
// again and goes to the caller.
void appendLedgerRows(const std::vector<std::size_t>& which, std::size_t& written) {
  const Arrivals& a = arrivals();
  LedgerRowNames names;
  for (written = 0; written < which.size(); ++written) {
    const std::int32_t at = AppendLedgerRow();
    try {
      WriteLedgerRow(at, a.arrived[which[written]].t.trn, Session::JournalAccountNo(), names);
    } catch (...) {
      LedgerGrid().MaxRows = at - 1;
      throw;
    }
  }
}

void byNumber(std::vector<std::size_t>& which) {
  const Arrivals& a = arrivals();
  std::sort(which.begin(), which.end(), [&](std::size_t x, std::size_t y) {
    return a.arrived[x].t.trn.transNo < a.arrived[y].t.trn.transNo;
  });
}

// The transactions waiting that can be the statement row as another program posts it: of its
// payee, and of its check number when it is a check. `near`: only those a load's passes can pair
// with the row alone: of its amount within its matching window of days, deposits within it for a
// deposit, and those of its day (or of its date text). In number order.
std::vector<std::size_t> candidatesFor(const StatementRowKeys& row, bool near) {
  const Arrivals& a = arrivals();
  const auto payee = a.byPayee.find(row.payee);
  if (payee == a.byPayee.end()) return {};
  const bool check = CheckNumbers::HoldsCheckNumber(row.id);
  const std::string number = CheckNumbers::LedgerCheckDigits(row.id);
  const int window = std::max<int>(0, check                                 ? RegisterOptions::GetNumberofMatchDaysforChecks()
                                      : row.id == "Dep" || row.id == "Chg" ? RegisterOptions::GetNumberofMatchDays()
                                                                           : 0);
  std::int32_t day = 0;
  const bool dated = MatchDayNumber(row.dateText, day);
  std::vector<std::size_t> which;
  const auto consider = [&](std::size_t i) {
    const Arrival& arrival = a.arrived[i];
    if (arrival.state != ArrivalState::Waiting) return;
    if (check && std::to_string(arrival.t.trn.checkNo) != number) return;
    if (near && arrival.keys.cents != row.cents && !(row.id == "Dep" && arrival.keys.id == "Dep") &&
        !(dated && arrival.dated && arrival.day == day))
      return;
    which.push_back(i);
  };
  const auto& byDay = payee->second.byDay;
  if (!near) {
    for (const auto& [d, i] : byDay) consider(i);
  } else if (dated) {
    const auto end = byDay.upper_bound(day + window);
    for (auto it = byDay.lower_bound(day - window); it != end; ++it) consider(it->second);
  }
  for (std::size_t i : payee->second.undated)
    if (!near || a.arrived[i].keys.dateText == row.dateText) consider(i);
  byNumber(which);
  return which;
}

// The statement's rows of the payee (its key) that a load would pair before a row's several
// transactions or a line's several rows: every such row neither posted nor matched, in register
// order, but those of `line`.
std::vector<StatementRowKeys> otherRowsThan(const std::vector<std::int32_t>& line, const std::string& payee) {
  std::vector<StatementRowKeys> others;
  const kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  for (std::int32_t r = 1; r <= n; ++r) {
    if (std::find(line.begin(), line.end(), r) != line.end() || IsRowMatched(r) || grid.GetText(col::Post, r) == "Posted")
      continue;
    if (rowPayeeKey(r) == payee) others.push_back(rowKeysOf(r));
  }
  return others;
}

// The keys of the arrivals, as matching reads ledger rows. Each is of the row's payee (`payee`,
// its key), found under it: so matching takes them, whatever name the transaction's payee has.
std::vector<LedgerRowKeys> keysOf(const std::vector<std::size_t>& which, const std::string& payee) {
  std::vector<LedgerRowKeys> keys;
  keys.reserve(which.size());
  for (std::size_t i : which) {
    keys.push_back(arrivals().arrived[i].keys);
    keys.back().payee = payee;
  }
  return keys;
}

// The arrivals the statement row (or line: `rows`) pairs with, as a load's matching would pair
// them among the payee's.
std::vector<std::size_t> matchAmongCandidates(const StatementRowKeys& keys, const std::vector<std::int32_t>& rows,
                                              bool isLine) {
  std::vector<std::size_t> candidates = candidatesFor(keys, true);
  if (candidates.empty()) return {};
  // The row alone pairs as a load's first pass would pair it. Several transactions for one row, or
  // one line of several rows, pair as a load's later passes: with what the statement's other rows
  // leave, or another row's transactions would be taken for this row's and that row posted again.
  std::vector<int> matched = MatchRowAgainst(keys, keysOf(candidates, keys.payee));
  if (!matched.empty() && (isLine || matched.size() > 1)) {
    candidates = candidatesFor(keys, false);
    matched = MatchRowAfterOthers(keys, keysOf(candidates, keys.payee), otherRowsThan(rows, keys.payee));
  }
  std::vector<std::size_t> which;
  for (int m : matched) which.push_back(candidates[static_cast<std::size_t>(m)]);
  return which;
}

// What the row, or the line it is a split row of, pairs with among the arrivals; `rows` becomes
// the rows found.
std::vector<std::size_t> matchRow(std::int32_t row, std::vector<std::int32_t>& rows) {
  rows = {row};
  std::vector<std::size_t> matched = matchAmongCandidates(rowKeysOf(row), rows, false);
  if (!matched.empty()) return matched;
  // A statement line split here, none of its rows posted or paired yet, may be in the ledger
  // whole (or split otherwise): all its rows are.
  rows = UnpairedSplitLine(row);
  if (rows.empty()) return {};
  StatementRowKeys line = LineKeysOf(rows);
  line.payee = rowPayeeKey(rows.front());
  return matchAmongCandidates(line, rows, true);
}

// The transaction is still in the journal as it was read: another user may have deleted it since.
bool stillThere(const Arrival& arrival) {
  TransactionsTable::TrnRecord now;
  return TransactionsTable::TRNSQLRead(arrival.t.trn.transNo, now) && now.journal == Session::JournalAccountNo() &&
         now.status > 0 && IdentityOf(now) == arrival.identity;
}

}  // namespace

void NoteLedgerRead(SeenTransactions read) {
  Arrivals& a = arrivals();
  a = Arrivals{};
  a.watching = true;
  std::sort(read.begin(), read.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  a.seen = std::move(read);
}

void NoteOwnTransaction(std::int32_t transNo, const TrnIdentity& identity) {
  Arrivals& a = arrivals();
  if (!a.watching) return;
  a.own[transNo] = identity;
  if (transNo < a.lastOwn) return;
  a.lastOwn = transNo;
  a.lastOwnAs = identity;
}

std::optional<TransactionsTable::HighestNumber> LatestOwnTransaction() {
  const Arrivals& a = arrivals();
  if (!a.watching || a.lastOwn <= 0) return std::nullopt;
  return TransactionsTable::HighestNumber{.highest = a.lastOwn, .identity = a.lastOwnAs};
}

std::optional<bool> FindRowPostedElsewhere(std::int32_t row, const std::optional<TransactionsTable::HighestNumber>& highest,
                                           std::int32_t own) {
  Arrivals& a = arrivals();
  if (!a.watching) return false;
  giveBackFound();
  // A new number is the highest + 1: while the highest is this program's last post, as it posted
  // it, nobody stored one since, and what others stored before it has been read. Its number alone
  // tells nothing: another user may have deleted that post and another program's transaction
  // taken the number again. Everything committed up to the highest number read has been seen: a
  // transaction another program posts into the journal from now on waits for this row's locks,
  // and is numbered after.
  const bool nothingSince =
      highest && a.lastOwn > 0 && highest->highest == a.lastOwn && highest->identity == a.lastOwnAs;
  if (!nothingSince && !readArrivals(own)) return std::nullopt;
  for (;;) {
    if (a.waiting == 0) return false;
    std::vector<std::int32_t> rows;
    const std::vector<std::size_t> matched = matchRow(row, rows);
    if (matched.empty()) return false;
    // Found only while each transaction is still there: one deleted since it was read is no
    // posting of the row, and the row is matched again without it.
    bool there = true;
    for (std::size_t i : matched) {
      if (stillThere(a.arrived[i])) continue;
      setState(a.arrived[i], ArrivalState::Gone);
      there = false;
    }
    if (!there) continue;
    for (std::size_t i : matched) setState(a.arrived[i], ArrivalState::Found);
    a.found = matched;
    a.foundRow = row;
    a.foundRows = std::move(rows);
    return true;
  }
}

std::vector<std::pair<std::int32_t, std::string>> UnsureRowPostedElsewhere(std::int32_t row) {
  Arrivals& a = arrivals();
  if (a.foundRow != row || a.found.empty()) return {};
  const bool unsure = std::any_of(a.found.begin(), a.found.end(), [&](std::size_t i) { return a.arrived[i].unsure; });
  if (!unsure) return {};
  byNumber(a.found);
  std::vector<FoundTransaction> transactions;
  for (std::size_t i : a.found) {
    Arrival& arrival = a.arrived[i];
    transactions.push_back({arrival.t.trn.transNo, LedgerTransactionText(arrival.t.trn, payeeShown(arrival.t))});
    // Told once: the user decides whether it is the row's line. The others wait for a row again.
    setState(arrival, arrival.unsure ? ArrivalState::Gone : ArrivalState::Waiting);
  }
  std::vector<std::pair<std::int32_t, std::string>> texts;
  for (const std::int32_t r : a.foundRows) texts.emplace_back(r, FoundRowText(r, transactions));
  a.found.clear();
  a.foundRow = 0;
  a.foundRows.clear();
  return texts;
}

std::vector<std::string> ShowRowPostedElsewhere(std::int32_t row) {
  Arrivals& a = arrivals();
  if (a.foundRow != row || a.found.empty()) return {};
  byNumber(a.found);
  const std::int32_t first = LedgerGrid().MaxRows() + 1;
  std::size_t written = 0;
  try {
    appendLedgerRows(a.found, written);
  } catch (...) {
    // Not shown, the transactions stay in the ledger: a later check finds them again.
    LedgerGrid().MaxRows = first - 1;
    giveBackFound();
    throw;
  }
  std::vector<FoundTransaction> transactions;
  for (std::size_t i : a.found) {
    const Arrival& arrival = a.arrived[i];
    setState(a.arrived[i], ArrivalState::Shown);
    transactions.push_back({arrival.t.trn.transNo, LedgerTransactionText(arrival.t.trn, payeeShown(arrival.t))});
  }
  const auto count = static_cast<std::int32_t>(a.found.size());
  const std::vector<std::int32_t> rows = std::exchange(a.foundRows, {});
  a.found.clear();
  a.foundRow = 0;
  std::vector<std::string> texts;
  std::vector<std::int32_t> ledgerRows;
  for (std::int32_t l = first; l < first + count; ++l) {
    ledgerRows.push_back(l);
    NoteLedgerRowFoundForRow(l);
  }
  a.pairedWithRows = true;
  MarkLineMatched(rows, ledgerRows);
  for (std::int32_t r : rows) texts.push_back(FoundRowText(r, transactions));
  return texts;
}

bool AnyPairedWithARow() { return arrivals().pairedWithRows; }
bool PairedWithARow(std::int32_t ledgerRow) {
  const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(ledgerRow);
  return arrivals().pairedWithRows && as && as->foundForRow;
}

std::string RowText(std::int32_t row) {
  // A row without a payee yet (a matched row takes none from its transaction) is named as the
  // statement names it.
  std::string payee = GridGetText(col::Payee, row);
  if (kv::Trim(payee).empty()) payee = GridGetText(col::Name, row);
  return DatedAmountText(GridGetText(col::LedgerDate, row), GetRowSignedAmount(row), payee);
}

std::string FoundRowText(std::int32_t row, const std::vector<FoundTransaction>& transactions) {
  std::string text = RowText(row) + ": ledger transaction" + (transactions.size() == 1 ? " " : "s ");
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    if (i > 0) text += i + 1 == transactions.size() ? " and " : ", ";
    text += std::to_string(transactions[i].transNo) + " (" + transactions[i].text + ")";
  }
  return text;
}

void resetArrivedTransactions() { arrivals() = Arrivals{}; }

}  // namespace Register
