/*
 * Serves a grid's requests from one recordset over a table's rows. OpenRecordset builds the query
 * from the table's fixed column names and replaces the recordset, and SortByField reopens it
 * ordered by another column. GetData and SetData reach a cell by first walking the recordset to
 * the requested record through moveTo. position_ records where that walk last left the recordset,
 * so a repeated request for the same record skips the walk, and moves_ counts the walks actually
 * made. SetData converts the grid's text back into the field's own kind before writing.
 */
#include "ledger/LedgerTableSource.h"

#include <limits>

#include "ledger/LedgerConnection.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace {

// The new text in the field's own kind: numbers stay numbers (13, Type mismatch, when the text
// is not one), anything else is text.
kv::FieldValue valueFor(const kv::FieldValue& current, const std::string& text) {
  // Integer fields read the text as a number and refuse a fraction: "12" gives 12, while "12.5"
  // fails the round-trip check (12.5 against 12) and raises Type mismatch. A Null field has no
  // kind to keep, so it takes the text.
  switch (current.kind()) {
    case kv::FieldValue::Kind::Integer: {
      const double n = kv::CDbl(text, kv::InvariantSeparators());
      if (n != static_cast<double>(static_cast<std::int64_t>(n))) throw kv::RuntimeError(kv::err::TypeMismatch);
      return kv::FieldValue(static_cast<std::int64_t>(n));
    }
    case kv::FieldValue::Kind::Double: return kv::FieldValue(kv::CDbl(text, kv::InvariantSeparators()));
    case kv::FieldValue::Kind::Null:
    case kv::FieldValue::Kind::Text: return kv::FieldValue(text);
  }
  return kv::FieldValue(text);
}

}  // namespace

void LedgerTableSource::OpenRecordset(const Table& table, int orderField, bool descending, int lockType) {
  std::string sql = "SELECT * FROM " + table.name;
  if (orderField >= 0) {
    if (orderField >= static_cast<int>(table.columns.size())) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
    sql += " ORDER BY " + table.columns[static_cast<size_t>(orderField)] + (descending ? " DESC" : " ASC");
  }
  // Dropped before connecting and opening, so a failed Open leaves no recordset: counts then
  // answer 0, texts come back empty, and table_ keeps the previous table.
  rs_.reset();
  LedgerConnection::EnsureConnection();
  auto rs = std::make_unique<kv::Recordset>();
  rs->ActiveConnection = LedgerConnection::SQLConnection();
  rs->CursorLocation = 3;  // client side
  rs->CursorType = 2;      // dynamic
  rs->LockType = lockType;
  rs->Open(sql);
  rs_ = std::move(rs);
  table_ = table;
  lockType_ = lockType;
  // A freshly opened recordset stands on its first record.
  position_ = 1;
}

bool LedgerTableSource::SortByField(std::int32_t field, bool descending) {
  if (!rs_ || field < 0 || field >= GetFieldCount()) return false;
  const std::string name = GetFieldName(field);
  // Shown field names are matched to the columns ignoring letter case, so a field shown as
  // "address" finds the column "Address".
  for (std::size_t i = 0; i < table_.columns.size(); ++i)
    if (kv::LCase(table_.columns[i]) == kv::LCase(name)) {
      // A copy, because OpenRecordset assigns table_ from its argument.
      const Table table = table_;
      OpenRecordset(table, static_cast<int>(i), descending, lockType_);
      return true;
    }
  return false;
}

std::int32_t LedgerTableSource::GetFieldCount() { return rs_ ? rs_->FieldCount() : 0; }

std::int32_t LedgerTableSource::GetRecordCount() { return rs_ ? static_cast<std::int32_t>(rs_->RecordCount()) : 0; }

std::string LedgerTableSource::GetFieldName(std::int32_t field) { return rs_ ? rs_->Fields(field).Name() : std::string(); }

void LedgerTableSource::moveTo(std::int32_t record) {
  // The grid's 0-based record becomes 1-based, and that step would overflow for the largest int32.
  if (record == std::numeric_limits<std::int32_t>::max()) throw kv::RuntimeError(kv::err::Overflow);
  const std::int32_t p = record + 1;
  // Asking for the record the recordset already stands on costs no walk and adds nothing to the
  // move count.
  if (p == position_) return;
  position_ = p;
  ++moves_;
  if (p < 1 || p > rs_->RecordCount()) throw kv::RuntimeError(kv::err::NoCurrentRecord);
  // The walk always starts from the first record: record 2 gives p = 3, which is one MoveFirst and
  // two MoveNext.
  rs_->MoveFirst();
  for (std::int32_t i = 1; i < p; ++i) rs_->MoveNext();
}

std::string LedgerTableSource::GetData(std::int32_t field, std::int32_t record) {
  if (!rs_) return {};
  moveTo(record);
  return rs_->Fields(field).Text();
}

void LedgerTableSource::SetData(std::int32_t field, std::int32_t record, const std::string& newData) {
  if (!rs_) return;
  const auto ask = [](const kv::RuntimeError& e) {
    return kv::MsgBox("Error:" + e.description(), kv::mb::AbortRetryIgnore | kv::mb::DefaultButton2);
  };
  for (;;) {
    try {
      moveTo(record);
      break;
    } catch (const kv::RuntimeError& e) {
      // The recordset may stand on another record now: never write there.
      position_ = 0;
      // Abort and Ignore both end the write; only Retry tries the move again.
      if (ask(e) != kv::mb::Retry) return;
    }
  }
  for (;;) {
    try {
      kv::Field cell = rs_->Fields(field);
      cell = valueFor(cell.Value(), newData);
      rs_->Update();
      return;
    } catch (const kv::RuntimeError& e) {
      // A half-made edit is cancelled before asking, so a retry starts from the stored value, and
      // Abort or Ignore leaves the row unchanged.
      if (rs_->editMode() != kv::Recordset::EditMode::None) rs_->CancelUpdate();
      if (ask(e) != kv::mb::Retry) return;
    }
  }
}
