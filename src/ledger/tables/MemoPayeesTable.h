// The MemoPayees table module: names typed in the register without a payee record, numbered per
// entity and year. A transaction's negative Pay_No refers to the memo payee numbered by its
// absolute value. Reads, writes and numbers memo payees; turns a negative payee number into its
// name. Every procedure takes the year. Knows nothing of windows.
//
// New numbers are reserved like transaction numbers: the key-only row is inserted inside a
// database transaction, so two programs posting into the same entity and year at once never
// share a number and never overwrite each other's name.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace MemoPayeesTable {

// The name a memo payee without a stored name reads as.
inline constexpr const char* DefaultName = "Memo Payee";

// Column name of field 1 to 4 (Entity_No, Memo_Pay_No, Yr, Memo_Pay_Name); any other number
// shows "invalid Index n for MemoPayeeFieldName$()" and gives "".
std::string MemoPayeeFieldName(std::int16_t field);
// Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7
kv::SqlText MemoPayeeKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t number);

void MemoPayeeOpenRead();
void MemoPayeeCloseRead();
void MemoPayeeOpenWrite();
void MemoPayeeCloseWrite();

// The stored name, untrimmed ("" when there is none). True when the row was found. A query that
// could not run raises RuntimeError to the caller.
bool MemoPayeeSQLRead(std::int32_t number, std::int16_t year, std::string& name);

TableSupport::Presence MemoPayeePresence(std::int32_t number, std::int16_t year);
// True also when the test could not be made.
bool MemoPayeeRecExist(std::int32_t number, std::int16_t year);

// Updates the row when it exists (the name as given, NULL when empty), else inserts it (the name
// trimmed, '' when empty). The first write of a number reserved by NextMemoPayeeNo fills a row
// that holds only its key: it stores the name as the insert does. A name is cut to its first 255
// characters. True when the row was written.
// The name as the writes below store it: its first 255 characters (a check of what a column
// holds checks this).
std::string MemoPayeeNameAsWritten(const std::string& name);
bool MemoPayeeSQLWrite(std::int32_t number, const std::string& name, std::int16_t year);
bool MemoPayeeSQLInsert(std::int32_t number, const std::string& name, std::int16_t year);
bool MemoPayeeSQLUpdate(std::int32_t number, const std::string& name, std::int16_t year);

// Highest Memo_Pay_No of the current entity in the year; 0 when there is none.
std::int32_t MAXMemoPayeeNo(std::int16_t year);
// Reserves the next memo payee number of the year (its key-only row) and returns it; 0 when
// none could be reserved. The caller then writes the name with MemoPayeeSQLWrite.
std::int32_t NextMemoPayeeNo(std::int16_t year);

// The name of the memo payee numbered by |payeeNo|; DefaultName when it is empty or missing.
std::string GetMemoPayeeName(std::int32_t payeeNo, std::int16_t year);

// The module recordset and the reserved numbers back to nothing (test fixtures).
void reset();

}  // namespace MemoPayeesTable
