#include "register/Matching.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/CheckNumbers.h"
#include "base/Edition.h"
#include "dialogs/Progress.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/Menu.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/MatchEngine.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"

namespace Register {

namespace spread = kv::spread;

namespace {

std::int32_t highlightedRegisterRow = 0;
std::int32_t highlightedLedgerRow = 0;


// The amount of a row in whole cents. A register row takes its Deposit unless that is empty, a
// ledger row unless it is empty or "0", else its Charge. Number cells are read as numbers: their
// texts are formatted with separators, which costs and which Val would stop at. `text` is a
// buffer the caller keeps from row to row.
std::int64_t amountCents(const kv::SpreadGrid& grid, int row, bool ledger, std::string& text) {
  if (auto deposit = grid.GetNumber(col::Deposit, row)) return MatchCents(*deposit);
  grid.GetText(col::Deposit, row, text);
  const bool useDeposit = ledger ? !(text.empty() || text == "0") : !text.empty();
  return MatchCents(useDeposit ? kv::Val(text) : CellNumber(grid, col::Charge, row));
}

// The rows of one grid handed to the engine, each cell read into a buffer kept from row to row.
// The register's memos are left to the engine to ask for (MatchTransactions' memo): it needs few
// of them, and a large statement's memos are long texts.
void addRows(MatchEngine& engine, const kv::SpreadGrid& grid, int count, bool ledger) {
  std::string id, date, deposit, memo;
  for (int row = 1; row <= count; ++row) {
    // Sorted rows lie apart in memory: the next row is fetched while this one is read.
    grid.PrefetchRow(row + 1);
    grid.GetText(col::Id, row, id);
    grid.GetText(col::LedgerDate, row, date);
    const std::int64_t cents = amountCents(grid, row, ledger, deposit);
    if (ledger) {
      grid.GetText(col::Memo, row, memo);
      engine.AddLedgerRow(id, date, cents, memo);
    } else {
      engine.AddRow(id, date, cents);
    }
  }
}

// Row r alone through the three passes: the ledger rows it pairs with, now matched.
std::vector<int> matchByThePasses(MatchEngine& engine, int r, const MatchEngine::SplitKeys& keys) {
  if (const int single = engine.MatchSingle(r); single >= 0) return {single};
  if (engine.IsDepositRow(r))
    if (std::vector<int> group = engine.MatchGroup(r); !group.empty()) return group;
  return engine.MatchSplitLines(r, keys);
}

// A statement line the register holds as several rows (a split), as one row: the whole line, its
// rows the register holds (those posted among them) together with the transactions its other rows
// are in, which the unposted file names on the rows it gave back (CarriedLineTransactions).
struct SplitLineRow {
  std::vector<std::int32_t> rows;         // in the split's order
  std::vector<LineTransaction> inLedger;  // its rows the file left out, as the ledger held them
  std::vector<int> own;                   // the ledger rows (0-based) that still hold those, as named
  StatementRowKeys keys;
};

// The ledger rows (0-based) under the transactions' numbers that still hold what they held: the
// ledger may have given a number out again after a delete.
std::vector<int> ledgerRowsHolding(const std::vector<LineTransaction>& transactions,
                                   const std::unordered_map<std::int32_t, std::vector<int>>& byNumber) {
  std::vector<int> rows;
  for (const LineTransaction& t : transactions) {
    const auto found = byNumber.find(t.transNo);
    if (found == byNumber.end()) continue;
    for (const int l : found->second) {
      const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(l + 1);
      if (as && as->identity == t.identity) rows.push_back(l);
    }
  }
  return rows;
}

// The register's split lines, in the order of their first rows. A row of a split line that holds
// none of its line's other rows and names none of their transactions (a file edited) is no whole
// line: it is left out.
std::vector<SplitLineRow> splitLineRows() {
  const kv::SpreadGrid& grid = RegisterGrid();
  std::vector<SplitLineRow> lines;
  std::unordered_map<std::string, std::size_t> byMark;
  std::string mark;
  for (int row = 1; row <= grid.DataRowCnt(); ++row) {
    if (!grid.GetText(col::SplitLine, row, mark)) continue;
    const auto [at, added] = byMark.try_emplace(mark, lines.size());
    if (added) lines.emplace_back();
    lines[at->second].rows.push_back(row);
  }
  bool named = false;
  for (SplitLineRow& line : lines) {
    // Each line's rows in their own order, whatever the grid's (a sort).
    SortInStatementOrder(line.rows);
    for (const std::int32_t row : line.rows)
      for (const LineTransaction& t : CarriedLineTransactions(row))
        if (std::find(line.inLedger.begin(), line.inLedger.end(), t) == line.inLedger.end()) line.inLedger.push_back(t);
    named = named || !line.inLedger.empty();
  }
  std::erase_if(lines, [](const SplitLineRow& line) { return line.rows.size() + line.inLedger.size() < 2; });
  std::unordered_map<std::int32_t, std::vector<int>> byNumber;
  if (named) {
    const kv::SpreadGrid& ledger = LedgerGrid();
    for (int l = 1; l <= ledger.DataRowCnt(); ++l) byNumber[GetLedgerRowTransNo(l)].push_back(l - 1);
  }
  for (SplitLineRow& line : lines) {
    line.keys = LineKeysOf(line.rows, line.inLedger);
    if (!line.inLedger.empty()) line.own = ledgerRowsHolding(line.inLedger, byNumber);
  }
  return lines;
}

// Pass 3's keys of the register row: its payee (one of the list by its Pay#), and each ledger
// row's payee and number from the ledger grid.
MatchEngine::SplitKeys splitKeysOfGrids(int row) {
  const kv::SpreadGrid& ledger = LedgerGrid();
  return {.rowPayee = RegisterGrid().GetText(col::Payee, row),
          .ledgerPayee = [&ledger](int l) { return ledger.GetText(col::Payee, l + 1); },
          .ledgerNumber = [](int l) { return static_cast<std::int64_t>(GetLedgerRowTransNo(l + 1)); },
          .rowId = RegisterGrid().GetText(col::Id, row),
          .rowPayeeNo = ListPayeeNumber(RegisterGrid(), row),
          .ledgerPayeeNo = [&ledger](int l) { return ListPayeeNumber(ledger, l + 1); },
          .prefetchLedger = [&ledger](int l) { ledger.PrefetchRow(l + 1); }};
}

// Pass 3's keys of a split line as one row: its first row's, with the line's payee and ID.
MatchEngine::SplitKeys lineSplitKeys(const SplitLineRow& line) {
  MatchEngine::SplitKeys keys = splitKeysOfGrids(line.rows.front());
  keys.rowPayee = line.keys.payee;
  keys.rowId = line.keys.id;
  return keys;
}

// One grid back to no pairs: Match? an empty centred static text, no match numbers, no status
// marks, every row shown; with `resetPost` (the register grid), the Post? cells that matching set
// (" ", "Clr", "Out") go back to unchecked boxes, so a row that a new run leaves unmatched can be
// posted again, and those rows are returned. Each row is visited once, for all of these. Texts and
// hidden flags are written only where a run left them; the cell settings go to whole columns
// (rows past the data are empty), after the rows, as the last settings a run addresses.
std::vector<std::int32_t> clearGrid(kv::SpreadGrid& grid, bool resetPost) {
  std::vector<std::int32_t> reset;
  const int last = grid.DataRowCnt();
  if (last < 1) return reset;
  std::string text;
  for (int row = 1; row <= last; ++row) {
    grid.PrefetchRow(row + 1);
    if (resetPost && grid.cellFormat(col::Post, row).type == spread::TypeStaticText) {
      grid.GetText(col::Post, row, text);
      if (text == " " || text == "Clr" || text == "Out") {
        ResetPostCheckBox(row);
        reset.push_back(row);
      }
    }
    for (int c : {col::Match, col::MatchNo})
      if (grid.GetText(c, row, text)) grid.SetText(c, row, "");
    if (grid.RowHidden(row)) grid.RowHidden(row) = false;
  }
  grid.Row = -1;
  grid.BlockMode = true;
  grid.Col = grid.Col2 = col::Match;
  grid.CellType = spread::TypeStaticText;
  grid.TypeHAlign = spread::AlignCenter;
  grid.Col = grid.Col2 = col::Status;
  grid.CellMark = false;
  grid.BlockMode = false;
  return reset;
}

bool viewMatched() { return MenuChecked(BoundRegisterControls().mnuViewMatched); }

// The status-change mark of a Status cell of either grid: the cell's own mark, which no font,
// emphasis or view writes (SpreadGrid::CellMark).
void setStatusMark(kv::SpreadGrid& grid, std::int32_t row, bool marked) {
  if (row < 1) return;
  grid.BlockMode = false;
  grid.Col = col::Status;
  grid.Row = row;
  grid.CellMark = marked;
}

// Match? set and the current match number, on a row of either grid; hidden unless matched rows
// are shown.
void markMatched(kv::SpreadGrid& grid, std::int32_t row) {
  SetCheckCell(grid, col::Match, row, true);
  grid.SetText(col::MatchNo, row, kv::GeneralNumber(static_cast<std::int64_t>(MatchCount())));
  if (!viewMatched()) grid.RowHidden(row) = true;
}

std::int32_t matchNumberOf(const kv::SpreadGrid& grid, std::int32_t row) {
  const std::string text = grid.GetText(col::MatchNo, row);
  return text.empty() ? 0 : kv::CLng(kv::Val(text));
}

// row * 100 / count rounded half to even, in whole numbers: every row of both passes asks.
int percentOf(int row, int count) {
  const std::int64_t scaled = static_cast<std::int64_t>(row) * 100;
  std::int64_t percent = scaled / count;
  const std::int64_t twiceRest = scaled % count * 2;
  if (twiceRest > count || (twiceRest == count && percent % 2 != 0)) ++percent;
  return static_cast<int>(percent);
}

// A pair posting made, kept by a new run as posting left it: a posted row and the ledger rows
// posting wrote for it, or a row posting found another program had posted, with that program's
// transactions (the rows of a split line share them). The hidden flags are those the rows had.
struct PostedPair {
  std::int32_t row = 0;
  bool hidden = false;
  bool postedElsewhere = false;
  std::int32_t number = 0;  // the match number it had
  std::vector<std::pair<std::int32_t, bool>> ledgerRows;  // (row, hidden)
};

bool isPosted(const kv::SpreadGrid& grid, std::int32_t row, std::string& text) {
  return grid.cellFormat(col::Post, row).type == spread::TypeStaticText && grid.GetText(col::Post, row, text) &&
         text == "Posted";
}

std::vector<PostedPair> postedPairs() {
  std::vector<PostedPair> pairs;
  const kv::SpreadGrid& grid = RegisterGrid();
  const kv::SpreadGrid& ledger = LedgerGrid();
  // The match numbers of the transactions posting found for rows.
  std::unordered_set<std::int32_t> foundNumbers;
  if (AnyPairedWithARow())
    for (int l = 1; l <= ledger.DataRowCnt(); ++l)
      if (const std::int32_t number = matchNumberOf(ledger, l); number >= 1 && PairedWithARow(l))
        foundNumbers.insert(number);
  std::unordered_map<std::int32_t, std::vector<std::size_t>> byNumber;
  std::string text;
  for (int row = 1; row <= grid.DataRowCnt(); ++row) {
    const bool posted = isPosted(grid, row, text);
    if (!posted && foundNumbers.empty()) continue;
    const std::int32_t number = matchNumberOf(grid, row);
    if (!posted && !foundNumbers.contains(number)) continue;
    if (number >= 1) byNumber[number].push_back(pairs.size());
    pairs.push_back({row, grid.RowHidden(row), !posted, number, {}});
  }
  if (byNumber.empty()) return pairs;
  for (int l = 1; l <= ledger.DataRowCnt(); ++l) {
    const auto found = byNumber.find(matchNumberOf(ledger, l));
    if (found == byNumber.end()) continue;
    for (const std::size_t pair : found->second) pairs[pair].ledgerRows.emplace_back(l, ledger.RowHidden(l));
  }
  return pairs;
}

// The posted pairs after the grids were cleared: numbered first, marked matched, shown or hidden
// as they were. "Posted" itself is a text clearing leaves; a row posted elsewhere shows its status
// against its ledger rows' again, as posting left it.
void restorePostedPairs(const std::vector<PostedPair>& pairs) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  std::unordered_map<std::int32_t, std::string> renumbered;
  for (const PostedPair& pair : pairs) {
    grid.RowHidden(pair.row) = pair.hidden;
    if (pair.ledgerRows.empty()) continue;
    auto [at, added] = renumbered.try_emplace(pair.number);
    if (added) at->second = kv::GeneralNumber(static_cast<std::int64_t>(++MatchCount()));
    SetCheckCell(grid, col::Match, pair.row, true);
    grid.SetText(col::MatchNo, pair.row, at->second);
    for (const auto& [l, hidden] : pair.ledgerRows) {
      SetCheckCell(ledger, col::Match, l, true);
      ledger.SetText(col::MatchNo, l, at->second);
      ledger.RowHidden(l) = hidden;
      if (pair.postedElsewhere) CompareMatchedStatus(pair.row, l);
    }
  }
}

std::vector<std::int32_t> clearMatches(const std::vector<PostedPair>& posted) {
  MatchCount() = 0;
  std::vector<std::int32_t> reset = clearGrid(RegisterGrid(), true);
  clearGrid(LedgerGrid(), false);
  restorePostedPairs(posted);
  return reset;
}

// The turn each register row takes in the passes: the engine row it is tried as. A row by itself
// is tried as itself (row - 1). A split line's row is never tried alone, as no row of it is the
// statement's line: the line is tried as one row (n + k), whole, in the turn of its first row
// still to post, while it is free (a row still to post, none of them waiting for the user's check
// or unpaired by the user); its other rows have no turn (-1), nor has a split line's row that is
// no whole line. A row of a line that an earlier version's file gave back is tried as itself:
// that file does not say which of the line's rows it posted, and the load makes any pair found for
// such a row a wait (UnpostedFile::SettleRowsReadBack); its line is tried after the passes.
struct Turns {
  std::vector<int> of;                          // by register row - 1
  std::vector<std::vector<std::int32_t>> left;  // by line: its rows still to post, in its order
  std::vector<bool> earlier;                    // by line: an earlier version's file gave it back
};

Turns turnsOf(int n, const std::vector<SplitLineRow>& lines, const std::vector<bool>& posted) {
  const kv::SpreadGrid& grid = RegisterGrid();
  Turns turns{.of = std::vector<int>(static_cast<std::size_t>(n)), .left = {}, .earlier = {}};
  std::string mark;
  for (int row = 1; row <= n; ++row)
    turns.of[static_cast<std::size_t>(row - 1)] =
        grid.GetText(col::SplitLine, row, mark) && !RowOfEarlierFilesLine(row) ? -1 : row - 1;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::int32_t>& rows = lines[k].rows;
    std::vector<std::int32_t>& left = turns.left.emplace_back();
    for (const std::int32_t r : rows)
      if (!posted[static_cast<std::size_t>(r)]) left.push_back(r);
    const bool earlier = std::any_of(rows.begin(), rows.end(), [](std::int32_t r) { return RowOfEarlierFilesLine(r); });
    turns.earlier.push_back(earlier);
    if (earlier || left.empty() ||
        std::any_of(left.begin(), left.end(), [](std::int32_t r) { return RowWaitsForCheck(r) || RowUnpairedByUser(r); }))
      continue;
    turns.of[static_cast<std::size_t>(*std::min_element(left.begin(), left.end()) - 1)] = n + static_cast<int>(k);
  }
  return turns;
}

