#include "platform/db/Recordset.h"

#include <cctype>

#include "platform/db/DbErrors.h"
#include "platform/db/Dialect.h"

namespace kv {
namespace {

constexpr long RowNotFound = static_cast<int32_t>(0x80040E38u);
constexpr long ConnectionUnusable = 3709;

// Column names are ASCII: their letters are compared without a locale call for each character
// (a row's first field reads compare the name with the columns before it).
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case, asked for every field read
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n;");
  return e == std::string::npos || e < b ? std::string() : s.substr(b, e - b + 1);
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

bool isPlainName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isNameChar(c)) return false;
  return true;
}

// The table a query reads, when it reads exactly one: the name after FROM, with nothing after it
// but WHERE, ORDER, GROUP or the end. Joins and lists of tables make the rows read-only.
std::string singleTableOf(const std::string& sql) {
  auto isFromAt = [&sql](size_t i) {
    static constexpr char word[] = "FROM";
    for (size_t k = 0; k < 4; ++k)
      if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
    return true;
  };
  size_t from = std::string::npos;
  for (size_t i = 0; i + 4 <= sql.size(); ++i) {
    // Only a word's first letter can start the keyword; a quick test skips the others.
    if ((sql[i] | 0x20) != 'f' || !isFromAt(i)) continue;
    bool before = i == 0 || !isNameChar(sql[i - 1]);
    bool after = i + 4 >= sql.size() || !isNameChar(sql[i + 4]);
    if (before && after) {
      from = i + 4;
      break;
    }
  }
  if (from == std::string::npos) return {};
  size_t b = sql.find_first_not_of(" \t\r\n", from);
  if (b == std::string::npos) return {};
  size_t e = b;
  while (e < sql.size() && isNameChar(sql[e])) ++e;
  if (e == b) return {};
  // What follows the name, without its blanks and ending semicolons, read in place.
  const size_t r = sql.find_first_not_of(" \t\r\n", e);
  const size_t last = sql.find_last_not_of(" \t\r\n;");
  if (r != std::string::npos && last != std::string::npos && last >= r) {
    const std::string_view rest(sql.data() + r, last - r + 1);
    auto startsWith = [&rest](std::string_view word) {
      if (rest.size() < word.size()) return false;
      for (size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(rest[k])) != word[k]) return false;
      return true;
    };
    if (!startsWith("WHERE") && !startsWith("ORDER") && !startsWith("GROUP")) return {};
  }
  return sql.substr(b, e - b);
}

}  // namespace

const std::vector<std::string>& Recordset::noColumns() {
  static const std::vector<std::string> none;
  return none;
}

// ---- Field ---------------------------------------------------------------------------------------

const std::string& Field::Name() const { return rs_->cols().at(index_); }
const FieldValue& Field::Value() const { return rs_->value(index_); }
Field& Field::operator=(FieldValue value) {
  rs_->setValue(index_, std::move(value));
  return *this;
}

// ---- Opening and closing -------------------------------------------------------------------------

void Recordset::Open(const SqlText& source, std::shared_ptr<Connection> connection) {
  ActiveConnection = std::move(connection);
  Open(source);
}

void Recordset::Open(const SqlText& source) { Open(SqlText(source)); }

