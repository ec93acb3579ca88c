#include "data/SQLPayAEBas.h"

#include <algorithm>

#include "data/SQLConnectBas.h"
#include "data/SQLOpenBas.h"
#include "data/SQLValueBas.h"
#include "data/TableHelp.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace SQLPayAEBas {
namespace {

using SQLOpenBas::RecordsetVar;
using TableHelp::CrLf;
using TableHelp::Plain;
using TableHelp::Str;

constexpr const char* Table = "PayeeAE";

RecordsetVar& rs() {
  static RecordsetVar recordset;
  return recordset;
}

std::string column(int field) { return PAYAEFieldName(static_cast<std::int16_t>(field)); }

// The box of this table names the payee (and the line) but leaves the description out.
kv::StepAsk box(const char* phrase, std::int32_t payee) {
  return TableHelp::ErrorBox(phrase, "for payee:" + Str(payee), TableHelp::Description::Left);
}
kv::StepAsk box(const char* phrase, std::int32_t payee, std::int16_t line) {
  return TableHelp::ErrorBox(phrase, "for payee:" + Str(payee) + CrLf + "for line no:" + Str(line),
                             TableHelp::Description::Left);
}

// The data layer's texts use "." whatever the regional settings; an empty text (Null) raises 13.
double number(const std::string& text) { return kv::CDbl(text, kv::InvariantSeparators()); }

kv::SqlText payeeWhere(std::int32_t payee) {
  return column(1) + " = " + Plain(SQLConnectBas::CurrentEntityNo()) + " AND " + column(2) + " = " + Plain(payee);
}

}  // namespace

std::string PAYAEFieldName(std::int16_t field) {
  static constexpr const char* names[] = {"",          "Entity_No",  "Pay_No",   "Line_No",
                                          "Account_No", "Pay_Action", "Pay_Memo", "Amount"};
  if (field >= 1 && field <= 7) return names[field];
  kv::MsgBox("invalid Index" + Str(field) + " for PAYAEFieldName$()");
  return {};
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
                        SQLOpenBas::SQLOpenQuery("SELECT * FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) +
                                                     " ORDER BY " + column(3),
                                                 rs(), error);
                      }},
                     {"count", [&] { rows = TableHelp::RowCount(rs()); }}},
                    ask)) {
    PAYAECloseRead();
    return;
  }
  int line = 0;
  for (; line < LineCount && line < rows; ++line) {
    const auto i = static_cast<size_t>(line);
    const bool done = kv::RunSteps(
        {{"account", [&] { lines.Account[i] = kv::CLng(number(SQLValueBas::SQLFieldText(column(4), rs()))); }},
         {"action", [&] { lines.Action[i] = kv::CInt(number(SQLValueBas::SQLFieldText(column(5), rs()))); }},
         {"amount",
          [&] {
            lines.Amount[i] = kv::RoundHalfEven(number(SQLValueBas::SQLFieldText(column(7), rs())) * 100.0);
          }},
         {"memo", [&] { lines.Memo[i] = SQLValueBas::SQLFieldText(column(6), rs()); }},
         {"next", [&] { rs()->MoveNext(); }}},
        ask);
    if (!done) {
      PAYAECloseRead();
      return;
    }
  }
  PAYAEClearFrom(lines, static_cast<std::int16_t>(line));
  PAYAECloseRead();
  lines.owner = AutoEntryLines::Owner::Payee;
  lines.ownerPayee = payee;
}

void PAYAESQLWrite(std::int32_t payee, const AutoEntryLines& lines) {
  SQLOpenBas::DataChangedFlag() = 1;
  std::int16_t row = 0;
  for (std::int16_t line = 0; line < LineCount; ++line) {
    if (lines.Action[static_cast<size_t>(line)] == 0) continue;
    if (PAYAERecExist(payee, row))
      PAYAESQLUpdate(payee, lines, line, row);
    else
      PAYAESQLInsert(payee, lines, line, row);
    ++row;
  }
  PAYAESQLDelete(payee, row);
}