// The rows the user unpaired pair with nothing, yet each still shows the transaction it would
// pair with, where the ledger holds one no other row took (the one a fresh match finds for it,
// which the row shows when selected: the file does not say which it was unpaired from): its
// Match? box unticked and open to a tick, the two sharing a match number, as right after the
// user's click. A tick pairs them again; left so, the row posts as a transaction of its own, the
// user's choice. One with nothing to pair with keeps the plain cell of any unmatched row. A split
// line's row is never offered a pairing alone (its 12.00 of a line of 20.00 is no other payee's
// 12.00): a line whose rows still to post the user all unpaired is offered what a fresh load pairs
// the whole line with, never a transaction its own rows are in, and every row of it shares that
// offer; a split line's row that is no whole line is offered nothing.
void offerPairsBack(int n, const std::vector<SplitLineRow>& lines) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  std::string text;
  const auto offered = [&](std::int32_t row) {
    return RowUnpairedByUser(row) && !RowWaitsForCheck(row) && !IsRowMatched(row) && !isPosted(grid, row, text);
  };
  std::vector<int> lineOf(static_cast<std::size_t>(n) + 1, -1);
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (const std::int32_t r : lines[k].rows) lineOf[static_cast<std::size_t>(r)] = static_cast<int>(k);
  // Each offer: the rows it is for (a split line's still to post, in their order), the keys they
  // match as, and the ledger rows it never takes.
  struct Offer {
    std::vector<std::int32_t> rows;
    StatementRowKeys keys;
    const std::vector<int>* own = nullptr;
  };
  std::vector<Offer> offers;
  std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
  for (int row = 1; row <= n; ++row) {
    if (seen[static_cast<std::size_t>(row)] || !offered(row)) continue;
    if (grid.GetText(col::SplitLine, row).empty()) {
      offers.push_back({{row}, RowKeysOf(row)});
      continue;
    }
    const int k = lineOf[static_cast<std::size_t>(row)];
    if (k < 0) continue;
    const SplitLineRow& line = lines[static_cast<std::size_t>(k)];
    std::vector<std::int32_t> left;
    bool all = true;
    for (const std::int32_t r : line.rows) {
      seen[static_cast<std::size_t>(r)] = true;
      if (isPosted(grid, r, text) || IsRowMatched(r)) continue;
      all = all && offered(r);
      left.push_back(r);
    }
    if (all) offers.push_back({std::move(left), line.keys, &line.own});
  }
  if (offers.empty()) return;
  std::vector<bool> taken(static_cast<std::size_t>(ledger.DataRowCnt()) + 1, false);
  for (int l = 1; l <= ledger.DataRowCnt(); ++l) taken[static_cast<std::size_t>(l)] = IsLedgerRowMatched(l);
  for (const Offer& offer : offers) {
    std::vector<LedgerRowKeys> keys;
    std::vector<std::int32_t> ledgerRows;
    for (int l = 1; l <= ledger.DataRowCnt(); ++l) {
      if (taken[static_cast<std::size_t>(l)] ||
          (offer.own != nullptr && std::find(offer.own->begin(), offer.own->end(), l - 1) != offer.own->end()))
        continue;
      keys.push_back({.id = ledger.GetText(col::Id, l),
                      .dateText = ledger.GetText(col::LedgerDate, l),
                      .cents = amountCents(ledger, l, true, text),
                      .memo = ledger.GetText(col::Memo, l),
                      .payee = ledger.GetText(col::Payee, l),
                      .transNo = GetLedgerRowTransNo(l)});
      ledgerRows.push_back(l);
    }
    const std::vector<int> found = MatchRowAgainst(offer.keys, keys);
    if (found.empty()) continue;
    const std::string number = kv::GeneralNumber(static_cast<std::int64_t>(++MatchCount()));
    for (const int k : found) {
      const std::int32_t l = ledgerRows[static_cast<std::size_t>(k)];
      taken[static_cast<std::size_t>(l)] = true;
      SetCheckCell(ledger, col::Match, l, true);
      ledger.SetText(col::MatchNo, l, number);
    }
    for (const std::int32_t row : offer.rows) {
      SetCheckCell(grid, col::Match, row, false);
      grid.Lock = false;
      grid.SetText(col::MatchNo, row, number);
    }
  }
}

}  // namespace