void Recordset::Open(SqlText&& sourceIn) {
  if (open_) throw dberr::Recordset(dberr::ObjectOpen);
  openFailed_ = true;  // until the statement has run
  // A connection whose failure has been told raises it again as a follow-on failure.
  if (ActiveConnection && ActiveConnection->linkLost()) ActiveConnection->requireUsable();
  if (!ActiveConnection || !ActiveConnection->isOpen())
    throw RuntimeError(ConnectionUnusable,
                       "The connection cannot be used to perform this operation. It is either closed "
                       "or invalid in this context.");
  if (!sourceIn.isBlank()) source_ = std::move(sourceIn);
  if (source_.isBlank()) throw RuntimeError(dberr::CommandError, "No source to open.");

  columns_.reset();
  rows_.clear();
  deletedRows_ = 0;
  fetched_ = false;
  recordsAffected_ = -1;
  pos_ = 0;
  mode_ = EditMode::None;
  table_.clear();
  tableKnown_ = true;

  // A statement with values is never a bare table name; one without is its own literal form.
  const bool hasParameters = source_.hasParameters();
  const std::string text = hasParameters ? std::string() : trimmed(source_.driverText());
  tableSource_ = !hasParameters && isPlainName(text);
  if (tableSource_) {
    // Asking for no rows proves the table exists and gives its columns.
    table_ = text;
    columns_ = ActiveConnection->tableColumns(text);
    recordsAffected_ = 0;
    open_ = true;
    openFailed_ = false;
    return;
  }
  const std::string& sql = source_.driverText();
  QueryResult r = needsRowLocks(sql) ? ActiveConnection->execute(readStatement(sql), source_.parameters())
                                     : ActiveConnection->execute(sql, source_.parameters());
  recordsAffected_ = r.hasRows ? 0 : r.rowsAffected;
  openFailed_ = false;
  if (!r.hasRows) return;  // a statement that writes: it has run and the recordset stays closed
  // The columns of a kept statement carry the positions asked for in its earlier runs.
  columns_ = std::move(r.columns);
  rows_.reserve(r.rows.size());
  for (auto& values : r.rows) rows_.push_back({std::move(values), {}, false});
  fetched_ = true;
  // The table is looked for in the statement only when a row is edited: most reads never are.
  tableKnown_ = false;
  open_ = true;
}

void Recordset::Close() {
  requireOpen();
  if (mode_ != EditMode::None) throw dberr::Recordset(dberr::NotAllowedInContext);
  open_ = false;
  rows_.clear();
  deletedRows_ = 0;
  columns_.reset();
}

bool Recordset::needsRowLocks(const std::string& sql) const {
  return LockType == 2 && ActiveConnection->driver().hasFeature(SqlDriver::Feature::RowLocks) && dialect::IsSelect(sql);
}

std::string Recordset::readStatement(const std::string& sql) const {
  if (needsRowLocks(sql)) return dialect::WithRowLocks(ActiveConnection->engine(), sql, ActiveConnection->inTransaction());
  return sql;
}

void Recordset::fetch() {
  QueryResult r = ActiveConnection->execute(readStatement("SELECT * FROM " + table_), {});
  columns_ = std::move(r.columns);
  rows_.clear();
  deletedRows_ = 0;
  for (auto& values : r.rows) rows_.push_back({std::move(values), {}, false});
  fetched_ = true;
  pos_ = 0;
}

void Recordset::failClosed() const {
  RuntimeError e = dberr::Recordset(dberr::ObjectClosed);
  if (openFailed_) e.markFollowOn();
  throw e;
}

// ---- Position -----------------------------------------------------------------------------------

long Recordset::RecordCount() {
  ensureFetched();
  return static_cast<long>(rows_.size()) - deletedRows_;
}

bool Recordset::Eof() {
  ensureFetched();
  return pos_ >= static_cast<long>(rows_.size());
}

bool Recordset::Bof() {
  ensureFetched();
  return pos_ < 0 || rows_.empty();
}

void Recordset::skipDeleted() {
  while (pos_ < static_cast<long>(rows_.size()) && rows_[static_cast<size_t>(pos_)].deleted) ++pos_;
}

void Recordset::saveBeforeMove() {
  if (mode_ != EditMode::None) Update();
}

void Recordset::MoveFirst() {
  ensureFetched();
  saveBeforeMove();
  pos_ = 0;
  skipDeleted();
}

void Recordset::MoveNext() {
  ensureFetched();
  saveBeforeMove();
  if (pos_ >= static_cast<long>(rows_.size())) throw dberr::Recordset(err::NoCurrentRecord);
  ++pos_;
  skipDeleted();
}

