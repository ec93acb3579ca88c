/*
 * Loads and saves a payee's auto-entry lines in PayeeAE, keyed by current Entity_No, Pay_No and
 * Line_No, between the table and the AutoEntryLines arrays (amounts in cents in memory, in units
 * in the table). PAYAESQLRead marks the arrays NotLoaded. It then fills them in Line_No order up
 * to LineCount, clears the rest, and only at the end records the payee as owner. PAYAESQLWrite
 * packs lines with a nonzero Action into rows numbered 0, 1, 2… Each row is updated or inserted
 * after a presence probe, and every stored row from the first unused number on is then deleted.
 * All functions share one module recordset.
 */
#include "ledger/tables/AutoEntryLinesTable.h"

#include <algorithm>

#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace AutoEntryLinesTable {
namespace {

using QueryRunner::RecordsetVar;
using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::Str;

constexpr const char* Table = "PayeeAE";

RecordsetVar& rs() {
  static RecordsetVar recordset;
  return recordset;
}

std::string column(int field) { return PAYAEFieldName(static_cast<std::int16_t>(field)); }

// The box of this table names the payee (and the line) but leaves the description out.
kv::StepAsk box(const char* phrase, std::int32_t payee) {
  return TableSupport::ErrorAsk({phrase, {"for payee:" + Str(payee)}, false});
}
TableSupport::ErrorText lineError(const char* phrase, std::int32_t payee, std::int16_t line) {
  return {phrase, {"for payee:" + Str(payee), "for line no:" + Str(line)}, false};
}

// The data layer's texts use "." whatever the regional settings; an empty text (Null) raises 13.
double number(const std::string& text) { return kv::CDbl(text, kv::InvariantSeparators()); }

kv::SqlText payeeWhere(std::int32_t payee) {
  // Reads the current entity each call, so lines always belong to the entity current at that
  // moment.
  return column(1) + " = " + Plain(LedgerConnection::CurrentEntityNo()) + " AND " + column(2) + " = " + Plain(payee);
}

}  // namespace

std::string PAYAEFieldName(std::int16_t field) {
  static constexpr const char* names[] = {"",          "Entity_No",  "Pay_No",   "Line_No",
                                          "Account_No", "Pay_Action", "Pay_Memo", "Amount"};
  // Field 0 and anything past 7 are invalid; names[0] is only a placeholder.
  if (field >= 1 && field <= 7) return names[field];
  return TableSupport::InvalidFieldIndex(field, "PAYAEFieldName$");
}

kv::SqlText PAYAEKeyWhere(std::int16_t entity, std::int32_t payee, std::int16_t line) {
  return column(1) + " = " + Plain(entity) + " AND " + column(2) + " = " + Plain(payee) + " AND " + column(3) +
         " = " + Plain(line);
}

void PAYAEOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void PAYAECloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void PAYAEOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void PAYAEClose() { QueryRunner::CloseTableByName(Table, rs()); }

void PAYAESQLRead(std::int32_t payee, AutoEntryLines& lines) {
  // Until the read is complete the arrays hold no payee's lines: a write must not store them.
  lines.owner = AutoEntryLines::Owner::NotLoaded;
  // One box serves every step of the read; a false from RunSteps means a step did not complete.
  const kv::StepAsk ask = box("SQL Read Error", payee);
  std::int32_t error = 0;
  long rows = 0;
  if (!kv::RunSteps({{"open", [] { PAYAEOpenRead(); }},
                     {"query",
                      [&] {
                        QueryRunner::SQLOpenQuery("SELECT * FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) +
                                                     " ORDER BY " + column(3),
                                                 rs(), error);
                      }},
                     {"count", [&] { rows = TableSupport::RowCount(rs()); }}},
                    ask) ||
      !TableSupport::StatementRan(rs())) {
    // Lines that were not read stay no payee's: a write must not take them for the stored ones.
    PAYAECloseRead();
    return;
  }
  int line = 0;
  for (; line < LineCount && line < rows; ++line) {
    const auto i = static_cast<size_t>(line);
    const bool done = kv::RunSteps(
        {{"account", [&] { lines.Account[i] = kv::CLng(number(SqlValues::SQLFieldText(column(4), rs()))); }},
         {"action", [&] { lines.Action[i] = kv::CInt(number(SqlValues::SQLFieldText(column(5), rs()))); }},
         {"amount",
          [&] {
            // Table units become cents rounded half to even: a stored 0.125 gives 12.5 and then
            // 12.
            lines.Amount[i] = kv::RoundHalfEven(number(SqlValues::SQLFieldText(column(7), rs())) * 100.0);
          }},
         {"memo", [&] { lines.Memo[i] = SqlValues::SQLFieldText(column(6), rs()); }},
         {"next", [&] { rs()->MoveNext(); }}},
        ask);
    // The arrays may now hold a partial read, but owner stays NotLoaded.
    if (!done) {
      PAYAECloseRead();
      return;
    }
  }
  // Clears from the first index not filled, so no stale lines survive past the stored ones.
  PAYAEClearFrom(lines, static_cast<std::int16_t>(line));
  PAYAECloseRead();
  lines.owner = AutoEntryLines::Owner::Payee;
  lines.ownerPayee = payee;
}