void ClearAllMatches() { clearMatches(postedPairs()); }

void MatchTransactions(bool showProgress) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  // Both grids are drawn once when the matching ends, not after each cell it marks.
  const HeldRedraw heldGrid(grid), heldLedger(ledger);
  const std::vector<PostedPair> posted = postedPairs();
  const std::vector<std::int32_t> reset = clearMatches(posted);
  const int ledgerCount = ledger.DataRowCnt();
  MatchedTotal() = 0;
  if (ledgerCount < 1) {
    for (std::int32_t row : reset) RefreshRowPostFlag(row);
    return;
  }
  const int n = grid.DataRowCnt();
  if (n >= 1) {
    if (showProgress) Progress::ShowProgress("Matching transactions", "Matching transactions", "");
    // Each split line is also a row of its own after the register's rows (n + k), tried in place
    // of its rows.
    const std::vector<SplitLineRow> splitLines = splitLineRows();
    const MemoOf memo = [&grid, n, &splitLines](int r) {
      return r < n ? grid.GetText(col::Memo, r + 1) : splitLines[static_cast<std::size_t>(r - n)].keys.memo;
    };
    MatchEngine engine(MatchWindows{RegisterOptions::GetNumberofMatchDays(), RegisterOptions::GetNumberofMatchDaysforChecks()},
                       memo, static_cast<std::size_t>(n) + splitLines.size(), static_cast<std::size_t>(ledgerCount));
    addRows(engine, ledger, ledgerCount, true);
    addRows(engine, grid, n, false);
    // A line whose rows the unposted file left out (posted before its save) pairs with none of the
    // transactions those rows are in: they are the line's own.
    for (std::size_t k = 0; k < splitLines.size(); ++k) {
      const SplitLineRow& line = splitLines[k];
      engine.AddRow(line.keys.id, line.keys.dateText, line.keys.cents);
      engine.KeepApart(n + static_cast<int>(k), line.own);
    }
    std::vector<bool> postedRow(static_cast<std::size_t>(n) + 1, false);
    for (const PostedPair& pair : posted) {
      postedRow[static_cast<std::size_t>(pair.row)] = true;
      std::vector<int> ledgerRows;
      for (const auto& [l, hidden] : pair.ledgerRows) ledgerRows.push_back(l - 1);
      engine.KeepPair(pair.row - 1, ledgerRows);
      // Its amount is in the ledger's balance, as a matched row's is.
      if (!ledgerRows.empty()) MatchedTotal() += GetRowSignedAmount(pair.row);
    }
    // A row that waits for the user's check pairs with nothing: what the ledger holds like its line
    // is what the user was told may be its line changed, or another's entry under its number, and
    // a pair would carry its status there and take it for the line unasked.
    // Nor does one the user unpaired: the user said it is not that transaction.
    for (int row = 1; row <= n; ++row)
      if (RowWaitsForCheck(row) || RowUnpairedByUser(row)) engine.KeepPair(row - 1, {});
    const Turns turns = turnsOf(n, splitLines, postedRow);
    const auto turnOf = [&turns](int row) { return turns.of[static_cast<std::size_t>(row - 1)]; };
    const auto lineLeft = [&turns, n](int turn) -> const std::vector<std::int32_t>& {
      return turns.left[static_cast<std::size_t>(turn - n)];
    };
    bool cancelled = false;
    static const std::string firstPass = "Pass 1 of 2", secondPass = "Pass 2 of 2";
    auto report = [&](const std::string& phase, int row) {
      if (!showProgress) return;
      std::int16_t percent = static_cast<std::int16_t>(percentOf(row, n));
      Progress::UpdateRowProgress(phase, percent, cancelled);
    };
    // The Match? cells of the rows pass 1 leaves unmatched are locked a run of rows at a time, as
    // each run ends: clearing the matches left them empty centred static texts, so the lock is
    // all ResetRowMatchCell would change, and no row of the pass touches another row's cell.
    int unmatchedFrom = 0;
    const auto lockUnmatched = [&](int last) {
      if (unmatchedFrom > 0) SetCellBlock(grid, col::Match, unmatchedFrom, col::Match, last, [&] { grid.Lock = true; });
      unmatchedFrom = 0;
    };
    int row = 1;
    for (; row <= n && !cancelled; ++row) {
      const int turn = turnOf(row);
      // A posted row is paired already; so is a split line's row once its line is.
      int partner = RowWaitsForCheck(row) || RowUnpairedByUser(row) ? -1
                    : engine.RowMatched(row - 1)                     ? -2
                    : turn < 0                                       ? (IsRowMatched(row) ? -2 : -1)
                                                                     : engine.MatchSingle(turn);
      if (turn >= n && partner >= 0) {
        lockUnmatched(row - 1);
        MarkLineMatched(lineLeft(turn), {partner + 1});
        partner = -2;
      }
      if (partner == -2) {
        lockUnmatched(row - 1);
      } else if (partner >= 0) {
        lockUnmatched(row - 1);
        MarkRowsMatched(row, partner + 1, true);
        CompareMatchedStatus(row, partner + 1);
        MatchedTotal() += GetRowSignedAmount(row);
      } else if (unmatchedFrom == 0) {
        unmatchedFrom = row;
      }
      report(firstPass, row);
    }
    lockUnmatched(row - 1);
    // A Cancel stays pressed: after one in pass 1, pass 2 notices it at its first report.
    const bool stopAfterFirst = cancelled;
    cancelled = false;
    // A row left unmatched keeps the Match? cell pass 1 reset: pass 2 only visits rows pass 1
    // went through, and marks no other register row than the one it matches (or its line's).
    for (row = 1; row <= n && !cancelled; ++row) {
      const int turn = turnOf(row);
      if (turn >= 0 && !engine.RowMatched(turn) && engine.IsDepositRow(turn)) {
        const std::vector<int> group = engine.MatchGroup(turn);
        if (!group.empty() && turn >= n) {
          // The seed last, as the row's own Post? text is the one against it.
          std::vector<std::int32_t> ledgerRows;
          for (auto it = group.rbegin(); it != group.rend(); ++it) ledgerRows.push_back(*it + 1);
          MarkLineMatched(lineLeft(turn), ledgerRows);
        } else if (!group.empty()) {
          for (auto it = group.rbegin(); it != group.rend(); ++it) {
            MarkRowsMatched(row, *it + 1, it == group.rbegin());
            CompareMatchedStatus(row, *it + 1);
          }
          MatchedTotal() += GetRowSignedAmount(row);
        }
      }
      if (stopAfterFirst) break;
      report(secondPass, row);
    }
    // Pass 3: a row whose split lines are in the ledger pairs with them as one. It reports no
    // progress of its own, and a Cancel leaves it out.
    if (!stopAfterFirst && !cancelled) {
      // The engine takes the rows day by day; the grids are marked in the rows' order.
      std::vector<int> order;
      std::vector<int> rowOfTurn(static_cast<std::size_t>(n) + splitLines.size(), 0);
      for (row = 1; row <= n; ++row)
        if (const int turn = turnOf(row); turn >= 0) {
          order.push_back(turn);
          rowOfTurn[static_cast<std::size_t>(turn)] = row;
        }
      std::vector<std::pair<int, std::vector<int>>> paired;
      for (const int r : engine.RowsByDay(order)) {
        if (engine.RowMatched(r)) continue;
        const int at = rowOfTurn[static_cast<std::size_t>(r)];
        std::vector<int> lines = engine.MatchSplitLines(
            r, r < n ? splitKeysOfGrids(at) : lineSplitKeys(splitLines[static_cast<std::size_t>(r - n)]));
        if (!lines.empty()) paired.emplace_back(at, std::move(lines));
      }
      std::sort(paired.begin(), paired.end());
      for (const auto& [at, lines] : paired) {
        if (const int turn = turnOf(at); turn >= n) {
          std::vector<std::int32_t> ledgerRows;
          for (const int l : lines) ledgerRows.push_back(l + 1);
          MarkLineMatched(lineLeft(turn), ledgerRows);
          continue;
        }
        for (auto it = lines.begin(); it != lines.end(); ++it) {
          MarkRowsMatched(at, *it + 1, it == lines.begin());
          CompareMatchedStatus(at, *it + 1);
        }
        MatchedTotal() += GetRowSignedAmount(at);
      }
      // A line of an earlier version's file whose rows found nothing alone: the line as one row,
      // as posting checks it against what other programs posted.
      for (std::size_t k = 0; k < splitLines.size(); ++k) {
        const std::vector<std::int32_t>& rows = splitLines[k].rows;
        if (!turns.earlier[k] || rows.size() < 2 ||
            std::any_of(rows.begin(), rows.end(), [&](std::int32_t r) { return engine.RowMatched(r - 1); }))
          continue;
        const std::vector<int> matched = matchByThePasses(engine, n + static_cast<int>(k), lineSplitKeys(splitLines[k]));
        if (matched.empty()) continue;
        std::vector<std::int32_t> ledgerRows;
        for (const int l : matched) ledgerRows.push_back(l + 1);
        MarkLineMatched(rows, ledgerRows);
      }
    }
    for (std::int32_t row : reset)
      if (!engine.RowMatched(row - 1) && !IsRowMatched(row)) RefreshRowPostFlag(row);
    offerPairsBack(n, splitLines);
  }
  if (showProgress && n >= 1) Progress::CloseProgress();
  ClearRegisterStatusText();
}

