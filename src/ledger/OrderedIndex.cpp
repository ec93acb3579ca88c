#include "ledger/OrderedIndex.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "base/MessageBoxes.h"
#include "desktop/EventWaits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/Dialect.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/StepRunner.h"

namespace OrderedIndex {
namespace {

using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::PlainDouble;
using TableSupport::Str;

constexpr const char* IndexNo = "Index_No";

void trace(std::int16_t lockType, const std::string& text) {
  if (LedgerConnection::SQLLogEnabled()) QueryRunner::SQLLog(lockType, text);
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }

bool isBusy(long n) {
  return n == kv::err::DbBusyAlt || n == kv::err::DbLocked || n == kv::err::DbBusy || n == kv::err::NoCurrentRecord;
}

enum class Op { Add, Delete, Move };

struct OpWords {
  const char* word;      // trace: " Retry Add ", "Retry? Add - Yes "
  const char* trying;    // "Trying to Add "
  const char* retrying;  // "Retry adding "
  const char* phrase;    // "SQL Add Record Error"
};

OpWords wordsOf(Op op) {
  switch (op) {
    case Op::Add: return {"Add", "Add", "adding", "SQL Add Record Error"};
    case Op::Delete: return {"Delete", "delete", "deleting", "SQL Delete Record Error"};
    case Op::Move: return {"Move", "Move", "moving", "SQL Move Record Error"};
  }
  return {};
}

// A renumbering that cannot go on and has nothing more to tell the user (the look-up that
// failed has told): it is rolled back and left.
struct GiveUp {};

// The count of entries in the count row; when the row is missing, the number of entry rows.
std::int64_t countOf(kv::Recordset& countRow, const std::string& countColumn, const std::string& table) {
  if (!countRow.Eof()) return countRow.Fields(countColumn).Value().toInteger();
  kv::Recordset entries;
  entries.ActiveConnection = countRow.ActiveConnection;
  entries.Open("SELECT COUNT(*) " + std::string(" FROM ") + table + " WHERE " + EntityIs(entity()) + " AND " + IndexNo +
               " > 0 ");
  const std::int64_t n = entries.Fields(0).Value().toInteger();
  entries.Close();
  return n;
}

// The working recordset of one attempt: its own, bound to SQLConnection, pessimistic.
class Working {
 public:
  explicit Working(const IndexTable& t) : t_(t) {}
  kv::Recordset& rs() { return *rs_; }
  std::int16_t lockType() const { return 2; }
  // The number of entries, read when the transaction began.
  std::int64_t count() const { return count_; }

