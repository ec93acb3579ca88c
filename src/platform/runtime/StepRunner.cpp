/*
 * Implements the step runner's out-of-line half: mapping a box answer to a choice, the retry loop
 * for a step that has already failed, and running a list of steps in order. RunStep goes through
 * RunStepInline, which reaches RunFailedStep only after a first failure.
 */
#include "platform/runtime/StepRunner.h"

#include "platform/runtime/ProgramEnd.h"

namespace kv {

StepChoice StepChoiceFromButton(int buttonCode) {
  if (buttonCode == static_cast<int>(StepChoice::Retry)) return StepChoice::Retry;
  if (buttonCode == static_cast<int>(StepChoice::Ignore)) return StepChoice::Ignore;
  return StepChoice::Abort;
}

StepOutcome RunStep(std::string_view name, const std::function<void()>& run, const StepAsk& ask) {
  return RunStepInline(name, run, ask);
}

StepOutcome RunFailedStep(std::string_view name, const std::exception& error, const std::function<void()>& run,
                          const StepAsk& ask) {
  // A failure that follows one already told is not asked about: the procedure leaves.
  const auto choose = [&](const RuntimeError& e) { return e.followOn() ? StepChoice::Abort : ask(e, name); };
  StepChoice choice = choose(ToRuntimeError(error));
  // Each pass acts on the latest choice; a Retry that fails again asks anew with the new error, so
  // the loop ends only on success, Ignore, Abort or ProgramEnded.
  for (;;) {
    if (choice == StepChoice::Ignore) return StepOutcome::Ignored;
    if (choice == StepChoice::Abort) return StepOutcome::Aborted;
    try {
      run();
      return StepOutcome::Done;
    } catch (const ProgramEnded&) {
      throw;
    } catch (const std::exception& e) {
      choice = choose(ToRuntimeError(e));
    }
  }
}

bool RunSteps(std::initializer_list<Step> steps, const StepAsk& ask) {
  for (const Step& step : steps) {
    // Ignored and Done both let the next step run.
    if (RunStep(step.name, step.run, ask) == StepOutcome::Aborted) return false;
  }
  return true;
}

}  // namespace kv
