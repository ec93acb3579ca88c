#include "register/ArrivedTransactions.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Session.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/LedgerRows.h"
#include "register/MatchEngine.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"

namespace Register {

namespace {

using TransactionsTable::TrnWithNames;

struct Arrivals {
  bool watching = false;
  std::int32_t seenUpTo = 0;        // every transaction of the journal up to it has been seen
  std::set<std::int32_t> ownAbove;  // this program's, above seenUpTo
  std::int32_t lastOwn = 0;         // the highest number this program posted
  std::vector<TrnWithNames> waiting;  // others', matched to no row yet, in number order
  std::int32_t foundRow = 0;          // the row the last check found posted, and what it found
  std::vector<TrnWithNames> found;
  std::vector<std::int32_t> foundRows;  // the rows of its statement line found with it
};

Arrivals& arrivals() {
  static Arrivals state;
  return state;
}

// What was found for a row that was never shown waits again for the rows to come.
void giveBackFound() {
  Arrivals& a = arrivals();
  a.foundRow = 0;
  a.foundRows.clear();
  if (a.found.empty()) return;
  a.waiting.insert(a.waiting.end(), std::make_move_iterator(a.found.begin()), std::make_move_iterator(a.found.end()));
  std::sort(a.waiting.begin(), a.waiting.end(),
            [](const TrnWithNames& x, const TrnWithNames& y) { return x.trn.transNo < y.trn.transNo; });
  a.found.clear();
}

// The payee's name as the ledger grid shows it (PayeeRecords::PayeeNameByNumber).
std::string payeeShown(const TrnWithNames& t) {
  if (t.trn.payeeNo < 0) return t.memoPayeeName.empty() ? MemoPayeesTable::DefaultName : t.memoPayeeName;
  return PayeeRecords::PayeeDisplayName(t.payeeName, t.payeeFor);
}

// The transaction as a ledger row shows it to matching: the cents of its Deposit or Charge cell.
LedgerRowKeys keysOf(const TrnWithNames& t) {
  return {.id = LedgerRowId(t.trn.checkNo),
          .dateText = LedgerRowDate(t.trn.date),
          .cents = MatchCents(t.trn.amount / 100),
          .memo = t.memo,
          .payee = payeeShown(t),
          .transNo = t.trn.transNo};
}

// The journal's transactions above the highest number seen: others' join those waiting, this
// program's own are passed over. False when the read did not run.
bool readArrivals(std::int32_t own = 0) {
  Arrivals& a = arrivals();
  giveBackFound();
  std::optional<std::vector<TrnWithNames>> read =
      TransactionsTable::TRNReadJournalAfter(Session::JournalAccountNo(), a.seenUpTo);
  if (!read) return false;
  for (TrnWithNames& t : *read) {
    // The row's own transaction, not committed yet, is seen once it is posted.
    if (t.trn.transNo == own) continue;
    a.seenUpTo = std::max(a.seenUpTo, t.trn.transNo);
    if (!a.ownAbove.contains(t.trn.transNo)) a.waiting.push_back(std::move(t));
  }
  a.ownAbove.erase(a.ownAbove.begin(), a.ownAbove.upper_bound(a.seenUpTo));
  return true;
}

// The transactions as ledger rows at the end of the ledger grid, as the read writes them;
// `written` counts those written whole. A failure of their reads takes the row it cut short away
// again and goes to the caller.
void appendLedgerRows(const std::vector<TrnWithNames>& transactions, std::size_t& written) {
  LedgerRowNames names;
  for (written = 0; written < transactions.size(); ++written) {
    const std::int32_t at = AppendLedgerRow();
    try {
      WriteLedgerRow(at, transactions[written].trn, Session::JournalAccountNo(), names);
    } catch (...) {
      LedgerGrid().MaxRows = at - 1;
      throw;
    }
  }
}

// The statement's rows that a load would pair before a row's several transactions or a line's
// several rows: every row neither posted nor matched, in register order, but those of `line`.
std::vector<StatementRowKeys> otherRowsThan(const std::vector<std::int32_t>& line) {
  std::vector<StatementRowKeys> others;
  const kv::SpreadGrid& grid = RegisterGrid();
  const int n = grid.DataRowCnt();
  for (std::int32_t r = 1; r <= n; ++r) {
    if (std::find(line.begin(), line.end(), r) != line.end() || IsRowMatched(r) || grid.GetText(col::Post, r) == "Posted")
      continue;
    others.push_back(RowKeysOf(r));
  }
  return others;
}

}  // namespace

void NoteLedgerRead(std::int32_t highest) {
  Arrivals& a = arrivals();
  a = Arrivals{};
  a.watching = true;
  a.seenUpTo = highest;
}

void NoteOwnTransaction(std::int32_t transNo) {
  Arrivals& a = arrivals();
  if (!a.watching) return;
  if (transNo > a.seenUpTo) a.ownAbove.insert(transNo);
  a.lastOwn = std::max(a.lastOwn, transNo);
}

std::optional<bool> FindRowPostedElsewhere(std::int32_t row, std::optional<std::int32_t> highest, std::int32_t own) {
  Arrivals& a = arrivals();
  if (!a.watching) return false;
  // A new number is the highest + 1: nobody stored one since this program's last post.
  if (highest && a.lastOwn > 0 && *highest == a.lastOwn && a.waiting.empty() && a.found.empty()) return false;
  // Everything committed up to the highest number read has been seen: a transaction another
  // program posts into the journal from now on waits for this row's locks, and is numbered after.
  if (!readArrivals(own)) return std::nullopt;
  if (a.waiting.empty()) return false;

  std::vector<LedgerRowKeys> keys;
  keys.reserve(a.waiting.size());
  for (const TrnWithNames& t : a.waiting) keys.push_back(keysOf(t));
  std::vector<std::int32_t> rows{row};
  // The row alone pairs as a load's first pass would pair it. Several transactions for one row, or
  // one line of several rows, pair as a load's later passes: with what the statement's other rows
  // leave, or another row's transactions would be taken for this row's and that row posted again.
  const StatementRowKeys keysOfRow = RowKeysOf(row);
  std::vector<int> matched = MatchRowAgainst(keysOfRow, keys);
  if (matched.size() > 1) matched = MatchRowAfterOthers(keysOfRow, keys, otherRowsThan(rows));
  if (matched.empty()) {
    // A statement line split here, none of its rows posted or paired yet, may be in the ledger
    // whole (or split otherwise): all its rows are.
    rows = RowsOfItsLine(row);
    if (rows.size() < 2 || std::any_of(rows.begin(), rows.end(), [](std::int32_t r) {
          return IsRowMatched(r) || RegisterGrid().GetText(col::Post, r) == "Posted";
        }))
      return false;
    const StatementRowKeys line = LineKeysOf(rows);
    matched = MatchRowAgainst(line, keys);
    if (!matched.empty()) matched = MatchRowAfterOthers(line, keys, otherRowsThan(rows));
  }
  if (matched.empty()) return false;
  std::sort(matched.begin(), matched.end());
  for (auto it = matched.rbegin(); it != matched.rend(); ++it) {
    a.found.insert(a.found.begin(), std::move(a.waiting[static_cast<std::size_t>(*it)]));
    a.waiting.erase(a.waiting.begin() + *it);
  }
  a.foundRow = row;
  a.foundRows = std::move(rows);
  return true;
}

void AppendArrivedLedgerRows() {
  Arrivals& a = arrivals();
  if (!a.watching || !readArrivals() || a.waiting.empty()) return;
  std::size_t written = 0;
  const auto shown = [&] { a.waiting.erase(a.waiting.begin(), a.waiting.begin() + static_cast<std::ptrdiff_t>(written)); };
  try {
    appendLedgerRows(a.waiting, written);
  } catch (...) {
    shown();
    throw;
  }
  shown();
}

int ShowRowPostedElsewhere(std::int32_t row) {
  Arrivals& a = arrivals();
  if (a.foundRow != row || a.found.empty()) return 0;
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
  const auto count = static_cast<std::int32_t>(a.found.size());
  const std::vector<std::int32_t> rows = std::exchange(a.foundRows, {});
  a.found.clear();
  a.foundRow = 0;
  for (std::int32_t r : rows) {
    for (std::int32_t l = first; l < first + count; ++l) {
      MarkRowsMatched(r, l, l == first && r == rows.front());
      CompareMatchedStatus(r, l);
    }
    // Its amount is in the ledger's balance, as a matched row's is.
    MatchedTotal() += GetRowSignedAmount(r);
  }
  return static_cast<int>(rows.size());
}

void resetArrivedTransactions() { arrivals() = Arrivals{}; }

}  // namespace Register
