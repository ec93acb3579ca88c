// The error box of a failing step of the list windows (loading, sorting): "Error:", the
// error number, a blank and the description, a line break, then the phrase joined to the
// window's caption ("Loading", "Sorting"), with Abort, Retry and Ignore. Owns nothing.
#pragma once

#include "platform/forms/Form.h"
#include "platform/runtime/StepRunner.h"

namespace ListWindowErrors {

kv::StepAsk WindowStepAsk(const kv::Form& window, const char* phrase);

}  // namespace ListWindowErrors