  void begin(const kv::SqlText& first) {
    connection_ = TableSupport::OwnConnection();
    if (!connection_) throw GiveUp{};  // the connection layer has told the user
    trace(0, ".BeginTrans " + t_.table);
    level_ = std::make_unique<kv::TransactionLevel>(*connection_);
    level_->begin();
    rs_ = std::make_unique<kv::Recordset>();
    rs_->ActiveConnection = connection_;
    rs_->CursorLocation = 2;
    rs_->CursorType = 1;
    rs_->LockType = 2;
    open(countRow());
    count_ = countOf(*rs_, t_.countColumn, t_.table);
    close();
    open(QueryRunner::SQLEndSemicolon(first));
  }
  // The entry's position inside the transaction.
  std::int32_t position(std::int32_t key) {
    const std::optional<std::int32_t> at = t_.indexOf(key);
    if (!at) throw GiveUp{};
    return *at;
  }
  void open(const kv::SqlText& statement) {
    trace(lockType(), ".Open " + statement.rendered());
    rs_->Open(statement);
  }
  // The whole table, for a new row.
  void reopen() {
    trace(lockType(), ".Open " + t_.table);
    rs_->Open(" " + t_.table + " ");
  }
  void update() {
    trace(lockType(), ".Update " + t_.table);
    rs_->Update();
  }
  void close() {
    trace(lockType(), ".Close " + t_.table);
    if (rs_->isOpen()) rs_->Close();
  }
  void execute(const kv::SqlText& statement) {
    trace(lockType(), ".Execute " + statement.rendered());
    connection_->execute(statement);
  }
  void commit() {
    trace(0, ".CommitTrans " + t_.table);
    level_->commit();
  }
  // Ends the attempt's own level (a caller's transaction stays); an edit in progress is dropped.
  void rollback() {
    if (rs_ && rs_->isOpen() && rs_->editMode() != kv::Recordset::EditMode::None) rs_->CancelUpdate();
    trace(0, ".RollbackTrans " + t_.table);
    if (level_) level_->rollback();
  }
  // The attempt's level was opened inside a caller's transaction.
  bool nested() const { return level_ && level_->nested(); }
  // Adds the step to Index_No of the entity's rows from `from` on (up to `to`, when given) in one
  // or two set-based statements, never putting two rows on one key on the way: where an UPDATE
  // takes ORDER BY, rows moving up go from the highest down and rows moving down from the lowest
  // up; elsewhere they pass through the negative positions, which no entry holds.
  void shift(std::int32_t from, std::optional<std::int32_t> to, std::int16_t step) {
    trace(lockType(), "Update " + std::string(IndexNo) + " = " + IndexNo + " + " + Str(step));
    kv::SqlText range = " WHERE " + EntityIs(entity()) + " AND " + IndexNo + " >= " + Plain(from);
    if (to) range += " AND " + std::string(IndexNo) + " <= " + Plain(*to);
    const std::string update = "UPDATE " + t_.table + " SET " + IndexNo + " = ";
    if (kv::dialect::UpdateTakesOrderBy(connection_->engine())) {
      execute(update + IndexNo + " + " + Plain(step) + range + " ORDER BY " + IndexNo + (step > 0 ? " DESC" : " ASC"));
      return;
    }
    execute(update + "-(" + IndexNo + " + " + Plain(step) + ")" + range);
    execute(update + "-" + IndexNo + " WHERE " + EntityIs(entity()) + " AND " + IndexNo + " < " + Plain(0));
  }
  void addEntry(std::int32_t position) {
    rs_->AddNew();
    trace(lockType(), ".AddNew " + t_.table + t_.fillNewRow(*rs_, position));
  }
  // Adds the step to the count row. A missing count row is rebuilt from the entry rows.
  void adjustCount(std::int16_t step) {
    open(countRow());
    if (rs_->Eof()) {
      const std::int64_t n = countOf(*rs_, t_.countColumn, t_.table);
      rs_->AddNew();
      rs_->Fields("Entity_No") = kv::FieldValue(static_cast<int>(entity()));
      rs_->Fields(IndexNo) = kv::FieldValue(0);
      rs_->Fields(t_.countColumn) = kv::FieldValue(n);
      trace(lockType(), ".AddNew " + t_.table + Str(entity()) + Str(0) + Str(n));
    } else {
      rs_->Fields(t_.countColumn) = kv::FieldValue(rs_->Fields(t_.countColumn).Value().toInteger() + step);
    }
    update();
    close();
  }

 private:
  kv::SqlText countRow() const {
    return "SELECT * " + std::string(" FROM ") + t_.table + " WHERE " + EntityIs(entity()) + " AND " + IndexNo + " = " +
           Plain(0);
  }

