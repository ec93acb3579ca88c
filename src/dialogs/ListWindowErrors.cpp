/*
 * Builds the error question a list window uses for a failed step: the error number and
 * description, then the phrase and the window's caption, asking Abort, Retry or Ignore.
 */
#include "dialogs/ListWindowErrors.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace ListWindowErrors {

kv::StepAsk WindowStepAsk(const kv::Form& window, const char* phrase) {
  // Holds the window by reference and the phrase by pointer, so both must outlive the returned
  // function.
  return [&window, phrase](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(kv::MsgBox("Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " +
                                                   e.description() + "\r\n" + phrase + window.Caption(),
                                               kv::mb::AbortRetryIgnore));
  };
}

}  // namespace ListWindowErrors
