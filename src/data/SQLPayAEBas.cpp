/*
 * Stores a payee's auto-entry lines in the PayeeAE table and reads them back into arrays of
 * LineCount slots. A read fills Account, Action, Amount (in cents) and Memo from rows ordered by
 * line number and blanks the unread tail. Only then does it mark the arrays as this payee's; a
 * failure leaves them marked NotLoaded. A write skips lines whose action is 0 and numbers the
 * stored rows consecutively from 0. It updates or inserts each row according to a presence probe,
 * then deletes the rows past the last one stored. All operations share one static recordset and
 * report errors naming the payee and, for row operations, the line.
 */
#include "data/SQLPayAEBas.h"

#include <algorithm>

#include "data/SQLConnectBas.h"
#include "data/SQLOpenBas.h"
#include "data/SQLValueBas.h"
#include "data/SQLTableBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace SQLPayAEBas {
namespace {

using SQLOpenBas::RecordsetVar;
using SQLTableBas::CrLf;
using SQLTableBas::Plain;
using SQLTableBas::Str;

constexpr const char* Table = "PayeeAE";

// One recordset shared by every read, probe and write of this table.
RecordsetVar& rs() {
  static RecordsetVar recordset;
  return recordset;
}

// Field numbers 1 to 7 map to the column names below; e.g. 3 gives Line_No.
std::string column(int field) { return PAYAEFieldName(static_cast<std::int16_t>(field)); }

// The box of this table names the payee (and the line) but leaves the description out.
kv::StepAsk box(const char* phrase, std::int32_t payee) {
  return SQLTableBas::ErrorAsk({phrase, {"for payee:" + Str(payee)}, false});
}
SQLTableBas::ErrorText lineError(const char* phrase, std::int32_t payee, std::int16_t line) {
  return {phrase, {"for payee:" + Str(payee), "for line no:" + Str(line)}, false};
}

// The data layer's texts use "." whatever the regional settings; an empty text (Null) raises 13.
double number(const std::string& text) { return kv::CDbl(text, kv::InvariantSeparators()); }

// Selects every line of the payee under the current entity; used by the read and by the trailing
// delete.
kv::SqlText payeeWhere(std::int32_t payee) {
  return column(1) + " = " + Plain(SQLConnectBas::CurrentEntityNo()) + " AND " + column(2) + " = " + Plain(payee);
}

}  // namespace

std::string PAYAEFieldName(std::int16_t field) {
  // Slot 0 is a placeholder so that field numbers match array positions.
  static constexpr const char* names[] = {"",          "Entity_No",  "Pay_No",   "Line_No",
                                          "Account_No", "Pay_Action", "Pay_Memo", "Amount"};
  if (field >= 1 && field <= 7) return names[field];
  return SQLTableBas::InvalidFieldIndex(field, "PAYAEFieldName$");
}

kv::SqlText PAYAEKeyWhere(std::int16_t entity, std::int32_t payee, std::int16_t line) {
  return column(1) + " = " + Plain(entity) + " AND " + column(2) + " = " + Plain(payee) + " AND " + column(3) +
         " = " + Plain(line);
}

void PAYAEOpenRead() { SQLOpenBas::OpenTableRead(Table, rs()); }
void PAYAECloseRead() { SQLOpenBas::CloseTableByName(Table, rs()); }
void PAYAEOpen() { SQLOpenBas::OpenTableByName(Table, rs()); }
void PAYAEClose() { SQLOpenBas::CloseTableByName(Table, rs()); }

void PAYAESQLRead(std::int32_t payee, AutoEntryLines& lines) {
  // Until the read is complete the arrays hold no payee's lines: a write must not store them.
  lines.owner = AutoEntryLines::Owner::NotLoaded;
  const kv::StepAsk ask = box("SQL Read Error", payee);
  std::int32_t error = 0;
  long rows = 0;
  if (!kv::RunSteps({{"open", [] { PAYAEOpenRead(); }},
                     {"query",
                      [&] {
                        // Rows come back in Line_No order, so array slot i takes the i-th stored
                        // row.
                        SQLOpenBas::SQLOpenQuery("SELECT * FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) +
                                                     " ORDER BY " + column(3),
                                                 rs(), error);
                      }},
                     {"count", [&] { rows = SQLTableBas::RowCount(rs()); }}},
                    ask) ||
      !SQLTableBas::StatementRan(rs())) {
    // Lines that were not read stay no payee's: a write must not take them for the stored ones.
    PAYAECloseRead();
    return;
  }
  int line = 0;
  // At most LineCount rows are read; the loop stops earlier when fewer rows exist, and extra
  // stored rows are left unread.
  for (; line < LineCount && line < rows; ++line) {
    const auto i = static_cast<size_t>(line);
    const bool done = kv::RunSteps(
        {{"account", [&] { lines.Account[i] = kv::CLng(number(SQLValueBas::SQLFieldText(column(4), rs()))); }},
         {"action", [&] { lines.Action[i] = kv::CInt(number(SQLValueBas::SQLFieldText(column(5), rs()))); }},
         {"amount",
          [&] {
            // Amounts are held in cents with half-even rounding; e.g. a stored 0.125 gives 12.5
            // and then 12.
            lines.Amount[i] = kv::RoundHalfEven(number(SQLValueBas::SQLFieldText(column(7), rs())) * 100.0);
          }},
         {"memo", [&] { lines.Memo[i] = SQLValueBas::SQLFieldText(column(6), rs()); }},
         {"next", [&] { rs()->MoveNext(); }}},
        ask);
    // A field step that does not complete stops the read with the arrays still NotLoaded, though
    // earlier slots may already hold new values.
    if (!done) {
      PAYAECloseRead();
      return;
    }
  }
  // Slots after the last row read are blanked, e.g. with 3 rows read, slots 3 onward are cleared.
  PAYAEClearFrom(lines, static_cast<std::int16_t>(line));
  PAYAECloseRead();
  lines.owner = AutoEntryLines::Owner::Payee;
  lines.ownerPayee = payee;
}