  const IndexTable& t_;
  std::shared_ptr<kv::Connection> connection_;
  std::unique_ptr<kv::TransactionLevel> level_;
  std::unique_ptr<kv::Recordset> rs_;
  std::int64_t count_ = 0;
};

// Runs one renumbering with its error handling (see the header); body returns true when the
// attempt committed, false when it ended its transaction itself without a change. True when the
// renumbering committed.
bool renumber(const IndexTable& t, Op op, std::int32_t key, const std::function<bool(Working&)>& body) {
  const OpWords w = wordsOf(op);
  const std::string keyText = t.table + Str(entity()) + Str(key);
  std::optional<kv::RuntimeError> busy;
  TableSupport::BusyRetry ladder(
      {.traceRetry = [&](int retries) { trace(0, Str(retries) + " Retry " + w.word + " " + keyText); },
       .traceAbort = [&] { trace(0, std::string("Abort Retry ") + w.word + " " + keyText); },
       .ask =
           [&] {
             const bool yes =
                 kv::MsgBox("Database is currently busy. Trying to " + std::string(w.trying) + " " + t.indexWords +
                                ". (" + Str(key) + ")" + CrLf + " Error" + Str(busy->number()) + CrLf +
                                busy->description() + CrLf + CrLf + "Retry " + w.retrying + " " + t.indexWords + "? ",
                            kv::mb::YesNo) == kv::mb::Yes;
             trace(0, std::string("Retry? ") + w.word + " - " + (yes ? "Yes " : "No ") + keyText);
             return yes;
           }});
  for (;;) {
    Working work(t);
    try {
      return body(work);
    } catch (const GiveUp&) {
      work.rollback();
      return false;
    } catch (const kv::RuntimeError& e) {
      trace(work.lockType(), "Error: " + Str(e.number()) + " " + e.description());
      // A renumbering never stays half done: every failure ends its level first.
      work.rollback();
      // A lost link is no busy database: it is not waited for, and it has been told.
      if (e.followOn()) return false;
      if (!isBusy(e.number())) {
        const std::string text = std::string(w.phrase) + Str(e.number()) + CrLf + e.description() + CrLf + "for " + t.tag;
        if (kv::MsgBox(text, kv::mb::AbortRetryIgnore) == kv::mb::Retry) continue;
        return false;
      }
      busy = e;
      if (!ladder.again(work.nested())) return false;
    }
  }
}

}  // namespace

kv::SqlText EntityIs(std::int16_t e) { return "Entity_No = " + Plain(e); }

std::int32_t EntryCount(const IndexArray& array) {
  if (array.empty()) return 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(array[0], 0, static_cast<std::int64_t>(array.size()) - 1));
}

namespace {

ReliedRows rowsAround(std::int32_t n, const std::function<ReliedRow(std::int32_t)>& at,
                      std::initializer_list<std::int32_t> positions) {
  ReliedRows rows;
  for (const std::int32_t p : positions) {
    if (p < 1) continue;
    rows.push_back(p <= n ? at(p) : ReliedRow{p, 0, 0});
  }
  return rows;
}

std::function<ReliedRow(std::int32_t)> entriesOf(const IndexArray& index) {
  return [&index](std::int32_t p) { return ReliedRow{p, index[static_cast<std::size_t>(p)], 0}; };
}

}  // namespace

ReliedRows NeighboursOfInsert(std::int32_t n, const std::function<ReliedRow(std::int32_t)>& at, std::int32_t position) {
  return rowsAround(n, at, {position - 1, position});
}

ReliedRows NeighboursOfMove(std::int32_t n, const std::function<ReliedRow(std::int32_t)>& at, std::int32_t from,
                            std::int32_t to) {
  if (to == from) return {};
  return to < from ? rowsAround(n, at, {to - 1, to}) : rowsAround(n, at, {to, to + 1});
}

ReliedRows NeighboursOfInsert(const IndexArray& index, std::int32_t position) {
  return NeighboursOfInsert(EntryCount(index), entriesOf(index), position);
}

ReliedRows NeighboursOfMove(const IndexArray& index, std::int32_t from, std::int32_t to) {
  return NeighboursOfMove(EntryCount(index), entriesOf(index), from, to);
}

ReliedRows EntryAndNeighbours(const IndexArray& index, std::int32_t position) {
  return rowsAround(EntryCount(index), entriesOf(index), {position - 1, position, position + 1});
}

bool RowsMatch(const ReliedRows& relied, const ReliedRows& stored) {
  for (const ReliedRow& r : relied) {
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const ReliedRow& s) { return s.position == r.position; });
    const ReliedRow there = found == stored.end() ? ReliedRow{r.position, 0, 0} : *found;
    if (there.entry != r.entry || (r.entry != 0 && there.type != r.type)) return false;
  }
  return true;
}

