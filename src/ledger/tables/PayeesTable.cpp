#include "ledger/tables/PayeesTable.h"

#include <functional>

#include "base/Session.h"
#include "base/TextEdits.h"
#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/db/Dialect.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace PayeesTable {
namespace {

using QueryRunner::RecordsetVar;
using TableSupport::CrLf;
using TableSupport::Plain;
using TableSupport::Str;

constexpr const char* Table = "Payee";

RecordsetVar& rs() {
  static RecordsetVar recordset;
  return recordset;
}

std::string column(int field) { return PAYFieldName(static_cast<std::int16_t>(field)); }
std::int16_t entityNo() { return LedgerConnection::CurrentEntityNo(); }

std::string text(RecordsetVar& r, int field) { return SqlValues::SQLFieldText(column(field), r); }
std::int32_t int32(RecordsetVar& r, int field) { return SqlValues::SQLFieldLong(column(field), r); }
std::int16_t int16(RecordsetVar& r, int field) { return kv::CInt(static_cast<double>(int32(r, field))); }

std::string plainText(std::int64_t n) { return kv::GeneralNumber(n); }

// Closes the module recordset when a procedure without a handler of its own leaves through an
// error, so the next open of the table is not skipped as "already open".
struct CloseOnError {
  ~CloseOnError() {
    if (std::uncaught_exceptions() > 0) PAYCloseRead();
  }
};

// The lines go with the row only when they are this payee's: lines of another payee, or lines
// never loaded for it, would overwrite its stored lines. True when the lines are stored (or
// were not to be written); an error of the write's own steps shows the payee's box.
bool writeLines(PayeeRecord& r, const char* phrase) {
  if (!r.Lines.belongTo(r.PayNo)) return true;
  bool written = false;
  kv::RunStep(
      "lines", [&] { written = AutoEntryLinesTable::PAYAESQLWrite(r.PayNo, r.Lines); },
      TableSupport::ErrorAsk({phrase, {"for payee:" + Str(r.PayNo)}}));
  if (!written) return false;
  r.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::Payee;
  r.Lines.ownerPayee = r.PayNo;
  return true;
}

// The row's statement between the write-open and the write-close, then its lines.
bool writeRow(PayeeRecord& r, const kv::SqlText& statement, TableSupport::WriteKind kind, const char* phrase) {
  return TableSupport::RunWrite(Table, rs(), statement, kind, {phrase, {"for payee:" + Str(r.PayNo)}}) &&
         writeLines(r, phrase);
}

// Fills both arrays from the current entity's or every entity's payees of a statement; the
// first array's element 0 gets the count. The arrays grow to 0..n when the first is shorter.
template <class First>
void readPairs(const kv::SqlText& statement, std::vector<First>& first, std::vector<std::int32_t>& payees,
               int firstField, const std::string& recordLine) {
  long n = 0;
  std::int32_t error = 0;
  kv::RunSteps(
      {{"open", [] { PAYOpenRead(); }},
       {"query", [&] { QueryRunner::SQLOpenQuery(statement, rs(), error); }},
       {"count", [&] { n = TableSupport::RowCount(rs()); }},
       {"size",
        [&] {
          if (static_cast<long>(first.size()) - 1 < n) {
            first.assign(static_cast<size_t>(n + 1), First{});
            payees.assign(static_cast<size_t>(n + 1), 0);
          }
          if (static_cast<long>(payees.size()) - 1 < n) payees.resize(static_cast<size_t>(n + 1), 0);
          first[0] = static_cast<First>(n);
        }},
       {"rows",
        [&] {
          for (long i = 1; i <= n; ++i) {
            const auto k = static_cast<size_t>(i);
            payees[k] = int32(rs(), 2);
            first[k] = static_cast<First>(int32(rs(), firstField));
            rs()->MoveNext();
            if (i < n && rs()->Eof()) {
              kv::MsgBox("EOF before # of Pay address records" + Str(i) + Str(n));
              break;
            }
          }
        }}},
      TableSupport::ErrorAsk({"SQL Read Error", {recordLine}}));
  PAYCloseRead();
}

// Whether the payee's row is there, reading one of its fields; the field's text goes to value
// (when given) of a row that is there.
TableSupport::Presence readByKey(std::int32_t payee, int field, std::string* value) {
  CloseOnError closer;
  PAYOpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT " + column(field) + " FROM " + Table + " WHERE " + PAYKeyWhere(entityNo(), payee),
                           rs(), error);
  const TableSupport::Presence presence = TableSupport::RowPresence(rs());
  if (value && presence == TableSupport::Presence::Present) *value = text(rs(), field);
  PAYCloseRead();
  return presence;
}

