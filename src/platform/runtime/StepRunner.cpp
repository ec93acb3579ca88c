#include "platform/runtime/StepRunner.h"

#include "platform/runtime/ProgramEnd.h"

namespace kv {

StepChoice StepChoiceFromButton(int buttonCode) {
  if (buttonCode == static_cast<int>(StepChoice::Retry)) return StepChoice::Retry;
  if (buttonCode == static_cast<int>(StepChoice::Ignore)) return StepChoice::Ignore;
  return StepChoice::Abort;
}

StepChoice detail::AskAboutCurrentException(std::string_view name, const StepAsk& ask) {
  try {
    throw;
  } catch (const ProgramEnded&) {
    throw;  // the program ends here: nothing to ask
  } catch (const std::exception& e) {
    return ask(ToRuntimeError(e), name);
  }
}

StepOutcome RunStep(std::string_view name, const std::function<void()>& run, const StepAsk& ask) {
  return RunStepDirect(name, run, ask);
}

bool RunSteps(std::initializer_list<Step> steps, const StepAsk& ask) {
  for (const Step& step : steps) {
    if (RunStep(step.name, step.run, ask) == StepOutcome::Aborted) return false;
  }
  return true;
}

}  // namespace kv