std::pair<std::int32_t, std::int32_t> ReliedSpan(const ReliedRows& relied) {
  const auto [first, last] = std::minmax_element(relied.begin(), relied.end(), [](const ReliedRow& a, const ReliedRow& b) {
    return a.position < b.position;
  });
  return {first->position, last->position};
}

bool InsertEntry(const IndexTable& t, std::int32_t position, std::int32_t key, std::int16_t step) {
  return renumber(t, Op::Add, key, [&](Working& w) {
    w.begin(t.insertFirstStatement(key));
    if (w.position(key) > 0) {
      w.commit();
      return true;
    }
    // Beyond the last entry the entry is appended, so no gap opens before it.
    const auto p = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 1, w.count() + 1));
    w.close();
    w.shift(p, std::nullopt, step);
    w.reopen();
    w.addEntry(p);
    w.update();
    w.close();
    w.adjustCount(step);
    w.commit();
    return true;
  });
}

bool RemoveEntry(const IndexTable& t, std::int32_t key, std::int16_t step) {
  return renumber(t, Op::Delete, key, [&](Working& w) {
    w.begin(t.entryStatement(key));
    // Writing the row back takes its lock; a row another user removed meanwhile fails here (3021).
    w.rs().Fields(t.lockColumn) = w.rs().Fields(t.lockColumn).Value();
    const std::int32_t m = w.position(key);
    if (m <= 0) {
      w.rs().CancelUpdate();
      w.commit();
      return true;
    }
    trace(w.lockType(), ".Delete " + t.table);
    w.rs().Delete();
    w.update();
    w.close();
    w.shift(m, std::nullopt, step);
    w.adjustCount(step);
    w.commit();
    return true;
  });
}

bool MoveEntry(const IndexTable& t, std::int32_t newPosition, std::int32_t key, std::int32_t o, std::int16_t& moved) {
  return renumber(t, Op::Move, key, [&](Working& w) {
    const kv::SqlText first = QueryRunner::SQLEndSemicolon(t.entryStatement(key));
    w.begin(first);
    // A new position beyond the last entry is the last, so no gap opens before the entry.
    const auto p =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(newPosition, 1, std::max<std::int64_t>(w.count(), 1)));
    const std::int16_t step = p > o ? -1 : 1;
    if (w.position(key) != o) {
      trace(0, t.movedText + " " + t.table + Str(key));
      w.rollback();
      kv::MsgBox(t.movedText + CrLf + t.reselectText);
      moved = -1;
      return false;
    }
    trace(w.lockType(), ".Delete " + first.rendered());
    w.rs().Delete();
    if (t.moveUpdatesAfterDelete) w.update();
    w.close();
    w.shift(std::min(o, p), std::max(o, p), step);
    w.reopen();
    w.addEntry(p);
    w.update();
    w.close();
    w.commit();
    // Only a committed move says so: a failure after the check is rolled back, nothing moved.
    moved = 0;
    return true;
  });
}

bool ReadAgainAfterPause(int& retries) {
  if (retries >= 3) return false;
  ++retries;
  EventWaits::Pause(retries);
  return true;
}