StatementRowKeys RowKeysOf(std::int32_t row) {
  const kv::SpreadGrid& grid = RegisterGrid();
  std::string deposit;
  return {.id = grid.GetText(col::Id, row),
          .dateText = grid.GetText(col::LedgerDate, row),
          .cents = amountCents(grid, row, false, deposit),
          .memo = grid.GetText(col::Memo, row),
          .payee = grid.GetText(col::Payee, row)};
}

StatementRowKeys LineKeysOf(const std::vector<std::int32_t>& rows) { return LineKeysOf(rows, {}); }

StatementRowKeys LineKeysOf(const std::vector<std::int32_t>& rows, const std::vector<LineTransaction>& inLedger) {
  StatementRowKeys line = RowKeysOf(rows.front());
  // A transaction as the journal sees it, a deposit's positive, in currency units.
  const auto signedAmount = [](const LineTransaction& t) {
    return static_cast<double>(t.identity.checkNo < 0 ? t.identity.cents : -t.identity.cents) / 100;
  };
  double total = 0;
  for (std::int32_t r : rows) total += GetRowSignedAmount(r);
  for (const LineTransaction& t : inLedger) total += signedAmount(t);
  line.cents = MatchCents(std::fabs(total));
  for (std::int32_t r : rows) {
    if ((GetRowSignedAmount(r) > 0) == (total > 0)) {
      line.id = RegisterGrid().GetText(col::Id, r);
      return line;
    }
  }
  // No row left is of the line's side: the ID of a transaction that is.
  for (const LineTransaction& t : inLedger)
    if ((signedAmount(t) > 0) == (total > 0)) {
      line.id = LedgerRowId(t.identity.checkNo);
      break;
    }
  return line;
}