bool PAYAESQLWrite(std::int32_t payee, const AutoEntryLines& lines) {
  // The changed flag is raised before any statement runs, so it is set even when the write fails.
  SQLOpenBas::DataChangedFlag() = 1;
  std::int16_t row = 0;
  for (std::int16_t line = 0; line < LineCount; ++line) {
    if (lines.Action[static_cast<size_t>(line)] == 0) continue;
    bool written = false;
    // An Unknown presence leaves written false, which ends the write.
    switch (PAYAERecPresence(payee, row)) {
      case SQLTableBas::Presence::Present: written = PAYAESQLUpdate(payee, lines, line, row); break;
      case SQLTableBas::Presence::Absent: written = PAYAESQLInsert(payee, lines, line, row); break;
      case SQLTableBas::Presence::Unknown: break;
    }
    // A line not stored stops the write: the rows after it would no longer follow on.
    if (!written) return false;
    ++row;
  }
  // Removes stored rows from the first unused row number on, e.g. rows 2 and up after two lines
  // were stored. When no line was stored, every row of the payee goes.
  return PAYAESQLDelete(payee, row);
}

SQLTableBas::Presence PAYAERecPresence(std::int32_t payee, std::int16_t line) {
  return SQLTableBas::RecordPresence(Table, rs(),
                                     "SELECT " + column(2) + " FROM " + Table + " WHERE " +
                                         PAYAEKeyWhere(SQLConnectBas::CurrentEntityNo(), payee, line),
                                     lineError("SQL Record Exist Error", payee, line));
}

// An undetermined presence counts as existing; only a clear Absent gives false.
bool PAYAERecExist(std::int32_t payee, std::int16_t line) {
  return PAYAERecPresence(payee, line) != SQLTableBas::Presence::Absent;
}

bool PAYAESQLInsert(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  // The line argument picks the array slot and the row argument becomes Line_No. The amount goes
  // from cents back to units by dividing by 100.
  return SQLTableBas::RunWrite(Table, rs(),
                               "INSERT INTO " + std::string(Table) + " (" + column(1) + ", " + column(2) + ", " +
                                   column(3) + ", " + column(4) + ", " + column(5) + ", " + column(6) + ", " +
                                   column(7) + ") VALUES (" + Plain(SQLConnectBas::CurrentEntityNo()) + ", " +
                                   Plain(payee) + ", " + Plain(row) + ", " + Plain(lines.Account[i]) + ", " +
                                   Plain(lines.Action[i]) + ", " + SQLValueBas::SQLQuote(lines.Memo[i]) + ", " +
                                   SQLTableBas::PlainDouble(lines.Amount[i] / 100.0) + ")",
                               SQLTableBas::WriteKind::Insert, lineError("SQL Add Error", payee, row));
}

bool PAYAESQLUpdate(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  // As an Update-kind write, a statement that matches no row is reported as the row-not-found
  // error, and Retry runs it again.
  return SQLTableBas::RunWrite(
      Table, rs(),
      "UPDATE " + std::string(Table) + " SET " +
          SQLValueBas::SQLAssign(column(4), kv::GeneralNumber(static_cast<std::int64_t>(lines.Account[i]))) + ", " +
          SQLValueBas::SQLAssign(column(5), kv::GeneralNumber(lines.Action[i])) + ", " +
          SQLValueBas::SQLAssign(column(6), lines.Memo[i]) + ", " +
          SQLValueBas::SQLAssign(column(7), kv::GeneralNumber(lines.Amount[i] / 100.0)) + " WHERE " +
          PAYAEKeyWhere(SQLConnectBas::CurrentEntityNo(), payee, row),
      SQLTableBas::WriteKind::Update, lineError("SQL Update Error", payee, row));
}

bool PAYAESQLDelete(std::int32_t payee, std::int16_t fromLine) {
  // As a Bulk write, a delete that matches no rows still counts as written once the statement ran.
  return SQLTableBas::RunWrite(Table, rs(),
                               "DELETE FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) + " AND " +
                                   column(3) + " >= " + Plain(fromLine),
                               SQLTableBas::WriteKind::Bulk, lineError("SQL Delete Line Error", payee, fromLine));
}

void PAYAEClearFrom(AutoEntryLines& lines, std::int16_t fromLine) {
  // A negative start is taken as 0, and a start at or past LineCount clears nothing.
  for (int line = std::max<int>(fromLine, 0); line < LineCount; ++line) {
    const auto i = static_cast<size_t>(line);
    lines.Action[i] = 0;
    lines.Account[i] = 0;
    lines.Amount[i] = 0;
    lines.Memo[i].clear();
  }
}

// Drops the shared recordset.
void reset() { rs().reset(); }

}  // namespace SQLPayAEBas