void ReadAll(const IndexReader& r, IndexArray& array) {
  auto& rs = *r.rs;
  int retries = 0;
  // The entry and the position of the current row.
  const auto rowValues = [&](std::int32_t& entry, std::int32_t& index) {
    if (!SqlValues::TakeRowByPlace(rs, 2, [&](const std::vector<kv::FieldValue>& row) {
          entry = SqlValues::LongOfValue(row[0]);
          index = SqlValues::LongOfValue(row[1]);
        })) {
      entry = SqlValues::SQLFieldLong(r.entryColumn, rs);
      index = SqlValues::SQLFieldLong(IndexNo, rs);
    }
  };
  for (;;) {  // restart: the whole index again from its count row
    QueryRunner::OpenTableRead(r.table, rs);
    std::int32_t error = 0;
    // The count row (position 0) and the entries in one statement, so in one consistent read: a
    // change another user commits meanwhile is in it whole or not at all, and the count always
    // counts the entries read with it. The two columns are named in this order: each row's values
    // are taken by their place.
    QueryRunner::SQLOpenQuery("SELECT " + r.entryColumn + ", " + IndexNo + " FROM " + r.table + " WHERE " +
                                  EntityIs(entity()) + " ORDER BY " + IndexNo,
                              rs, error);
    const bool read = rs && rs->isOpen();
    const long rows = read ? rs->RecordCount() : 0;
    // The count; 0 without a count row.
    std::int32_t n = 0;
    if (rows > 0) {
      rs->MoveFirst();
      std::int32_t entry = 0, index = 0;
      rowValues(entry, index);
      if (index == 0) n = entry;
    }
    // The array takes the rows that are there: a count that says more than the table holds must
    // not size it.
    const std::int64_t wanted = std::min<std::int64_t>(n, std::max<long>(rows - 1, 0));
    if (array.empty()) array.resize(1);
    if (static_cast<std::int64_t>(array.size()) - 1 < wanted) array.assign(static_cast<size_t>(wanted) + 1, 0);
    array[0] = n;
    if (n < 1 || !read) {
      QueryRunner::CloseTableByName(r.table, rs);
      return;
    }
    bool restart = false;
    rs->MoveFirst();
    for (std::int32_t i = 0; i <= n; ++i) {
      std::int32_t index = 0;
      rowValues(array[static_cast<size_t>(i)], index);
      if (index != i) {
        const std::string text = r.outOfOrder + Str(i) + r.forWord + Str(array[static_cast<size_t>(i)]) +
                                 " retry=" + Str(retries);
        trace(0, text);
        if (ReadAgainAfterPause(retries)) {
          restart = true;
          break;
        }
        MessageBoxes::AlertContinueMessages(text, *r.suppress);
      }
      if (i < n) {
        rs->MoveNext();
        if (rs->Eof()) {
          const std::string text = r.eofText + Str(i) + Str(n);
          if (r.traceEof) trace(0, text);
          if (ReadAgainAfterPause(retries)) {
            restart = true;
            break;
          }
          kv::MsgBox(text);
          QueryRunner::CloseTableByName(r.table, rs);
          return;
        }
      }
    }
    QueryRunner::CloseTableByName(r.table, rs);
    if (!restart) return;
  }
}

namespace {

kv::SqlText entryFrom(const EntryIndex& x) { return "SELECT * " + std::string(" FROM ") + x.table + " WHERE "; }

// The two-column index as the renumbering frame sees it, the new row's entry bound in.
IndexTable tableFor(const EntryIndex& x, std::int32_t key) {
  return IndexTable{
      .table = x.table,
      .tag = x.tag,
      .countColumn = x.entryColumn,
      .lockColumn = IndexNo,
      .indexWords = x.indexWords,
      .movedText = x.movedText,
      .reselectText = x.reselectText,
      .moveUpdatesAfterDelete = true,
      .insertFirstStatement =
          [&x](std::int32_t a) {
            return entryFrom(x) + EntryFieldName(x, 1) + " = " + Plain(entity()) + " AND " + EntryFieldName(x, 2) +
                   " = " + Plain(a);
          },
      .entryStatement =
          [&x](std::int32_t a) {
            return entryFrom(x) + EntryFieldName(x, 1) + " = " + Plain(entity()) + " AND " + EntryFieldName(x, 2) +
                   " = " + Plain(a) + " AND " + EntryFieldName(x, 3) + " > 0 ";
          },
      .indexOf = [&x](std::int32_t a) { return EntryPosition(x, a); },
      .fillNewRow =
          [&x, key](kv::Recordset& rs, std::int32_t position) {
            rs.Fields(EntryFieldName(x, 1)) = kv::FieldValue(static_cast<int>(entity()));
            rs.Fields(EntryFieldName(x, 3)) = kv::FieldValue(static_cast<long long>(position));
            rs.Fields(EntryFieldName(x, 2)) = kv::FieldValue(static_cast<long long>(key));
            return Str(entity()) + Str(position) + Str(key);
          },
  };
}

}  // namespace

