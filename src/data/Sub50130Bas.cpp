#include "data/Sub50130Bas.h"

#include <cmath>

#include "app/AlertBoxBas.h"
#include "app/PleaWaitBas.h"
#include "app/ValidFilBas.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Values.h"

namespace Sub50130Bas {

void FileErrorPrompt(double errorNumber, double errorLine) {
  PleaWaitBas::PleaseWaitOff();
  // Database errors do not fit 16 bits; the advice is looked up by the whole number.
  std::string text = ValidFilBas::FileErrorAdvice(static_cast<long>(kv::RoundHalfEven(errorNumber)));
  if (errorLine > 0) text += "\r\nIn line " + kv::StrForm(errorLine);
  for (;;) {
    if (AlertBoxBas::AlertRetryCancel(text) == 1) return;
    if (AlertBoxBas::AlertYesNoCancel("Return to Windows?") == 1) kv::EndProgramNow();
  }
}

}  // namespace Sub50130Bas
