// Small pieces shared by the ledger table modules of this folder:
// - the table error box, as a step-runner ask: the operation's phrase with the error number in
//   message form, the error description, then the record lines naming the key values; Abort,
//   Retry and Ignore (Abort the default), the program's default title. Some modules leave the
//   description out; they say so where they call it;
// - numbers in statements: bound as values, shown in the trace in plain decimal (Entity_No = 5).
#pragma once

#include <cstdint>
#include <string>

#include "data/SQLOpenBas.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/StepRunner.h"

namespace TableHelp {

inline constexpr const char* CrLf = "\r\n";

enum class Description { Shown, Left };

// recordLines: the text after the description (or after the first line when the description is
// left out), lines joined by CRLF; empty for none.
kv::StepAsk ErrorBox(std::string phrase, std::string recordLines, Description description = Description::Shown);

// The text the box shows for an error.
std::string ErrorText(const std::string& phrase, const kv::RuntimeError& error, const std::string& recordLines,
                      Description description = Description::Shown);

// A whole number or an amount in a statement, unquoted: "5", "-3", "12.34".
kv::SqlText Plain(std::int64_t number);
kv::SqlText PlainDouble(double number);

// The record count of a statement's rows; 0 when the statement did not run (its error was
// reported by the query runner and answered there).
long RowCount(SQLOpenBas::RecordsetVar& rs);

// The number in message form (" 5", "-3").
std::string Str(std::int64_t number);

}  // namespace TableHelp