// The row's columns into r; PayNo, the lines and the working fields are left alone.
void unpack(RecordsetVar& row, PayeeRecord& r) {
  r.Name = text(row, 1);
  r.For = text(row, 3);
  r.PayeePayor = int16(row, 10);
  r.HowOften = int16(row, 11);
  r.HowOftenNo = int16(row, 12);
  r.DueDate = SqlValues::SQLFieldDateNo(column(9), row);
  r.SetNo = int16(row, 8);
  r.MD = int16(row, 13);
}

// The payee's lines into r, line 0's account the entity's journal when MD is 1.
void loadLines(PayeeRecord& r) {
  AutoEntryLinesTable::PAYAESQLRead(r.PayNo, r.Lines);
  if (r.MD == 1) r.Lines.Account[0] = Session::EntityJournal();
}

bool ownLines(const PayeeRecord& r) {
  return r.Lines.owner == AutoEntryLinesTable::AutoEntryLines::Owner::Payee && r.Lines.ownerPayee == r.PayNo;
}

bool sameLines(const AutoEntryLinesTable::AutoEntryLines& a, const AutoEntryLinesTable::AutoEntryLines& b) {
  return a.Action == b.Action && a.Account == b.Account && a.Amount == b.Amount && a.Memo == b.Memo;
}

// The parts in which the two differ; the lines only when linesCount says they are to be compared.
unsigned differingParts(const PayeeRecord& a, const PayeeRecord& b, bool linesCount) {
  unsigned parts = 0;
  if (kv::Trim(a.Name) != kv::Trim(b.Name) || kv::Trim(a.For) != kv::Trim(b.For) || a.PayeePayor != b.PayeePayor)
    parts |= NamePart;
  if (a.DueDate != b.DueDate || a.HowOften != b.HowOften || a.HowOftenNo != b.HowOftenNo) parts |= PeriodicPart;
  if (a.SetNo != b.SetNo) parts |= SetPart;
  if (a.MD != b.MD || (linesCount && !sameLines(a.Lines, b.Lines))) parts |= EntriesPart;
  return parts;
}

// The payee's whole row into r (its lines too when r loads them), read inside the caller's
// transaction; Unknown when the statement did not run.
TableSupport::Presence readRow(PayeeRecord& r) {
  CloseOnError closer;
  PAYOpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * FROM " + std::string(Table) + " WHERE " + PAYKeyWhere(entityNo(), r.PayNo),
                           rs(), error);
  const TableSupport::Presence presence = TableSupport::RowPresence(rs());
  if (presence == TableSupport::Presence::Present) unpack(rs(), r);
  PAYCloseRead();
  if (presence == TableSupport::Presence::Present && r.LoadEntries != 0) loadLines(r);
  return presence;
}

// Another program deleted the payee, or merged it into another, since it was read: written under
// a name of its own it would come back, without its transactions and out of the index. It is
// named as it was known, not by the name this write was to give it. True when so (and told).
bool toldDeleted(const std::string& stored, const PayeeRecord& r) {
  if (!TableSupport::IsDeletedName(stored) || TableSupport::IsDeletedName(r.Name)) return false;
  const std::string known = kv::Trim(TableSupport::NameBeforeDeletion(stored, r.PayNo));
  kv::MsgBox("Payee/Payor:" + std::string(CrLf) + "     " + known + " (" + std::to_string(r.PayNo) + ")" + CrLf +
                 "has been deleted or merged into another payee.",
             kv::mb::Exclamation);
  return true;
}

}  // namespace

std::string PAYFieldName(std::int16_t field) {
  static constexpr const char* names[] = {"",           "Pay_Name",   "Pay_No",     "Pay_For",   "Entity_No",
                                          "Address_No", "Start_Date", "Delete_Date", "Set_No",   "Due_Date",
                                          "PayeePayor", "How_Often",  "How_OftenNo", "MD"};
  if (field >= 1 && field <= 13) return names[field];
  return TableSupport::InvalidFieldIndex(field, "PAYFieldName$");
}