bool PAYAERecExist(std::int32_t payee, std::int16_t line) {
  long count = 1;  // Ignore after a failed count answers true
  bool exists = false;
  std::int32_t error = 0;
  kv::RunSteps({{"open", [] { PAYAEOpenRead(); }},
                {"query",
                 [&] {
                   SQLOpenBas::SQLOpenQuery("SELECT " + column(2) + " FROM " + Table + " WHERE " +
                                                PAYAEKeyWhere(SQLConnectBas::CurrentEntityNo(), payee, line),
                                            rs(), error);
                 }},
                {"count", [&] { count = TableHelp::RowCount(rs()); }},
                {"found", [&] { exists = count >= 1; }}},
               box("SQL Record Exist Error", payee, line));
  PAYAECloseRead();
  return exists;
}

void PAYAESQLInsert(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  std::int32_t error = 0;
  kv::RunSteps(
      {{"open", [] { PAYAEOpen(); }},
       {"insert",
        [&] {
          SQLOpenBas::SQLOpenQuery(
              "INSERT INTO " + std::string(Table) + " (" + column(1) + ", " + column(2) + ", " + column(3) + ", " +
                  column(4) + ", " + column(5) + ", " + column(6) + ", " + column(7) + ") VALUES (" +
                  Plain(SQLConnectBas::CurrentEntityNo()) + ", " + Plain(payee) + ", " + Plain(row) + ", " +
                  Plain(lines.Account[i]) + ", " + Plain(lines.Action[i]) + ", " + SQLValueBas::SQLQuote(lines.Memo[i]) +
                  ", " + TableHelp::PlainDouble(lines.Amount[i] / 100.0) + ")",
              rs(), error);
        }}},
      box("SQL Add Error", payee, row));
  PAYAEClose();
}

void PAYAESQLUpdate(std::int32_t payee, const AutoEntryLines& lines, std::int16_t line, std::int16_t row) {
  const auto i = static_cast<size_t>(line);
  std::int32_t error = 0;
  kv::RunSteps(
      {{"open", [] { PAYAEOpen(); }},
       {"update",
        [&] {
          SQLOpenBas::SQLOpenQuery(
              "UPDATE " + std::string(Table) + " SET " +
                  SQLValueBas::SQLAssign(column(4), kv::GeneralNumber(static_cast<std::int64_t>(lines.Account[i]))) +
                  ", " + SQLValueBas::SQLAssign(column(5), kv::GeneralNumber(lines.Action[i])) + ", " +
                  SQLValueBas::SQLAssign(column(6), lines.Memo[i]) + ", " +
                  SQLValueBas::SQLAssign(column(7), kv::GeneralNumber(lines.Amount[i] / 100.0)) + " WHERE " +
                  PAYAEKeyWhere(SQLConnectBas::CurrentEntityNo(), payee, row),
              rs(), error);
        }}},
      box("SQL Update Error", payee, row));
  PAYAEClose();
}

void PAYAESQLDelete(std::int32_t payee, std::int16_t fromLine) {
  std::int32_t error = 0;
  kv::RunSteps({{"open", [] { PAYAEOpen(); }},
                {"delete",
                 [&] {
                   SQLOpenBas::SQLOpenQuery("DELETE FROM " + std::string(Table) + " WHERE " + payeeWhere(payee) +
                                                " AND " + column(3) + " >= " + Plain(fromLine),
                                            rs(), error);
                 }}},
               box("SQL Delete Line Error", payee, fromLine));
  PAYAEClose();
}

void PAYAEClearFrom(AutoEntryLines& lines, std::int16_t fromLine) {
  for (int line = std::max<int>(fromLine, 0); line < LineCount; ++line) {
    const auto i = static_cast<size_t>(line);
    lines.Action[i] = 0;
    lines.Account[i] = 0;
    lines.Amount[i] = 0;
    lines.Memo[i].clear();
  }
}

void reset() { rs().reset(); }

}  // namespace SQLPayAEBas
