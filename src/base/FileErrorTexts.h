// File-error advice and safe file names: turns a run-time error number into a paragraph of
// practical advice for file and device errors, and makes any text usable as a file name.
#pragma once

#include <string>

namespace FileErrorTexts {

// The error's description, " (Error #", the number with its sign blank, ")", CR LF CR LF, and
// the advice lines for that number (each ended by CR LF, then one more CR LF).
std::string FileErrorAdvice(long errorNumber);
// Replaces \ : * ? / | < > and the double quote by "_".
std::string ValidFileName(const std::string& text);

}  // namespace FileErrorTexts