kv::SqlText PAYKeyWhere(std::int16_t entity, std::int32_t payee) {
  return column(4) + " = " + Plain(entity) + " AND " + column(2) + " = " + Plain(payee);
}

void PAYOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void PAYCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void PAYOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void PAYClose() { QueryRunner::CloseTableByName(Table, rs()); }

void PAYSQLRead(PayeeRecord& r) {
  CloseOnError closer;
  PAYOpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " + PAYKeyWhere(entityNo(), r.PayNo),
                           rs(), error);
  unpack(rs(), r);
  r.Work1 = 0;
  r.Work2 = -1;
  PAYCloseRead();
  if (r.LoadEntries != 0)
    loadLines(r);
  else if (!ownLines(r))
    r.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::NotLoaded;
}

bool PAYSQLWrite(PayeeRecord& r) {
  QueryRunner::DataChangedFlag() = 1;
  std::string stored;  // the name the row holds
  switch (readByKey(r.PayNo, 1, &stored)) {
    case TableSupport::Presence::Present: return !toldDeleted(stored, r) && PAYSQLUpdate(r);
    case TableSupport::Presence::Absent: return PAYSQLInsert(r);
    case TableSupport::Presence::Unknown: return false;
  }
  return false;
}

unsigned PAYChangedParts(const PayeeRecord& asRead, const PayeeRecord& edited) {
  const bool linesToWrite = edited.Lines.belongTo(edited.PayNo);
  // Lines to write over lines never read for the payee are a change, whatever memory held.
  if (linesToWrite && !ownLines(asRead)) return differingParts(asRead, edited, false) | EntriesPart;
  return differingParts(asRead, edited, linesToWrite);
}

bool PAYSQLWriteParts(const PayeeRecord& r, unsigned parts, const PayeeRecord* asRead, PayeeRecord& stored) {
  QueryRunner::DataChangedFlag() = 1;
  PayeeRecord held;
  held.PayNo = r.PayNo;
  held.LoadEntries = r.LoadEntries != 0 || (parts & EntriesPart) != 0 ? 1 : 0;
  if (readRow(held) != TableSupport::Presence::Present || toldDeleted(held.Name, r)) return false;
  if (asRead) {
    // The lines the user saw are compared with the stored ones only when the window read them.
    const bool linesShown = ownLines(*asRead);
    if ((parts & EntriesPart) != 0 && linesShown && !ownLines(held)) return false;
    if ((differingParts(*asRead, held, linesShown) & parts) != 0) return false;
  }
  using SqlValues::SQLAssign;
  std::vector<kv::SqlText> items;
  if ((parts & NamePart) != 0) {
    items.push_back(SQLAssign(column(1), kv::Trim(r.Name)));
    items.push_back(SQLAssign(column(3), kv::Trim(r.For)));
    items.push_back(SQLAssign(column(10), plainText(r.PayeePayor)));
  }
  if ((parts & PeriodicPart) != 0) {
    items.push_back(SQLAssign(column(9), SqlValues::SQLDayNoText(r.DueDate)));
    items.push_back(SQLAssign(column(11), plainText(r.HowOften)));
    items.push_back(SQLAssign(column(12), plainText(r.HowOftenNo)));
  }
  if ((parts & SetPart) != 0) items.push_back(SQLAssign(column(8), plainText(r.SetNo)));
  if ((parts & EntriesPart) != 0) items.push_back(SQLAssign(column(13), plainText(r.MD)));
  if (!items.empty()) {
    kv::SqlText statement = "UPDATE " + std::string(Table) + " SET ";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) statement += ", ";
      statement += items[i];
    }
    if (!TableSupport::RunWrite(Table, rs(), statement + " WHERE " + PAYKeyWhere(entityNo(), r.PayNo),
                                TableSupport::WriteKind::Update, {"SQL Update Error", {"for payee:" + Str(r.PayNo)}}))
      return false;
  }
  PayeeRecord written = r;
  if ((parts & EntriesPart) != 0 && !writeLines(written, "SQL Update Error")) return false;
  stored = held;
  stored.LoadEntries = r.LoadEntries;
  stored.Work1 = r.Work1;
  stored.Work2 = r.Work2;
  stored.Spare = r.Spare;
  if ((parts & NamePart) != 0) {
    stored.Name = r.Name;
    stored.For = r.For;
    stored.PayeePayor = r.PayeePayor;
  }
  if ((parts & PeriodicPart) != 0) {
    stored.DueDate = r.DueDate;
    stored.HowOften = r.HowOften;
    stored.HowOftenNo = r.HowOftenNo;
  }
  if ((parts & SetPart) != 0) stored.SetNo = r.SetNo;
  if ((parts & EntriesPart) != 0) stored.MD = r.MD;
  // The lines written, else those read with the row, else the caller's, as a read without them
  // leaves them.
  if (ownLines(written) && ((parts & EntriesPart) != 0 || !ownLines(held))) {
    stored.Lines = written.Lines;
  } else if (!ownLines(held)) {
    stored.Lines = r.Lines;
    if (!ownLines(stored)) stored.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::NotLoaded;
  }
  return true;
}