std::string EntryFieldName(const EntryIndex& x, std::int16_t field) {
  switch (field) {
    case 1: return "Entity_No";
    case 2: return x.entryColumn;
    case 3: return IndexNo;
  }
  return TableSupport::InvalidFieldIndex(field, x.tag + "FieldName$");
}

kv::SqlText EntryKeyWhere(const EntryIndex& x, std::int16_t e, std::int32_t indexNo) {
  return EntryFieldName(x, 1) + " = " + Plain(e) + " AND " + EntryFieldName(x, 3) + " = " + Plain(indexNo);
}

void EntryOpenRead(const EntryIndex& x) { QueryRunner::OpenTableRead(x.table, *x.rs); }
void EntryCloseRead(const EntryIndex& x) { QueryRunner::CloseTableByName(x.table, *x.rs); }

void EntryReadAll(const EntryIndex& x, IndexArray& array) {
  const IndexReader r{.table = x.table,
                      .entryColumn = EntryFieldName(x, 2),
                      .outOfOrder = x.outOfOrder,
                      .forWord = x.forWord,
                      .eofText = x.eofText,
                      .traceEof = x.traceEof,
                      .rs = x.rs,
                      .suppress = x.suppress};
  ReadAll(r, array);
}

std::int32_t EntrySQLRead(const EntryIndex& x, std::int32_t indexNo) {
  EntryOpenRead(x);
  std::int32_t entry = 0;
  try {
    std::int32_t error = 0;
    QueryRunner::SQLOpenQuery(entryFrom(x) + EntryKeyWhere(x, entity(), indexNo), *x.rs, error);
    entry = SqlValues::SQLFieldLong(EntryFieldName(x, 2), *x.rs);
  } catch (...) {
    EntryCloseRead(x);
    throw;
  }
  EntryCloseRead(x);
  return entry;
}

std::int32_t EntryIndexOf(const EntryIndex& x, std::int32_t key) { return EntryPosition(x, key).value_or(0); }

std::optional<std::int32_t> EntryPosition(const EntryIndex& x, std::int32_t key) {
  std::optional<std::int32_t> answer;
  EntryOpenRead(x);
  auto& rs = *x.rs;
  const auto ask = TableSupport::ErrorAsk({"SQL Record Exist Error", {"for " + x.tag + ":" + Str(key)}});
  const auto queried = kv::RunStep(
      "query",
      [&] {
        std::int32_t error = 0;
        QueryRunner::SQLOpenQuery("SELECT " + EntryFieldName(x, 3) + " FROM " + x.table + " WHERE " +
                                     EntryFieldName(x, 1) + " = " + Plain(entity()) + " AND " + EntryFieldName(x, 2) +
                                     " = " + Plain(key) + " AND " + EntryFieldName(x, 3) + " > 0 ",
                                 rs, error);
      },
      ask);
  // A query that did not run, or a position not read, is no position at all.
  if (queried != kv::StepOutcome::Aborted && TableSupport::StatementRan(rs)) {
    kv::RunStep(
        "read", [&] { answer = rs->RecordCount() >= 1 ? SqlValues::SQLFieldLong(EntryFieldName(x, 3), rs) : 0; },
        ask);
  }
  EntryCloseRead(x);
  return answer;
}

bool EntryLock(const EntryIndex& x) {
  QueryRunner::RecordsetVar rs = std::make_unique<kv::Recordset>();
  rs->LockType = 2;  // pessimistic: read for update inside the transaction
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(entryFrom(x) + EntryKeyWhere(x, entity(), 0), rs, error);
  const bool ran = TableSupport::StatementRan(rs);
  QueryRunner::CloseTable(x.table, rs);
  return ran;
}