std::unordered_map<std::int32_t, std::vector<LineTransaction>> TransactionsPairedWith(
    const std::vector<std::int32_t>& rows) {
  std::unordered_map<std::int32_t, std::vector<LineTransaction>> paired;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> byNumber;
  for (const std::int32_t row : rows)
    if (const std::int32_t number = matchNumberOf(RegisterGrid(), row); number >= 1) byNumber[number].push_back(row);
  if (byNumber.empty()) return paired;
  const kv::SpreadGrid& ledger = LedgerGrid();
  for (int l = 1; l <= ledger.DataRowCnt(); ++l) {
    const auto found = byNumber.find(matchNumberOf(ledger, l));
    if (found == byNumber.end()) continue;
    const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(l);
    if (!as) continue;
    for (const std::int32_t row : found->second)
      paired[row].push_back({.transNo = GetLedgerRowTransNo(l), .identity = as->identity});
  }
  return paired;
}

// The cell holds five whole numbers for each transaction: its number, packed date, cents, check
// number and account.
void CarryLineTransactions(std::int32_t row, const std::vector<LineTransaction>& transactions) {
  std::string text;
  for (const LineTransaction& t : transactions) {
    for (const std::int64_t v : {std::int64_t{t.transNo}, std::int64_t{t.identity.date}, t.identity.cents,
                                 std::int64_t{t.identity.checkNo}, std::int64_t{t.identity.account}})
      text += (text.empty() ? "" : " ") + std::to_string(v);
  }
  GridSetText(col::LineTransactions, row, text);
}