TableSupport::Presence PAYRecPresence(std::int32_t payee) { return readByKey(payee, 2, nullptr); }

bool PAYToldDeleted(std::int32_t payee) {
  std::string stored;
  if (readByKey(payee, 1, &stored) != TableSupport::Presence::Present) return false;
  PayeeRecord shown;
  shown.PayNo = payee;
  return toldDeleted(stored, shown);
}

bool PAYRecExist(std::int32_t payee) { return PAYRecPresence(payee) != TableSupport::Presence::Absent; }

bool PAYSQLInsert(PayeeRecord& r) {
  using namespace SqlValues;
  const auto cleaned = [](const std::string& t) { return kv::Trim(TextEdits::NullsToSpaces(t)); };
  return writeRow(r,
                  "INSERT INTO " + std::string(Table) + "(" + column(4) + "," + column(2) + "," + column(1) + "," +
                      column(3) + "," + column(10) + "," + column(11) + "," + column(12) + "," + column(9) + "," +
                      column(8) + "," + column(13) + ") VALUES(" + SQLIntLiteral(entityNo()) + ", " +
                      SQLLongLiteral(r.PayNo) + ", " + SQLQuote(cleaned(r.Name)) + ", " + SQLQuote(cleaned(r.For)) +
                      ", " + SQLIntLiteral(r.PayeePayor) + ", " + SQLIntLiteral(r.HowOften) + ", " +
                      SQLIntLiteral(r.HowOftenNo) + ", " + SQLQuote(SQLDayNoText(r.DueDate)) + ", " +
                      SQLIntLiteral(r.SetNo) + ", " + SQLIntLiteral(r.MD) + ")",
                  TableSupport::WriteKind::Insert, "SQL Add Error");
}

bool PAYSQLUpdate(PayeeRecord& r) {
  using SqlValues::SQLAssign;
  return writeRow(
      r,
      "UPDATE " + std::string(Table) + " SET " + SQLAssign(column(4), plainText(entityNo())) + ", " +
          SQLAssign(column(2), plainText(r.PayNo)) + ", " + SQLAssign(column(1), kv::Trim(r.Name)) + ", " +
          SQLAssign(column(3), kv::Trim(r.For)) + ", " + SQLAssign(column(10), plainText(r.PayeePayor)) + ", " +
          SQLAssign(column(11), plainText(r.HowOften)) + ", " + SQLAssign(column(12), plainText(r.HowOftenNo)) + ", " +
          SQLAssign(column(9), SqlValues::SQLDayNoText(r.DueDate)) + ", " + SQLAssign(column(8), plainText(r.SetNo)) +
          ", " + SQLAssign(column(13), plainText(r.MD)) + " WHERE " + PAYKeyWhere(entityNo(), r.PayNo),
      TableSupport::WriteKind::Update, "SQL Update Error");
}

bool PAYUpdateAddress(std::int32_t payee, std::int32_t address) {
  return TableSupport::RunWrite(Table, rs(),
                               "UPDATE " + std::string(Table) + " SET " +
                                   SqlValues::SQLAssign(column(5), plainText(address)) + " WHERE " +
                                   PAYKeyWhere(entityNo(), payee),
                               TableSupport::WriteKind::Update,
                               {"SQL Update Error", {"for payee:" + Str(payee) + " for Address:" + Str(address)}});
}

