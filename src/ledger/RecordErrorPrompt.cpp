/*
 * Shows a failed record call's advice until the user retries or ends the program; PromptRetry
 * first drops failures already told elsewhere.
 */
#include "ledger/RecordErrorPrompt.h"

#include <cmath>

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "desktop/BusyPointer.h"
#include "ledger/TextRefusals.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Values.h"

namespace RecordErrorPrompt {

void FileErrorPrompt(double errorNumber, double errorLine) {
  BusyPointer::PleaseWaitOff();
  // Database errors do not fit 16 bits; the advice is looked up by the whole number.
  std::string text = FileErrorTexts::FileErrorAdvice(static_cast<long>(kv::RoundHalfEven(errorNumber)));
  if (errorLine > 0) text += "\r\nIn line " + kv::StrForm(errorLine);
  // Answer 1 returns so the caller repeats its call; any other answer asks about ending, and
  // anything but 1 there shows the error again.
  for (;;) {
    if (MessageBoxes::AlertRetryCancel(text) == 1) return;
    if (MessageBoxes::AlertYesNoCancel("Return to Windows?") == 1) kv::EndProgramNow(kv::EndReason::AfterFailure);
  }
}

bool PromptRetry(const kv::RuntimeError& error, double errorLine) {
  // A follow-on failure or a refused text has already been told, so there is no second box and the
  // caller gives up.
  if (error.followOn() || TextRefusals::TellRefused(error)) return false;
  FileErrorPrompt(static_cast<double>(error.number()), errorLine);
  return true;
}

}  // namespace RecordErrorPrompt
