// The ordered index tables of the ledger (AccountIdx, COAIdx, PayeeIdx): the renumbering frame
// their insert, remove and move share, and the whole-index reader of the two-column indexes
// (AccountIdx, PayeeIdx). An index table keeps positions 1..n without gaps in Index_No, one row
// each, and a count row at Index_No 0 that holds n. The table modules describe their table
// (IndexTable, IndexReader); this module runs the steps. Owns no table and no program-wide value.
//
// A renumbering is one database transaction on SQLConnection (a savepoint inside the caller's,
// when it has one open; the busy retry then follows TableSupport::BusyRetry):
//   begin --BeginTrans, read the count row (locking it, so renumberings of one index by two
//          users follow each other instead of deadlocking), open the entry's row, re-read its
//          position--> checked
//   checked --entry as expected: shift the rows in one or two set-based statements (never one
//            round trip per row), add or delete the entry, adjust the count--> CommitTrans: done
//   checked --insert finds the entry present / remove finds it gone--> CommitTrans: nothing changed
//   checked --move finds the entry elsewhere--> RollbackTrans, "has been moved" box, flag -1
//   checked --the position cannot be read (its query did not run; the user has been told)-->
//            RollbackTrans, nothing changed: an entry is never added or moved on a guess
//   any step --busy error (0x80040E23, 0x80004005, 0x80040E21, 3021)--> RollbackTrans, restart
//            after 1, 2 and 3 seconds, then the user's question: Yes restarts, No leaves
//   any step --any other error--> RollbackTrans, the "SQL ... Record Error" box: Retry restarts,
//            Abort and Ignore leave
// Every way out but the commit rolls back, so the index is either wholly renumbered or as it was.
// A missing count row is a damaged index, not a busy database: it is rebuilt inside the
// transaction from the number of entry rows. A position the caller took from its own copy of
// the index may be stale (another user removed entries meanwhile): insert and move hold it to
// the count read inside the transaction (1..n + 1, 1..n), so the positions stay gapless.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/QueryRunner.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

