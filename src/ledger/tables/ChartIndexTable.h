// The COAIdx table module (tag GRPIDX): the order of the entity's chart from the top down, one
// row per position 1..n (classes, groups, categories and accounts) and a count row at position 0
// holding n in Account_Code. Reads the whole chart order into COAIndexArrays, reads and writes
// rows by position, sets tax codes and sections of one row or a folder's range, finds an
// account's entry and tax code, and inserts, removes and moves account entries (Group_Type 4 and
// up, found by their account number in Group_No) with the renumbering of OrderedIndex. Never
// writes COAIndexArrays except in GRPIDXReadAll. Owns its module recordset, COAIndexArrays and
// GRPIDXAlertsOff.
//
// A whole row travels as: position, chart code, type, tax code, section, group or account number
// (type before tax code, while the columns have tax code first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/OrderedIndex.h"
#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace ChartIndexTable {

inline constexpr const char* Table = "COAIdx";
// The two lines told when an entry an edit relies on is no longer where this program has it.
inline constexpr const char* MovedText = "Account has been moved in the Chart of Accounts.";
inline constexpr const char* ReselectText = "Reselect account and try move again.";

// Five parallel arrays, element i = position i; element 0 of codes holds n. Lower bound 0.
struct ChartArrays {
  std::vector<std::int32_t> codes;
  std::vector<std::int16_t> sections;
  std::vector<std::int32_t> groups;
  std::vector<std::int16_t> taxCodes;
  std::vector<std::int16_t> types;
};
ChartArrays& COAIndexArrays();
// Set once the user declines further out-of-order alerts; lasts for the run.
bool& GRPIDXAlertsOff();

// 1 Entity_No, 2 Index_No, 3 Account_Code, 4 Tax_Code, 5 Group_Type, 6 Pass, 7 Group_No.
std::string GRPIDXFieldName(std::int16_t field);
kv::SqlText GRPIDXKeyWhere(std::int16_t entity, std::int32_t position);
void GRPIDXOpenRead();
void GRPIDXCloseRead();
void GRPIDXOpen();
void GRPIDXClose();

// Fills the arrays from the table, the count row and the entries in one statement (one
// consistent read). They grow (keeping their contents) to hold the rows the table has, never
// beyond the count and never from the count alone, and never shrink. Rows out of order, and a
// table shorter than its count, are read again up to three times (after 1, 2 and 3 seconds)
// before the warning, or "EOF before # of igrp records".
void GRPIDXReadAll(ChartArrays& arrays);
// The row at the position; all zeros when there is none.
void GRPIDXSQLRead(std::int32_t position, std::int32_t& code, std::int16_t& type, std::int16_t& taxCode,
                   std::int16_t& section, std::int32_t& group);
// Unknown when the test could not be made (its query did not run, or its count failed).
TableSupport::Presence GRPIDXRecPresence(std::int32_t position);
// -1 when the row exists, and also when the test could not be made.
std::int16_t GRPIDXRecExist(std::int32_t position);
// The writes answer whether they reached the database: a statement that failed, or an UPDATE of
// one row that matched none (shown as "Row cannot be located for updating"), is a failed write;
// the upsert writes nothing when the row's existence is unknown. A range of no rows is no failure.
[[nodiscard]] bool GRPIDXSQLWrite(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                                  std::int16_t section, std::int32_t group);
[[nodiscard]] bool GRPIDXSQLInsert(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                                   std::int16_t section, std::int32_t group);
[[nodiscard]] bool GRPIDXSQLUpdate(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                                   std::int16_t section, std::int32_t group);
[[nodiscard]] bool GRPIDXUpdateTaxCode(std::int32_t position, std::int16_t taxCode);
[[nodiscard]] bool GRPIDXUpdateSection(std::int32_t position, std::int16_t section);
[[nodiscard]] bool GRPIDXUpdateRangeTaxCode(std::int32_t first, std::int32_t last, std::int16_t taxCode);
[[nodiscard]] bool GRPIDXUpdateRangeSection(std::int32_t first, std::int32_t last, std::int16_t section);
std::int32_t GRPIDXReadCount();
// -1 when the stored count differs from the count given.
std::int16_t IsCOAIdxCountChanged(std::int32_t count);
// The tax code of the account's entry; 0 without one. Locks no row.
void GRPIDXReadActTax(std::int32_t account, std::int16_t& taxCode);

// The rows of the arrays from first to last as an edit computed from them relies on them
// (Group_No and Group_Type; a position past the last holds nothing).
OrderedIndex::ReliedRows ChartRows(const ChartArrays& arrays, std::int32_t first, std::int32_t last);
// The rows an insert after the entry at the position (at position + 1) or a move relies on
// (OrderedIndex::NeighboursOfInsert, NeighboursOfMove).
OrderedIndex::ReliedRows ChartNeighboursOfInsert(const ChartArrays& arrays, std::int32_t position);
OrderedIndex::ReliedRows ChartNeighboursOfMove(const ChartArrays& arrays, std::int32_t from, std::int32_t to);
// Holds the chart index still for the caller's transaction (its count row read for update, as
// every renumbering of it begins): false when the row could not be read (the user has been told).
[[nodiscard]] bool GRPIDXLockIndex();
// Inside the caller's transaction: holds the chart index still (GRPIDXLockIndex) and tells whether the rows an edit relies on still hold the same entries. false after "Account
// has been moved in the Chart of Accounts." and "Reselect account and try move again." (unless
// quiet); nullopt when they could not be read (the user has been told).
std::optional<bool> GRPIDXRowsHold(const OrderedIndex::ReliedRows& relied, bool quiet = false);

// The position of the account's entry; 0 without one. Lock errors are retried after 1, 2 and
// 3 seconds, then answered with 0 without a message. Inside a renumbering, the position it could
// not read makes the renumbering busy (lock errors) or leaves it (other errors): an entry is
// never added or moved on a guess.
std::int32_t GRPIDXIndexOfAccount(std::int32_t account);
// A position below 1, or an account without entry for delete, waits a second and does nothing.
// Each answers whether it reached the database (as OrderedIndex::InsertEntry, RemoveEntry and
// MoveEntry); a refused position is false, an entry already gone true.
[[nodiscard]] bool GRPIDXInsertAt(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                    std::int16_t section, std::int32_t account);
[[nodiscard]] bool GRPIDXDeleteCode(std::int32_t account);
[[nodiscard]] bool GRPIDXMoveEntry(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t code, std::int16_t type,
                     std::int16_t taxCode, std::int16_t section, std::int32_t account, std::int16_t& moved);
[[nodiscard]] bool InsertAccountInChartIndex(std::int32_t position, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                               std::int16_t section, std::int32_t account, std::int16_t step);
[[nodiscard]] bool RemoveAccountFromChartIndex(std::int32_t account, std::int16_t step);
[[nodiscard]] bool MoveAccountInChartIndex(std::int32_t newPosition, std::int32_t code, std::int16_t type, std::int16_t taxCode,
                             std::int16_t section, std::int32_t account, std::int32_t oldPosition,
                             std::int16_t& moved);

// The module recordset, the arrays and the alerts flag back to their start (test fixtures).
void reset();

}  // namespace ChartIndexTable