std::vector<LineTransaction> CarriedLineTransactions(std::int32_t row) {
  std::vector<LineTransaction> transactions;
  std::string text;
  if (!RegisterGrid().GetText(col::LineTransactions, row, text)) return transactions;
  std::vector<std::int64_t> values;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    std::int64_t v = 0;
    const auto [next, error] = std::from_chars(at, end, v);
    if (error != std::errc() || (next != end && *next != ' ')) return {};
    values.push_back(v);
    at = next == end ? end : next + 1;
  }
  if (values.size() % 5 != 0) return {};
  for (std::size_t i = 0; i < values.size(); i += 5)
    transactions.push_back({.transNo = static_cast<std::int32_t>(values[i]),
                            .identity = {.date = static_cast<std::int16_t>(values[i + 1]),
                                         .cents = values[i + 2],
                                         .checkNo = static_cast<std::int32_t>(values[i + 3]),
                                         .account = static_cast<std::int32_t>(values[i + 4])}});
  return transactions;
}

std::vector<std::int32_t> UnpairedSplitLine(std::int32_t row) {
  std::vector<std::int32_t> rows = RowsOfItsLine(row);
  std::string text;
  if (rows.size() < 2 || std::any_of(rows.begin(), rows.end(), [&](std::int32_t r) {
        return IsRowMatched(r) || isPosted(RegisterGrid(), r, text);
      }))
    return {};
  return rows;
}

std::vector<int> MatchRowAgainst(const StatementRowKeys& row, const std::vector<LedgerRowKeys>& ledger) {
  return MatchRowAfterOthers(row, ledger, {});
}

std::vector<int> MatchRowAfterOthers(const StatementRowKeys& row, const std::vector<LedgerRowKeys>& ledger,
                                     const std::vector<StatementRowKeys>& others) {
  if (ledger.empty()) return {};
  MatchEngine engine(MatchWindows{RegisterOptions::GetNumberofMatchDays(), RegisterOptions::GetNumberofMatchDaysforChecks()},
                     [&](int r) { return r == 0 ? row.memo : others[static_cast<std::size_t>(r - 1)].memo; },
                     others.size() + 1, ledger.size());
  for (const LedgerRowKeys& l : ledger) engine.AddLedgerRow(l.id, l.dateText, l.cents, l.memo);
  engine.AddRow(row.id, row.dateText, row.cents);
  for (const StatementRowKeys& o : others) engine.AddRow(o.id, o.dateText, o.cents);
  for (int r = 1; r <= static_cast<int>(others.size()); ++r) engine.MatchSingle(r);
  return matchByThePasses(engine, 0,
                          {.rowPayee = row.payee,
                           .ledgerPayee = [&ledger](int l) { return ledger[static_cast<std::size_t>(l)].payee; },
                           .ledgerNumber = [&ledger](int l) { return ledger[static_cast<std::size_t>(l)].transNo; },
                           .rowId = row.id});
}

bool IsWithinMatchWindow(const std::string& ledgerDate, const std::string& rowDate, const std::string& id) {
  if (ledgerDate == rowDate) return true;
  std::int32_t ledgerDay = 0, rowDay = 0;
  if (!MatchDayNumber(ledgerDate, ledgerDay) || !MatchDayNumber(rowDate, rowDay)) return false;
  int window = 0;
  if (id == "Dep" || id == "Chg") {
    window = RegisterOptions::GetNumberofMatchDays();
  } else if (CheckNumbers::HoldsCheckNumber(id)) {
    window = RegisterOptions::GetNumberofMatchDaysforChecks();
  } else {
    return false;
  }
  return std::abs(static_cast<std::int64_t>(ledgerDay) - rowDay) <= window;
}

bool IsMemoPrefixMatch(const std::string& ledgerMemo, const std::string& rowMemo) {
  const std::string trimmed = kv::Trim(ledgerMemo);
  return !trimmed.empty() && rowMemo.compare(0, trimmed.size(), trimmed) == 0;
}

// ---- pairs ----

void MarkRowsMatched(std::int32_t row, std::int32_t ledgerRow, bool countFlag) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  if (countFlag) ++MatchCount();
  markMatched(grid, row);
  SetStaticCell(grid, col::Post, row, " ", false);
  markMatched(ledger, ledgerRow);
}

void MarkLineMatched(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& ledgerRows) {
  for (const std::int32_t r : rows) {
    for (const std::int32_t l : ledgerRows) {
      MarkRowsMatched(r, l, r == rows.front() && l == ledgerRows.front());
      CompareMatchedStatus(r, l);
    }
    // Its amount is in the ledger's balance, as a matched row's is.
    MatchedTotal() += GetRowSignedAmount(r);
  }
}

