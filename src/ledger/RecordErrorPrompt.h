// The file-error routine of the legacy record layer: shows a failure with its advice and lets the
// user retry the failing call or end the program. Holds no state.
#pragma once

#include "platform/runtime/RuntimeError.h"

namespace RecordErrorPrompt {

// Shows the advice text of the error (and "In line " with the line when it is above 0) with
// Retry and Cancel. Returns only after Retry, and the caller repeats the failed call; Cancel
// asks "Return to Windows?", whose Yes ends the program at once and whose No shows the error
// again.
void FileErrorPrompt(double errorNumber, double errorLine);
// The routine for a failure a record procedure caught: true after Retry, and the caller repeats
// the failed call. False, without a prompt, for a failure that follows one already told
// (RuntimeError::followOn: a statement that did not run, a lost connection); the caller gives up.
bool PromptRetry(const kv::RuntimeError& error, double errorLine);

}  // namespace RecordErrorPrompt
