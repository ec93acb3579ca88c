/*
 * Reads, writes, empties and names payee records on top of PayeesTable, and owns the program-wide
 * CurrentPayee. Reads go through readRetried, which first repeats error 52 a few times without a
 * message and then offers the file-error prompt. Writes first check that the automatic-entry memos
 * fit the lines table, then repeat the write after Retry. WritePayeeChanges asks PayeesTable which
 * parts changed and writes only those parts, so a field another program changed meanwhile is
 * refused rather than overwritten.
 */
#include "ledger/records/PayeeRecords.h"

#include "ledger/RecordErrorPrompt.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "platform/runtime/Text.h"

namespace PayeeRecords {

std::string PayeeDisplayName(const std::string& name, const std::string& forText) {
  // A "for" text of blanks alone counts as empty: "Smith  " with "Rent " gives "Smith/Rent", and
  // with "   " gives "Smith".
  const std::string forShown = kv::RTrim(forText);
  return forShown.empty() ? kv::RTrim(name) : kv::RTrim(name) + "/" + forShown;
}

PayeesTable::PayeeRecord& CurrentPayee() {
  // One function-local static record serves the whole program, and reset empties it.
  static PayeesTable::PayeeRecord record;
  return record;
}

namespace {

// `read` until it answers, a failure shown through the file-error prompt and `read` repeated
// after Retry; false when the user gave up.
template <typename Read>
bool readRetried(Read read, int errorLine) {
  // At most SilentRetriesOf52 (3) silent repeats. The fourth failure in a row reaches the prompt,
  // and after Retry the count starts again from 0.
  int silent = 0;
  for (;;) {
    try {
      read();
      return true;
    } catch (const kv::RuntimeError& e) {
      // Error 52 used to clear by itself on a second try; it is tried again a few times without
      // a message, never for ever.
      if (e.number() == kv::err::BadFileNameOrNumber && silent < SilentRetriesOf52) {
        ++silent;
        continue;
      }
      silent = 0;
      if (!RecordErrorPrompt::PromptRetry(e, errorLine)) return false;
    }
  }
}

}  // namespace

void ReadPayeeRecord(PayeesTable::PayeeRecord& r, int errorLine) {
  // Giving up is not reported: r keeps whatever the failed read left in it.
  readRetried([&r] { PayeesTable::PAYSQLRead(r); }, errorLine);
}

bool RefuseNameNotHeld(const std::string& name, const std::string& forText) {
  bool refused = false;
  // Name (field 1) and "for" text (field 3) are checked in one question. If the user gives up on a
  // failure, refused stays false.
  readRetried(
      [&] {
        refused = TableSupport::RefuseTextsNotHeld("Payee", {{PayeesTable::PAYFieldName(1), name},
                                                             {PayeesTable::PAYFieldName(3), forText}},
                                                   "Payee/Payor:", PayeeDisplayName(name, forText), "payee names");
      },
      0);
  return refused;
}

std::vector<PayeesTable::PayeeRecord> ReadPayeesByWholeName(const std::string& name, const std::string& forText) {
  std::vector<PayeesTable::PayeeRecord> read;
  // Giving up leaves no payees, whatever the vector held.
  if (!readRetried([&] { read = PayeesTable::PAYReadByWholeName(name, forText); }, 0)) read.clear();
  return read;
}

std::vector<PayeesTable::PayeeRecord> ReadPayeesAfterBlanksOrNamed(const std::string& name) {
  std::vector<PayeesTable::PayeeRecord> read;
  if (!readRetried([&] { read = PayeesTable::PAYReadAfterBlanksOrNamed(name); }, 0)) read.clear();
  return read;
}

std::vector<PayeesTable::PayeeRecord> ReadPayeesBeginningWith(const std::string& beginning) {
  std::vector<PayeesTable::PayeeRecord> read;
  if (!readRetried([&] { read = PayeesTable::PAYReadBeginningWith(beginning); }, 0)) read.clear();
  return read;
}

namespace {

// Where a memo of the automatic-entry lines written with the payee holds a character the ledger's
// table of lines cannot hold, tells it and answers true: nothing of the payee is written. Only
// lines that are the payee's own are written, up to the first empty one.
bool EntryMemoNotHeld(const PayeesTable::PayeeRecord& r) {
  // Lines owned by another payee are not written with this one, so their memos are not checked.
  if (!r.Lines.belongTo(r.PayNo)) return false;
  std::vector<std::pair<std::string, std::string>> memos;
  // The scan stops at the first line whose Action is 0, and it skips empty memos. Each remaining
  // memo is checked alone, and the first one refused ends the check.
  for (std::size_t i = 0; i < r.Lines.Action.size() && r.Lines.Action[i] != 0; ++i)
    if (!r.Lines.Memo[i].empty()) memos.emplace_back(AutoEntryLinesTable::PAYAEFieldName(6), r.Lines.Memo[i]);
  for (const auto& memo : memos)
    if (TableSupport::RefuseTextsNotHeld("PayeeAE", {memo}, "Memo:", memo.second, "automatic-entry memos")) return true;
  return false;
}

}  // namespace

bool WritePayeeRecord(PayeesTable::PayeeRecord& r, int errorLine) {
  // The memo check runs once, before the loop, so Retry repeats only the write, and a failed write
  // gets no silent repeats for error 52.
  if (EntryMemoNotHeld(r)) return false;
  for (;;) {
    try {
      return PayeesTable::PAYSQLWrite(r);
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, errorLine)) return false;
    }
  }
}