void CompareMatchedStatus(std::int32_t row, std::int32_t ledgerRow) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  const std::string status = grid.GetText(col::Status, row);
  if (ledger.GetText(col::Status, ledgerRow) == status) {
    SetStaticCell(grid, col::Post, row, " ", false);
    return;
  }
  setStatusMark(ledger, ledgerRow, true);
  setStatusMark(grid, row, true);
  SetStaticCell(grid, col::Post, row, status == "C" ? "Clr" : status == "O" ? "Out" : " ", false);
}

void MarkMatchedStatusCarried(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  setStatusMark(grid, row, false);
  SetStaticCell(grid, col::Post, row, " ", false);
}

bool IsLedgerRowMatched(std::int32_t ledgerRow) { return IsCheckCellSet(LedgerGrid(), col::Match, ledgerRow); }

bool IsStatusFlagSet(std::int32_t row) { return RegisterGrid().cellMarked(col::Status, row); }

std::int32_t FindMatchedLedgerRow(std::int32_t row, std::int32_t startRow) {
  const std::int32_t number = matchNumberOf(RegisterGrid(), row);
  if (number < 1) return 0;
  const kv::SpreadGrid& ledger = LedgerGrid();
  const int last = ledger.DataRowCnt();
  for (int l = std::max(startRow, 1); l <= last; ++l)
    if (matchNumberOf(ledger, l) == number) return l;
  return 0;
}

std::int32_t LastLedgerRowOfMatch(std::int32_t row) {
  const std::int32_t number = matchNumberOf(RegisterGrid(), row);
  if (number < 1) return 0;
  const kv::SpreadGrid& ledger = LedgerGrid();
  for (int l = ledger.DataRowCnt(); l >= 1; --l)
    if (matchNumberOf(ledger, l) == number) return l;
  return 0;
}

std::int32_t RegisterRowOfLedgerMatch(std::int32_t ledgerRow) {
  const std::int32_t number = matchNumberOf(LedgerGrid(), ledgerRow);
  if (number < 1) return 0;
  const kv::SpreadGrid& grid = RegisterGrid();
  for (int row = grid.DataRowCnt(); row >= 1; --row)
    if (matchNumberOf(grid, row) == number) return row;
  return 0;
}

std::int32_t GetLedgerRowTransNo(std::int32_t ledgerRow) {
  return kv::CLng(kv::Val(LedgerGrid().GetText(col::Source, ledgerRow)));
}

void SetLedgerRowStatus(std::int32_t ledgerRow, const std::string& status) {
  kv::SpreadGrid& ledger = LedgerGrid();
  setStatusMark(ledger, ledgerRow, false);
  ledger.SetText(col::Status, ledgerRow, status);
}

void HideMatchedRow(std::int32_t row) { RegisterGrid().RowHidden(row) = true; }

void UnpairRow(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  kv::SpreadGrid& ledger = LedgerGrid();
  if (!IsRowMatched(row)) return;
  for (std::int32_t l = FindMatchedLedgerRow(row, 1); l != 0; l = FindMatchedLedgerRow(row, l + 1)) {
    SetStaticCell(ledger, col::Match, l, "", true);
    ledger.SetText(col::MatchNo, l, "");
    setStatusMark(ledger, l, false);
    ledger.RowHidden(l) = false;
  }
  ResetRowMatchCell(row);
  grid.SetText(col::MatchNo, row, "");
  setStatusMark(grid, row, false);
  grid.RowHidden(row) = false;
  MatchedTotal() -= GetRowSignedAmount(row);
  ResetPostCheckBox(row);
  RefreshRowPostFlag(row);
}

void GiveRowItsLedgerEntries(std::int32_t row, const std::vector<std::int32_t>& ledgerRows) {
  const kv::SpreadGrid& ledger = LedgerGrid();
  if (ledgerRows.empty()) return;
  // The text every one of the rows shows; nullopt where they differ.
  const auto shared = [&](int c) -> std::optional<std::string> {
    std::string text = ledger.GetText(c, ledgerRows.front());
    for (const std::int32_t l : ledgerRows)
      if (ledger.GetText(c, l) != text) return std::nullopt;
    return text;
  };
  const std::optional<std::string> payee = shared(col::Payee), payNo = shared(col::PayNo);
  if (payee && payNo && !kv::Trim(*payee).empty()) {
    // A memo payee's row shows no number: posting makes the row a memo payee of that name again.
    const std::int64_t number = kv::CLng(kv::Val(*payNo));
    GridSetText(col::PayNo, row, payNo->empty() ? std::string() : kv::StrForm(number));
    GridSetText(col::Payee, row, kv::RTrim(*payee));
  }
  // A split transaction's account is the journal itself: the row gets none from it.
  const std::optional<std::string> accountNo = shared(col::AcctNo), accountName = shared(col::AccountName);
  const std::int32_t account = accountNo ? kv::CLng(kv::Val(*accountNo)) : 0;
  if (account > 0 && account != GetJournalAccountNo() && accountName && !kv::Trim(*accountName).empty()) {
    const std::int32_t before = GetRowAccountNumber(row);
    GridSetText(col::AcctNo, row, kv::StrForm(static_cast<std::int64_t>(account)));
    GridSetText(col::AccountName, row, kv::RTrim(*accountName));
    RowAccountChanged(row, before, account);
  }
}

std::vector<BookedLine> BookedSplitOf(std::int32_t row, const std::vector<std::int32_t>& ledgerRows) {
  // The broker edition posts a row by the road of its code, which a split's lines need not share.
  if (!Edition::IsBankEdition() || ledgerRows.size() != 1) return {};
  const std::optional<LedgerRowTransaction> as = LedgerRowTransactionOf(ledgerRows.front());
  if (!as || as->lines.empty()) return {};
  // The lines count as the journal sees them, a deposit's positive and a charge's negative, as the
  // row's signed amount does; a transaction of nothing has no side to split on.
  std::int64_t cents = 0;
  for (const BookedLine& line : as->lines) {
    if (line.account <= 0 || line.account == GetJournalAccountNo()) return {};
    cents += line.cents;
  }
  const std::int64_t booked = as->identity.checkNo < 0 ? as->identity.cents : -as->identity.cents;
  const std::optional<std::int64_t> rowCents = ShownCents(GetRowSignedAmount(row));
  if (booked == 0 || cents != booked || rowCents != cents) return {};
  return as->lines;
}

