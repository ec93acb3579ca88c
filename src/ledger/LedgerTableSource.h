// A flexible grid's data source over the rows of one ledger table, read on the program's one
// connection: the grid asks for counts, names and cell texts and hands edited texts back, which
// are written at once as an UPDATE of that row by its key, the values bound.
//
// The query is built here from the table's fixed column names only: SELECT * FROM table, ordered
// by one of those columns, ascending or descending. No text from outside reaches the statement.
//
// States: no recordset --OpenRecordset--> open, positioned on record 1 --GetData/SetData of
// another record--> moved there. A move that fails leaves the position unknown, so a later
// write never lands in the record the recordset happened to stand on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/grids/FlexDataSource.h"

class LedgerTableSource : public kv::FlexDataSource {
 public:
  // The table and its fixed column names (for the address list: "Address" and ADRFieldName).
  struct Table {
    std::string name;
    std::vector<std::string> columns;
  };

  // Replaces the recordset held by the rows of the table ordered by column orderField (-1: in
  // the table's own order). lockType: the caller's lock type, kept for the trace. A field
  // number outside the columns raises 9 (Subscript out of range).
  void OpenRecordset(const Table& table, int orderField, bool descending, int lockType);

  std::int32_t GetFieldCount() override;
  std::int32_t GetRecordCount() override;
  std::string GetFieldName(std::int32_t field) override;
  // The cell's text; "" for Null. Errors (a record past the end) reach the caller.
  std::string GetData(std::int32_t field, std::int32_t record) override;
  // Writes the text into the cell; a failed move or write shows "Error:" with the description
  // and Abort, Retry (the default) and Ignore. Ignore after a failed move writes nothing.
  void SetData(std::int32_t field, std::int32_t record, const std::string& newData) override;
  // Opens the table again ordered by the field shown at that number, when its name is one of
  // the table's fixed columns; false (nothing changed) otherwise or before the first open.
  bool SortByField(std::int32_t field, bool descending) override;

  // The record last moved to (1-based; 0 after a failed move) and how many moves were made.
  std::int32_t position() const { return position_; }
  int moves() const { return moves_; }

 private:
  void moveTo(std::int32_t record);

  std::unique_ptr<kv::Recordset> rs_;
  Table table_;
  int lockType_ = 0;
  std::int32_t position_ = 0;
  int moves_ = 0;
};