bool PAYAESQLWrite(std::int32_t payee, const AutoEntryLines& lines) {
  QueryRunner::DataChangedFlag() = 1;
  std::int16_t row = 0;
  for (std::int16_t line = 0; line < LineCount; ++line) {
    // Lines with Action 0 are skipped and do not use a row: actions at indices 0 and 2 are stored
    // as rows 0 and 1, and rows 2 and up are then deleted.
    if (lines.Action[static_cast<size_t>(line)] == 0) continue;
    bool written = false;
    // Presence is probed by the packed row number, not by the array index.
    switch (PAYAERecPresence(payee, row)) {
      case TableSupport::Presence::Present: written = PAYAESQLUpdate(payee, lines, line, row); break;
      case TableSupport::Presence::Absent: written = PAYAESQLInsert(payee, lines, line, row); break;
      case TableSupport::Presence::Unknown: break;
    }
    // A line not stored stops the write: the rows after it would no longer follow on.
    if (!written) return false;
    ++row;
  }
  // With no active line, row is 0 and every line of the payee is deleted.
  return PAYAESQLDelete(payee, row);
}

TableSupport::Presence PAYAERecPresence(std::int32_t payee, std::int16_t line) {
  // Selects only Pay_No, enough for the probe to see whether the key matched.
  return TableSupport::RecordPresence(Table, rs(),
                                     "SELECT " + column(2) + " FROM " + Table + " WHERE " +
                                         PAYAEKeyWhere(LedgerConnection::CurrentEntityNo(), payee, line),
                                     lineError("SQL Record Exist Error", payee, line));
}

bool PAYAERecExist(std::int32_t payee, std::int16_t line) {
  return PAYAERecPresence(payee, line) != TableSupport::Presence::Absent;
}

bool PAYAESQLInsert(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  // `line` indexes the arrays while `row` becomes the stored Line_No; the amount goes from cents
  // to units, so 1234 is written as 12.34.
  return TableSupport::RunWrite(Table, rs(),
                               "INSERT INTO " + std::string(Table) + " (" + column(1) + ", " + column(2) + ", " +
                                   column(3) + ", " + column(4) + ", " + column(5) + ", " + column(6) + ", " +
                                   column(7) + ") VALUES (" + Plain(LedgerConnection::CurrentEntityNo()) + ", " +
                                   Plain(payee) + ", " + Plain(row) + ", " + Plain(lines.Account[i]) + ", " +
                                   Plain(lines.Action[i]) + ", " + SqlValues::SQLQuote(lines.Memo[i]) + ", " +
                                   TableSupport::PlainDouble(lines.Amount[i] / 100.0) + ")",
                               TableSupport::WriteKind::Insert, lineError("SQL Add Error", payee, row));
}

bool PAYAESQLUpdate(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  return TableSupport::RunWrite(
      Table, rs(),
      "UPDATE " + std::string(Table) + " SET " +
          SqlValues::SQLAssign(column(4), kv::GeneralNumber(static_cast<std::int64_t>(lines.Account[i]))) + ", " +
          SqlValues::SQLAssign(column(5), kv::GeneralNumber(lines.Action[i])) + ", " +
          SqlValues::SQLAssign(column(6), lines.Memo[i]) + ", " +
          SqlValues::SQLAssign(column(7), kv::GeneralNumber(lines.Amount[i] / 100.0)) + " WHERE " +
          PAYAEKeyWhere(LedgerConnection::CurrentEntityNo(), payee, row),
      TableSupport::WriteKind::Update, lineError("SQL Update Error", payee, row));
}

bool PAYAESQLDelete(std::int32_t payee, std::int16_t fromLine) {
  // Removes every row at or after fromLine, the rows left over from a longer earlier list.
  return TableSupport::RunWrite(Table, rs(),
                               "DELETE FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) + " AND " +
                                   column(3) + " >= " + Plain(fromLine),
                               TableSupport::WriteKind::Bulk, lineError("SQL Delete Line Error", payee, fromLine));
}

void PAYAEClearFrom(AutoEntryLines& lines, std::int16_t fromLine) {
  // A negative fromLine is clamped to 0, clearing the whole list.
  for (int line = std::max<int>(fromLine, 0); line < LineCount; ++line) {
    const auto i = static_cast<size_t>(line);
    lines.Action[i] = 0;
    lines.Account[i] = 0;
    lines.Amount[i] = 0;
    lines.Memo[i].clear();
  }
}

void reset() { rs().reset(); }

}  // namespace AutoEntryLinesTable