namespace OrderedIndex {

// An index in memory: element 0 the count n, elements 1..n the entries; lower bound 0, upper
// bound size() - 1. A read of a damaged table can leave element 0 above the upper bound.
using IndexArray = std::vector<std::int32_t>;
// The entries 1..n that the array really holds: its count, kept to 0 .. the array's end (a
// damaged count row can say more than was read).
std::int32_t EntryCount(const IndexArray& array);

// The name indexes (AccountIdx, PayeeIdx) are kept in the order of kv::UCaseLatin1, each name
// upper-cased in it, byte by byte, as every earlier release kept them and other programs on the
// ledger search them. A name an earlier release stored in the case it was typed in (Иван, łÓDź)
// sorts there by that case, and an İ, ı or ß where neither I nor SS sorts. FindNameInAnyCase looks
// a text up as such an index may hold it: search runs the binary search of the index for the text
// as given, in the index's order (above 0 the position found, else minus the place the text takes;
// 0: none searched), which finds what every earlier release found and places a new name where
// they place it. Where that finds nothing and kv::FoldsBeyondLatin1 says the text may be written
// otherwise (in another case of a letter beyond Latin-1, with İ or ı for an i, ß for SS),
// inAnyCase asks the ledger once for the entries the text names in any case as kv::FoldCase takes
// it (one statement of the names that begin so, never another search of the index) and answers the
// position it settles on, or 0. The answer: the position found, else the search's answer for the
// text as given (where a new entry of it goes).
std::int32_t FindNameInAnyCase(const std::string& text, const std::function<std::int32_t(const std::string&)>& search,
                               const std::function<std::int32_t(const std::string&)>& inAnyCase);
// The positions of the entries of the index (their numbers, or minus them) among the wanted
// numbers, by number: one walk of the index, however many are wanted.
std::vector<std::pair<std::int32_t, std::int32_t>> PositionsOf(const IndexArray& index,
                                                                const std::vector<std::int32_t>& numbers);

// A row of the stored index that an edit relies on: the entry the caller's copy of the index
// holds at the position (0: none, the position lies past the last entry). The chart index names
// an entry by its number and its Group_Type; the others by the number alone (type 0).
//
// An edit computed from a copy of an index (a name-order position, a chart position) relies on
// more than the count of entries: inside its transaction, once the index is held still, the
// rows it relies on must hold what the copy holds (the ...RowsHold procedures of the table
// modules), or another user has changed the index there and the edit is not made.
struct ReliedRow {
  std::int32_t position = 0;
  std::int32_t entry = 0;
  std::int16_t type = 0;
  bool operator==(const ReliedRow&) const = default;
};
using ReliedRows = std::vector<ReliedRow>;
// The rows of a copy of an index (count n, the row at a position) that an edit computed from it
// relies on: an insert at a position, the entries on either side of it; a move from one position
// to another, the entries on either side of its new place, at the positions they hold before the
// move. Positions below 1 are left out; a position past the last is relied on to hold nothing.
ReliedRows NeighboursOfInsert(std::int32_t n, const std::function<ReliedRow(std::int32_t)>& at, std::int32_t position);
ReliedRows NeighboursOfMove(std::int32_t n, const std::function<ReliedRow(std::int32_t)>& at, std::int32_t from,
                            std::int32_t to);
// The same for an index array (AccountIndex, PayeeIndex).
ReliedRows NeighboursOfInsert(const IndexArray& index, std::int32_t position);
ReliedRows NeighboursOfMove(const IndexArray& index, std::int32_t from, std::int32_t to);
// An entry and its neighbours: what renaming it in its place relies on.
ReliedRows EntryAndNeighbours(const IndexArray& index, std::int32_t position);
// Whether every row relied on holds what the stored rows hold (stored: the rows read, in any
// order; a position not among them holds nothing).
bool RowsMatch(const ReliedRows& relied, const ReliedRows& stored);
// The first and the last position relied on (not empty): the stored rows a check reads in one go.
std::pair<std::int32_t, std::int32_t> ReliedSpan(const ReliedRows& relied);
// The answer of a ...RowsHold check as an edit takes it: true when the rows hold and the edit goes
// on; stale is set when they were read and another user had changed them (the edit is rolled back
// and the index read again), left false when they could not be read (the user has been told).
inline bool Held(std::optional<bool> answer, bool& stale) {
  stale = answer == false;
  return answer.value_or(false);
}

struct IndexTable {
  std::string table;        // "AccountIdx"
  std::string tag;          // "ACTIDX": the other-error box ends "for ACTIDX"
  std::string countColumn;  // the count row's column holding n: "Account_No", "Account_Code"
  std::string lockColumn;   // written back unchanged by remove to lock the entry's row
  std::string indexWords;   // "Account index": "Trying to Add Account index. (", "Retry adding Account index? "
  std::string movedText;    // "Account has been moved in the Account index."
  std::string reselectText; // "Reselect account and try move again."
  bool moveUpdatesAfterDelete = true;  // the chart index closes after its move's Delete at once
  // The first statement of insert, and of remove and move (the entry's row), without the ";".
  std::function<kv::SqlText(std::int32_t key)> insertFirstStatement;
  std::function<kv::SqlText(std::int32_t key)> entryStatement;
  // The entry's position, read inside the transaction; 0 when it has none, nullopt when it
  // could not be read (the user has been told why).
  std::function<std::optional<std::int32_t>(std::int32_t key)> indexOf;
  // Sets the columns of the new row (after AddNew) at the position; returns the values for the
  // ".AddNew" trace line, each in Str form.
  std::function<std::string(kv::Recordset& rs, std::int32_t position)> fillNewRow;
};

// Each renumbering answers whether it reached the database: true when its transaction committed
// (an insert of an entry already present, or a remove of one already gone, commits no change);
// false when it was rolled back or given up (a failure, the user's No, Abort or Ignore, a
// position that could not be read, a move whose entry was no longer at its old position).
// Inserts the entry at the position; nothing when it is in the index already.
[[nodiscard]] bool InsertEntry(const IndexTable& t, std::int32_t position, std::int32_t key, std::int16_t step);
// Removes the entry from the position it has inside the transaction; nothing when it has none.
[[nodiscard]] bool RemoveEntry(const IndexTable& t, std::int32_t key, std::int16_t step);
// Moves the entry from the old to the new position. moved: -1 when the entry was no longer at
// the old position (nothing changed), 0 after a move; unchanged when the user gave up.
[[nodiscard]] bool MoveEntry(const IndexTable& t, std::int32_t newPosition, std::int32_t key,
                             std::int32_t oldPosition, std::int16_t& moved);

// The statement pieces every index table shares.
kv::SqlText EntityIs(std::int16_t entity);  // "Entity_No = e"

struct IndexReader {
  std::string table;          // "AccountIdx"
  std::string entryColumn;    // "Account_No"
  std::string outOfOrder;     // "ACT Idx out of order at "
  std::string forWord;        // " for Acct#:"
  std::string eofText;        // "EOF before # of ACT index records"
  bool traceEof = true;       // the payee index does not trace it
  QueryRunner::RecordsetVar* rs = nullptr;  // the module recordset
  bool* suppress = nullptr;   // the module's out-of-order suppress flag
};

// The wait of a whole-index reader before it reads the index again (rows out of order, fewer rows
// than the count says: another user's change seen half done): 1, 2, then 3 seconds, counted in
// retries. False once three have passed: the reader warns instead.
bool ReadAgainAfterPause(int& retries);

// Reads the whole index into the array, the count row and the entries in one statement (one
// consistent read): element 0 the count, then the entries in Index_No order. The array grows to
// hold the rows the table has (never beyond n, never from n alone) and never shrinks. Rows out of
// order, and a table shorter than its count, are read again up to three times (after 1, 2 and 3
// seconds) before the warning, or the end-of-file message.
void ReadAll(const IndexReader& r, IndexArray& array);

// A two-column index (AccountIdx, PayeeIdx: Entity_No, the entry column, Index_No) as its table
// module describes it. The module keeps its own named procedures; each is a thin wrapper over
// the Entry procedures below, which build the IndexTable and IndexReader from this description.
struct EntryIndex {
  std::string table;         // "AccountIdx"
  std::string tag;           // "ACTIDX": "for ACTIDX:", "ACTIDXFieldName$"
  std::string entryColumn;   // "Account_No"
  std::string indexWords;    // "Account index"
  std::string movedText;     // "Account has been moved in the Account index."
  std::string reselectText;  // "Reselect account and try move again."
  std::string outOfOrder;    // "ACT Idx out of order at "
  std::string forWord;       // " for Acct#:"
  std::string eofText;       // "EOF before # of ACT index records"
  bool traceEof = true;      // the payee index does not trace it
  QueryRunner::RecordsetVar* rs = nullptr;  // the module recordset
  bool* suppress = nullptr;  // the module's out-of-order suppress flag
};

std::string EntryFieldName(const EntryIndex& x, std::int16_t field);  // 1 Entity_No, 2 entry, 3 Index_No
kv::SqlText EntryKeyWhere(const EntryIndex& x, std::int16_t entity, std::int32_t indexNo);
void EntryOpenRead(const EntryIndex& x);
void EntryCloseRead(const EntryIndex& x);
void EntryReadAll(const EntryIndex& x, IndexArray& array);
// The entry at the position; 0 when there is no such row.
std::int32_t EntrySQLRead(const EntryIndex& x, std::int32_t indexNo);
// The entry's position above 0; 0 when it is not in the index (or could not be read).
std::int32_t EntryIndexOf(const EntryIndex& x, std::int32_t key);
// The same inside a renumbering: nullopt when the position could not be read.
std::optional<std::int32_t> EntryPosition(const EntryIndex& x, std::int32_t key);
// Locks the count row inside the caller's transaction (MariaDB: a row lock; SQLite's write
// transaction holds the whole database already), so no other user renumbers the index until that
// transaction ends and a position read meanwhile stays right. False when the row could not be
// read (the query runner has told the user).
[[nodiscard]] bool EntryLock(const EntryIndex& x);
// Inside the caller's transaction: holds the index still (EntryLock) and reads the rows relied
// on. True when they hold what the caller's copy holds; false when one does not (after the
// index's "has been moved" box, unless quiet); nullopt when they could not be read (the user has
// been told).
std::optional<bool> EntryRowsHold(const EntryIndex& x, const ReliedRows& relied, bool quiet = false);
// A position below 1, or an entry not in the index for delete, waits a second and does nothing
// (false for the position, true for the entry already gone; false when its position could not
// be read). The others answer as InsertEntry, RemoveEntry and MoveEntry.
[[nodiscard]] bool EntryAdd(const EntryIndex& x, std::int32_t position, std::int32_t key);
[[nodiscard]] bool EntryRemove(const EntryIndex& x, std::int32_t key);
[[nodiscard]] bool EntryInsertInIndex(const EntryIndex& x, std::int32_t position, std::int32_t key,
                                      std::int16_t step);
[[nodiscard]] bool EntryRemoveFromIndex(const EntryIndex& x, std::int32_t key, std::int16_t step);
[[nodiscard]] bool EntryMoveInIndex(const EntryIndex& x, std::int32_t newPosition, std::int32_t key,
                                    std::int32_t oldPosition, std::int16_t& moved);

}  // namespace OrderedIndex
