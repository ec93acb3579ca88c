// A recordset in the shape the program's data access was written for: opened on a table name
// (" Transactions ") or on a statement, positioned on its first row, with an exact RecordCount,
// fields read by name or index (Null told apart from ""), in-place edits saved by Update or by
// moving on, AddNew + Update to insert, Delete of the current row, and a reopen of the last
// source.
//
// Rows are read whole when the recordset opens on a statement, so the count is exact and no
// engine cursor stays open. A recordset on a table name reads its rows only when they are first
// asked for: opening a table to add a row (AddNew) reads nothing.
//
// States and moves:
//   Closed --Open(statement that reads rows)--> Open, on the first row (EOF when none)
//   Closed --Open(statement that writes)--> Closed (the statement has run)
//   Open --Field = value--> Editing         --Update / a move--> Open (the row is saved)
//   Open --AddNew--> Adding                  --Update / a move--> Open, on the new row
//   Open --Delete--> Open, on a deleted row (reading it raises 3021; a move leaves it)
//   Open --Close--> Closed  (refused with 3219 while Editing or Adding: Update first)
//   Closed --Open()--> runs the last source again
//   Closed --Open fails--> Closed; reading it then raises 3704 as a follow-on of that failure
// Edits need a recordset on one table whose lock type is not read-only (1). An edit is written
// as an UPDATE or DELETE of the row by its primary key (by all its read values when the table
// has none), an addition as an INSERT of the fields set.
// Pessimistic recordsets (lock type 2) read with row locks inside a transaction (Dialect.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlText.h"

namespace kv {

class Recordset;

// One column of the recordset's current row.
class Field {
 public:
  Field(Recordset& rs, size_t index) : rs_(&rs), index_(index) {}
  const std::string& Name() const;
  // Raises 3021 when there is no current row.
  const FieldValue& Value() const;
  std::string Text() const { return Value().toText(); }
  bool isNull() const { return Value().isNull(); }
  Field& operator=(FieldValue value);

 private:
  Recordset* rs_;
  size_t index_;
};

class Recordset {
 public:
  enum class EditMode { None, Editing, Adding };

  std::shared_ptr<Connection> ActiveConnection;
  int CursorLocation = 2;  // 2 server; kept for the trace
  int CursorType = 1;      // 1 keyset; kept for the trace
  int LockType = 1;        // 1 read-only, 2 pessimistic, 3 optimistic

  // An empty source runs the last source again.
  void Open(const SqlText& source = {});
  void Open(SqlText&& source);
  void Open(const SqlText& source, std::shared_ptr<Connection> connection);
  void Close();
  bool isOpen() const { return open_; }
  const SqlText& Source() const { return source_; }

  // Rows the last statement opened here wrote (0 for a query); -1 while no statement has run to
  // its end on this recordset, so a caller can tell a statement that failed from one that ran.
  long RecordsAffected() const { return recordsAffected_; }

  long RecordCount();
  bool Eof();
  bool Bof();
  void MoveFirst();
  void MoveNext();
  void MoveLast();

  int FieldCount();
  Field Fields(std::string_view name);
  Field Fields(int index);
  // The values of the current row as read, in column order, for a reader that takes a row's
  // columns by position; null when there is no current row or it is being edited or added.
  const std::vector<FieldValue>* CurrentValues();

  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  EditMode editMode() const { return mode_; }

 private:
  friend class Field;
  struct Row {
    std::vector<FieldValue> values;
    // The values as read, kept only while the row is being edited (empty: the values are).
    std::vector<FieldValue> original;
    bool deleted = false;
  };

  // Asked before every field read: kept inline, the failure out of line.
  void requireOpen() const {
    if (!open_) failClosed();
  }
  [[noreturn]] void failClosed() const;
  void fetch();
  void ensureFetched() {
    requireOpen();
    if (!fetched_) fetch();
  }
  size_t columnIndex(std::string_view name);
  const FieldValue& value(size_t column);
  void setValue(size_t column, FieldValue v);
  Row& currentRow();
  void saveBeforeMove();
  void skipDeleted();
  void requireUpdatable();
  void appendRowCondition(const Row& row, std::string& sql, std::vector<FieldValue>& params);
  std::string quoted(const std::string& identifier) const;
  // The INSERT of the pending row's given columns.
  const std::string& insertStatement();
  // A pessimistic recordset's SELECT takes row locks (Dialect.h); readStatement gives its text.
  bool needsRowLocks(const std::string& sql) const;
  std::string readStatement(const std::string& sql) const;

  SqlText source_;
  bool open_ = false;
  // The last Open failed: its statement did not run, and reading the recordset is a follow-on
  // failure of that one (RuntimeError::followOn).
  bool openFailed_ = false;
  std::string table_;         // the one table the rows come from; empty when not updatable
  bool tableKnown_ = true;    // false until an edit asks which table a statement's rows come from
  bool tableSource_ = false;  // opened on a table name: rows are read when first asked for
  bool fetched_ = false;
  long recordsAffected_ = -1;
  // Rows deleted through this recordset: RecordCount is asked for on every field read.
  long deletedRows_ = 0;
  // Shared with the connection's remembered columns of a table: opening a table copies no names
  // and finds the names asked for before.
  std::shared_ptr<const ColumnNames> columns_;
  const std::vector<std::string>& cols() const { return columns_ ? columns_->names : noColumns(); }
  static const std::vector<std::string>& noColumns();
  std::vector<Row> rows_;
  long pos_ = 0;
  EditMode mode_ = EditMode::None;
  std::vector<bool> dirty_;
  Row pending_;  // the row being added
};

}  // namespace kv
