// The two directions between program values and SQL: the literal builders that turn values into
// statement parts, and the typed readers of a column of a recordset's current row, with the
// rules for empty text, Null and "no date". Literals are values kept beside the statement text
// (platform/db/SqlText.h): the trace shows them as 'O''Neil', '5', NULL, and the driver binds
// them. Numbers always use "." as decimal separator, whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/QueryRunner.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/RuntimeError.h"

namespace SqlValues {

kv::SqlText SQLQuote(const std::string& text);
// column=NULL for an empty value (a value of blanks is not empty), else column='value'.
kv::SqlText SQLAssign(const std::string& column, const std::string& value);
kv::SqlText SQLIntLiteral(std::int16_t value);
kv::SqlText SQLLongLiteral(std::int32_t value);
kv::SqlText SQLDoubleLiteral(double value);
std::string SQLBoolToText(std::int16_t flag);
kv::SqlText SQLBoolLiteral(std::int16_t flag);
// True for TRUE, 1, Y, YES and ON in any letter case; no trimming.
bool SQLTextToBool(const std::string& text);
// yyyy-mm-dd.
std::string SQLDateText(kv::DateValue date);
// yyyy-mm-dd of a packed date; 1801-01-01 (the stored "no date") for 0.
std::string SQLDayNoText(std::int16_t packedDate);

// Readers of the current row. Empty text, Null and an empty recordset give the empty result;
// an empty column name shows "No SQL index for field" (or "for date field"); any other failure
// shows the "SQL Error" box with Abort, Retry and Ignore, except a follow-on failure (a recordset
// whose statement did not run, a lost link), which gives the empty result without a box.
std::string SQLFieldText(const std::string& column, QueryRunner::RecordsetVar& rs);
double SQLFieldDouble(const std::string& column, QueryRunner::RecordsetVar& rs);
std::int32_t SQLFieldLong(const std::string& column, QueryRunner::RecordsetVar& rs);
// A packed date; 0 for no date (any date on or before 1900-01-01).
std::int16_t SQLFieldDateNo(const std::string& column, QueryRunner::RecordsetVar& rs);
// The date; the zero date (1899-12-30) for no date.
kv::DateValue SQLFieldDate(const std::string& column, QueryRunner::RecordsetVar& rs);
// The value as stored; Null gives the 16-bit 0.
kv::FieldValue SQLFieldNumber(const std::string& column, QueryRunner::RecordsetVar& rs);
// The same, read at the column's position in a statement that names its columns in a known order,
// so a row read for every posted row finds it without a search; column names it in the box.
kv::FieldValue SQLFieldNumberAt(int position, const std::string& column, QueryRunner::RecordsetVar& rs);
std::string SQLFieldNumberText(const std::string& column, QueryRunner::RecordsetVar& rs);

// What the readers above make of one value of the current row, for a reader of many rows that
// takes each row's values by position (Recordset::CurrentValues) instead of searching every column
// by name. Each raises where its reader would show its error box: such a reader then reads that
// row again through the readers above, which show it.
double NumberOfValue(const kv::FieldValue& v);           // SQLFieldNumber, as a number
std::int32_t LongOfValue(const kv::FieldValue& v);       // SQLFieldLong
std::string NumberTextOfValue(const kv::FieldValue& v);  // SQLFieldNumberText
std::int16_t DateNoOfValue(const kv::FieldValue& v);     // SQLFieldDateNo
kv::DateValue DateOfValue(const kv::FieldValue& v);      // SQLFieldDate

// Hands the current row's values, by their place in a statement that names `columns` columns, to
// `take`, which converts them with the functions above. False when the row has not that many
// values or one of them raises: the caller then reads the row through the readers above, which
// show the value's error box.
template <class Take>
bool TakeRowByPlace(const QueryRunner::RecordsetVar& rs, std::size_t columns, Take&& take) {
  const std::vector<kv::FieldValue>* row = rs ? rs->CurrentValues() : nullptr;
  if (!row || row->size() != columns) return false;
  try {
    take(*row);
    return true;
  } catch (const kv::RuntimeError&) {
    return false;
  }
}

}  // namespace SqlValues
