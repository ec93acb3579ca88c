/*
 * Keeps the program's current payee record and wraps the payee table. Reads and writes loop until
 * the call returns, passing each error to the file-error prompt with the caller's error line, and
 * reads first retry error 52 a few times without a message. It also resets a record to its empty
 * defaults, looks up a display name by payee number, and reserves the next payee number with
 * trimmed name and for text.
 */
#include "data/SubPayFile.h"

#include "data/SQLMemoPayeeBas.h"
#include "data/Sub50130Bas.h"
#include "payees/PayeeBas.h"
#include "platform/runtime/Text.h"

namespace SubPayFile {

SQLPayBas::PayeeRecord& CurrentPayee() {
  static SQLPayBas::PayeeRecord record;
  return record;
}

void ReadPayeeRecord(SQLPayBas::PayeeRecord& r, int errorLine) {
  int silent = 0;
  for (;;) {
    try {
      SQLPayBas::PAYSQLRead(r);
      return;
    } catch (const kv::RuntimeError& e) {
      // Error 52 used to clear by itself on a second try; it is tried again a few times without
      // a message, never for ever.
      if (e.number() == kv::err::BadFileNameOrNumber && silent < SilentRetriesOf52) {
        ++silent;
        continue;
      }
      // Reset so that after the prompt the quiet retries for error 52 are available again.
      silent = 0;
      Sub50130Bas::FileErrorPrompt(static_cast<double>(e.number()), errorLine);
    }
  }
}

bool WritePayeeRecord(SQLPayBas::PayeeRecord& r, int errorLine) {
  for (;;) {
    try {
      return SQLPayBas::PAYSQLWrite(r);
    } catch (const kv::RuntimeError& e) {
      Sub50130Bas::FileErrorPrompt(static_cast<double>(e.number()), errorLine);
    }
  }
}

void ClearPayeeRecord(SQLPayBas::PayeeRecord& r) {
  r.Name.clear();
  r.For.clear();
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

void ClearAutoEntryLines(SQLPayAEBas::AutoEntryLines& lines) {
  SQLPayAEBas::PAYAEClearFrom(lines, 0);
  lines.owner = SQLPayAEBas::AutoEntryLines::Owner::Fresh;
}

std::string PayeeNameByNumber(std::int32_t payee, std::int16_t year) {
  // Negative numbers are looked up in the memo-payee table for the given year; the year plays no
  // part for other payees.
  if (payee < 0) return SQLMemoPayeeBas::GetMemoPayeeName(payee, year);
  SQLPayBas::PayeeRecord r;
  r.PayNo = payee;
  ReadPayeeRecord(r);
  return PayeeBas::PayeeDisplayName(r.Name, r.For);
}

void AddPayeeRecord(std::int32_t& payee, const std::string& name, const std::string& forText) {
  SQLPayBas::PAYReserveNextNo(payee, kv::Trim(name), kv::Trim(forText));
}

void reset() { CurrentPayee() = SQLPayBas::PayeeRecord{}; }

}  // namespace SubPayFile