void Recordset::MoveLast() {
  ensureFetched();
  saveBeforeMove();
  pos_ = static_cast<long>(rows_.size()) - 1;
  while (pos_ >= 0 && rows_[static_cast<size_t>(pos_)].deleted) --pos_;
  if (pos_ < 0) pos_ = static_cast<long>(rows_.size());
}

// ---- Fields -------------------------------------------------------------------------------------

int Recordset::FieldCount() {
  requireOpen();
  return static_cast<int>(cols().size());
}

size_t Recordset::columnIndex(std::string_view name) {
  requireOpen();
  // Every field read names its column: a name asked for once is found again without a search.
  if (!columns_) throw dberr::Recordset(dberr::ItemNotFound);
  auto& positions = columns_->positions;
  if (const auto known = positions.find(name); known != positions.end()) return known->second;
  for (size_t i = 0; i < cols().size(); ++i)
    if (sameName(cols()[i], name)) {
      positions.emplace(std::string(name), i);
      return i;
    }
  throw dberr::Recordset(dberr::ItemNotFound);
}

Field Recordset::Fields(std::string_view name) { return Field(*this, columnIndex(name)); }

Field Recordset::Fields(int index) {
  requireOpen();
  if (index < 0 || index >= static_cast<int>(cols().size())) throw dberr::Recordset(dberr::ItemNotFound);
  return Field(*this, static_cast<size_t>(index));
}

Recordset::Row& Recordset::currentRow() {
  ensureFetched();
  if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size()) || rows_[static_cast<size_t>(pos_)].deleted)
    throw dberr::Recordset(err::NoCurrentRecord);
  return rows_[static_cast<size_t>(pos_)];
}

const std::vector<FieldValue>* Recordset::CurrentValues() {
  if (!open_ || mode_ != EditMode::None) return nullptr;
  ensureFetched();
  if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) return nullptr;
  const Row& row = rows_[static_cast<size_t>(pos_)];
  return row.deleted ? nullptr : &row.values;
}

const FieldValue& Recordset::value(size_t column) {
  requireOpen();
  if (mode_ == EditMode::Adding) return pending_.values.at(column);
  return currentRow().values.at(column);
}

void Recordset::setValue(size_t column, FieldValue v) {
  requireOpen();
  requireUpdatable();
  if (mode_ == EditMode::Adding) {
    pending_.values.at(column) = std::move(v);
    dirty_.at(column) = true;
    return;
  }
  Row& row = currentRow();
  if (mode_ == EditMode::None) dirty_.assign(cols().size(), false);
  if (row.original.empty()) row.original = row.values;
  row.values.at(column) = std::move(v);
  dirty_.at(column) = true;
  mode_ = EditMode::Editing;
}

// ---- Changes ------------------------------------------------------------------------------------

void Recordset::requireUpdatable() {
  if (!tableKnown_) {
    table_ = singleTableOf(source_.driverText());
    tableKnown_ = true;
  }
  if (table_.empty() || LockType == 1) throw dberr::Recordset(dberr::NotUpdatable);
}

std::string Recordset::quoted(const std::string& identifier) const {
  return dialect::QuoteIdentifier(ActiveConnection->engine(), identifier);
}

// Saving a row runs once per row of a renumbering, so the row's condition is written straight
// into the driver's text and values, without intermediate statement objects.
void Recordset::appendRowCondition(const Row& row, std::string& sql, std::vector<FieldValue>& params) {
  std::vector<size_t> keyColumns;
  for (const auto& key : ActiveConnection->primaryKey(table_)) {
    size_t found = cols().size();
    for (size_t i = 0; i < cols().size(); ++i)
      if (sameName(cols()[i], key)) found = i;
    if (found == cols().size()) {
      keyColumns.clear();  // the key was not read: identify the row by everything read
      break;
    }
    keyColumns.push_back(found);
  }
  if (keyColumns.empty())
    for (size_t i = 0; i < cols().size(); ++i) keyColumns.push_back(i);
  const std::vector<FieldValue>& original = row.original.empty() ? row.values : row.original;
  for (size_t k = 0; k < keyColumns.size(); ++k) {
    const size_t c = keyColumns[k];
    if (k) sql += " AND ";
    sql += quoted(cols()[c]);
    if (original[c].isNull()) {
      sql += " IS NULL";
    } else {
      sql += " = ?";
      params.push_back(original[c]);
    }
  }
}

