/*
 * Builds the table error text and the step-runner ask that shows it with Abort, Retry and Ignore,
 * and makes unquoted number values for statements and the message form of numbers.
 */
#include "data/TableHelp.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace TableHelp {

std::string ErrorText(const std::string& phrase, const kv::RuntimeError& error, const std::string& recordLines,
                      Description description) {
  std::string text = phrase + Str(error.number());
  // Each part is added on its own CRLF line; an empty recordLines adds no trailing break.
  if (description == Description::Shown) text += CrLf + error.description();
  if (!recordLines.empty()) text += CrLf + recordLines;
  return text;
}

kv::StepAsk ErrorBox(std::string phrase, std::string recordLines, Description description) {
  // The phrase and record lines are moved into the lambda, so the ask owns its copies and outlives
  // the caller's strings.
  return [phrase = std::move(phrase), recordLines = std::move(recordLines), description](
             const kv::RuntimeError& error, std::string_view) {
    return kv::StepChoiceFromButton(
        kv::MsgBox(ErrorText(phrase, error, recordLines, description), kv::mb::AbortRetryIgnore));
  };
}

kv::SqlText Plain(std::int64_t number) {
  return kv::SqlText::value(kv::FieldValue(number), kv::GeneralNumber(number));
}

kv::SqlText PlainDouble(double number) { return kv::SqlText::value(kv::FieldValue(number), kv::GeneralNumber(number)); }

// A null or unopened recordset counts as zero rows.
long RowCount(SQLOpenBas::RecordsetVar& rs) { return rs && rs->isOpen() ? rs->RecordCount() : 0; }

std::string Str(std::int64_t number) { return kv::StrForm(number); }

}  // namespace TableHelp
