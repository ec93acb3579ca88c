// The matching of statement rows with ledger rows, on plain arrays: IDs, whole cents, date texts
// with their day numbers, memos. The register hands the engine its two grids' cells once per run,
// row by row (a statement row's memo only when a choice needs it, MemoOf), and writes back only
// the pairs; nothing here touches a grid. A row is kept as its whole cents and the keys of its ID
// and date text: each distinct ledger ID and date text is kept once, and a statement row's ID only
// as the key of the ledger ID it equals.
//
// Pass 1 pairs a row with one unmatched ledger row of the same trimmed ID (a check number of more
// than nine digits, which no ledger row has, by its last nine, as posting keeps it) and the same
// amount whose date lies within the row's window: equal date texts always; else both dates valid and
// |days| <= NumberofMatchDays for the IDs "Dep" and "Chg", NumberofMatchDaysforChecks for an ID
// whose number is above 0 (a check), nothing for any other ID. Among the candidates, in ledger
// order, a later one replaces the best when it lies strictly nearer, or else when its trimmed,
// non-empty memo begins the row's memo (case counts).
// Pass 2 pairs a remaining "Dep" row with a group of ledger deposits: for each unmatched ledger
// row of the ID within the window (the seed), in ledger order, the seed and every later unmatched
// ledger row of the ID with exactly the seed's date text; the first group whose amounts add up to
// the row's amount wins.
// Pass 3 pairs a row still unmatched with the split lines of its statement line that are in the
// ledger, as one: unmatched ledger rows of the row's day (equal date texts, or the same day) that
// carry the row's check number (its ID holds one) or its payee (a payee of the list by its number,
// whatever either side calls it now; a row of no such payee by name, compared without case and
// surrounding blanks, an empty name carrying none; a row of another check number than the row's, as
// posting keeps it, is that check and carries nothing for this row), two or more that follow one
// another in the ledger's numbering, whose amounts (deposits counted against charges) add up to
// the row's. The first such run of lines in that numbering wins.
// Amounts compare as the whole cents their cells show, in every pass, so 100.10 + 200.20 makes
// 300.30 and a row of 0.145 (shown 0.15) pairs with a ledger row of 0.15.
//
// Speed: ledger rows are grouped by (ID, cents) for pass 1 and by date for pass 2, with each
// date group's tail sums kept until the group changes, so a run costs about the rows and their
// candidates, not rows times ledger rows (10,000 rows against 100,000 ledger rows in well under
// 0.1 s, bench/Matching_bench.cpp). Pass 3 gathers the lines of each payee and day once, with
// their running sums (each sum's places in a table where lines of both kinds meet), and takes a
// matched run out where it lies: a row costs about the lines of its payee and day, not every run
// of them. Its rows are best taken day by day (RowsByDay), while the day's lines are at hand.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Register {

struct MatchRow {
  std::string id;        // as in the grid (pass 1 chooses the window by the untrimmed ID)
  std::string dateText;  // the Date cell's text
  std::int64_t cents = 0;
  std::string memo;
};

struct MatchWindows {
  int days = 7;        // NumberofMatchDays: "Dep" and "Chg"
  int checkDays = 7;   // NumberofMatchDaysforChecks: check numbers; 9999 = unlimited
};

// The day number of a date text (days since 30 December 1899); false when it is not a date.
bool MatchDayNumber(const std::string& dateText, std::int32_t& day);
// An amount beyond whole cents' range: it pairs with nothing.
inline constexpr std::int64_t kNoCents = std::numeric_limits<std::int64_t>::min();
// The whole cents an amount cell (two decimals) shows for an amount in currency units: -0.145
// shows -0.15 and is -15, though the double lies below the half. kNoCents beyond 9e16.
std::int64_t MatchCents(double amount);

// A payee's name as pass 3 compares it, and as the ledger's own collation does: without case
// and surrounding blanks; "" names no payee.
std::string PayeeMatchKey(const std::string& name);

// A statement row's memo by its row number (0-based): the engine asks only for the memos its
// choices need, which after a load are few of a large statement's rows.
using MemoOf = std::function<std::string(int r)>;