std::optional<bool> EntryRowsHold(const EntryIndex& x, const ReliedRows& relied, bool quiet) {
  if (!EntryLock(x)) return std::nullopt;
  if (relied.empty()) return true;
  const auto [first, last] = ReliedSpan(relied);
  // One read of the rows from the first position relied on to the last.
  ReliedRows stored;
  EntryOpenRead(x);
  auto& rs = *x.rs;
  bool read = false;
  const auto ask = TableSupport::ErrorAsk({"SQL Read Error", {"for " + x.tag + ":" + Str(first)}});
  const auto queried = kv::RunStep(
      "query",
      [&] {
        std::int32_t error = 0;
        QueryRunner::SQLOpenQuery(entryFrom(x) + EntryFieldName(x, 1) + " = " + Plain(entity()) + " AND " +
                                     EntryFieldName(x, 3) + " >= " + Plain(first) + " AND " + EntryFieldName(x, 3) +
                                     " <= " + Plain(last) + " ORDER BY " + EntryFieldName(x, 3),
                                 rs, error);
      },
      ask);
  if (queried != kv::StepOutcome::Aborted && TableSupport::StatementRan(rs)) {
    read = kv::RunStep(
               "read",
               [&] {
                 for (; !rs->Eof(); rs->MoveNext())
                   stored.push_back({SqlValues::SQLFieldLong(EntryFieldName(x, 3), rs),
                                     SqlValues::SQLFieldLong(EntryFieldName(x, 2), rs), 0});
               },
               ask) == kv::StepOutcome::Done;
  }
  EntryCloseRead(x);
  if (!read) return std::nullopt;
  if (RowsMatch(relied, stored)) return true;
  trace(0, x.movedText + " " + x.table + Str(first));
  if (!quiet) kv::MsgBox(x.movedText + CrLf + x.reselectText);
  return false;
}

bool EntryAdd(const EntryIndex& x, std::int32_t position, std::int32_t key) {
  if (position < 1) {
    EventWaits::Pause(1);
    return false;
  }
  return EntryInsertInIndex(x, position, key, 1);
}

bool EntryRemove(const EntryIndex& x, std::int32_t key) {
  const std::optional<std::int32_t> at = EntryPosition(x, key);
  if (!at || *at < 1) {
    EventWaits::Pause(1);
    return at.has_value();  // not in the index is the outcome asked for; unread is not
  }
  return EntryRemoveFromIndex(x, key, -1);
}

bool EntryInsertInIndex(const EntryIndex& x, std::int32_t position, std::int32_t key, std::int16_t step) {
  return InsertEntry(tableFor(x, key), position, key, step);
}

bool EntryRemoveFromIndex(const EntryIndex& x, std::int32_t key, std::int16_t step) {
  return RemoveEntry(tableFor(x, key), key, step);
}

bool EntryMoveInIndex(const EntryIndex& x, std::int32_t newPosition, std::int32_t key, std::int32_t oldPosition,
                      std::int16_t& moved) {
  return MoveEntry(tableFor(x, key), newPosition, key, oldPosition, moved);
}

std::int32_t FindNameInAnyCase(const std::string& text, const std::function<std::int32_t(const std::string&)>& search,
                               const std::function<std::int32_t(const std::string&)>& inAnyCase) {
  const std::int32_t asGiven = search(text);
  if (asGiven >= 0 || !kv::FoldsBeyondLatin1(text)) return asGiven;
  const std::int32_t found = inAnyCase(text);
  return found > 0 ? found : asGiven;
}

std::vector<std::pair<std::int32_t, std::int32_t>> PositionsOf(const IndexArray& index,
                                                                const std::vector<std::int32_t>& numbers) {
  std::vector<std::pair<std::int32_t, std::int32_t>> found;
  if (numbers.empty()) return found;
  const std::unordered_set<std::int32_t> wanted(numbers.begin(), numbers.end());
  const std::int32_t n = EntryCount(index);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t entry = std::abs(index[static_cast<std::size_t>(i)]);
    if (wanted.count(entry) > 0) found.emplace_back(i, entry);
  }
  return found;
}

}  // namespace OrderedIndex