TableSupport::Presence PAYReadAddress(std::int32_t payee, std::int32_t& address) {
  std::string stored;
  const TableSupport::Presence presence = readByKey(payee, 5, &stored);
  address = presence == TableSupport::Presence::Present ? kv::CLng(kv::Val(stored)) : 0;
  return presence;
}

void PAYReadAllAddresses(std::vector<std::int32_t>& addresses, std::vector<std::int32_t>& payees) {
  readPairs("SELECT * FROM " + std::string(Table) + " WHERE " + column(5) + " > 0 AND " + column(4) + " = " +
                Plain(entityNo()),
            addresses, payees, 5, "for all payees for  all Addresses");
}

std::int32_t PAYCountForAddress(std::int32_t address) {
  long count = 0;
  std::int32_t error = 0;
  kv::RunSteps({{"open", [] { PAYOpenRead(); }},
                {"query",
                 [&] {
                   QueryRunner::SQLOpenQuery("SELECT " + column(5) + " FROM " + Table + " WHERE " + column(5) + " = " +
                                                Plain(address),
                                            rs(), error);
                 }},
                {"count", [&] { count = TableSupport::RowCount(rs()); }}},
               TableSupport::ErrorAsk({"SQL Read Error", {"for all payees used for Address:" + Str(address)}}));
  PAYCloseRead();
  return static_cast<std::int32_t>(count);
}

void PAYListUsingAddress(std::int32_t address, std::vector<std::int16_t>& entities,
                         std::vector<std::int32_t>& payees) {
  readPairs("SELECT * FROM " + std::string(Table) + " WHERE " + column(5) + " = " + Plain(address), entities, payees, 4,
            "for all payees for Address No" + Str(address));
}

void PAYReadNameAndFor(std::int32_t payee, std::int16_t entity, std::string& name, std::string& forText) {
  CloseOnError closer;
  PAYOpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " + PAYKeyWhere(entity, payee), rs(),
                           error);
  name = text(rs(), 1);
  forText = text(rs(), 3);
  PAYCloseRead();
}

TableSupport::Presence PAYReadTexts(std::int32_t payee, std::string& name, std::string& forText) {
  CloseOnError closer;
  PAYOpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT " + column(1) + ", " + column(3) + " FROM " + Table + " WHERE " +
                                PAYKeyWhere(entityNo(), payee),
                            rs(), error);
  const TableSupport::Presence presence = TableSupport::RowPresence(rs());
  if (presence == TableSupport::Presence::Present) {
    name = text(rs(), 1);
    forText = text(rs(), 3);
  }
  PAYCloseRead();
  return presence;
}

namespace {

// The current entity's payees that `where` selects (with the entity's own condition given as
// the fixed part of its ranges), each whole (its lines not loaded), PayNo set: one statement, on
// a recordset of its own (the module's is not opened for it).
// The payee of the recordset's row, whole but for its lines, PayNo set.
PayeeRecord readRow(RecordsetVar& read) {
  PayeeRecord r;
  r.PayNo = int32(read, 2);
  unpack(read, r);
  r.Work1 = 0;
  r.Work2 = -1;
  r.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::NotLoaded;
  return r;
}

kv::SqlText entityIs() { return column(4) + " = " + Plain(entityNo()); }

}  // namespace

namespace {

// The current entity's payees whose names the condition selects (TableSupport::ReadByName).
std::vector<PayeeRecord> readByName(const TableSupport::NameRanges& ranges) {
  std::vector<PayeeRecord> payees;
  TableSupport::ReadByName(
      Table, {}, column(1), column(4), entityIs(), ranges, [&](RecordsetVar& read) { payees.push_back(readRow(read)); },
      [&] { payees.clear(); });
  return payees;
}

}  // namespace

