// The Memos table module (tag MEM): the investment memo of a ledger transaction (quantity, date,
// tax basis, symbol and memo text of the lot it bought or sold), keyed by entity, year and memo
// number, and the two text helpers of the "Tax Basis" memo. Owns the suppress flag of the
// invalid-memo-type warning. Knows nothing of windows.
//
// New memo numbers are reserved like transaction numbers (NextMEMNo): the key-only row is
// inserted inside a database transaction, so two programs posting at once never share one.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/Dates.h"

namespace MemosTable {

inline constexpr std::int16_t MemoTypeBought = 7;
inline constexpr std::int16_t MemoTypeSold = 14;

// One investment memo, its values in the order every caller passes them.
struct MemRecord {
  std::int32_t memoNo = 0;
  kv::DateValue invDate;      // the zero date (1899-12-30) for no date
  std::int32_t link = 0;      // Memo_Ptr, stored and returned unchanged
  std::int16_t memoType = 0;  // 7 bought, 14 sold
  std::string memo;           // "Bought Qty", "Sold Qty", or a "Tax Basis" text
  double taxBasis = 0;        // whole cents
  std::string symbol;
  double qty = 0;
  friend bool operator==(const MemRecord&, const MemRecord&) = default;
};

// Column name of field 1 to 12 (Entity_No, Memo_No, Yr, Memos, Inv_Date, Qty, Memo_Type,
// Inv_Trans, Tax_Basis, Amt_Currency, Symbol, Memo_Ptr); any other number shows
// "invalid Index n for MEMFieldName$()" and gives "".
std::string MEMFieldName(std::int16_t field);
// Entity_No = 5 AND Yr = 2024 AND Memo_No = 12
kv::SqlText MEMKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t memoNo);

void MEMOpenRead();
void MEMCloseRead();
void MEMOpenWrite();
void MEMCloseWrite();

TableSupport::Presence MEMPresence(std::int16_t year, std::int32_t memoNo);
// True also when the test could not be made.
bool MEMRecExist(std::int16_t year, std::int32_t memoNo);
// Highest Memo_No of the current entity in the year; 0 when there is none.
std::int32_t MAXMEMNo(std::int16_t year);
// Reserves the next memo number of the year (its key-only row) and returns it; 0 when none
// could be reserved. The caller then writes the memo with MEMInvTransSQLWrite.
std::int32_t NextMEMNo(std::int16_t year);

// Reads memo rec.memoNo. Errors show the "SQL Read Error" box (Abort leaves with what was read).
// A memo type other than 7 and 14 is warned about with the "Continue to receive messages?"
// question. True when the row was found.
bool MEMInvTransSQLRead(MemRecord& rec);
bool MEMInvTransSQLReadwithYear(std::int16_t year, MemRecord& rec);
// The investment memos of the transactions of the journal in the year and months
// fromMonth..toMonth (the transactions TRNSQLReadMonthRange reads), by memo number, in one
// statement after the table's open; each read as MEMInvTransSQLRead reads it, its memo type checked
// (a memo whose field a step aborted is left out). A query that could not run raises RuntimeError.
std::unordered_map<std::int32_t, MemRecord> MEMReadJournalMemos(std::int16_t year, std::int32_t journal,
                                                                std::int16_t fromMonth, std::int16_t toMonth);

// Updates the memo when it exists (texts as given, NULL when empty), else inserts it (the memo
// trimmed, '' for an empty text); Inv_Trans is never touched. The first write of a number
// reserved by NextMEMNo fills a row that holds only its key: it stores the texts as the insert
// does. True when written.
bool MEMInvTransSQLWrite(const MemRecord& rec);
bool MEMInvTransSQLWritewithYear(std::int16_t year, const MemRecord& rec);
bool MEMSQLInsert(std::int16_t year, const MemRecord& rec);
bool MEMSQLUpdate(std::int16_t year, const MemRecord& rec);

// Cents of a "Tax Basis 1,234.56" memo (the prefix counts case) or of a bare number, rounded to
// whole cents; 0 when the text holds no number.
double ParseTaxBasisMemo(const std::string& text);
// The memo column of the register: type 7 the text, type 14 "Tax Basis " and the amount
// (#,##0.00), any other type "".
std::string FormatTaxBasisMemo(std::int16_t memoType, const std::string& text, double amountCents);

// The module recordset and the warning's suppress flag back to their start (test fixtures).
void reset();

}  // namespace MemosTable
