/*
 * Wraps the Transactions table's read and write in a loop that repeats the call while
 * RecordErrorPrompt::PromptRetry answers true for a kv::RuntimeError, and returns false once it
 * declines. It also maps a status text to its place in StatusLetters and right-justifies a number.
 */
#include "ledger/records/TransactionRecords.h"

#include "ledger/RecordErrorPrompt.h"
#include "platform/runtime/Values.h"

namespace TransactionRecords {

bool ReadTrnRecord(std::int32_t transNo, TransactionsTable::TrnRecord& rec) {
  for (;;) {
    try {
      return TransactionsTable::TRNSQLRead(transNo, rec);
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, 0)) return false;
    }
  }
}

bool WriteTrnRecord(const TransactionsTable::TrnRecord& rec) {
  for (;;) {
    try {
      return TransactionsTable::TRNSQLWrite(rec);
    } catch (const kv::RuntimeError& e) {
      if (!RecordErrorPrompt::PromptRetry(e, 0)) return false;
    }
  }
}

std::int16_t TrnStatusIndex(const std::string& letter) {
  size_t at = TransactionsTable::StatusLetters.find(letter);
  // A text not found in StatusLetters takes the position of 'C' instead.
  if (at == std::string_view::npos) at = TransactionsTable::StatusLetters.find('C');
  return static_cast<std::int16_t>(at);
}

std::string RightJustifyAcctNo(std::int32_t number) {
  // Nine blanks go in front so that substr keeps the last nine characters. For example, 42 gives
  // seven blanks then "42", and a ten-character text loses its first character.
  const std::string text = std::string(9, ' ') + kv::StrForm(static_cast<std::int64_t>(number));
  return text.substr(text.size() - 9);
}

}  // namespace TransactionRecords