std::vector<PayeeRecord> PAYReadByWholeName(const std::string& name, const std::string& forText) {
  const std::string wholeName = kv::FoldCase(kv::TrimBlanksOfAnyKind(name));
  const std::string wholeFor = kv::FoldCase(kv::TrimBlanksOfAnyKind(forText));
  // The payees of the name stored after blanks and those stored as the name (in any case, or
  // followed by blanks): ranges of the index on the entity and the name, so that only their rows
  // are compared, never every payee of the entity; of those, the ones that may carry the name and
  // "for" text.
  return readByName([&](const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn) {
    const std::string forColumn = nameColumn.substr(0, nameColumn.size() - column(1).size()) + column(3);
    return kv::dialect::TextsOfAWholeName(names, fixed, nameColumn, wholeName) + " AND " +
           kv::dialect::SameWholeText(names, nameColumn, wholeName) + " AND " +
           kv::dialect::SameWholeText(names, forColumn, wholeFor);
  });
}

std::vector<PayeeRecord> PAYReadAfterBlanksOrNamed(const std::string& name) {
  const std::string trimmed = kv::FoldCase(kv::TrimBlanksOfAnyKind(name));
  return readByName([&](const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn) {
    return kv::dialect::TextsOfAWholeName(names, fixed, nameColumn, trimmed);
  });
}

std::vector<PayeeRecord> PAYReadBeginningWith(const std::string& beginning) {
  const std::string folded = kv::FoldCase(beginning);
  return readByName([&](const kv::TextOrder& names, const kv::SqlText& fixed, const std::string& nameColumn) {
    return kv::dialect::TextsBeginningWith(names, fixed, nameColumn, folded);
  });
}

void PAYTakeRead(PayeeRecord& r, const PayeeRecord& read) {
  const std::int16_t loadEntries = r.LoadEntries, spare = r.Spare;
  AutoEntryLinesTable::AutoEntryLines lines = std::move(r.Lines);
  r = read;
  r.LoadEntries = loadEntries;
  r.Spare = spare;
  r.Lines = std::move(lines);
  if (!ownLines(r)) r.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::NotLoaded;
}

std::int32_t MAXPAYNo() {
  std::int32_t maximum = 0;
  std::int32_t error = 0;
  bool hasValue = false;
  kv::RunSteps({{"open", [] { PAYOpenRead(); }},
                {"query",
                 [&] {
                   QueryRunner::SQLOpenQuery("SELECT MAX(" + column(2) + ") " + " FROM " + Table + " WHERE " +
                                                column(4) + " = " + Plain(entityNo()),
                                            rs(), error);
                 }},
                {"null test", [&] { hasValue = TableSupport::RowCount(rs()) > 0 && !rs()->Fields(0).isNull(); }},
                {"value",
                 [&] {
                   if (hasValue) maximum = kv::CLng(kv::Val(rs()->Fields(0).Text()));
                 }}},
               TableSupport::ErrorAsk({"SQL MAXPAYNo Error", {"for PAY for Entity No:" + Str(entityNo()),
                                                             "for Year:" + Str(LedgerConnection::CurrentYear())}}));
  PAYCloseRead();
  return maximum;
}

void PAYReadRange(RecordsetVar& range, std::int16_t& found) {
  std::int32_t error = 0;
  std::int16_t result = found;
  const bool done = kv::RunSteps(
      {{"open", [&] { QueryRunner::OpenTableReadOnly(Table, range); }},
       {"query",
        [&] {
          QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " + column(4) + " = " +
                                       Plain(entityNo()) + " ORDER BY " + column(2),
                                   range, error);
        }},
       {"count", [&] { result = TableSupport::RowCount(range) > 0 ? -1 : 0; }}},
      TableSupport::ErrorAsk({"SQL Payee Range Exist Error", {}}));
  if (done) found = result;
}

void PAYReadNext(RecordsetVar& range, PayeeRecord& r, std::int16_t& more) {
  if (!range || !range->isOpen() || range->Eof()) {
    more = 0;
    return;
  }
  more = -1;
  r.PayNo = int32(range, 2);
  unpack(range, r);
  range->MoveNext();
}

void PAYCloseRecordset(RecordsetVar& range) { QueryRunner::CloseTableByName(Table, range); }

void PAYReserveNextNo(std::int32_t& payee, const std::string& name, const std::string& forText) {
  TableSupport::ReserveProposedNo({.table = Table,
                               .keyColumn = column(2),
                               .noun = "payee",
                               .recordLine = "for payee:",
                               .names = {{column(1), name}, {column(3), forText}},
                               .presence = PAYRecPresence,
                               .maximum = MAXPAYNo},
                              payee);
}

void reset() { rs().reset(); }

}  // namespace PayeesTable