class MatchEngine {
 public:
  // An engine that takes its rows by AddLedgerRow and AddRow, the rows' memos through rowMemo;
  // the counts only reserve room. Rows are numbered in the order they are added.
  MatchEngine(MatchWindows windows, MemoOf rowMemo, std::size_t rowCount, std::size_t ledgerCount);
  // The same from whole tables; with rowMemo, the rows' memos are read through it instead of
  // from MatchRow::memo.
  MatchEngine(const std::vector<MatchRow>& rows, const std::vector<MatchRow>& ledger, MatchWindows windows,
              MemoOf rowMemo = {});
  ~MatchEngine();
  MatchEngine(const MatchEngine&) = delete;
  MatchEngine& operator=(const MatchEngine&) = delete;

  // Before the first match: the ledger rows (a memo is kept trimmed), then the statement rows. A
  // statement row's ID is looked up among the ledger rows' IDs, which must all be in.
  void AddLedgerRow(std::string_view id, std::string_view dateText, std::int64_t cents, std::string_view memo);
  void AddRow(std::string_view id, std::string_view dateText, std::int64_t cents);

  // Before the passes: row r stays paired with the ledger rows given (a posted row with the ledger
  // rows posting wrote for it). Neither passes offer them again.
  void KeepPair(int r, const std::vector<int>& ledgerRows);
  // Before the passes: no pass pairs row r with the ledger rows given (the rows of its statement
  // line posted before, which are the line's other rows, never this one); to every other row they
  // are offered as ever.
  void KeepApart(int r, std::vector<int> ledgerRows);
  // Pass 1 for row r (0-based): the ledger row paired (0-based), now matched; -1 when none.
  int MatchSingle(int r);
  // Pass 2 for row r: the ledger rows of the group in ledger order (the seed first), now matched;
  // empty when none. Only an unmatched row whose ID is exactly "Dep" is tried.
  std::vector<int> MatchGroup(int r);

  // What pass 3 needs beyond the rows' cells: the payee of the row and of each ledger row, the
  // ledger rows' transaction numbers (their order of posting), and the row's ID. Each is asked for at most once
  // per ledger row, and only for the rows of a day that a row tries. A row of a payee of the list
  // (rowPayeeNo) takes the lines of that payee's number, asked for by ledgerPayeeNo: another user
  // may have renamed the payee since either side was written. A row of none takes the lines whose
  // payee has its name, asked for by ledgerPayee.
  struct SplitKeys {
    std::string rowPayee;
    std::function<std::string(int l)> ledgerPayee;
    std::function<std::int64_t(int l)> ledgerNumber;
    std::string rowId;  // the row's ID as given; its check number is compared as the ledger keeps it
    std::int32_t rowPayeeNo = 0;  // above 0: a payee of the list; else a memo payee, or one to be made
    std::function<std::int32_t(int l)> ledgerPayeeNo = {};  // above 0: a payee of the list
    // Optional: ledger row l will be asked for soon (a day's rows are asked in turn, each far
    // from the one before in a large ledger).
    std::function<void(int l)> prefetchLedger = {};
  };
  // Pass 3 for row r: the ledger rows of its split lines in their numbering, now matched; empty
  // when none.
  std::vector<int> MatchSplitLines(int r, const SplitKeys& keys);
  // Rows 0..count-1 in the order pass 3 takes them quickest: the rows of each day together, in
  // their own order within it. A row's split lines are all of its day, so rows of different days
  // never take each other's lines and the pairs are those of taking the rows in their order; the
  // lines of a day are then read while they are at hand.
  std::vector<int> RowsByDay(int count) const;
  // The same for the rows given (each once): the rows of each day together, in the order given
  // within it.
  std::vector<int> RowsByDay(const std::vector<int>& rows) const;

  bool RowMatched(int r) const;
  // Whether row r's ID is exactly "Dep", the rows pass 2 tries.
  bool IsDepositRow(int r) const;
  bool LedgerMatched(int l) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Register