void SplitRowAsBooked(std::int32_t row, const std::vector<BookedLine>& lines) {
  // A line's amount is the row's part, as the Split command takes it: a charge's lines positive.
  const double side = GetRowSignedAmount(row) < 0 ? -1 : 1;
  std::vector<SplitRowLine> texts;
  for (const BookedLine& line : lines)
    texts.push_back({.amount = kv::cells::FormatFixed(side * static_cast<double>(line.cents) / 100, 2, true),
                     .quantity = {},
                     .ownShares = {}});
  kv::SpreadGrid& grid = RegisterGrid();
  const int activeCol = grid.ActiveCol(), activeRow = grid.ActiveRow();
  int col = 0, first = 0, col2 = 0, last = 0;
  const bool block = grid.GetSelectedBlock(col, first, col2, last);
  const std::int32_t written = SplitRowIntoLines(row, texts);
  // The user's active cell and selected block stay on their rows, which the inserted rows moved down.
  const auto moved = [&](int r) { return r > row ? r + written - 1 : r; };
  if (moved(activeRow) != activeRow) grid.SetActiveCell(activeCol, moved(activeRow));
  if (block && (moved(first) != first || moved(last) != last)) {
    grid.Col = col;
    grid.Row = moved(first);
    grid.Col2 = col2;
    grid.Row2 = moved(last);
    grid.Action = kv::spread::ActionSelectBlock;
  }
  for (std::int32_t i = 0; i < written; ++i) {
    const std::int32_t r = row + i, account = lines[static_cast<std::size_t>(i)].account;
    const std::int32_t before = GetRowAccountNumber(r);
    GridSetText(col::AcctNo, r, kv::StrForm(static_cast<std::int64_t>(account)));
    GridSetText(col::AccountName, r, kv::RTrim(AccountRecords::AccountNameOrNumber(account)));
    RowAccountChanged(r, before, account);
    RefreshRowPostFlag(r);
  }
}

void MarkRowPosted(std::int32_t row) {
  kv::SpreadGrid& grid = RegisterGrid();
  SetCheckCell(grid, col::Post, row, false);
  SetStaticCell(grid, col::Post, row, "Posted", true);
}

// ---- column views ----

void ApplyPayNoColumnView() {
  RegisterGrid().ColHidden(col::PayNo) = !MenuChecked(BoundRegisterControls().mnuViewPayNo);
}

void ApplyActNoColumnView() {
  RegisterGrid().ColHidden(col::AcctNo) = !MenuChecked(BoundRegisterControls().mnuViewActNo);
}

// ---- pair highlight ----

void PaintRegisterRow(std::int32_t row, long colour) {
  if (row < 1) return;
  kv::SpreadGrid& grid = RegisterGrid();
  const long cellColour = GetRegisterCellColour();
  grid.BlockMode = false;
  grid.Row = row;
  for (int c = 1; c <= grid.MaxCols(); ++c) {
    const long back = grid.cellBackColor(c, row);
    // A cell never painted shows the window colour, the register's own colour by default.
    if (back == cellColour || back == kHighlightColour || back == -1) {
      grid.Col = c;
      grid.BackColor = colour;
    }
  }
}

void PaintLedgerRow(std::int32_t ledgerRow, long colour) {
  if (ledgerRow < 1) return;
  kv::SpreadGrid& ledger = LedgerGrid();
  ledger.BlockMode = false;
  ledger.Row = ledgerRow;
  for (int c = 1; c <= ledger.MaxCols(); ++c) {
    if (ledger.cellBackColor(c, ledgerRow) == colour) continue;
    ledger.Col = c;
    ledger.BackColor = colour;
  }
}

void RestoreRegisterRowColour(std::int32_t row) { PaintRegisterRow(row, GetRegisterCellColour()); }
void RestoreLedgerRowColour(std::int32_t ledgerRow) { PaintLedgerRow(ledgerRow, kButtonFaceColour); }

void SetRegisterHighlight(std::int32_t row) {
  if (highlightedRegisterRow > 0) RestoreRegisterRowColour(highlightedRegisterRow);
  if (row >= 1) PaintRegisterRow(row, kHighlightColour);
  highlightedRegisterRow = row >= 1 ? row : 0;
}

void SetLedgerHighlight(std::int32_t ledgerRow) {
  if (highlightedLedgerRow > 0) RestoreLedgerRowColour(highlightedLedgerRow);
  if (ledgerRow >= 1) PaintLedgerRow(ledgerRow, kHighlightColour);
  highlightedLedgerRow = ledgerRow >= 1 ? ledgerRow : 0;
}

void HighlightRegisterPair(std::int32_t row) {
  SetRegisterHighlight(row);
  // A row the user unpaired shows the transaction its unticked Match? box would pair it with again
  // (sharing its match number), so that the user sees what a tick pairs.
  if (row >= 1 && (IsRowMatched(row) || RowUnpairedByUser(row))) {
    const std::int32_t partner = LastLedgerRowOfMatch(row);
    SetLedgerHighlight(partner);
    if (partner >= 1) LedgerGrid().TopRow = partner;
  } else {
    SetLedgerHighlight(0);
  }
}

void HighlightLedgerPair(std::int32_t ledgerRow) {
  SetLedgerHighlight(ledgerRow);
  if (ledgerRow >= 1 && IsLedgerRowMatched(ledgerRow)) {
    const std::int32_t partner = RegisterRowOfLedgerMatch(ledgerRow);
    SetRegisterHighlight(partner);
    if (partner >= 1) RegisterGrid().TopRow = partner;
  } else {
    SetRegisterHighlight(0);
  }
}

std::int32_t HighlightedRegisterRow() { return highlightedRegisterRow; }
std::int32_t HighlightedLedgerRow() { return highlightedLedgerRow; }

void resetMatching() {
  highlightedRegisterRow = 0;
  highlightedLedgerRow = 0;
}

}  // namespace Register