void Recordset::AddNew() {
  requireOpen();
  requireUpdatable();
  saveBeforeMove();
  pending_ = Row{std::vector<FieldValue>(cols().size()), {}, false};
  dirty_.assign(cols().size(), false);
  mode_ = EditMode::Adding;
}

void Recordset::Update() {
  requireOpen();
  if (mode_ == EditMode::None) return;
  if (mode_ == EditMode::Adding) {
    // A posted row adds one row this way: the text for its set of columns is made once.
    std::vector<FieldValue> params;
    for (size_t i = 0; i < cols().size(); ++i)
      if (dirty_[i]) params.push_back(pending_.values[i]);
    ActiveConnection->execute(insertStatement(), params);
    mode_ = EditMode::None;
    pending_.original.clear();
    if (fetched_) {
      rows_.push_back(std::move(pending_));
      pos_ = static_cast<long>(rows_.size()) - 1;
    }
    return;
  }
  Row& row = currentRow();
  std::string sql = "UPDATE " + quoted(table_) + " SET ";
  std::vector<FieldValue> params;
  bool first = true;
  for (size_t i = 0; i < cols().size(); ++i) {
    if (!dirty_[i]) continue;
    if (!first) sql += ", ";
    first = false;
    sql += quoted(cols()[i]);
    sql += " = ?";
    params.push_back(row.values[i]);
  }
  sql += " WHERE ";
  appendRowCondition(row, sql, params);
  QueryResult r = ActiveConnection->execute(sql, params);
  if (r.rowsAffected == 0)
    throw RuntimeError(RowNotFound,
                       "Row cannot be located for updating. Some values may have been changed since it "
                       "was last read.");
  row.original.clear();
  mode_ = EditMode::None;
}

const std::string& Recordset::insertStatement() {
  for (const ColumnNames::Insert& made : columns_->inserts)
    if (made.given == dirty_ && made.table == table_) return made.statement;
  std::string names, marks;
  for (size_t i = 0; i < cols().size(); ++i) {
    if (!dirty_[i]) continue;
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += quoted(cols()[i]);
    marks += '?';
  }
  std::string insert = names.empty() ? "INSERT INTO " + quoted(table_) + " DEFAULT VALUES"
                                     : "INSERT INTO " + quoted(table_) + " (" + names + ") VALUES (" + marks + ")";
  return columns_->inserts.emplace_back(ColumnNames::Insert{table_, dirty_, std::move(insert)}).statement;
}

void Recordset::CancelUpdate() {
  requireOpen();
  if (mode_ == EditMode::Editing) {
    Row& row = currentRow();
    if (!row.original.empty()) row.values = std::move(row.original);
    row.original.clear();
  }
  mode_ = EditMode::None;
}

void Recordset::Delete() {
  requireOpen();
  requireUpdatable();
  if (mode_ == EditMode::Adding) {
    mode_ = EditMode::None;
    return;
  }
  CancelUpdate();
  Row& row = currentRow();
  std::string sql = "DELETE FROM " + quoted(table_) + " WHERE ";
  std::vector<FieldValue> params;
  appendRowCondition(row, sql, params);
  QueryResult r = ActiveConnection->execute(sql, params);
  if (r.rowsAffected == 0)
    throw RuntimeError(RowNotFound,
                       "Row cannot be located for updating. Some values may have been changed since it "
                       "was last read.");
  row.deleted = true;
  ++deletedRows_;
}

}  // namespace kv
