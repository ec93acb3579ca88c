/*
 * Reads and writes transaction records, looping through the file-error prompt until the call
 * returns, and turns a status letter into its index and an account number into a nine-character
 * right-justified field.
 */
#include "data/SubTRNFile.h"

#include "data/Sub50130Bas.h"
#include "platform/runtime/Values.h"

namespace SubTRNFile {

bool ReadTrnRecord(std::int32_t transNo, SQLTrnBas::TrnRecord& rec) {
  for (;;) {
    try {
      return SQLTrnBas::TRNSQLRead(transNo, rec);
    } catch (const kv::RuntimeError& e) {
      Sub50130Bas::FileErrorPrompt(e.number(), 0);
    }
  }
}

bool WriteTrnRecord(const SQLTrnBas::TrnRecord& rec) {
  for (;;) {
    try {
      return SQLTrnBas::TRNSQLWrite(rec);
    } catch (const kv::RuntimeError& e) {
      Sub50130Bas::FileErrorPrompt(e.number(), 0);
    }
  }
}

std::int16_t TrnStatusIndex(const std::string& letter) {
  size_t at = SQLTrnBas::StatusLetters.find(letter);
  // A letter not found falls back to the index of 'C'.
  if (at == std::string_view::npos) at = SQLTrnBas::StatusLetters.find('C');
  return static_cast<std::int16_t>(at);
}

std::string RightJustifyAcctNo(std::int32_t number) {
  const std::string text = std::string(9, ' ') + kv::StrForm(static_cast<std::int64_t>(number));
  // Keeps the last nine characters, so a short number is space-padded on the left and a longer
  // text loses its leading characters.
  return text.substr(text.size() - 9);
}

}  // namespace SubTRNFile