namespace {

bool writeParts(const PayeesTable::PayeeRecord& r, unsigned parts, const PayeesTable::PayeeRecord* asRead,
                PayeesTable::PayeeRecord& stored, int errorLine) {
  // Memos are checked only when the automatic-entry lines are among the parts being written.
  if ((parts & PayeesTable::EntriesPart) != 0 && EntryMemoNotHeld(r)) return false;
  for (;;) {
    try {
      return PayeesTable::PAYSQLWriteParts(r, parts, asRead, stored);
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, errorLine)) return false;
    }
  }
}

}  // namespace

bool WritePayeeChanges(const PayeesTable::PayeeRecord& asRead, const PayeesTable::PayeeRecord& edited,
                       PayeesTable::PayeeRecord& stored, int errorLine) {
  const unsigned parts = PayeesTable::PAYChangedParts(asRead, edited);
  // Nothing changed: no statement runs, and stored takes the edited record as the ledger's state.
  if (parts == 0) {
    stored = edited;
    return true;
  }
  return writeParts(edited, parts, &asRead, stored, errorLine);
}

bool WritePayeeParts(const PayeesTable::PayeeRecord& r, unsigned parts, PayeesTable::PayeeRecord& stored,
                     int errorLine) {
  // A null asRead asks PAYSQLWriteParts to compare nothing with an earlier read.
  return writeParts(r, parts, nullptr, stored, errorLine);
}

void ClearPayeeRecord(PayeesTable::PayeeRecord& r) {
  r.Name.clear();
  r.For.clear();
  // PayNo and LoadEntries are left alone, so the record still names the payee and still decides
  // whether lines are read.
  r.PayeePayor = 3;
  r.MD = 1;
  r.HowOften = 0;
  r.Work1 = 0;
  r.Work2 = -1;
  r.HowOftenNo = 0;
  r.DueDate = 0;
  r.SetNo = 0;
  r.Spare = 0;
  ClearAutoEntryLines(r.Lines);
}

void ClearAutoEntryLines(AutoEntryLinesTable::AutoEntryLines& lines) {
  AutoEntryLinesTable::PAYAEClearFrom(lines, 0);
  // After the lines are emptied, their owner is marked Fresh.
  lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::Fresh;
}

std::string PayeeNameByNumber(std::int32_t payee, std::int16_t year) {
  // year is used only for memo payees. A payee from 0 up is read with no step number for the error
  // prompt.
  if (payee < 0) return MemoPayeesTable::GetMemoPayeeName(payee, year);
  PayeesTable::PayeeRecord r;
  r.PayNo = payee;
  ReadPayeeRecord(r);
  return PayeeDisplayName(r.Name, r.For);
}

std::string PayeeNameOfTexts(std::int32_t payee, const std::string& name, const std::string& forText,
                             const std::string& memoName) {
  if (payee < 0) return memoName.empty() ? MemoPayeesTable::DefaultName : memoName;
  return PayeeDisplayName(name, forText);
}

void AddPayeeRecord(std::int32_t& payee, const std::string& name, const std::string& forText) {
  // Both texts are trimmed at both ends before the number is reserved.
  PayeesTable::PAYReserveNextNo(payee, kv::Trim(name), kv::Trim(forText));
}

void reset() { CurrentPayee() = PayeesTable::PayeeRecord{}; }

}  // namespace PayeeRecords
