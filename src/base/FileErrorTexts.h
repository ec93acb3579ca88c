// File-error advice and safe file names: turns a run-time error number into a paragraph of
// practical advice for file and device errors, and makes any text usable as a file name.
#pragma once

#include <string>

#include "platform/runtime/RuntimeError.h"

namespace FileErrorTexts {

// The error's description, " (Error #", the number with its sign blank, ")", CR LF CR LF, and
// the advice lines for that number (each ended by CR LF, then one more CR LF).
std::string FileErrorAdvice(long errorNumber);
// The same for an error raised: where it carries a reason of its own (a link another user made, a
// FIFO at the name), that reason in place of the number's description, and no advice for the
// number alone, whose words (a read-only file, a write-protected diskette) would not be its cause.
std::string FileErrorAdvice(const kv::RuntimeError& error);
// Replaces \ : * ? / | < > and the double quote by "_".
std::string ValidFileName(const std::string& text);

}  // namespace FileErrorTexts
